// Tests of the storeys, systems and airflows: a hand-worked building, a slow reference on random
// rooms, the exact roundings, and the room and project keys that place rooms in groups.
#include "TestSupport.h"

#include "RandomRooms.h"
#include "calc/Building.h"
#include "data/ParsedTables.h"
#include "XhtmlTables.h"
#include "report/ProjectReport.h"
#include "report/RoomReport.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"

#include <QStringList>

#include <map>
#include <random>

namespace {

// The same load at every hour but one.
std::array<std::int64_t, 15> Flat(std::int64_t base, int hour, std::int64_t atHour)
{
    std::array<std::int64_t, 15> totals;
    totals.fill(base);
    totals[std::size_t(hour - 1)] = atHour;
    return totals;
}

RoomDescription Sized(long double length, long double width, long double height)
{
    RoomDescription room;
    room.Envelope.RoomLength = length;
    room.Envelope.RoomWidth = width;
    room.Envelope.RoomHeight = height;
    return room;
}

struct Expected
{
    int Rooms;
    std::int64_t Count, SumOfRooms, Coincident;
    int Hour;
    std::int64_t Latent, Sensible;
    const char *FloorArea;
    std::int64_t PerArea4, PerArea1, Airflow, SumOfAirflows;
};

void ExpectGroup(const BuildingLoad &g, const Expected &e)
{
    EXPECT_EQ(g.Rooms(), e.Rooms);
    EXPECT_EQ(g.Computed(), e.Rooms);
    EXPECT_EQ(g.Count(), e.Count);
    EXPECT_EQ(g.SumOfRooms(), e.SumOfRooms);
    EXPECT_EQ(g.Coincident(), e.Coincident);
    EXPECT_EQ(g.CoincidentHour(), e.Hour);
    EXPECT_EQ(g.Latent(), e.Latent);
    EXPECT_EQ(g.Sensible(), e.Sensible);
    EXPECT_EQ(g.FloorArea(), F4(e.FloorArea));
    ASSERT_TRUE(g.PerFloorArea().has_value());
    EXPECT_EQ(g.PerFloorArea()->Scaled(4), e.PerArea4);
    EXPECT_EQ(g.PerFloorArea()->Scaled(1), e.PerArea1);
    EXPECT_EQ(g.Airflow(), e.Airflow);
    EXPECT_EQ(g.SumOfAirflows(), e.SumOfAirflows);
}

// Six rooms on two storeys and two systems, one of them standing for twelve hotel rooms.
// Each room has one load at every hour but one (ΔT 8 K: airflow = ceil(6000 · S / 16080)):
//   room  storey    system  m   load / at hour       latent  area  volume  largest sensible -> airflow
//   R1    Parter    N1      1   1000 / 1500 at 3     100     5x4   60      1400 -> 523
//   R2    Parter    N2      1    800 / 1600 at 10      0     4x4   48      1600 -> 598
//   R3    Parter    N1     12    200 /  300 at 7      50   4x2,5   30       250 -> 94
//   R4    Piętro 1  N2      1    500 /  900 at 12      0     6x5   90       900 -> 336
//   R5    Piętro 1  N1      1    700 / 1000 at 3      70     5x5   70       930 -> 348
//   R6    Piętro 1  -       1    400 /  600 at 14      0     3x3   27       600 -> 224
// The building: 5800 W at every hour, plus 800 at 3, 1200 at 7, 800 at 10, 400 at 12 and
// 200 at 14: 7000 W at hour 7. Piętro 1 peaks at hour 12 (1600 + 400), not at the
// building's hour 7; N2 at hour 10 (1300 + 800).
struct Room
{
    RoomPlacement Placement;
    RoomDescription Description;
    RoomRunResult Run;
};

std::vector<Room> SixRooms()
{
    return {
        {{QStringLiteral("Parter"), QStringLiteral("N1"), 1}, Sized(5, 4, 3), RunWith(Flat(1000, 3, 1500), 100, 3)},
        {{QStringLiteral("Parter"), QStringLiteral("N2"), 1}, Sized(4, 4, 3), RunWith(Flat(800, 10, 1600), 0, 10)},
        {{QStringLiteral("Parter"), QStringLiteral("N1"), 12}, Sized(4, 2.5L, 3), RunWith(Flat(200, 7, 300), 50, 7)},
        {{QStringLiteral("Piętro 1"), QStringLiteral("N2"), 1}, Sized(6, 5, 3), RunWith(Flat(500, 12, 900), 0, 12)},
        {{QStringLiteral("Piętro 1"), QStringLiteral("N1"), 1}, Sized(5, 5, 2.8L), RunWith(Flat(700, 3, 1000), 70, 3)},
        {{QStringLiteral("Piętro 1"), QString(), 1}, Sized(3, 3, 3), RunWith(Flat(400, 14, 600), 0, 14)},
    };
}

TEST(Groups, HandWorkedBuildingToTheDigit)
{
    const std::vector<Room> rooms = SixRooms();
    const std::int64_t airflows[] = {523, 598, 94, 336, 348, 224};
    const std::int64_t airChanges10[] = {87, 125, 31, 37, 50, 83};  // 523/60 = 8,72; 598/48 = 12,46; ...; 348/70 = 4,97
    BuildingGroups groups;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const RoomAirflow a = RoomAirflowOf(rooms[i].Description, rooms[i].Run, DefaultSupplyDeltaT10);
        EXPECT_EQ(a.Airflow, airflows[i]) << "R" << i + 1;
        ASSERT_TRUE(a.AirChanges10.has_value());
        EXPECT_EQ(*a.AirChanges10, airChanges10[i]) << "R" << i + 1;
        groups.AddRoom(rooms[i].Placement, rooms[i].Description, rooms[i].Run);
    }

