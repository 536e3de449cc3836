// The report printed or written as PDF, with the dialogs that ask where to.
#include "ui/ReportOutput.h"

#include "roomfile/FileSave.h"

#include "ui/ErrorReporting.h"
#include "ui/ReportOutputPages.h"
#include "ui/ShownNames.h"
#include "ui/FlatControls.h"
#include "ui/RoomDocument.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

std::function<QString(const QString &)> &FileHook()
{
    static std::function<QString(const QString &)> hook;
    return hook;
}

std::function<ProjectPdfChoice(const QString &)> &ProjectFileHook()
{
    static std::function<ProjectPdfChoice(const QString &)> hook;
    return hook;
}

std::function<bool(QPrinter &)> &PrinterHook()
{
    static std::function<bool(QPrinter &)> hook;
    return hook;
}

// The folder of the last report written: the next one is offered there.
QString &LastFolder()
{
    static QString folder;
    return folder;
}

const QString DocumentTitle = QStringLiteral("Zyski ciepła pomieszczenia");

std::function<void(QProgressDialog *)> &ProgressHook()
{
    static std::function<void(QProgressDialog *)> hook;
    return hook;
}

// Runs work on a thread of its own while the windows keep repainting; a progress window
// with "Anuluj" shows progress's pages. It is shown at once and modal for the whole
// program, so that nothing else (another report, closing a window) can start meanwhile.
// The user's "Anuluj" sets progress.Cancel, which work heeds. Returns once work has
// finished.
void WithProgress(QWidget *parent, const QString &what, ReportProgress &progress, std::function<void()> work)
{
    // The window the user was in gets the keyboard back once the progress window goes.
    const QPointer<QWidget> active = QApplication::activeWindow();
    QProgressDialog dialog(what, QStringLiteral("Anuluj"), 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("ReportProgress"));
    dialog.setWindowTitle(QStringLiteral("Raport"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.Cancel = true; });

    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        const int total = progress.Total;
        if (progress.Cancel)
            return;
        if (total > 0) {
            dialog.setValue(int(qint64(progress.Done) * 1000 / total));
            dialog.setLabelText(QStringLiteral("%1 — strona %2").arg(what).arg(progress.Pages + 1));
        }
        if (ProgressHook() && dialog.isVisible())
            ProgressHook()(&dialog);
    });
    dialog.show();
    thread->start();
    poll.start();
    loop.exec();
    thread->wait();
    poll.stop();
    dialog.hide();
    if (active)
        active->activateWindow();
}

// Writes html as a PDF file at path, whole or not at all; the progress of the pages and
// the request to stop go through progress. Empty on success and when stopped.
QString WritePdf(const QString &html, const QString &path, const QString &title, const ReportLook &look,
                 ReportProgress *progress)
{
    // Made in memory, then written as every file of the program is: whole or not at
    // all, and not at all when stopped.
    QByteArray pdf;
    bool complete = false;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(title.trimmed().isEmpty() ? DocumentTitle : title);
        writer.setCreator(QStringLiteral("Ternovia " TERNOVIA_VERSION));
        complete = PaintReportPages(html, &writer, PageSetupFor(&writer, look), progress);
    }
    if (!complete)
        return QString();
    return FileSave::Replace(path, pdf);
}

// The PDF file offered for a report: beside the room's file and named after it
// ("biuro.json" gives "biuro.pdf"); for a room never saved, the room's name as a file
// name (no folder separators, no characters other systems refuse, no leading dot) in
// the folder of the last report.
QString PdfBeside(const QString &path)
{
    // A file's name can hold the characters that reorder text as well as a room's name.
    const QFileInfo file(path);
    return file.dir().filePath(SuggestedFileBase(file.completeBaseName(), QStringLiteral("raport")) + QStringLiteral(".pdf"));
}

QString SuggestedPath(const RoomReport::ReportData &data)
{
    const QString roomFile = RoomDocument ? RoomDocument->FilePath() : QString();
    if (!roomFile.isEmpty())
        return PdfBeside(roomFile);
    const QString base = SuggestedFileBase(data.RoomName, QStringLiteral("raport"));
    const QString folder = LastFolder().isEmpty() ? QDir::homePath() : LastFolder();
    return QDir(folder).filePath(base + QStringLiteral(".pdf"));
}

// Asks for a PDF file to save in dialog, whose title and file types are set, starting at
// suggestedPath; a name without ".pdf" gets it. Empty when the user cancelled.
QString ExecPdfDialog(QFileDialog &dialog, const QString &suggestedPath)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

QString ChooseReportPdfFile(QWidget *parent, const QString &suggestedPath)
{
    if (FileHook())
        return FileHook()(suggestedPath);
    QFileDialog dialog(parent, QStringLiteral("Zapisz raport PDF"));
    dialog.setNameFilter(QStringLiteral("Dokumenty PDF (*.pdf)"));
    return ExecPdfDialog(dialog, suggestedPath);
}

void SetChooseReportPdfFileHook(std::function<QString(const QString &)> hook)
{
    FileHook() = std::move(hook);
}

