// A whole desktop program for one test: private TempFolder, error-box and modal hooks, forms created in order.
#pragma once

#include "ui/FileDialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class GuiSession
{
public:
    // Points TempFolder at a fresh folder (TMPDIR) and the user's settings into it,
    // before anything asks for them, and installs the hooks: error boxes are recorded,
    // never shown; a modal window is recorded and, unless onModal says otherwise, Form2
    // is closed with "Zamknij" and Form3's total is recorded without blocking. A file
    // dialog is recorded and answered with the next of FilesToChoose (cancelled when
    // none is left); the unsaved-changes question is recorded and answered with Answer.
    GuiSession();
    ~GuiSession();

    // Creates the forms (start-up) and, when show is true, starts as the program does:
    // shows Form1, waits until the other windows have been created after its first
    // paint and until it is the active window.
    void Start(bool show = true);

    // Opens the room data dialog from the main window and closes it with "Zamknij".
    void CloseRoomDataDialogOnce();
    // Presses "Oblicz" and returns the total shown in Form3, or an empty string
    // when no result window was shown.
    QString PressOblicz();

    QString TempFolder() const;
    QString TmpDir() const { return m_tmp.path(); }

    QStringList Errors;
    QList<QDialog *> ShownModal;
    QStringList Results;
    std::function<int(QDialog *)> OnModal;
    QStringList FilesToChoose;
    QList<RoomFileChoice> FileDialogs;
    QStringList Questions;
    UnsavedAnswer Answer = UnsavedAnswer::Cancel;
    // The question about a file changed on disk since it was opened or saved, and its answer.
    QStringList DiskQuestions;
    ChangedOnDiskAnswer DiskAnswer = ChangedOnDiskAnswer::Cancel;

private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmpDir;
    bool m_hadTmpDir = false;
    bool m_started = false;
};

// Leaves the focused field with a click on another one.
void LeaveField(QWidget *next);

// A file of the given content in the session's TMPDIR; its path.
QString WriteFile(const GuiSession &s, const QString &name, const QByteArray &content);
// A file's bytes, or "<unreadable>".
QByteArray ReadFile(const QString &path);

// What a program run by a test gave.
struct ToolRun
{
    int Status = -1;  // -1 when it did not finish within a minute
    QByteArray Out;
    QByteArray Err;
};
// Runs a program with the session's TMPDIR, as a user in that session would.
ToolRun RunTool(const GuiSession &s, const QString &program, const QStringList &args);
#ifdef TERNOVIA_CALC_PATH
// ternovia-calc as a user runs it, with the session's temporary folder.
inline ToolRun Calc(const GuiSession &s, const QStringList &args)
{
    return RunTool(s, QStringLiteral(TERNOVIA_CALC_PATH), args);
}
#endif

// The text of a PDF file as a reader sees it (pdftotext from poppler-utils), with
// ligatures such as "ﬁ" written out; Layout keeps the page's layout (pdftotext -layout):
// a cell's text in its column, a row's wrapped lines under its first one.
enum class PdfLayout { Plain, Layout };
QString PdfText(const QString &path, PdfLayout layout = PdfLayout::Plain);
// The same text page by page.
QStringList PdfPages(const QString &path, PdfLayout layout = PdfLayout::Plain);
// The lines of a page that hold text, without the page's number at its foot.
QStringList PageLines(const QString &page);