    ASSERT_EQ(groups.Storeys().size(), 2u);
    ASSERT_EQ(groups.Systems().size(), 2u);
    EXPECT_EQ(groups.Storeys()[0].Name, QStringLiteral("Parter"));
    EXPECT_EQ(groups.Storeys()[1].Name, QStringLiteral("Piętro 1"));
    EXPECT_EQ(groups.Systems()[0].Name, QStringLiteral("N1"));
    EXPECT_EQ(groups.Systems()[1].Name, QStringLiteral("N2"));

    // Building: latent 100 + 12·50 + 70 = 770, sensible 6230 -> ceil(37 380 000 / 16 080) = 2325
    // (2324,6); terminals 523 + 598 + 12·94 + 336 + 348 + 224 = 3157, more than the fan.
    // Sum of rooms 1500 + 1600 + 12·300 + 900 + 1000 + 600 = 9200; area 20 + 16 + 120 + 30
    // + 25 + 9 = 220 m²; 7000 / 220 = 31,8181...
    SCOPED_TRACE("building");
    ExpectGroup(groups.Building(), {6, 17, 9200, 7000, 7, 770, 6230, "220", 318182, 318, 2325, 3157});
    const std::array<std::int64_t, 15> hourly{5800, 5800, 6600, 5800, 5800, 5800, 7000, 5800, 5800, 6600, 5800, 6200, 5800, 6000, 5800};
    EXPECT_EQ(groups.Building().HourlyTotals(), hourly);
    {
        // Parter: 4200 W at every hour, 4700 at 3, 5400 at 7, 5000 at 10; latent 700,
        // sensible 4700 -> 1754 (1753,7); 5400 / 156 = 34,6153...
        SCOPED_TRACE("Parter");
        ExpectGroup(groups.Storeys()[0].Load, {3, 14, 6700, 5400, 7, 700, 4700, "156", 346154, 346, 1754, 2249});
    }
    {
        // Piętro 1: 1600 W, 1900 at 3, 2000 at 12, 1800 at 14; latent 70, sensible 1930 ->
        // 721 (720,1); 2000 / 64 = 31,25 exactly: one decimal ties to the even 31,2.
        SCOPED_TRACE("Piętro 1");
        ExpectGroup(groups.Storeys()[1].Load, {3, 3, 2500, 2000, 12, 70, 1930, "64", 312500, 312, 721, 908});
        const std::array<std::int64_t, 15> own{1600, 1600, 1900, 1600, 1600, 1600, 1600, 1600, 1600, 1600, 1600, 2000, 1600, 1800, 1600};
        EXPECT_EQ(groups.Storeys()[1].Load.HourlyTotals(), own);
    }
    {
        // N1 (R1, R3, R5): 4100 W, 4900 at 3, 5300 at 7; latent 770, sensible 4530 -> 1691
        // (1690,3); 5300 / 165 = 32,1212...
        SCOPED_TRACE("N1");
        ExpectGroup(groups.Systems()[0].Load, {3, 14, 6100, 5300, 7, 770, 4530, "165", 321212, 321, 1691, 1999});
    }
    {
        // N2 (R2, R4): 1300 W, 2100 at 10, 1700 at 12; sensible 2100 -> 784 (783,6);
        // 2100 / 46 = 45,6521...
        SCOPED_TRACE("N2");
        ExpectGroup(groups.Systems()[1].Load, {2, 2, 2500, 2100, 10, 0, 2100, "46", 456522, 457, 784, 934});
    }
    // Shown as the windows and reports show W/m².
    EXPECT_EQ(RoomReport::IntensityText(groups.Storeys()[1].Load.PerFloorArea(), QStringLiteral("W/m²")), QStringLiteral("31,2 W/m²"));
}

