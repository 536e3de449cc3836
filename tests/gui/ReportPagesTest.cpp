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
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"

#include <QRegularExpression>
#include <QTest>

#include <ctime>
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

} // namespace

class ReportPagesTest : public QObject
{
    Q_OBJECT

    GuiSession *m_session = nullptr;
    WrittenPdf m_short;
    WrittenPdf m_long;

private Q_SLOTS:
    void initTestCase()
    {
        m_session = new GuiSession;
        m_session->Start(false);
        m_short = Write(*m_session, 30);
        m_long = Write(*m_session, 300);
        QVERIFY(m_short.Pages.size() > 30);
        QVERIFY(m_long.Pages.size() > 300);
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
        const QStringList &pages = m_long.Pages;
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

    // Laying the pages out takes as long per page for 300 rooms as for 30: the work grows
    // with the report's length, not with its square (a page break found by laying the
    // whole report out again would make each page of the long one ten times dearer).
    void layoutTimePerPageDoesNotGrow()
    {
        const double ratio = m_long.SecondsPerPage / m_short.SecondsPerPage;
        qInfo("per page: %.1f ms for 30 rooms, %.1f ms for 300 rooms", m_short.SecondsPerPage * 1000,
              m_long.SecondsPerPage * 1000);
        QVERIFY2(ratio < 2.0, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(ReportPagesTest)
#include "ReportPagesTest.moc"
