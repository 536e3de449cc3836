// Tests of the project report: the first page's rooms, building and hours, then each room's report from a new page.
#include "TestSupport.h"

#include "XhtmlTables.h"
#include "data/ParsedTables.h"
#include "report/ProjectReport.h"
#include "report/RoomReport.h"
#include "roomfile/ProjectFile.h"

#include <QFile>

namespace {

class ProjectReportTest : public TablesFolder
{
protected:
    void SetUp() override
    {
        TablesFolder::SetUp();
        m_set = std::make_unique<TableSet>(Folder());
        m_tables = std::make_unique<ParsedTables>(*m_set, ParsedTables::Use::ManyRooms);
        QFile f(QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/engine/data/east-south.json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const ProjectFile::ParsedProject parsed = ProjectFile::ParseProjectText(f.readAll(), *m_tables);
        ASSERT_TRUE(parsed.ok());
        m_project = parsed.Value;
        for (const ProjectFile::ProjectRoom &room : m_project.Rooms)
            m_results.push_back({RunRoom(room.Room, *m_tables, RunHours::Every), QString()});
    }

    std::unique_ptr<TableSet> m_set;
    std::unique_ptr<ParsedTables> m_tables;
    ProjectFile::Project m_project;
    std::vector<ProjectReport::RoomResult> m_results;
};

// The fixture of two offices (east and south), whose figures the project-file tests
// work out by hand, and a third room that could not be computed.
TEST_F(ProjectReportTest, FirstPageListsTheRoomsAndTheBuilding)
{
    m_project.Name = QStringLiteral("Dwa biura <i>&</i>");
    m_project.Rooms.push_back({RoomDescription(), QStringLiteral("Archiwum\x01")});
    m_results.push_back({std::nullopt, QStringLiteral("people: wartość -1 jest poza zakresem")});
    const QString html = ProjectReport::Html(m_project, m_results, QDate(2026, 12, 16));
    const XhtmlContent c = ReadXhtml(html);
    ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();

    const QList<QStringList> head = c.Tables.value(0);
    ASSERT_GE(head.size(), 3);
    EXPECT_EQ(head[0], (QStringList{"Projekt", "Dwa biura <i>&</i>"}));
    EXPECT_EQ(head[1], (QStringList{"Autor", "J. Kowalska"}));
    EXPECT_EQ(head[2], (QStringList{"Data", "16.12.2026"}));
    EXPECT_TRUE(c.HasTextContaining(QStringLiteral("wschód i południe")));

    const QList<QStringList> rooms = c.TableStartingWith(QStringLiteral("Nr"));
    ASSERT_EQ(rooms.size(), 4);
    // 3985 W on 6 x 4,5 = 27 m² is 147,6 W/m²; 4046 W on 5,25 x 4 = 21 m² is 192,7 W/m².
    // Both offices have their largest hourly load at the hour of peak sun: nothing beside it.
    EXPECT_EQ(rooms[1], (QStringList{"1", "Biuro wschodnie", "27", "3985", "3840", "145", "147,6 W/m²", "4"}));
    EXPECT_EQ(rooms[2], (QStringList{"2", "Biuro południowe", "21", "4046", "3901", "145", "192,7 W/m²", "8"}));
    EXPECT_FALSE(c.HasTextContaining(QStringLiteral("maks.")));
    EXPECT_EQ(rooms[3], (QStringList{"3", QStringLiteral("Archiwum\uFFFD"), "nie obliczono: people: wartość -1 jest poza zakresem"}));

    const QList<QStringList> building = c.TableStartingWith(QStringLiteral("Pomieszczenia"));
    ASSERT_EQ(building.size(), 6);
    EXPECT_EQ(building[0].value(1), QStringLiteral("3 (obliczone 2, pominięte 1)"));
    EXPECT_EQ(building[1].value(1), QStringLiteral("8031 W"));
    EXPECT_EQ(building[2].value(1), QStringLiteral("7325 W (godzina 6 z 15)"));
    EXPECT_EQ(building[3].value(1), QStringLiteral("7035 W / 290 W"));
    EXPECT_EQ(building[4].value(1), QStringLiteral("48 m²"));
    EXPECT_EQ(building[5].value(1), QStringLiteral("152,6 W/m²"));

    // The hourly loads: one row per hour, the largest marked, its bar the longest.
    const qsizetype t = c.IndexOfTable(QStringLiteral("Godzina"));
    ASSERT_GE(t, 0);
    const QList<QStringList> &hours = c.Tables[t];
    ASSERT_EQ(hours.size(), 16);
    const QStringList sums{"5229", "5962", "6449", "6887", "7231", "7325", "7143", "6720", "6626", "6357", "5946", "5467", "5040", "4898", "4718"};
    for (int h = 1; h <= 15; ++h) {
        EXPECT_EQ(hours[h].value(0), QString::number(h));
        EXPECT_EQ(hours[h].value(1), sums[h - 1]) << h;
        EXPECT_EQ(c.Classes[t][h].value(1) == QStringLiteral("peak"), h == 6) << h;
        EXPECT_LE(hours[h].value(2).size(), hours[6].value(2).size()) << h;
    }
    EXPECT_EQ(hours[6].value(2).size(), 50);
    EXPECT_EQ(hours[15].value(2).size(), (4718 * 50 + 7325 / 2) / 7325);
}

// A room whose largest hourly load falls at another hour than that of peak sun shows it
// beside its load, marked, with what it means under the table; a room that stands for
// several shows how many. The west-windowed room: 6118 W at hour 5 of peak sun, 6198 W
// at hour 4.
TEST_F(ProjectReportTest, LargestLoadAtAnotherHourIsShownBesideTheLoad)
{
    ProjectFile::ProjectRoom west{WestWindowsRoom(), QStringLiteral("Sala zachodnia"), {QString(), QString(), 3}};
    m_project.Rooms.insert(m_project.Rooms.begin() + 1, west);
    m_results.insert(m_results.begin() + 1, {RunRoom(west.Room, *m_tables, RunHours::Every), QString()});
    ASSERT_EQ(m_results[1].Run->TotalGain, 6118);
    const XhtmlContent c = ReadXhtml(ProjectReport::Html(m_project, m_results, QDate(2026, 12, 16)));
    ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
    const qsizetype t = c.IndexOfTable(QStringLiteral("Nr"));
    ASSERT_GE(t, 0);
    const QList<QStringList> &rooms = c.Tables[t];
    ASSERT_EQ(rooms.size(), 4);
    EXPECT_EQ(rooms[0].size(), 8);
    EXPECT_EQ(rooms[2].value(1), QStringLiteral("Sala zachodnia (× 3)"));
    EXPECT_EQ(rooms[2].value(3), QStringLiteral("6118 (maks. 6198, godz. 4)"));
    EXPECT_EQ(rooms[2].value(7), QStringLiteral("5"));
    // Marked, and free to wrap between its words: on one line it would push the table past the page.
    EXPECT_EQ(c.Classes[t][2].value(3), QStringLiteral("largest"));
    for (int row : {1, 3}) {
        EXPECT_EQ(rooms[row].value(3), QString::fromLatin1(row == 1 ? "3985" : "4046")) << row;
        EXPECT_EQ(c.Classes[t][row].value(3), QStringLiteral("num")) << row;
    }
    EXPECT_TRUE(c.HasTextContaining(QStringLiteral("maks.: największe z piętnastu godzinowych obciążeń")));
    // The multiplier counts in the building: three times the room's 6118 W.
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Pomieszczenia")).value(1).value(1),
              QStringLiteral("%1 W").arg(3985 + 3 * 6118 + 4046));
    // No storey and no system: no page of them, whatever the multipliers.
    EXPECT_EQ(c.IndexOfTable(QStringLiteral("Kondygnacja")), -1);
    EXPECT_FALSE(c.HasTextContaining(QStringLiteral("Kondygnacje i układy")));
}

// Each computed room's report follows as RoomReport gives it, from a new page.
TEST_F(ProjectReportTest, RoomReportsFollowEachFromANewPage)
{
    const QDate date(2026, 12, 16);
    const QString html = ProjectReport::Html(m_project, m_results, date);
    EXPECT_EQ(html.count(QStringLiteral("page-break-before: always")), 2);
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i) {
        const QString room = RoomReport::Html({m_project.Rooms[i].Room, *m_results[i].Run, m_project.Rooms[i].Name}, date);
        // The room report's tables and texts, from its first heading on, are in the project's.
        const qsizetype body = room.indexOf(QStringLiteral("<h1>")) + 4;
        const QString rest = room.mid(body, room.lastIndexOf(QStringLiteral("</body>")) - body);
        EXPECT_TRUE(html.contains(QStringLiteral("<h1 style=\"page-break-before: always\">") + rest)) << i;
    }
    EXPECT_TRUE(ReadXhtml(html).Error.isEmpty());
}