// The six rooms in a project, each named R1..R6, with the splits and the hour of peak sun
// a computed room has (here the hour of its largest load).
struct SixRoomProject
{
    ProjectFile::Project Project;
    std::vector<ProjectReport::RoomResult> Results;
};

SixRoomProject SixRoomsInAProject()
{
    SixRoomProject p;
    p.Project.Name = QStringLiteral("Hotel");
    for (Room &r : SixRooms()) {
        r.Run.Details.Peak.PeakHour = r.Run.Details.Hourly->LargestHour;
        r.Run.Details.Latent = r.Run.Details.Hourly->Latent;
        r.Run.Details.Sensible = r.Run.TotalGain - r.Run.Details.Latent;
        p.Project.Rooms.push_back({r.Description, QStringLiteral("R%1").arg(p.Project.Rooms.size() + 1), r.Placement});
        p.Results.push_back({r.Run, QString()});
    }
    return p;
}

// The report's page of storeys and systems carries the figures worked out by hand above,
// every storey's and system's table closed by the building's row, after the building's
// page; with another ΔT the page says it and the fans' airflows follow.
TEST(Groups, ReportPageOfStoreysAndSystemsToTheDigit)
{
    SixRoomProject p = SixRoomsInAProject();
    const QDate date(2026, 12, 18);
    const QString html = ProjectReport::Html(p.Project, p.Results, date, ProjectReport::Pages::SummaryOnly);
    const XhtmlContent c = ReadXhtml(html);
    ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
    const QStringList titles{"Pomieszczenia / z krotnością", "Suma pomieszczeń [W]", "Obciążenie jednoczesne [W]",
                             "Jawne / utajone [W]", "Powierzchnia [m²]", "W/m²", "Przepływ / suma przepływów [m³/h]"};
    const QStringList building{"Budynek", "6 / 17", "9200", "7000 (godz. 7)", "6230 / 770", "220", "31,8", "2325 / 3157"};
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Kondygnacja")),
              (QList<QStringList>{QStringList{"Kondygnacja"} + titles,
                                  {"Parter", "3 / 14", "6700", "5400 (godz. 7)", "4700 / 700", "156", "34,6", "1754 / 2249"},
                                  {"Piętro 1", "3 / 3", "2500", "2000 (godz. 12)", "1930 / 70", "64", "31,2", "721 / 908"},
                                  building}));
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Układ")),
              (QList<QStringList>{QStringList{"Układ"} + titles,
                                  {"N1", "3 / 14", "6100", "5300 (godz. 7)", "4530 / 770", "165", "32,1", "1691 / 1999"},
                                  {"N2", "2 / 2", "2500", "2100 (godz. 10)", "2100 / 0", "46", "45,7", "784 / 934"},
                                  building}));
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Różnica temperatur nawiewu (ΔT)")).value(0).value(1), QStringLiteral("8,0 K"));
    // The room standing for twelve says so in the rooms' table.
    EXPECT_EQ(c.TableStartingWith(QStringLiteral("Nr")).value(3).value(1), QStringLiteral("R3 (× 12)"));
    // A page of its own after the building's hours.
    const qsizetype page = html.indexOf(QStringLiteral("<h1 style=\"page-break-before: always\">Kondygnacje i układy</h1>"));
    EXPECT_GT(page, html.indexOf(QStringLiteral("Obciążenie budynku w godzinach")));
    EXPECT_GT(page, 0);

    // ΔT 10,5 K: 6230 W sensible -> ceil(6000 · 6230 / (201 · 105)) = 1772 m³/h for the building's
    // fan; the rooms' own airflows follow too: ceil(6000 · S / 21105) for 1400, 1600, 250, 900,
    // 930 and 600 W is 399, 455, 72 (twelve times), 256, 265 and 171: 2410 against 3157 at 8 K.
    p.Project.SupplyDeltaT10 = 105;
    const XhtmlContent other = ReadXhtml(ProjectReport::Html(p.Project, p.Results, date, ProjectReport::Pages::SummaryOnly));
    EXPECT_EQ(other.TableStartingWith(QStringLiteral("Różnica temperatur nawiewu (ΔT)")).value(0).value(1), QStringLiteral("10,5 K"));
    EXPECT_EQ(other.TableStartingWith(QStringLiteral("Układ")).value(3).value(7), QStringLiteral("1772 / 2410"));
}

