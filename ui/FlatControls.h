// Our flat-control layer on Qt Widgets: numeric fields, lists, radio groups, frames, buttons, links.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QRadioButton;

// Numeric field. Value read: the text as a number (decimal comma), or MinValue when
// the text is not a number. Value written: brought within MinValue..MaxValue and shown
// with Decimals decimals. Typing is limited to what can form a number; Esc restores the
// value the field had when it was entered; Enter is ignored. Leaving the field runs
// OnExit, then an invalid or out-of-range text sends the focus back with the text
// selected, otherwise the text is rewritten with Decimals decimals.
class TmxFlatFloatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TmxFlatFloatEdit(QWidget *parent = nullptr);

    int Decimals() const;
    void SetDecimals(int decimals);
    double MinValue() const;
    void SetMinValue(double v);
    double MaxValue() const;
    void SetMaxValue(double v);
    void SetLimits(double minValue, double maxValue, int decimals);
    bool IsReadOnly() const { return isReadOnly(); }

    double Value() const;          // text as number, or MinValue
    void SetValue(double v);       // clamped, shown with Decimals decimals
    // True when the text is a number within the limits.
    bool HasValidText() const;

    std::function<void()> OnChange;  // every change of the text
    std::function<void()> OnExit;    // leaving the field, before the limits check
};

// Editable drop-down list. ItemIndex is -1 while no entry is selected; typed text that
// equals no entry selects none. OnChange runs on every change of the text.
class TmxFlatComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TmxFlatComboBox(QWidget *parent = nullptr);
    void SetItems(const QStringList &items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QString Text() const;
    void SetText(const QString &text);  // shows text with no entry selected unless it is one
    std::function<void()> OnChange;
};

// Framed group of radio buttons, one per item.
class TmxFlatRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TmxFlatRadioGroup(const QString &caption, QWidget *parent = nullptr);
    void SetItems(const QStringList &items, int columns = 1);
    int ItemIndex() const;
    void SetItemIndex(int index);  // does not run OnClick
    QRadioButton *Button(int index) const;
    std::function<void()> OnClick;  // the user picked an entry
};

// Framed group with a navy border.
class TmxFlatGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TmxFlatGroupBox(const QString &caption, QWidget *parent = nullptr);
};

class TJvXPButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TJvXPButton(const QString &caption, QWidget *parent = nullptr);
};

// A label whose whole area is a link: bold, underlined, highlighted under the mouse.
class TJvLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TJvLinkLabel(const QString &linkText, QWidget *parent = nullptr);
    std::function<void()> OnLinkClick;
};

// System information: the folder that receives the reference tables.
class TJvComputerInfoEx : public QObject
{
    Q_OBJECT
public:
    explicit TJvComputerInfoEx(QObject *parent = nullptr);
    QString TempFolder() const;         // path without trailing separator
    QString TempFolderProblem() const;  // why it must not be used; empty when safe
};
