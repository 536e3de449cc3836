// Our flat-control layer on Qt Widgets: numeric fields, lists, radio groups, frames, buttons, links.
#pragma once

#include "data/TempFolder.h"
#include "data/TableSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QRadioButton;

// Numbers as the program shows them: a decimal comma whatever the system locale.
QString FormatDecimal(double v, int decimals);
// Reads "12", "-3,5", ",5" or "5," (a decimal comma); false when the text is not a number.
bool ParseDecimal(const QString &text, double &out);

// Numeric field. Value read: the text as a number (decimal comma), or MinValue when
// the text is not a number. Value written: brought within MinValue..MaxValue and shown
// with Decimals decimals. Typing is limited to what can form a number; Esc restores the
// value the field had when the user entered it (a menu or another window taking the
// focus meanwhile does not count as leaving); Enter is ignored. Leaving the field runs
// OnExit, then an invalid or out-of-range text sends the focus back with the text
// selected and says why beside the field, otherwise the text is rewritten with Decimals
// decimals (an empty field becomes its minimum). The tooltip gives the allowed range.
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
    // note, when given, names what sets the maximum ("długość pomieszczenia").
    void SetMaxValue(double v, const QString &note = QString());
    void SetLimits(double minValue, double maxValue, int decimals);
    bool IsReadOnly() const { return isReadOnly(); }

    double Value() const;          // text as number, or MinValue
    void SetValue(double v);       // clamped, shown with Decimals decimals
    // True when the text is a number within the limits (an empty text counts as
    // valid: it reads as MinValue and becomes MinValue when the field is left).
    bool HasValidText() const;
    // True while the field is about to take the focus back after being left with a
    // refused text.
    bool IsReturningFocus() const { return m_returningFocus; }
    // The allowed range in words: "liczba od 0 do 100, najwyżej 2 miejsca po przecinku".
    QString AllowedRange() const;
    // Why the field's text is refused, with what it allows: "wartość 60 jest poza
    // zakresem; dozwolone: ...". For a field whose text HasValidText refuses.
    QString RefusalText() const;
    // Takes the focus with the refused text selected and says beside the field why it
    // is refused. For a field whose text HasValidText refuses.
    void ShowRefusal();
    // Does to a valid entry what leaving the field does (OnExit, then the value shown
    // with its decimals) while the focus stays in it: for a command from a menu or a
    // shortcut, which takes the field's value without the focus ever leaving it.
    void CommitEntry();

    std::function<void()> OnChange;  // every change of the text
    std::function<void()> OnExit;    // leaving the field, before the limits check

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateValidator();
    void UpdateToolTip();
    int m_decimals = 0;
    double m_min = 0;
    double m_max = 0;
    QString m_maxNote;
    QString m_enteredText;  // text when the user entered the field, restored by Esc
    bool m_inField = false; // the user is in the field (entered it and has not left it)
    bool m_returningFocus = false;
};

class FlatListText;

// Editable drop-down list. ItemIndex is -1 while no entry is selected. Typed text that
// equals an entry selects it; typed text that equals no entry selects none. Otherwise
// only a pick changes the selection: an entry chosen in the drop-down (by mouse or
// Enter), or the arrow keys or the wheel on the list while it has the focus. Passing
// the focus through the list, Enter in its text, or opening and closing its drop-down
// change nothing. The wheel over a list without the focus goes to what lies beneath
// (a scrolling area scrolls). OnChange runs on every change of the text by the user,
// typed or picked (also when an entry is picked whose text is already shown);
// SetItems, SetItemIndex and SetText do not run it.
class TmxFlatComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TmxFlatComboBox(QWidget *parent = nullptr);
    void SetItems(const QStringList &items);
    int ItemIndex() const;
    void SetItemIndex(int index);  // -1 clears the text
    QString Text() const;
    // Shows text with no entry selected (ItemIndex -1), even when it is the text of an
    // entry: a list's start text. While it is shown unchanged it is drawn grey and
    // italic, so the user can tell it is not a choice yet.
    void SetText(const QString &text);
    // A value handed over from outside the list (a room file, the dialog's state): the
    // entry, or no entry chosen, shown as the start text on a list that starts that way.
    void SetItemIndexOrStartText(int index, bool startsUnchosen);
    // True while the start text written by SetText is shown with no entry selected.
    bool ShowsStartText() const;
    // Chooses entry index as the user's pick in the drop-down does: its text shown, the
    // start text gone, OnChange run; nothing when that entry is chosen and shown already.
    // For a helper that picks for the user (a typed name taken as the entry it names).
    void PickItem(int index);
    // A pick-only list takes no typing, and a click on its text opens the drop-down
    // just as a click on the arrow does.
    void SetPickOnly(bool pickOnly);
    bool IsPickOnly() const;
    std::function<void()> OnChange;

Q_SIGNALS:
    // The entry chosen (ItemIndex) has changed, by the user or by the program; also when
    // the text stays the same (the start text picked as an entry).
    void ItemIndexChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class FlatListText;
    void TextEdited(const QString &text);
    void Activated(int index);
    void PressOnText(QMouseEvent *event);
    void UpdateLook();
    void Fire();
    // Takes index as the chosen entry; ItemIndexChanged when it differs.
    void SetIndex(int index);
    int m_index = -1;
    QString m_startText;
    // True while the text part ends an edit (it loses the focus, or Enter is pressed in
    // it): Qt's editable combo box then selects an entry whose text equals the text,
    // which is no pick of the user's.
    bool m_textEditEnding = false;
};

// Framed group of radio buttons, one per item.
class TmxFlatRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TmxFlatRadioGroup(const QString &caption, QWidget *parent = nullptr);
    void SetItems(const QStringList &items, int columns = 1);
    int ItemIndex() const;
    void SetItemIndex(int index);  // does not run OnClick; -1 selects none
    QRadioButton *Button(int index) const;
    std::function<void()> OnClick;  // the user picked an entry

private:
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_buttons;
};

// Framed group with a navy border.
class TmxFlatGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit TmxFlatGroupBox(const QString &caption, QWidget *parent = nullptr);
};

// A flat push button; a caption's "\r\n" breaks the line. With the focus, Space and
// Enter press it.
class TJvXPButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TJvXPButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A label whose whole area is a link: bold, underlined, highlighted under the mouse.
class TJvLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TJvLinkLabel(const QString &linkText, QWidget *parent = nullptr);
    std::function<void()> OnLinkClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void SetHot(bool hot);
};

// System information: the folder that receives the reference tables.
class TJvComputerInfoEx : public QObject
{
    Q_OBJECT
public:
    explicit TJvComputerInfoEx(QObject *parent = nullptr);
    QString TempFolder() const;     // path without trailing separator
    TempFolderInfo Folder() const;  // the path and why it must not be used, asked anew
    // The tables as they are in TempFolder now, for one lookup or calculation. An
    // unsafe folder is not read: every read fails with the reason.
    TableSet Tables() const;
};

// The program's look: background, navy frames, bold fields and lists, Tahoma where
// installed (else DejaVu Sans, else the system sans). Applied once to the application.
void ApplyTernoviaLook();
// The font family the program uses.
QString TernoviaFontFamily();