// Without storeys and systems there is no such page, and the page is all that storeys
// and systems add: cut out, the rest is the report of the same rooms without them, byte
// for byte, both whole and as the summary alone. A project of storeys alone has no
// systems' table, and the other way round.
TEST(Groups, ReportWithoutGroupsHasNoPageAndThePageAddsNothingElse)
{
    const SixRoomProject grouped = SixRoomsInAProject();
    SixRoomProject plain = grouped;
    for (ProjectFile::ProjectRoom &room : plain.Project.Rooms)
        room.Placement.Storey = room.Placement.System = QString();
    const QDate date(2026, 12, 18);
    const QString withPage = ProjectReport::Html(grouped.Project, grouped.Results, date, ProjectReport::Pages::SummaryOnly);
    const QString without = ProjectReport::Html(plain.Project, plain.Results, date, ProjectReport::Pages::SummaryOnly);
    EXPECT_FALSE(without.contains(QStringLiteral("Kondygnacje i układy")));
    EXPECT_FALSE(without.contains(QStringLiteral("page-break-before")));
    const qsizetype from = withPage.lastIndexOf(QLatin1Char('\n'), withPage.indexOf(QStringLiteral("Kondygnacje i układy")));
    // Up to the line where the rooms' own reports would go, which stays.
    const qsizetype to = withPage.lastIndexOf(QLatin1Char('\n'), withPage.lastIndexOf(QLatin1Char('\n'), withPage.indexOf(QStringLiteral("</body>"))) - 1);
    ASSERT_TRUE(from > 0 && to > from);
    EXPECT_EQ(QString(withPage).remove(from, to - from), without);

    for (const bool storeys : {true, false}) {
        SixRoomProject one = grouped;
        for (ProjectFile::ProjectRoom &room : one.Project.Rooms)
            (storeys ? room.Placement.System : room.Placement.Storey) = QString();
        const XhtmlContent c = ReadXhtml(ProjectReport::Html(one.Project, one.Results, date, ProjectReport::Pages::SummaryOnly));
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Kondygnacja")).size(), storeys ? 4 : 0);
        EXPECT_EQ(c.TableStartingWith(QStringLiteral("Układ")).size(), storeys ? 0 : 4);
    }
}

