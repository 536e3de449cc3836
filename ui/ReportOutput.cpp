// The report printed or written as PDF, with the dialogs that ask where to.
#include "ui/ReportOutput.h"

#include "roomfile/FileSave.h"

#include "ui/ErrorReporting.h"
#include "ui/ShownNames.h"
#include "ui/FlatControls.h"
#include "ui/RoomDocument.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <variant>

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

// Where the report's pages are broken on purpose, counted in the report's HTML as
// written: before the n-th heading (h1..h3), before row r of the t-th table.
struct PageBreaks
{
    std::set<int> Headings;
    std::set<std::pair<int, int>> Rows;  // (table, row); row 0 breaks before the whole table
};

// A row of the document as laid out: the table and row of the original HTML it comes
// from, and whether it is a copy of the table's header on a continued page.
struct RowOrigin
{
    int Table = 0;
    int Row = 0;
    bool HeaderCopy = false;
    bool Header = false;  // all its cells are header cells
};

struct BrokenHtml
{
    QString Html;
    QList<QList<RowOrigin>> Rows;  // per table of the new HTML, per row
};

const QString PageBreakStyle = QStringLiteral("page-break-before: always");

bool IsHeading(QStringView name)
{
    return name == u"h1" || name == u"h2" || name == u"h3";
}

// Which rows of each table are header rows: all their cells are "th".
QList<QList<bool>> HeaderRows(const QString &html)
{
    QList<QList<bool>> tables;
    QXmlStreamReader in(html);
    while (!in.atEnd()) {
        in.readNext();
        if (!in.isStartElement())
            continue;
        if (in.name() == u"table")
            tables.append(QList<bool>());
        else if (in.name() == u"tr" && !tables.isEmpty())
            tables.last().append(true);
        else if (in.name() == u"td" && !tables.isEmpty() && !tables.last().isEmpty())
            tables.last().last() = false;
    }
    return tables;
}

// The report's HTML with page breaks before the chosen headings and rows. A table broken
// before a row goes on as a new table on the next page, headed by a copy of the last
// header row above that row (none when the row is itself a header row).
BrokenHtml WithPageBreaks(const QString &html, const PageBreaks &breaks)
{
    const QList<QList<bool>> headerRows = HeaderRows(html);
    struct Cell
    {
        QString Name;
        QXmlStreamAttributes Attributes;
        QString Text;
    };
    BrokenHtml result;
    QXmlStreamReader in(html);
    QXmlStreamWriter out(&result.Html);
    // Elements are written without a namespace prefix: the document's namespace is
    // declared as the default one, as in the report as written.
    const auto start = [&out](const QString &name, QXmlStreamAttributes attributes, bool pageBreak) {
        out.writeStartElement(name);
        if (pageBreak)
            attributes.append(QStringLiteral("style"), PageBreakStyle);
        out.writeAttributes(attributes);
    };
    QXmlStreamAttributes tableAttributes;
    QList<Cell> row;
    QList<Cell> header;
    bool inCell = false;
    int headerRow = -1;
    int table = -1;
    int rowIndex = -1;
    int heading = -1;
    bool headingMoved = false;  // the last heading has a page break, and nothing else came since
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartDocument())
            continue;
        if (!in.isStartElement()) {
            if (in.isCharacters() && inCell)
                row.last().Text += in.text();
            if (in.isEndElement() && (in.name() == u"th" || in.name() == u"td"))
                inCell = false;
            if (in.isEndElement() && in.name() == u"tr" && headerRows.value(table).value(rowIndex)) {
                header = row;
                headerRow = rowIndex;
            }
            out.writeCurrentToken(in);
            continue;
        }

        const QString name = in.name().toString();
        bool pageBreak = false;
        if (name == u"table") {
            ++table;
            rowIndex = -1;
            header.clear();
            headerRow = -1;
            tableAttributes = in.attributes();
            // A heading moved to a new page takes the table right under it along: a
            // break before the table too would leave the heading alone on its page.
            pageBreak = breaks.Rows.count({table, 0}) > 0 && !headingMoved;
            headingMoved = false;
            result.Rows.append(QList<RowOrigin>());
        } else if (name == u"tr") {
            ++rowIndex;
            row.clear();
            if (rowIndex > 0 && breaks.Rows.count({table, rowIndex})) {
                out.writeEndElement();  // the table so far
                start(QStringLiteral("table"), tableAttributes, true);
                result.Rows.append(QList<RowOrigin>());
                if (!header.isEmpty() && !headerRows.value(table).value(rowIndex)) {
                    out.writeStartElement(QStringLiteral("tr"));
                    for (const Cell &c : header) {
                        start(c.Name, c.Attributes, false);
                        out.writeCharacters(c.Text);
                        out.writeEndElement();
                    }
                    out.writeEndElement();
                    result.Rows.last().append({table, headerRow, true, true});
                }
            }
            result.Rows.last().append({table, rowIndex, false, headerRows.value(table).value(rowIndex)});
        } else if (name == u"th" || name == u"td") {
            row.append({name, in.attributes(), QString()});
            inCell = true;
        } else if (IsHeading(name)) {
            pageBreak = breaks.Headings.count(++heading) > 0;
            headingMoved = pageBreak;
        } else if (name == u"p" || name == u"div" || name == u"ul" || name == u"ol" || name == u"pre") {
            headingMoved = false;  // the heading's own text comes first
        }
        start(name, in.attributes(), pageBreak);
        for (const QXmlStreamNamespaceDeclaration &d : in.namespaceDeclarations()) {
            if (d.prefix().isEmpty())
                out.writeDefaultNamespace(d.namespaceUri().toString());
            else
                out.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
        }
    }
    return result;
}

