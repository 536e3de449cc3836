// The report's pages on long projects: the page rules on every page of a 300-room project's PDF, and the layout's time per page against a short one.
#include "GuiSession.h"
#include "ComputedProject.h"

#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "report/ProjectReport.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "report/XhtmlDocument.h"
#include "ui/ReportOutput.h"
#include "ui/ReportOutputPages.h"
#include "ui/Unit1.h"

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <optional>
#include <random>

namespace {

// The project's report of `rooms` varied rooms, named "Pomieszczenie 1" onwards, every one computed.
QString ProjectHtml(int rooms)
{
    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    const ParsedTables parsed(tables, ParsedTables::Use::ManyRooms);
    std::mt19937 rng(rooms);
    ComputedProject made = MakeComputedProject(rng, rooms, parsed);
    made.Project.Name = QStringLiteral("Budynek %1").arg(rooms);
    return ProjectReport::Html(made.Project, made.Results, QDate(2026, 1, 15));
}

// The processor time of this thread, in seconds: the machine's other work does not count.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct WrittenPdf
{
    QStringList Pages;  // as laid out (pdftotext -layout)
    double SecondsPerPage = 0;
};

// A computed project of varied rooms with the given names.
ComputedProject NamedProject(const QStringList &names)
{
    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    const ParsedTables parsed(tables, ParsedTables::Use::ManyRooms);
    std::mt19937 rng(27);
    ComputedProject made = MakeComputedProject(rng, int(names.size()), parsed);
    for (qsizetype i = 0; i < names.size(); ++i)
        made.Project.Rooms[std::size_t(i)].Name = names[i];
    made.Project.Name = QStringLiteral("Biurowiec");
    return made;
}

WrittenPdf Write(const GuiSession &s, int rooms)
{
    const QString html = ProjectHtml(rooms);
    const QString path = s.TmpDir() + QStringLiteral("/projekt-%1.pdf").arg(rooms);
    const double start = ThreadSeconds();
    const QString problem = WriteReportPdf(html, path);
    const double seconds = ThreadSeconds() - start;
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    WrittenPdf pdf;
    pdf.Pages = PdfPages(path, PdfLayout::Layout);
    pdf.SecondsPerPage = pdf.Pages.isEmpty() ? 0 : seconds / pdf.Pages.size();
    return pdf;
}

// Writes html as an A4 PDF file at path, its tables' borders drawn by the text layout
// itself or by the painting.
void WriteTables(const QString &html, const QString &path, bool layoutDrawsTables)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    ReportPageSetup setup = PageSetupFor(&writer, CurrentReportLook());
    setup.LayoutDrawsTables = layoutDrawsTables;
    PaintReportPages(html, &writer, setup);
}

// The pages of a PDF file as a reader shows them at 100 dpi (pdftoppm from poppler-utils).
QList<QImage> PageImages(const GuiSession &s, const QString &pdf)
{
    const QString prefix = pdf + QStringLiteral("-strona");
    const ToolRun run = RunTool(s, QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"),
                                                                QStringLiteral("-png"), pdf, prefix});
    if (run.Status != 0)
        qWarning("pdftoppm: %s", run.Err.constData());
    const QFileInfo at(prefix);
    QList<QImage> pages;
    for (const QString &name : QDir(at.absolutePath()).entryList({at.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pages.append(QImage(at.absolutePath() + QLatin1Char('/') + name));
    return pages;
}

// Tables of other shapes than the project's report has, in its look: a cell over
// several columns and cells with their own backgrounds, a table over several pages (the
// pages after the first start with its header row), a table that starts a page, and one
// with a cell of another border, which the layout keeps drawing.
QString TablesHtml()
{
    QString rows;
    for (int i = 1; i <= 90; ++i)
        rows += QStringLiteral("<tr><td class=\"num\" align=\"right\">%1</td><td>Wiersz %1%2</td><td class=\"%3\">%4</td></tr>\n")
                    .arg(i)
                    .arg(i % 7 == 0 ? QStringLiteral(" z dłuższą nazwą, która się łamie w komórce") : QString())
                    .arg(i % 11 == 0 ? QStringLiteral("peak") : i % 13 == 0 ? QStringLiteral("largest") : QStringLiteral("num"))
                    .arg(i * 37);
    return QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"pl\"><head><title>Tabele</title>"
                          "<style>%1</style></head><body>\n"
                          "<h1>Tabele</h1>\n"
                          "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                          "<tr><th>Nr</th><th>Nazwa</th><th>Wartość</th></tr>\n"
                          "<tr><td colspan=\"2\">Dwie kolumny</td><td class=\"peak\">1</td></tr>\n"
                          "<tr><th>3</th><td>Trzy</td><td class=\"num\" align=\"right\">3</td></tr></table>\n"
                          "<p>Tabela na kilka stron:</p>\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>Nr</th><th>Nazwa</th><th>Wartość</th></tr>\n%2</table>\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" style=\"page-break-before: always\">"
                          "<tr><th>Na początku strony</th><td>1</td></tr><tr><th>Drugi</th><td>2</td></tr></table>\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
                          "<tr><th>Inna ramka</th><td style=\"border: 2px solid #000000\">2 px</td></tr><tr><th>Zwykła</th><td>1 px</td></tr></table>\n"
                          "<p>Koniec.</p>\n</body></html>\n")
        .arg(QString::fromUtf8(Xhtml::SharedRules), rows);
}

} // namespace