TEST(Groups, AirflowAndPerAreaAreExactRoundings)
{
    const struct
    {
        std::int64_t Sensible;
        int DeltaT10;
        std::int64_t Airflow;
    } airflows[] = {
        {0, 80, 0}, {-500, 80, 0}, {1, 80, 1},
        {268, 80, 100},  // 1 608 000 / 16 080 = 100 exactly: not rounded up further
        {269, 80, 101}, {67, 200, 10}, {68, 200, 11}, {1, 10, 3}, {1000000, 10, 2985075},
    };
    for (const auto &c : airflows)
        EXPECT_EQ(SupplyAirflow(c.Sensible, c.DeltaT10), c.Airflow) << c.Sensible << " W at " << c.DeltaT10 << " dK";

    const struct
    {
        std::int64_t Load;
        const char *Area;
        std::int64_t Tenths;
    } perArea[] = {
        {3374, "40", 844},      // 84,35 exactly: to the even 84,4 (binary floating point gave 84,3)
        {3362, "40", 840},      // 84,05: to the even 84,0
        {3366, "40", 842},      // 84,15: to the even 84,2
        {-3374, "40", -844},
        {1, "3", 3}, {2, "3", 7}, {7325, "48", 1526},
        {1000, "0.0001", 100000000},
    };
    for (const auto &c : perArea) {
        const std::optional<LoadPerArea> q = PerAreaOf(c.Load, F4(c.Area));
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->Scaled(1), c.Tenths) << c.Load << " W on " << c.Area;
    }
    EXPECT_FALSE(PerAreaOf(100, 0).has_value());

    // The room's own W/m² goes through the same rounding: 3374 W on 8 x 5 m.
    RoomReport::ReportData data{Sized(8, 5, 2.5L), RunWith(Flat(3374, 1, 3374), 0, 1), QString()};
    EXPECT_EQ(RoomReport::IntensityText(RoomReport::IntensityOf(data).PerFloorArea, QStringLiteral("W/m²")), QStringLiteral("84,4 W/m²"));
    // A room of no volume has no air changes; its airflow stands.
    const RoomAirflow flat = RoomAirflowOf(Sized(8, 5, 0), RunWith(Flat(268, 1, 268), 0, 1), 80);
    EXPECT_EQ(flat.Airflow, 100);
    EXPECT_FALSE(flat.AirChanges10.has_value());
}

class GroupsOfRandomRooms : public TablesFolder
{
};

