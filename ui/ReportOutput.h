// The report of a computed room on paper and in PDF: the print dialog, the PDF file's name, the writing; dialogs replaceable by tests.
#pragma once

#include "report/ProjectReport.h"
#include "report/RoomReport.h"

#include <QString>
#include <functional>

class QPrinter;
class QProgressDialog;
class QWidget;

// Asks for the name of the PDF file to write, suggesting suggestedPath; a name typed
// without ".pdf" gets it, and replacing an existing file is asked about. Empty when
// the user cancelled.
QString ChooseReportPdfFile(QWidget *parent, const QString &suggestedPath);
// Tests install a hook that answers in the user's place; pass {} to restore.
void SetChooseReportPdfFileHook(std::function<QString(const QString &suggestedPath)> hook);

// Shows the print dialog for printer; true when the user chose to print.
bool ChoosePrinter(QWidget *parent, QPrinter &printer);
// Tests install a hook that sets the printer up in the user's place; pass {} to restore.
void SetChoosePrinterHook(std::function<bool(QPrinter &printer)> hook);

// Writes the report's HTML as an A4 PDF file, whole or not at all: the file at path
// is replaced only once the new one has been written completely. The PDF's title is
// title (the room report's when empty). Returns an empty text on success, otherwise why
// it failed (the file at path is then as it was).
QString WriteReportPdf(const QString &html, const QString &path, const QString &title = QString());

// The same on a thread of its own, html made there too, while a progress window with
// "Anuluj" shows how far it has come; a report cancelled writes nothing and leaves the
// file at path as it was.
struct ReportPdfOutcome
{
    enum class Result { Written, Cancelled, Failed };
    Result Outcome = Result::Written;
    QString Problem;  // Failed: why
};
ReportPdfOutcome WriteReportPdf(QWidget *parent, std::function<QString()> html, const QString &path, const QString &title);
// Tests get the progress window (object name "ReportProgress") each time it is updated
// while shown; pass {} to restore.
void SetReportProgressHook(std::function<void(QProgressDialog *dialog)> hook);

// "Zapisz raport PDF…": asks for the file and writes the report of data, dated today.
// A failure is shown in the error box.
void SaveReportPdf(QWidget *parent, const RoomReport::ReportData &data);

// "Drukuj…": the print dialog, then the report of data, dated today, on the chosen printer.
void PrintReport(QWidget *parent, const RoomReport::ReportData &data);

// The project's PDF file to write and whether it holds the building's pages only
// ("Tylko zestawienie", a file type of the dialog); an empty path when the user cancelled.
struct ProjectPdfChoice
{
    QString Path;
    bool SummaryOnly = false;
};
ProjectPdfChoice ChooseProjectReportPdf(QWidget *parent, const QString &suggestedPath);
// Tests install a hook that answers in the user's place; pass {} to restore. Without
// it, the hook of ChooseReportPdfFile answers with the path of a full report.
void SetChooseProjectReportPdfHook(std::function<ProjectPdfChoice(const QString &suggestedPath)> hook);

// "Raport PDF…" of the project window: asks for the file (offered beside the project's
// file, when it has one) and writes the project's report (the building's first page,
// then each room's unless only the summary was chosen), dated today, titled with the
// project's name, with the progress window. A failure is shown in the error box.
void SaveProjectReportPdf(QWidget *parent, const ProjectFile::Project &project,
                          const std::vector<ProjectReport::RoomResult> &results, const QString &projectFile);