class ReportPagesTest : public QObject
{
    Q_OBJECT

    GuiSession *m_session = nullptr;
    std::optional<WrittenPdf> m_short;
    std::optional<WrittenPdf> m_long;

    // The reports of 30 and 300 rooms, written when first wanted.
    const WrittenPdf &Short()
    {
        if (!m_short)
            m_short = Write(*m_session, 30);
        return *m_short;
    }
    const WrittenPdf &Long()
    {
        if (!m_long)
            m_long = Write(*m_session, 300);
        return *m_long;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_session = new GuiSession;
        m_session->Start(false);
    }

    void cleanupTestCase() { delete m_session; }

    // Every page of the long project's report: the building's table of rooms, each row
    // whole on a page under the table's header; each room's report from a page of its
    // own; no heading as a page's last line; no row's wrapped lines at a page's top;
    // each window's description whole on one page, the walls under their header.
    void longProjectKeepsThePageRules()
    {
        const QStringList headings{"Obciążenie chłodnicze budynku", "Pomieszczenia", "Budynek", "Obciążenie budynku w godzinach",
                                   "Zyski ciepła pomieszczenia klimatyzowanego", "Dane wejściowe", "Pomieszczenie", "Klimat",
                                   "Inne zyski ciepła", "Ściany, sufit i podłoga", "Zyski ciepła", "Przegrody",
                                   "Nasłonecznienie w godzinach", "Obciążenie w godzinach", "Uwagi"};
        // A row of the rooms' table starts with its number and the room's name, which
        // may go on in the row's next line.
        const QRegularExpression roomRow(QStringLiteral("^\\s*(\\d+)\\s+Pomieszcz"));
        const QRegularExpression roomsHeader(QStringLiteral("^\\s*Nr\\s+Nazwa\\s"));
        const QRegularExpression window(QStringLiteral("\\d+ × \\d+(,\\d+)? m × \\d+(,\\d+)? m"));
        const QRegularExpression wallsHeader(QStringLiteral("Przegroda +Wybór +Grubość"));
        const QStringList &pages = Long().Pages;
        QVERIFY(pages.size() > 300);
        int nextRow = 1;
        int roomReports = 0;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QStringList lines = PageLines(pages[p]);
            const QString where = QStringLiteral("page %1:\n%2").arg(p + 1).arg(lines.join(QLatin1Char('\n')));
            QVERIFY2(!lines.isEmpty(), qPrintable(where));
            if (p > 0)
                QVERIFY2(!lines.first().startsWith(QString(10, QLatin1Char(' '))), qPrintable(where));
            QVERIFY2(!headings.contains(lines.last().trimmed()), qPrintable(where));

            bool header = false;
            for (const QString &line : lines) {
                header = header || roomsHeader.match(line).hasMatch();
                const QRegularExpressionMatch row = roomRow.match(line);
                if (roomReports == 0 && row.hasMatch()) {
                    QVERIFY2(header, qPrintable(where));
                    QCOMPARE(row.captured(1).toInt(), nextRow++);
                }
            }

            const qsizetype title = pages[p].indexOf(QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego"));
            // Each room's report starts a page: one title on a page at most.
            QVERIFY2(pages[p].count(QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego")) <= 1, qPrintable(where));
            if (title >= 0) {
                ++roomReports;
                QCOMPARE(lines.first().trimmed(), QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego"));
            }
            // A window's description starts with its size and holds its sun protection, the
            // roof's windows as the walls' (which also have their mass after it).
            QVERIFY2(pages[p].count(window) == pages[p].count(QStringLiteral("ochrona:")), qPrintable(where));
            const qsizetype firstWall = pages[p].indexOf(QStringLiteral("Ściana zewn."));
            if (firstWall >= 0) {
                const qsizetype at = pages[p].indexOf(wallsHeader);
                QVERIFY2(at >= 0 && at < firstWall, qPrintable(where));
            }
        }
        QCOMPARE(nextRow, 301);
        QCOMPARE(roomReports, 300);
    }

    // The rooms' table breaks names and headings between words only: every word of them
    // stands whole in the PDF's text, on the first page, and the table keeps to the page
    // (its last column, the peak hour, is there for every room). A word longer than a
    // column may hold breaks where it must rather than run off the page.
    void roomsTableBreaksBetweenWords()
    {
        const QStringList names{
            QStringLiteral("Sala konferencyjna"),
            QStringLiteral("Pomieszczenie socjalne dla pracowników administracji"),
            QStringLiteral("Laboratorium mikrobiologiczne"),
            QStringLiteral("Gabinet dyrektora ds. technicznych"),
            QStringLiteral("Przedsionek klatki schodowej"),
            QStringLiteral("Serwerownia"),
            QStringLiteral("Pokój 12"),
            QStringLiteral("Dwudziestopięciolecie"),
        };
        const QString overlong = QStringLiteral("Zażółćgęśląjaźń").repeated(7);
        const ComputedProject made = NamedProject(names + QStringList{overlong});
        const QString html = ProjectReport::Html(made.Project, made.Results, QDate(2026, 1, 15),
                                                 ProjectReport::Pages::SummaryOnly);
        const QString path = m_session->TmpDir() + QStringLiteral("/nazwy.pdf");
        QCOMPARE(WriteReportPdf(html, path), QString());
        const QString firstPage = PdfPages(path).value(0);
        const QStringList words = firstPage.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QStringList expected{"Nazwa", "Powierzchnia", "Obciążenie", "Jawne", "Utajone", "Godzina", "szczytu"};
        for (const QString &name : names)
            expected += name.split(QLatin1Char(' '));
        for (const QString &word : expected)
            QVERIFY2(words.contains(word), qPrintable(word + QStringLiteral(" split in:\n") + firstPage));
        QString joined = firstPage;
        joined.remove(QRegularExpression(QStringLiteral("[\\s\\x{200B}]")));
        QVERIFY2(joined.contains(overlong), qPrintable(firstPage));
        // Each room's row ends with its peak hour: the table is not cut at the page's edge.
        const QStringList lines = PageLines(PdfPages(path, PdfLayout::Layout).value(0));
        for (std::size_t i = 0; i < made.Project.Rooms.size(); ++i) {
            const QString hour = QString::number(made.Results[i].Run->Details.Peak.PeakHour);
            const QRegularExpression row(QStringLiteral("^\\s*%1\\s.*\\s%2$").arg(i + 1).arg(hour));
            QVERIFY2(!lines.filter(row).isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        }

        // The HTML's cells break only between words, and a number stays with its unit.
        for (const char *anywhere : {"break-all", "break-word", "anywhere", "hyphens: auto"})
            QVERIFY2(!html.contains(QLatin1String(anywhere)), anywhere);
        QVERIFY(html.contains(QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\" class=\"rooms\">")));
        QVERIFY(html.contains(QStringLiteral("table.rooms td.num { white-space: nowrap; }")));
    }

    // Tables whose borders the painting draws look as when the text layout draws them:
    // every page of a project's report, and of tables of other shapes, the same to the
    // pixel as a reader shows it (the lines and backgrounds where the layout puts them,
    // the text where it stood, the same rows on each page).
    void tablesLookAsWhenTheLayoutDrawsThem()
    {
        const QList<std::pair<QString, QString>> reports{{QStringLiteral("projekt"), ProjectHtml(4)},
                                                          {QStringLiteral("tabele"), TablesHtml()}};
        for (const auto &[name, html] : reports) {
            const QString painted = m_session->TmpDir() + QStringLiteral("/%1-malowane.pdf").arg(name);
            const QString laidOut = m_session->TmpDir() + QStringLiteral("/%1-uklad.pdf").arg(name);
            WriteTables(html, painted, false);
            WriteTables(html, laidOut, true);
            const QList<QImage> expected = PageImages(*m_session, laidOut);
            const QList<QImage> pages = PageImages(*m_session, painted);
            QVERIFY2(expected.size() >= 3, qPrintable(name));
            QCOMPARE(pages.size(), expected.size());
            for (qsizetype p = 0; p < pages.size(); ++p)
                QVERIFY2(pages[p] == expected[p], qPrintable(QStringLiteral("%1, page %2").arg(name).arg(p + 1)));
        }
    }

    // Laying the pages out takes as long per page for 300 rooms as for 30: the work grows
    // with the report's length, not with its square (a page break found by laying the
    // whole report out again would make each page of the long one ten times dearer).
    void layoutTimePerPageDoesNotGrow()
    {
        QVERIFY(Short().Pages.size() > 30);
        QVERIFY(Long().Pages.size() > 300);
        const double ratio = Long().SecondsPerPage / Short().SecondsPerPage;
        qInfo("per page: %.1f ms for 30 rooms, %.1f ms for 300 rooms", Short().SecondsPerPage * 1000,
              Long().SecondsPerPage * 1000);
        QVERIFY2(ratio < 2.0, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(ReportPagesTest)
#include "ReportPagesTest.moc"