// Groups against a slow reference: every figure summed again from the rooms' own hourly
// loads, room by room and multiplier by multiplier, for a few hundred random rooms whose
// groups are added in parts as a batch adds them.
TEST_F(GroupsOfRandomRooms, MatchASlowReference)
{
    TableSet set(Folder());
    const ParsedTables tables(set, ParsedTables::Use::ManyRooms);
    std::mt19937 rng(20261218);
    const QStringList storeys{QString(), QStringLiteral("Parter"), QStringLiteral("Piętro 1"), QStringLiteral("Piętro 2"),
                              QStringLiteral("Piwnica")};
    const QStringList systems{QString(), QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("VRF-3")};
    const int deltaT10 = 65;

    struct Reference
    {
        int Rooms = 0;
        std::int64_t Count = 0, SumOfRooms = 0, Latent = 0, Airflows = 0;
        std::array<std::int64_t, 15> Hourly{};
        Fixed4 Area = 0;
    };
    std::map<QString, Reference> byStorey, bySystem;
    Reference all;
    QStringList storeyOrder, systemOrder;

    BuildingGroups whole(deltaT10), part(deltaT10);
    for (int i = 0; i < 400; ++i) {
        const RoomFile::ParsedRoom parsed =
            RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), tables, RoomFile::TextKind::JsonLine);
        ASSERT_TRUE(parsed.ok());
        RoomPlacement p;
        p.Storey = storeys[int(rng() % storeys.size())];
        p.System = systems[int(rng() % systems.size())];
        p.Multiplier = rng() % 4 == 0 ? int(1 + rng() % 1000) : 1;
        const RoomRunResult run = RunRoom(parsed.Room, tables, RunHours::Every);
        part.AddRoom(p, parsed.Room, run);
        if (i % 37 == 36) {
            whole.Add(part);
            part = BuildingGroups(deltaT10);
        }

        // The room's own figures, by hand.
        std::int64_t largestSensible = run.Details.Hourly->Totals[0] - run.Details.Hourly->Latent;
        for (std::int64_t t : run.Details.Hourly->Totals)
            largestSensible = std::max(largestSensible, t - run.Details.Hourly->Latent);
        const std::int64_t airflow = largestSensible <= 0 ? 0 : (6000 * largestSensible + 201 * deltaT10 - 1) / (201 * deltaT10);
        const auto add = [&](Reference &r) {
            ++r.Rooms;
            r.Count += p.Multiplier;
            r.SumOfRooms += p.Multiplier * run.TotalGain;
            r.Latent += p.Multiplier * run.Details.Hourly->Latent;
            r.Airflows += p.Multiplier * airflow;
            for (std::size_t h = 0; h < 15; ++h)
                r.Hourly[h] += p.Multiplier * run.Details.Hourly->Totals[h];
            r.Area += p.Multiplier * F4(QByteArray::number(double(parsed.Room.Envelope.RoomLength * parsed.Room.Envelope.RoomWidth), 'f', 4).constData());
        };
        add(all);
        if (!p.Storey.isEmpty()) {
            if (!byStorey.count(p.Storey))
                storeyOrder << p.Storey;
            add(byStorey[p.Storey]);
        }
        if (!p.System.isEmpty()) {
            if (!bySystem.count(p.System))
                systemOrder << p.System;
            add(bySystem[p.System]);
        }
    }
    whole.Add(part);

    const auto check = [&](const BuildingLoad &g, const Reference &r) {
        EXPECT_EQ(g.Rooms(), r.Rooms);
        EXPECT_EQ(g.Count(), r.Count);
        EXPECT_EQ(g.SumOfRooms(), r.SumOfRooms);
        EXPECT_EQ(g.HourlyTotals(), r.Hourly);
        int hour = 1;
        for (int h = 2; h <= 15; ++h) {
            if (r.Hourly[std::size_t(h - 1)] >= r.Hourly[std::size_t(hour - 1)])
                hour = h;
        }
        EXPECT_EQ(g.CoincidentHour(), hour);
        EXPECT_EQ(g.Coincident(), r.Hourly[std::size_t(hour - 1)]);
        EXPECT_EQ(g.Latent(), r.Latent);
        const std::int64_t sensible = r.Hourly[std::size_t(hour - 1)] - r.Latent;
        EXPECT_EQ(g.Airflow(), sensible <= 0 ? 0 : (6000 * sensible + 201 * deltaT10 - 1) / (201 * deltaT10));
        EXPECT_EQ(g.SumOfAirflows(), r.Airflows);
        EXPECT_EQ(g.FloorArea(), r.Area);
    };
    {
        SCOPED_TRACE("building");
        check(whole.Building(), all);
    }
    ASSERT_EQ(whole.Storeys().size(), std::size_t(storeyOrder.size()));
    for (std::size_t i = 0; i < whole.Storeys().size(); ++i) {
        SCOPED_TRACE(whole.Storeys()[i].Name.toStdString());
        EXPECT_EQ(whole.Storeys()[i].Name, storeyOrder[qsizetype(i)]);
        check(whole.Storeys()[i].Load, byStorey[whole.Storeys()[i].Name]);
    }
    ASSERT_EQ(whole.Systems().size(), std::size_t(systemOrder.size()));
    for (std::size_t i = 0; i < whole.Systems().size(); ++i) {
        SCOPED_TRACE(whole.Systems()[i].Name.toStdString());
        EXPECT_EQ(whole.Systems()[i].Name, systemOrder[qsizetype(i)]);
        check(whole.Systems()[i].Load, bySystem[whole.Systems()[i].Name]);
    }
}

// Failed rooms count in their groups and add to no sum; a group of failed rooms alone
// has the figures of no room.
TEST(Groups, FailedRoomsAreCountedInTheirGroups)
{
    BuildingGroups groups;
    groups.AddFailedRoom({QStringLiteral("Parter"), QStringLiteral("N1"), 5});
    groups.AddRoom({QStringLiteral("Piętro"), QStringLiteral("N1"), 3}, Sized(8, 5, 2.5L), RunWith(Flat(100, 2, 200), 10, 2));
    ASSERT_EQ(groups.Storeys().size(), 2u);
    const BuildingLoad &parter = groups.Storeys()[0].Load;
    EXPECT_EQ(parter.Rooms(), 1);
    EXPECT_EQ(parter.Computed(), 0);
    EXPECT_EQ(parter.Count(), 0);
    EXPECT_EQ(parter.Coincident(), 0);
    EXPECT_EQ(parter.Airflow(), 0);
    EXPECT_FALSE(parter.PerFloorArea().has_value());
    const BuildingLoad &n1 = groups.Systems()[0].Load;
    EXPECT_EQ(n1.Rooms(), 2);
    EXPECT_EQ(n1.Computed(), 1);
    EXPECT_EQ(n1.Count(), 3);
    EXPECT_EQ(n1.Coincident(), 600);
    EXPECT_EQ(n1.FloorArea(), F4("120"));
}