// The report laid out on the device's pages: its fonts measured on the device, 2 cm
// margins on every page, as Qt's own printing of a text document has them.
struct PageLayout
{
    QSizeF Page;          // in device pixels
    qreal Margin = 0;     // in device pixels
    qreal FrameMargin = 0;  // the same in the text layout's units, which it scales to the device
};

PageLayout LayoutFor(QPagedPaintDevice *device)
{
    // The text layout takes lengths in pixels of the screen's resolution and scales
    // them to the device's.
    int screenDpi = 96;
    if (!QCoreApplication::testAttribute(Qt::AA_Use96Dpi)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            screenDpi = qRound(screen->logicalDotsPerInchY());
    }
    const qreal cm2 = 2 / 2.54;
    return {QSizeF(device->width(), device->height()), cm2 * device->logicalDpiY(), cm2 * screenDpi};
}

std::unique_ptr<QTextDocument> LaidOut(const QString &html, QPagedPaintDevice *device, const PageLayout &layout)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(device);
    document->setDefaultFont(QFont(TernoviaFontFamily(), 9));
    document->setHtml(html);
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setMargin(layout.FrameMargin);
    document->rootFrame()->setFrameFormat(root);
    document->setPageSize(layout.Page);
    return document;
}

// Where a block's text starts and ends as laid out. Its lines may stand lower than the
// block itself: the layout moves lines that would cross a page's foot to the next page
// and leaves the block where it began.
qreal TextTop(QAbstractTextDocumentLayout *layout, const QTextBlock &block)
{
    return layout->blockBoundingRect(block).top() + block.layout()->boundingRect().top();
}

qreal TextBottom(QAbstractTextDocumentLayout *layout, const QTextBlock &block)
{
    return layout->blockBoundingRect(block).top() + block.layout()->boundingRect().bottom();
}

// The vertical extent of a table's row as laid out: from the top of its highest cell's
// first line to the bottom of its lowest cell's last line.
std::pair<qreal, qreal> RowExtent(const QTextTable *table, int row, QAbstractTextDocumentLayout *layout)
{
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        top = std::min(top, TextTop(layout, cell.firstCursorPosition().block()));
        bottom = std::max(bottom, TextBottom(layout, cell.lastCursorPosition().block()));
    }
    return {top, bottom};
}

// The first place, in reading order, where the laid-out report breaks a page where it
// should not, as a break to add (a heading's number, or a table's and row's); none when
// every page break is a good one. Bad: a row split across two pages; a table going on
// to a new page without its header row on top; a header row or a heading at the foot
// of a page with what follows it on the next. Breaks already made are not asked for
// again, so that a row taller than a page cannot hold the rest up.
using BadBreak = std::variant<int, std::pair<int, int>>;
std::optional<BadBreak> FirstBadBreak(const QTextDocument &document, const BrokenHtml &html, const PageBreaks &made)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const qreal pageHeight = document.pageSize().height();
    const auto page = [pageHeight](qreal y) { return int(std::floor(y / pageHeight)); };

    // Headings, other text and tables in reading order, each with where it starts; for a
    // table with a header row, where its first row under the header starts.
    struct Item
    {
        int Heading = -1;  // the heading's number, or -1
        int Table = -1;    // the table's number, or -1
        qreal Top = 0;
    };
    QList<Item> items;
    QList<const QTextTable *> tables;
    int heading = -1;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame())) {
            const QList<RowOrigin> &rows = html.Rows.value(tables.size());
            const int first = table->rows() > 1 && rows.value(0).Header ? 1 : 0;
            items.append({-1, int(tables.size()), RowExtent(table, first, layout).first});
            tables.append(table);
        } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            const bool isHeading = block.blockFormat().headingLevel() > 0;
            if (isHeading)
                ++heading;
            if (isHeading || !block.text().isEmpty())
                items.append({isHeading ? heading : -1, -1, TextTop(layout, block)});
        }
    }

    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items[i];
        if (item.Heading >= 0) {
            if (i + 1 < items.size() && page(items[i + 1].Top) > page(item.Top) && !made.Headings.count(item.Heading))
                return item.Heading;
            continue;
        }
        if (item.Table < 0)
            continue;
        const QTextTable *table = tables[item.Table];
        const QList<RowOrigin> &origins = html.Rows.value(item.Table);
        const auto breakBefore = [&](int row) -> std::optional<BadBreak> {
            // Header rows right above the row go with it: a part of a table never ends
            // with its header.
            while (row > 0 && origins.value(row - 1).Header && !origins.value(row - 1).HeaderCopy)
                --row;
            const RowOrigin o = origins.value(row);
            const std::pair<int, int> at{o.Table, o.Row};
            if (o.HeaderCopy || made.Rows.count(at))
                return std::nullopt;
            return at;
        };
        const bool hasHeader = origins.value(0).Header;
        for (int row = 0; row < table->rows(); ++row) {
            const auto [top, bottom] = RowExtent(table, row, layout);
            const bool header = origins.value(row).Header;
            std::optional<BadBreak> bad;
            if (page(top) != page(bottom - 1))
                bad = breakBefore(row);  // split across two pages
            if (!bad && row > 0 && hasHeader && !header && page(top) > page(RowExtent(table, row - 1, layout).first))
                bad = breakBefore(row);  // on a new page without the header
            if (!bad && header && row + 1 < table->rows() && page(RowExtent(table, row + 1, layout).first) > page(top))
                bad = breakBefore(row);  // a header row left at the foot of a page
            if (bad)
                return bad;
        }
    }
    return std::nullopt;
}

