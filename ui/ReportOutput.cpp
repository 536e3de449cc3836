// The report printed or written as PDF, with the dialogs that ask where to.
#include "ui/ReportOutput.h"

#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

std::function<QString(const QString &)> &FileHook()
{
    static std::function<QString(const QString &)> hook;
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

// Lays the report out on the device's pages (numbered at the foot) and paints it.
void Render(const QString &html, QPagedPaintDevice *device)
{
    QTextDocument document;
    document.setDefaultFont(QFont(TernoviaFontFamily(), 9));
    document.setHtml(html);
    document.print(device);
}

// The room's name as a file name in the offered folder: no folder separators, no
// characters other systems refuse, no leading dot.
QString SuggestedPath(const RoomReport::ReportData &data)
{
    QString base;
    for (QChar c : data.RoomName.trimmed().left(100))
        base += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.trimmed().isEmpty())
        base = QStringLiteral("raport");
    const QString folder = LastFolder().isEmpty() ? QDir::homePath() : LastFolder();
    return QDir(folder).filePath(base + QStringLiteral(".pdf"));
}

} // namespace

QString ChooseReportPdfFile(QWidget *parent, const QString &suggestedPath)
{
    if (FileHook())
        return FileHook()(suggestedPath);
    QFileDialog dialog(parent, QStringLiteral("Zapisz raport PDF"));
    dialog.setNameFilter(QStringLiteral("Dokumenty PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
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

QString WriteReportPdf(const QString &html, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(DocumentTitle);
        writer.setCreator(QStringLiteral("Ternovia " TERNOVIA_VERSION));
        Render(html, &writer);
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

void SaveReportPdf(QWidget *parent, const RoomReport::ReportData &data)
{
    const QString path = ChooseReportPdfFile(parent, SuggestedPath(data));
    if (path.isEmpty())
        return;
    const QString problem = WriteReportPdf(RoomReport::Html(data, QDate::currentDate()), path);
    if (!problem.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie można zapisać raportu w pliku „%1”: %2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    LastFolder() = QFileInfo(path).absolutePath();
}

void PrintReport(QWidget *parent, const RoomReport::ReportData &data)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(DocumentTitle);
    if (!ChoosePrinter(parent, printer))
        return;
    Render(RoomReport::Html(data, QDate::currentDate()), &printer);
    if (printer.printerState() == QPrinter::Error)
        ShowErrorBox(QStringLiteral("Nie można wydrukować raportu."));
}

void SaveProjectReportPdf(QWidget *parent, const ProjectFile::Project &project,
                          const std::vector<ProjectReport::RoomResult> &results)
{
    RoomReport::ReportData named;
    named.RoomName = project.Name;
    const QString path = ChooseReportPdfFile(parent, SuggestedPath(named));
    if (path.isEmpty())
        return;
    const QString problem = WriteReportPdf(ProjectReport::Html(project, results, QDate::currentDate()), path);
    if (!problem.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie można zapisać raportu w pliku „%1”: %2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    LastFolder() = QFileInfo(path).absolutePath();
}