class GroupKeys : public TablesFolder
{
protected:
    RoomFile::ParsedRoom Parse(const QByteArray &keys)
    {
        TableSet set(Folder());
        return RoomFile::ParseRoomText("{" + keys + "}", set);
    }
};

// The keys are read, written only when they differ from their defaults, and read back.
TEST_F(GroupKeys, AreReadAndWrittenBack)
{
    const RoomFile::ParsedRoom room = Parse(R"("name": "Pokój 101", "storey": "Piętro 1", "system": "VRF-2", "multiplier": 12)");
    ASSERT_TRUE(room.ok());
    EXPECT_EQ(room.Placement, (RoomPlacement{QStringLiteral("Piętro 1"), QStringLiteral("VRF-2"), 12}));
    const QByteArray written = RoomFile::WriteRoom(room.Room, room.Name, room.Placement);
    EXPECT_TRUE(written.startsWith("{\n  \"name\": \"Pokój 101\",\n  \"storey\": \"Piętro 1\",\n  \"system\": \"VRF-2\",\n"
                                   "  \"multiplier\": 12,\n  \"length\": 8,\n"))
        << written.constData();
    TableSet set(Folder());
    const RoomFile::ParsedRoom back = RoomFile::ParseRoomText(written, set);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.Placement, room.Placement);

    // Without them a room reads as before and is written as before, byte for byte.
    const RoomFile::ParsedRoom plain = Parse(R"("name": "Stary")");
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain.Placement.IsDefault());
    EXPECT_EQ(RoomFile::WriteRoom(plain.Room, plain.Name, plain.Placement), RoomFile::WriteRoom(plain.Room, plain.Name));
    EXPECT_FALSE(RoomFile::WriteRoom(plain.Room, plain.Name).contains("multiplier"));
    // Only one of them set: only that one is written.
    const QByteArray onlyCount = RoomFile::WriteRoom(plain.Room, plain.Name, {QString(), QString(), 2});
    EXPECT_TRUE(onlyCount.contains("\"multiplier\": 2,"));
    EXPECT_FALSE(onlyCount.contains("storey"));

    // Names with control and bidirectional characters are kept as given.
    const RoomFile::ParsedRoom odd = Parse(R"("storey": "Parter\n\u202Eevil", "system": "\u0007N1")");
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd.Placement.Storey, QStringLiteral("Parter\n") + QChar(0x202E) + QStringLiteral("evil"));
    EXPECT_EQ(RoomFile::Shown(odd.Placement.System), QStringLiteral("\\u0007N1"));
}

TEST_F(GroupKeys, BadValuesAreRefusedWithTheKeyAndWhatIsAllowed)
{
    const QString count = QStringLiteral("; dozwolone: liczba całkowita od 1 do 1000");
    const QString text100 = QStringLiteral("; dozwolone: dowolny tekst do 100 znaków");
    const struct
    {
        QByteArray Keys;
        QString Path;
        QString Text;
    } cases[] = {
        {R"("multiplier": 0)", QStringLiteral("multiplier"), QStringLiteral("wartość 0 jest poza zakresem") + count},
        {R"("multiplier": -1)", QStringLiteral("multiplier"), QStringLiteral("wartość -1 jest poza zakresem") + count},
        {R"("multiplier": 1001)", QStringLiteral("multiplier"), QStringLiteral("wartość 1001 jest poza zakresem") + count},
        {R"("multiplier": 2.5)", QStringLiteral("multiplier"), QStringLiteral("wartość 2,5 nie jest liczbą całkowitą") + count},
        {R"("multiplier": "dwa")", QStringLiteral("multiplier"), QStringLiteral("oczekiwano liczby, podano tekst") + count},
        {R"("multiplier": null)", QStringLiteral("multiplier"), QStringLiteral("oczekiwano liczby, podano null") + count},
        {R"("storey": ")" + QByteArray(101, 'a') + "\"", QStringLiteral("storey"), QStringLiteral("tekst ma 101 znaków") + text100},
        {R"("system": ")" + QByteArray(50, 'x') + QByteArray("\xc5\x82").repeated(51) + "\"", QStringLiteral("system"),
         QStringLiteral("tekst ma 101 znaków") + text100},
        {R"("system": 3)", QStringLiteral("system"), QStringLiteral("oczekiwano tekstu, podano liczbę") + text100},
        {R"("storey": "a", "storey": "b")", QStringLiteral("storey"), QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz")},
    };
    for (const auto &c : cases) {
        const RoomFile::ParsedRoom room = Parse(c.Keys);
        ASSERT_EQ(room.Problems.size(), 1u) << c.Keys.constData();
        EXPECT_EQ(room.Problems[0].Path, c.Path) << c.Keys.constData();
        EXPECT_EQ(room.Problems[0].Text, c.Text) << c.Keys.constData();
    }
    // Exactly 100 characters, and the limits of the multiplier, pass.
    EXPECT_TRUE(Parse(R"("storey": ")" + QByteArray("\xc5\x82").repeated(100) + "\", \"multiplier\": 1000").ok());
    EXPECT_TRUE(Parse(R"("multiplier": 1)").ok());
}

