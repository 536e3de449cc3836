// The user's manual inside the program: "Pomoc → Podręcznik", and F1 anywhere opens the place that describes the focused field.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class TForm1;

// The manual's Markdown text, as the program carries it.
QString ManualText();

// The heading of the manual's section that describes widget (a field, a list, a button,
// or anything inside one of the program's windows), or an empty text for the manual's
// start. Looks at the widget and its parents, since a list's text field or a window's
// scroll area has the focus in place of the control itself.
QString ManualSectionFor(const QWidget *widget);

// The manual's window: the text with its headings, scrolled to a section. One window,
// made at the first showing and kept; not modal, so that the manual can stay open beside
// the windows it describes.
class TManualWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TManualWindow(QWidget *parent = nullptr);

    // Shows the window in front, at the section with the heading (the start when empty or
    // not found). While a modal window is open the manual becomes that window's own, so
    // that it can be read and scrolled beside it.
    void ShowAt(const QString &heading);
    // The heading of the section at the top of the view.
    QString SectionShown() const;
    QTextBrowser *Text() const { return m_text; }

private:
    QTextBrowser *m_text;
};

// Adds "Podręcznik" (F1) to the main window's "Pomoc" menu and makes F1 open the manual
// at the focused field's section in every window of the program.
void InstallManual(TForm1 *form1);
// The window, once made (null before the manual was first opened).
TManualWindow *ManualWindow();