bool ChoosePrinter(QWidget *parent, QPrinter &printer)
{
    if (PrinterHook())
        return PrinterHook()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drukuj raport"));
    return dialog.exec() == QDialog::Accepted;
}

void SetChoosePrinterHook(std::function<bool(QPrinter &)> hook)
{
    PrinterHook() = std::move(hook);
}

QString WriteReportPdf(const QString &html, const QString &path, const QString &title)
{
    return WritePdf(html, path, title, CurrentReportLook(), nullptr);
}

ReportPdfOutcome WriteReportPdf(QWidget *parent, std::function<QString()> html, const QString &path, const QString &title)
{
    ReportProgress progress;
    QString problem;
    const ReportLook look = CurrentReportLook();
    WithProgress(parent, QStringLiteral("Zapisywanie raportu PDF"), progress,
                 [&] { problem = WritePdf(html(), path, title, look, &progress); });
    if (progress.Cancel)
        return {ReportPdfOutcome::Result::Cancelled, QString()};
    if (!problem.isEmpty())
        return {ReportPdfOutcome::Result::Failed, problem};
    return {ReportPdfOutcome::Result::Written, QString()};
}

void SetReportProgressHook(std::function<void(QProgressDialog *dialog)> hook)
{
    ProgressHook() = std::move(hook);
}

namespace {

// Writes the report to path with the progress window; a failure goes to the error box,
// a success makes path's folder the one offered next.
void SavePdf(QWidget *parent, std::function<QString()> html, const QString &path, const QString &title)
{
    const ReportPdfOutcome outcome = WriteReportPdf(parent, std::move(html), path, title);
    if (outcome.Outcome == ReportPdfOutcome::Result::Failed) {
        ShowErrorBox(QStringLiteral("Nie można zapisać raportu w pliku „%1”: %2").arg(QDir::toNativeSeparators(path), outcome.Problem));
        return;
    }
    if (outcome.Outcome == ReportPdfOutcome::Result::Written)
        LastFolder() = QFileInfo(path).absolutePath();
}

} // namespace

void SaveReportPdf(QWidget *parent, const RoomReport::ReportData &data)
{
    const QString path = ChooseReportPdfFile(parent, SuggestedPath(data));
    if (path.isEmpty())
        return;
    const QString html = RoomReport::Html(data, QDate::currentDate());
    SavePdf(parent, [html] { return html; }, path, DocumentTitle);
}

void PrintReport(QWidget *parent, const RoomReport::ReportData &data)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The print job's name; printing to a file offers it as the file's name, so it is
    // the name "Zapisz raport PDF…" offers.
    printer.setDocName(QFileInfo(SuggestedPath(data)).fileName());
    if (!ChoosePrinter(parent, printer))
        return;
    const QString html = RoomReport::Html(data, QDate::currentDate());
    const ReportLook look = CurrentReportLook();
    ReportProgress progress;
    WithProgress(parent, QStringLiteral("Drukowanie raportu"), progress,
                 [&] { PaintReportPages(html, &printer, PageSetupFor(&printer, look), &progress); });
    if (progress.Cancel) {
        printer.abort();
        return;
    }
    if (printer.printerState() == QPrinter::Error)
        ShowErrorBox(QStringLiteral("Nie można wydrukować raportu."));
}

ProjectPdfChoice ChooseProjectReportPdf(QWidget *parent, const QString &suggestedPath)
{
    if (ProjectFileHook())
        return ProjectFileHook()(suggestedPath);
    if (FileHook())
        return {FileHook()(suggestedPath), false};
    const QString full = QStringLiteral("Pełny raport PDF (*.pdf)");
    const QString summary = QStringLiteral("Tylko zestawienie — bez stron pomieszczeń (*.pdf)");
    QFileDialog dialog(parent, QStringLiteral("Zapisz raport PDF projektu"));
    dialog.setNameFilters({full, summary});
    const QString path = ExecPdfDialog(dialog, suggestedPath);
    if (path.isEmpty())
        return {};
    return {path, dialog.selectedNameFilter() == summary};
}

void SetChooseProjectReportPdfHook(std::function<ProjectPdfChoice(const QString &suggestedPath)> hook)
{
    ProjectFileHook() = std::move(hook);
}

void SaveProjectReportPdf(QWidget *parent, const ProjectFile::Project &project,
                          const std::vector<ProjectReport::RoomResult> &results, const QString &projectFile)
{
    // Beside the project's file and named after it, as a room's report is; for a project
    // never saved, the project's name.
    RoomReport::ReportData named;
    named.RoomName = project.Name;
    const ProjectPdfChoice choice
        = ChooseProjectReportPdf(parent, projectFile.isEmpty() ? SuggestedPath(named) : PdfBeside(projectFile));
    if (choice.Path.isEmpty())
        return;
    const ProjectReport::Pages pages = choice.SummaryOnly ? ProjectReport::Pages::SummaryOnly : ProjectReport::Pages::All;
    const QDate today = QDate::currentDate();
    // The rooms' reports are written on the report's thread, from copies.
    SavePdf(parent, [project, results, pages, today] { return ProjectReport::Html(project, results, today, pages); },
            choice.Path, project.Name);
}