class ProjectDeltaT : public TablesFolder
{
protected:
    ProjectFile::ParsedProject ParseText(const QByteArray &text)
    {
        TableSet set(Folder());
        const ParsedTables tables(set, ParsedTables::Use::ManyRooms);
        return ProjectFile::ParseProjectText(text, tables);
    }
    ProjectFile::ParsedProject Parse(const QByteArray &header)
    {
        return ParseText("{\"project\": \"P\", " + header + "\"rooms\": [{\"storey\": \"Parter\"}]}");
    }
};

TEST_F(ProjectDeltaT, IsReadCheckedAndWrittenOnlyWhenNotTheDefault)
{
    const QString allowed = QStringLiteral("; dozwolone: liczba od 1 do 20, najwyżej 1 miejsce po przecinku");
    const struct
    {
        QByteArray Header;
        int DeltaT10;
        QString Problem;
    } cases[] = {
        {"", 80, QString()},
        {R"("supplyDeltaT": 10,)", 100, QString()},
        {R"("supplyDeltaT": 1,)", 10, QString()},
        {R"("supplyDeltaT": 20.0,)", 200, QString()},
        {R"("supplyDeltaT": 6.5,)", 65, QString()},
        {R"("supplyDeltaT": 0,)", 80, QStringLiteral("wartość 0 jest poza zakresem") + allowed},
        {R"("supplyDeltaT": 25,)", 80, QStringLiteral("wartość 25 jest poza zakresem") + allowed},
        {R"("supplyDeltaT": 8.25,)", 80, QStringLiteral("wartość 8,25 ma za dużo miejsc po przecinku") + allowed},
        {R"("supplyDeltaT": "8",)", 80, QStringLiteral("oczekiwano liczby, podano tekst") + allowed},
        {R"("supplyDeltaT": 9, "supplyDeltaT": 9,)", 90, QStringLiteral("klucz podany więcej niż raz; dozwolony jeden raz")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Header.constData());
        const ProjectFile::ParsedProject p = Parse(c.Header);
        EXPECT_EQ(p.Value.SupplyDeltaT10, c.DeltaT10);
        if (!c.Problem.isEmpty()) {
            ASSERT_EQ(p.Problems.size(), 1u);
            EXPECT_EQ(p.Problems[0].Path, QStringLiteral("supplyDeltaT"));
            EXPECT_EQ(p.Problems[0].Text, c.Problem);
            continue;
        }
        EXPECT_TRUE(p.ok());
        ASSERT_EQ(p.Value.Rooms.size(), 1u);
        EXPECT_EQ(p.Value.Rooms[0].Placement.Storey, QStringLiteral("Parter"));
        // Written before the rooms, and only when it is not 8 K; read back the same.
        const QByteArray written = ProjectFile::WriteProject(p.Value);
        EXPECT_EQ(written.contains("  \"notes\": \"\",\n  \"supplyDeltaT\": "), c.DeltaT10 != 80) << written.constData();
        const ProjectFile::ParsedProject back = ParseText(written);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.Value.SupplyDeltaT10, c.DeltaT10);
        EXPECT_EQ(back.Value.Rooms[0].Placement, p.Value.Rooms[0].Placement);
        EXPECT_EQ(ProjectFile::WriteProject(back.Value), written);
    }
}

} // namespace