// Paints each page of a laid-out document, its number at the foot on the right.
void PaintPages(const QTextDocument &document, QPagedPaintDevice *device, const PageLayout &layout)
{
    QPainter painter(device);
    if (!painter.isActive())
        return;
    const QFont numberFont(document.defaultFont(), device);
    const QFontMetricsF numberMetrics(numberFont, device);
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        const QRectF view(0, page * layout.Page.height(), layout.Page.width(), layout.Page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        const QString number = QString::number(page + 1);
        painter.setFont(numberFont);
        painter.drawText(QPointF(layout.Page.width() - layout.Margin - numberMetrics.horizontalAdvance(number),
                                 layout.Page.height() - layout.Margin + numberMetrics.ascent() + 5 * device->logicalDpiY() / 72.0),
                         number);
    }
}

// Lays the report out on the device's pages and paints it. Rows of a table stay whole,
// a table going on to the next page repeats its header there, and a heading stays on
// the page of what follows it: the layout is made again with a page break before each
// place that breaks badly, the first such place at a time.
void Render(const QString &html, QPagedPaintDevice *device)
{
    const PageLayout layout = LayoutFor(device);
    PageBreaks breaks;
    BrokenHtml broken = WithPageBreaks(html, breaks);
    std::unique_ptr<QTextDocument> document = LaidOut(broken.Html, device, layout);
    // Each round adds a break; a report has far fewer places to break than this.
    for (int round = 0; round < 200; ++round) {
        const auto bad = FirstBadBreak(*document, broken, breaks);
        if (!bad)
            break;
        if (const int *heading = std::get_if<int>(&*bad))
            breaks.Headings.insert(*heading);
        else
            breaks.Rows.insert(std::get<std::pair<int, int>>(*bad));
        broken = WithPageBreaks(html, breaks);
        document = LaidOut(broken.Html, device, layout);
    }
    PaintPages(*document, device, layout);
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
    // Made in memory, then written as every file of the program is.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(DocumentTitle);
        writer.setCreator(QStringLiteral("Ternovia " TERNOVIA_VERSION));
        Render(html, &writer);
    }
    return FileSave::Replace(path, pdf);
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
    // The print job's name; printing to a file offers it as the file's name, so it is
    // the name "Zapisz raport PDF…" offers.
    printer.setDocName(QFileInfo(SuggestedPath(data)).fileName());
    if (!ChoosePrinter(parent, printer))
        return;
    Render(RoomReport::Html(data, QDate::currentDate()), &printer);
    if (printer.printerState() == QPrinter::Error)
        ShowErrorBox(QStringLiteral("Nie można wydrukować raportu."));
}

void SaveProjectReportPdf(QWidget *parent, const ProjectFile::Project &project,
                          const std::vector<ProjectReport::RoomResult> &results, const QString &projectFile)
{
    // Beside the project's file and named after it, as a room's report is; for a project
    // never saved, the project's name.
    RoomReport::ReportData named;
    named.RoomName = project.Name;
    const QString path = ChooseReportPdfFile(parent, projectFile.isEmpty() ? SuggestedPath(named) : PdfBeside(projectFile));
    if (path.isEmpty())
        return;
    const QString problem = WriteReportPdf(ProjectReport::Html(project, results, QDate::currentDate()), path);
    if (!problem.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie można zapisać raportu w pliku „%1”: %2").arg(QDir::toNativeSeparators(path), problem));
        return;
    }
    LastFolder() = QFileInfo(path).absolutePath();
}