// Names from outside on the first page: a character XML does not allow becomes U+FFFD,
// while U+FEFF, which XML allows, is kept wherever it stands, as the rooms' own pages keep it.
TEST_F(ProjectReportTest, FirstPageKeepsEveryCharacterXmlAllows)
{
    const QString bom(QChar(0xFEFF));
    const QString replacement(QChar(0xFFFD));
    const struct
    {
        QString Name;
        QString Shown;
    } cases[] = {
        {bom + QStringLiteral("Biura"), bom + QStringLiteral("Biura")},
        {QStringLiteral("Biura") + bom + QChar(0x01), QStringLiteral("Biura") + bom + replacement},
        {bom + QChar(0x02) + bom, bom + replacement + bom},
        {QStringLiteral("Hala\x0b"), QStringLiteral("Hala") + replacement},
    };
    for (const auto &k : cases) {
        m_project.Name = k.Name;
        m_project.Author = k.Name;
        m_project.Rooms[0].Name = k.Name;
        const XhtmlContent c = ReadXhtml(ProjectReport::Html(m_project, m_results, QDate(2026, 12, 16)));
        ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
        const QList<QStringList> head = c.Tables.value(0);
        ASSERT_GE(head.size(), 2);
        EXPECT_EQ(head[0], (QStringList{"Projekt", k.Shown})) << k.Name.toStdString();
        EXPECT_EQ(head[1], (QStringList{"Autor", k.Shown})) << k.Name.toStdString();
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Nr")).value(1).value(1), k.Shown) << k.Name.toStdString();
    }
}

TEST_F(ProjectReportTest, ProjectWithoutComputedRoomsHasItsFirstPageOnly)
{
    ProjectFile::Project empty;
    empty.Name = QStringLiteral("Pusty");
    const QString html = ProjectReport::Html(empty, {}, QDate(2026, 12, 16));
    const XhtmlContent c = ReadXhtml(html);
    EXPECT_TRUE(c.Error.isEmpty());
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Nr")).size(), 1);
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Pomieszczenia")).value(5).value(1), QString(QChar(0x2014)));
    EXPECT_FALSE(html.contains(QStringLiteral("page-break-before")));
}

// The report written room by room, through temporary files, is the whole report byte for
// byte: with a room that was not computed, with names XML must not take raw, with notes,
// with no author, and with no rooms at all.
TEST_F(ProjectReportTest, WrittenRoomByRoomIsTheWholeReport)
{
    m_project.Rooms.push_back({RoomDescription(), QStringLiteral("Archiwum <&> \x01")});
    m_results.push_back({std::nullopt, QStringLiteral("people: wartość -1 jest poza zakresem")});
    m_project.Rooms.push_back(m_project.Rooms[0]);
    m_project.Rooms.back().Name.clear();
    m_results.push_back(m_results[0]);
    ProjectFile::Project noAuthor = m_project;
    noAuthor.Author.clear();
    noAuthor.Notes = QStringLiteral("Uwagi\nw dwóch wierszach & <b>");
    ProjectFile::Project empty;
    empty.Name = QStringLiteral("Pusty");
    // On storeys and systems, at another ΔT, one room standing for five: the page of the
    // groups comes from the rooms added one by one as from the whole.
    ProjectFile::Project grouped = m_project;
    grouped.SupplyDeltaT10 = 125;
    grouped.Rooms[0].Placement = {QStringLiteral("Parter"), QStringLiteral("N1"), 5};
    grouped.Rooms[1].Placement = {QStringLiteral("Piętro 1 <&>"), QStringLiteral("N1"), 1};
    grouped.Rooms[2].Placement = {QStringLiteral("Parter"), QString(), 1};
    const QDate date(2026, 12, 16);
    {
        const QString whole = ProjectReport::Html(grouped, m_results, date);
        const qsizetype page = whole.indexOf(QStringLiteral("<h1 style=\"page-break-before: always\">Kondygnacje i układy</h1>"));
        EXPECT_GT(page, 0);
        EXPECT_EQ(whole.indexOf(QStringLiteral("<h1 style=\"page-break-before: always\">")), page) << "before every room's page";
        const XhtmlContent c = ReadXhtml(whole);
        ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Kondygnacja")).value(2).value(0), QStringLiteral("Piętro 1 <&>"));
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Kondygnacja")).value(1).value(1), QStringLiteral("2 (obliczone 1) / 5"));
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Różnica temperatur nawiewu (ΔT)")).value(0).value(1), QStringLiteral("12,5 K"));
    }
    for (const ProjectFile::Project *project : {&m_project, &noAuthor, &empty, &grouped}) {
        const std::vector<ProjectReport::RoomResult> results(m_results.begin(), m_results.begin() + qsizetype(project->Rooms.size()));
        ProjectReport::Writer writer(date, project->SupplyDeltaT10);
        for (std::size_t i = 0; i < project->Rooms.size(); ++i)
            ASSERT_TRUE(writer.Add(project->Rooms[i], results[i])) << writer.Error().toStdString();
        ProjectFile::Project header = *project;
        header.Rooms.clear();
        QByteArray written;
        ASSERT_TRUE(writer.Finish(header, [&written](QByteArrayView bytes) { written += bytes; })) << writer.Error().toStdString();
        EXPECT_EQ(QString::fromUtf8(written), ProjectReport::Html(*project, results, date)) << project->Name.toStdString();
    }
}

} // namespace
