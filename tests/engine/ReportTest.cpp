// Tests of the explained result: notes on unexpected zeros, the tab-separated breakdown, temperature sources and the HTML report.
#include "TestSupport.h"

#include "report/RoomReport.h"

#include "XhtmlTables.h"

#include <initializer_list>

using namespace RoomReport;

namespace {

// Fixture that turns a room description into the ReportData the functions under test take. Run
// computes the room and bundles input, result and name. The tests then compare what ZeroNotes,
// BreakdownTsv, Html and the text helpers make of that bundle with fixed Polish texts or with
// numbers read from the same result. HTML is parsed back through Read, so tables are looked up by
// their first cell rather than by position in the markup.
class Report : public TablesFolder
{
protected:
    // With the default RunHours::Peak the result carries no hourly loads. A test that dereferences
    // Details.Hourly has to pass RunHours::Every, or it reads an empty value.
    ReportData Run(const RoomDescription &room, const QString &name = QString(), RunHours hours = RunHours::Peak)
    {
        TableSet tables(Folder());
        return ReportData{room, RunRoom(room, tables, hours), name};
    }
};

// The default room: walls Pn-Wsch, Pd-Wsch, Pd-Zach, Pn-Zach, 3362 W.
const QStringList DefaultTermNames{"Ściana 1 (Pn-Wsch)", "Ściana 2 (Pd-Wsch)", "Ściana 3 (Pd-Zach)", "Ściana 4 (Pn-Zach)",
                                   "Sufit", "Podłoga", "Zyski wilgoci", "Urządzenia", "Oświetlenie", "Wentylacja", "Ludzie"};
// Parallel to DefaultTermNames and in term order, since the tests index both with the same i. The
// values add up to the total: 244 + 203 + 325 + 153 + 637 + 600 + 1200 = 3362. Changing one value
// means changing the total and the shares expected below.
const QStringList DefaultTermValues{"244", "203", "325", "153", "637", "0", "0", "600", "1200", "0", "0"};

// The report read back; a document that is not well-formed XML fails the test.
XhtmlContent Read(const QString &html)
{
    // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. A malformed
    // report is therefore still handed back, and callers check table sizes with ASSERT before they
    // index into them.
    XhtmlContent c = ReadXhtml(html);
    EXPECT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
    return c;
}

} // namespace

// Each note appears exactly when its case holds, and what it says is true of the result.
using NoteList = std::vector<std::pair<NoteKind, int>>;  // kind, surface

// One row of the note table. Setup is a plain function pointer, so only lambdas without captures
// fit. Expected does not own its elements: the brace-initialised array at namespace scope keeps
// them alive, while a NoteCase built inside a function and returned from it would refer to a dead
// array.
struct NoteCase
{
    const char *Name;
    void (*Setup)(RoomDescription &);
    // Listed in the order ZeroNotes returns them, because the test compares whole sequences. The
    // surface is 0 to 3 for the walls, 4 for the ceiling and -1 for a note that belongs to no
    // surface.
    std::initializer_list<std::pair<NoteKind, int>> Expected;
};

// The untouched room already yields ActivityNotChosen. Choosing an activity silences that note, so
// a case built on this shows only the note it is about.
void Seated(RoomDescription &r) { r.Main.ActivityIndex = 0; }

void WindowsWithoutFrameOnWall2(RoomDescription &r)
{
    Seated(r);
    // Index 1 is the second wall, and situation 1 is the sunlit outside wall, whose windows count.
    // The frame keeps its start value of none chosen, which is what produces the note for surface
    // 1.
    r.Envelope.WallChoice[1] = 1;
    r.Envelope.WallWindows[1].WinCount = 2;
}

// The cases come in pairs that differ in one setting, so each condition of a note is tested both
// ways. With PeopleCount 0 the missing activity is not reported, since the zero then comes from
// the empty room. Likewise two windows entered for a wall of situation 0 give no frame note,
// although their count is still stored.
const NoteCase NoteCases[] = {
    {"default room: people but no activity", [](RoomDescription &) {}, {{NoteKind::ActivityNotChosen, -1}}},
    {"activity chosen", Seated, {}},
    {"no activity and nobody in the room", [](RoomDescription &r) { r.Main.PeopleCount = 0; }, {}},
    {"no room type", [](RoomDescription &r) { Seated(r); r.Main.RoomTypeIndex = -1; }, {{NoteKind::RoomTypeNotChosen, -1}}},
    {"neither activity nor room type", [](RoomDescription &r) { r.Main.RoomTypeIndex = -1; },
     {{NoteKind::ActivityNotChosen, -1}, {NoteKind::RoomTypeNotChosen, -1}}},
    {"wall windows without a frame", WindowsWithoutFrameOnWall2, {{NoteKind::FrameNotChosen, 1}}},
    {"wall windows with a frame", [](RoomDescription &r) { WindowsWithoutFrameOnWall2(r); r.Envelope.WallWindows[1].FrameChoice = 2; }, {}},
    {"window wall with no windows", [](RoomDescription &r) { WindowsWithoutFrameOnWall2(r); r.Envelope.WallWindows[1].WinCount = 0; }, {}},
    {"windows of a plain outside wall do not exist",
     [](RoomDescription &r) { WindowsWithoutFrameOnWall2(r); r.Envelope.WallChoice[1] = 0; }, {}},
    {"roof window without a frame",
     [](RoomDescription &r) { Seated(r); r.Envelope.CeilingChoice = 1; r.Envelope.RoofWindow.WinCount = 1; },
     {{NoteKind::FrameNotChosen, 4}}},
    {"no surroundings", [](RoomDescription &r) { Seated(r); r.Main.SurroundingsIndex = -1; }, {{NoteKind::SurroundingsNotChosen, -1}}},
    {"all three at once",
     [](RoomDescription &r) { WindowsWithoutFrameOnWall2(r); r.Main.ActivityIndex = -1; r.Main.SurroundingsIndex = -1; },
     {{NoteKind::ActivityNotChosen, -1}, {NoteKind::FrameNotChosen, 1}, {NoteKind::SurroundingsNotChosen, -1}}},
};

TEST_F(Report, ZeroNotesAppearExactlyWhenTheirCaseHolds)
{
    for (const NoteCase &c : NoteCases) {
        SCOPED_TRACE(c.Name);
        RoomDescription room;
        c.Setup(room);
        const ReportData data = Run(room);
        const QList<Note> notes = ZeroNotes(data);
        NoteList got;
        for (const Note &n : notes) {
            got.emplace_back(n.Kind, n.Surface);
            EXPECT_FALSE(n.Text.isEmpty());
        }
        // Comparing the vectors also catches a repeated note, a wrong order and a note that should
        // not be there. The loop below can check only notes that were returned.
        EXPECT_EQ(got, NoteList(c.Expected));

        // The zero each note explains is there.
        const RoomRunResult &r = data.Result;
        for (const Note &n : notes) {
            switch (n.Kind) {
            case NoteKind::ActivityNotChosen:
            case NoteKind::RoomTypeNotChosen:
                EXPECT_EQ(r.Details.Terms[TermPeople], 0);
                // With people present, the zero gain must come from the missing choice and not
                // from an empty room.
                EXPECT_GT(room.Main.PeopleCount, 0);
                break;
            case NoteKind::FrameNotChosen:
                // The count is taken from the computed state, not from the input, so it shows that
                // the run took the windows into account and still got no gain from them.
                EXPECT_GT(SurfaceAt(r.State, n.Surface).WindowCount, 0);
                EXPECT_EQ(SurfaceAt(r.State, n.Surface).WindowGain, 0);
                EXPECT_TRUE(n.Text.startsWith(TermName(n.Surface, r.State))) << n.Text.toStdString();
                break;
            case NoteKind::SurroundingsNotChosen:
                // All 15 hourly sums are compared at once with a value-initialised array. The
                // extra parentheses are needed because the comma inside the template arguments
                // would otherwise split the macro argument.
                EXPECT_EQ(r.Details.Peak.HourlySums, (std::array<Fixed4, 15>{}));
                break;
            }
        }
    }
}

TEST_F(Report, BreakdownForASpreadsheet)
{
    const QString tsv = BreakdownTsv(Run(RoomDescription{}));
    // Splitting text that ends in a line feed leaves an empty last element. Taking it off first
    // both proves the final line feed and makes the line counts below match the visible lines.
    QStringList lines = tsv.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());  // ends with a line feed
    // The 13 lines are the heading, eleven terms and the total. The other 4 are the blank line,
    // sensible heat, latent heat and their ratio.
    ASSERT_EQ(lines.size(), 13 + 4);  // the breakdown, a blank line, the split
    EXPECT_EQ(lines.first(), QStringLiteral("Składnik\tZysk [W]\tUdział [%]"));
    // Shares of 3362 W with one decimal and a decimal comma.
    const QStringList shares{"7,3", "6,0", "9,7", "4,6", "18,9", "0,0", "0,0", "17,8", "35,7", "0,0", "0,0"};
    for (int i = 0; i < TermCount; ++i)
        EXPECT_EQ(lines[i + 1], DefaultTermNames[i] + QLatin1Char('\t') + DefaultTermValues[i] + QLatin1Char('\t') + shares[i]);
    EXPECT_EQ(lines[12], QStringLiteral("Razem\t3362\t100,0"));
    EXPECT_EQ(lines.mid(13), (QStringList{"", "Ciepło jawne\t3362\t100,0", "Ciepło utajone\t0\t0,0", "Współczynnik ciepła jawnego\t1,00"}));

    // A total of zero or below has no shares.
    RoomDescription cold;
    cold.Main.TownName = QStringLiteral("Berlin");  // no table row: the typed temperatures stand
    // Outside air ten degrees colder than the room, at a large air flow, makes the ventilation
    // term negative. With lighting and devices at zero, that is enough to pull the total below
    // zero.
    cold.Main.SummerTemp = 20;
    cold.Main.IndoorTemp = 30;
    cold.Main.LightingPower = 0;
    cold.Main.DevicePower = 0;
    cold.Main.AirFlow = 5000;
    const ReportData data = Run(cold);
    ASSERT_LT(data.Result.TotalGain, 0);
    const QStringList coldLines = BreakdownTsv(data).split(QLatin1Char('\n'));
    ASSERT_GE(coldLines.size(), 13);
    // The share is left empty but its tab stays, so the row still has three columns in a
    // spreadsheet.
    EXPECT_EQ(coldLines[12], QStringLiteral("Razem\t%1\t").arg(data.Result.TotalGain));
    EXPECT_TRUE(coldLines[10].startsWith(QStringLiteral("Wentylacja\t-"))) << coldLines[10].toStdString();
    EXPECT_TRUE(coldLines[10].endsWith(QLatin1Char('\t')));
    ASSERT_GE(coldLines.size(), 17);
    EXPECT_EQ(coldLines[14], QStringLiteral("Ciepło jawne\t%1\t").arg(data.Result.Details.Sensible));
    // The ratio shows a dash where the shares are left empty.
    EXPECT_EQ(coldLines[16], QStringLiteral("Współczynnik ciepła jawnego\t—"));
}

// The split and the hourly loads follow the breakdown, each after a blank line.
TEST_F(Report, BreakdownCarriesTheSplitAndTheHourlyLoads)
{
    RoomDescription room = WestWindowsRoom();
    // A chosen activity gives the people a heat gain, so the latent line is tested with a value
    // above zero, unlike in the default room.
    room.Main.ActivityIndex = 0;
    const ReportData data = Run(room, QString(), RunHours::Every);
    const RoomRunResult &r = data.Result;
    // The test needs the sun's peak and the largest load at different hours; otherwise the two
    // marks could not be told apart. Should the room's data change, these checks fail first and
    // say why.
    ASSERT_EQ(r.Details.Peak.PeakHour, 5);
    ASSERT_EQ(r.Details.Hourly->LargestHour, 4);
    const QStringList lines = BreakdownTsv(data).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13 + 5 + 17);  // and the empty text after the last line feed
    EXPECT_EQ(lines[12].section(QLatin1Char('\t'), 0, 1), QStringLiteral("Razem\t%1").arg(r.TotalGain));
    EXPECT_EQ(lines[13], QString());
    // The expected share comes from ShareText itself, so this checks the layout of the line. The
    // rounding of shares is pinned by literal values in BreakdownForASpreadsheet.
    EXPECT_EQ(lines[14], QStringLiteral("Ciepło jawne\t%1\t%2").arg(r.Details.Sensible).arg(ShareText(r.Details.Sensible, r.TotalGain)));
    EXPECT_EQ(lines[15], QStringLiteral("Ciepło utajone\t%1\t%2").arg(r.Details.Latent).arg(ShareText(r.Details.Latent, r.TotalGain)));
    EXPECT_EQ(lines[16], QStringLiteral("Współczynnik ciepła jawnego\t%1").arg(SensibleHeatRatioText(r.Details.Sensible, r.TotalGain)));
    EXPECT_GT(r.Details.Latent, 0);
    EXPECT_EQ(lines[17], QString());
    EXPECT_EQ(lines[18], QStringLiteral("Godzina\tObciążenie [W]\tUwagi"));
    for (int hour = 1; hour <= 15; ++hour) {
        const QString mark = hour == 5 ? QStringLiteral("szczyt nasłonecznienia, wynik")
                           : hour == 4 ? QStringLiteral("największe obciążenie")
                                       : QString();
        EXPECT_EQ(lines[18 + hour], QStringLiteral("%1\t%2\t%3").arg(hour).arg(r.Details.Hourly->Total(hour)).arg(mark));
    }
    // The load at the peak hour is the reported total, even though hour 4 is 80 W higher: the
    // result is tied to the sun's peak, not to the largest load.
    EXPECT_EQ(lines[18 + 5], QStringLiteral("5\t%1\tszczyt nasłonecznienia, wynik").arg(r.TotalGain));
    EXPECT_EQ(lines[18 + 4], QStringLiteral("4\t%1\tnajwiększe obciążenie").arg(r.TotalGain + 80));
    EXPECT_EQ(lines.last(), QString());

    // Without the hourly loads the breakdown ends with the split.
    const QStringList peakOnly = BreakdownTsv(Run(room)).split(QLatin1Char('\n'));
    ASSERT_EQ(peakOnly.size(), 13 + 5);
    EXPECT_TRUE(peakOnly[16].startsWith(QStringLiteral("Współczynnik ciepła jawnego\t")));
}

// Two decimals, rounded to nearest with ties to even, from whole watts exactly.
TEST_F(Report, SensibleHeatRatio)
{
    // The ties are exact only in decimal: 12345 / 1000 is 12.345 and must give 12,34, but a binary
    // floating-point quotient cannot hold 12.345, so its error would decide the rounding. A
    // negative ratio that rounds to zero loses its sign: -5 / 1000 is -0.005, written 0,00.
    const struct
    {
        std::int64_t Sensible, Total;
        const char *Text;
    } cases[] = {
        {3488, 3544, "0,98"}, {3362, 3362, "1,00"}, {2, 3, "0,67"},
        {1, 8, "0,12"}, {3, 8, "0,38"}, {5, 8, "0,62"},                   // ties to the even hundredth
        {12345, 1000, "12,34"}, {12355, 1000, "12,36"},                   // above 1, with ties
        {-1, 8, "-0,12"}, {-3, 8, "-0,38"}, {-5, 1000, "0,00"}, {-1250, 1000, "-1,25"},
        {0, 0, "—"}, {10, 0, "—"}, {-20, -50, "—"}, {5, -7, "—"},        // no ratio of a total not above zero
        {999999999999999, 1000000000000000, "1,00"},
    };
    // The dash depends on the total alone: -20 / -50 would come to 0.4, yet it is still a dash.
    for (const auto &c : cases)
        EXPECT_EQ(SensibleHeatRatioText(c.Sensible, c.Total), QString::fromUtf8(c.Text)) << c.Sensible << " / " << c.Total;
}

// The report shows the load at each hour with both hours marked, says in words where the
// largest load is, and gives the split beside the total.
TEST_F(Report, HtmlHourlyLoadsMarkThePeakAndTheLargestLoad)
{
    // In the second room both hours coincide, which covers the branch where the report has no
    // separate largest load to mark.
    const struct
    {
        const char *Name;
        RoomDescription Room;
        int Peak, Largest;
    } cases[] = {
        {"largest load before the peak sun", WestWindowsRoom(), 5, 4},
        {"default room", RoomDescription{}, 5, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const ReportData data = Run(c.Room, QString(), RunHours::Every);
        const RoomRunResult &r = data.Result;
        ASSERT_EQ(r.Details.Peak.PeakHour, c.Peak);
        ASSERT_EQ(r.Details.Hourly->LargestHour, c.Largest);
        const XhtmlContent doc = Read(Html(data, QDate(2026, 2, 1)));

        const auto loads = doc.HourlyLoads();
        ASSERT_EQ(loads.size(), 15);
        for (int hour = 1; hour <= 15; ++hour) {
            // value() returns a default entry for a missing hour, so a lost row shows up as a
            // failed comparison for that hour.
            EXPECT_EQ(loads.value(hour).Load, QString::number(r.Details.Hourly->Total(hour))) << hour;
            // The peak is tested first because it takes precedence: in the default room hour 5 is
            // both, and its row is expected to be marked only as the peak.
            const QString mark = hour == c.Peak ? QStringLiteral("peak") : hour == c.Largest ? QStringLiteral("largest") : QStringLiteral("num");
            EXPECT_EQ(loads.value(hour).Class, mark) << hour;
        }
        EXPECT_EQ(loads.value(c.Peak).Load, QString::number(r.TotalGain));
        // The sun sums keep their own table, the peak marked as before.
        EXPECT_TRUE(doc.Hours().value(c.Peak).Peak);

        const QString sentence = QStringLiteral("Wynik %1 W dotyczy godziny 5, godziny szczytu nasłonecznienia, jak przewiduje "
                                                "metoda obliczeń. Największe obciążenie godzinowe wynosi 6198 W, w godzinie 4.")
                                     .arg(r.TotalGain);
        // The condition stands on the expected side, so the same line demands the sentence in one
        // room and its absence in the other.
        EXPECT_EQ(doc.Texts.contains(sentence), c.Largest != c.Peak);
        EXPECT_EQ(LargestLoadText(r), c.Largest != c.Peak ? sentence : QString());
        EXPECT_EQ(doc.HasTextContaining(QStringLiteral("przypada na godzinę szczytu")), c.Largest == c.Peak);

        const QList<QStringList> summary = doc.TableStartingWith(QStringLiteral("Na 1 m² podłogi"));
        EXPECT_TRUE(summary.contains(QStringList{"Ciepło jawne", QStringLiteral("%1 W").arg(r.Details.Sensible)}));
        EXPECT_TRUE(summary.contains(QStringList{"Ciepło utajone", QStringLiteral("%1 W").arg(r.Details.Latent)}));
        EXPECT_TRUE(summary.contains(QStringList{"Współczynnik ciepła jawnego", SensibleHeatRatioText(r.Details.Sensible, r.TotalGain)}));
    }

    // Loads that could not be computed are said to be missing, with the reason; a report
    // made without them has no such section.
    ReportData missing = Run(WestWindowsRoom());
    EXPECT_TRUE(Read(Html(missing, QDate(2026, 2, 1))).HourlyLoads().isEmpty());
    EXPECT_FALSE(Read(Html(missing, QDate(2026, 2, 1))).Texts.contains(QStringLiteral("Obciążenie w godzinach")));
    // Run leaves this field untouched, so the test fills it in by hand. The reason alone makes the
    // report mention the hourly loads; their table stays absent because the result still has none.
    missing.HourlyError = QStringLiteral("godzina 1: 'x1' is not a valid floating point value");
    const XhtmlContent doc = Read(Html(missing, QDate(2026, 2, 1)));
    EXPECT_TRUE(doc.HourlyLoads().isEmpty());
    EXPECT_TRUE(doc.Texts.contains(QStringLiteral("Obciążeń w pozostałych godzinach nie obliczono: godzina 1: 'x1' is not a valid floating point value")));
}

TEST_F(Report, WhereTheDesignTemperaturesCameFrom)
{
    struct
    {
        const char *Town;
        // Kwidzyn is found with index -1, so the name is enough for the table lookup. Index 0 is
        // the list entry for another town, which gives a different wording from a typed town
        // without a table row.
        int Index;
        const char *Summer;
        // A null pointer leaves the winter text unchecked for that case.
        const char *Winter;
    } cases[] = {
        {"Kwidzyn", -1, "z tabeli stref klimatycznych dla miejscowości „Kwidzyn”, strefa letnia 2",
         "z tabeli stref klimatycznych dla miejscowości „Kwidzyn”, strefa zimowa 2"},
        {"Berlin", -1, "wpisana ręcznie: tabele nie podają jej dla miejscowości „Berlin”",
         "wpisana ręcznie: tabele nie podają jej dla miejscowości „Berlin”"},
        {"* INNA MIEJSCOWOŚĆ *", 0, "wpisana ręcznie: wybrano inną miejscowość", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Town);
        RoomDescription room;
        room.Main.TownName = QString::fromUtf8(c.Town);
        room.Main.TownIndex = c.Index;
        const ReportData data = Run(room);
        EXPECT_EQ(SummerSourceText(data), QString::fromUtf8(c.Summer));
        if (c.Winter)
            EXPECT_EQ(WinterSourceText(data), QString::fromUtf8(c.Winter));
    }
}

TEST_F(Report, HtmlIsWellFormedAndCarriesTheResult)
{
    const ReportData data = Run(RoomDescription{});
    const QString html = Html(data, QDate(2026, 2, 1));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"pl\">")))
        << html.left(120).toStdString();
    const XhtmlContent doc = Read(html);

    const QList<QStringList> header = doc.TableStartingWith(QStringLiteral("Data"));
    // Two rows only because the room has no name; a named room's header begins with a row for the
    // name, as the escaping tests below rely on.
    ASSERT_EQ(header.size(), 2);
    EXPECT_EQ(header[0], (QStringList{"Data", "01.02.2026"}));
    EXPECT_EQ(header[1], (QStringList{"Program", QStringLiteral("Ternovia " TERNOVIA_VERSION)}));
    EXPECT_TRUE(doc.Texts.contains(QStringLiteral("Zyski ciepła razem: 3362 W")));

    const QList<QStringList> terms = doc.TableStartingWith(QStringLiteral("Składnik"));
    ASSERT_EQ(terms.size(), 13);
    for (int i = 0; i < TermCount; ++i) {
        EXPECT_EQ(terms[i + 1].value(0), DefaultTermNames[i]);
        EXPECT_EQ(terms[i + 1].value(1), DefaultTermValues[i]);
    }
    EXPECT_EQ(terms[12].mid(0, 2), (QStringList{"Razem", "3362"}));

    const auto hours = doc.Hours();
    ASSERT_EQ(hours.size(), 15);
    // Sums for hours 1 to 15, read as sums[hour - 1]. The largest is 2883 at hour 5, which is why
    // that row alone is expected to be marked as the peak.
    const QStringList sums{"877", "1881", "2599", "2854", "2883", "2626", "2183", "1900", "1491", "1334", "1167", "960", "719", "463", "193"};
    for (int hour = 1; hour <= 15; ++hour) {
        EXPECT_EQ(hours.value(hour).Sum, sums[hour - 1]) << hour;
        EXPECT_EQ(hours.value(hour).Peak, hour == 5) << hour;
    }
    // The default room leaves the activity unchosen: its note is in the report.
    EXPECT_TRUE(doc.HasTextContaining(QStringLiteral("rodzaju aktywności")));
}

TEST_F(Report, HtmlSurfacesShowWhatTheRunComputed)
{
    RoomDescription room;
    // Each wall gets a different situation, so a description attached to the wrong wall would
    // show.
    room.Envelope.WallChoice = {1, 2, 3, 0};
    room.Envelope.WallWindows[0].WinCount = 3;
    // A frame has to be chosen, or the window gain would be zero and the columns below would prove
    // nothing.
    room.Envelope.WallWindows[0].FrameChoice = 0;
    room.Envelope.FloorChoice = 3;
    const ReportData data = Run(room);
    const XhtmlContent doc = Read(Html(data, QDate(2026, 2, 1)));
    QList<QStringList> surfaces;
    // This table is recognised by its second heading. If none matches, the list stays empty and
    // the size check below stops the test before any row is indexed.
    for (const auto &t : doc.Tables) {
        if (!t.isEmpty() && t.first().value(1) == QStringLiteral("Rodzaj"))
            surfaces = t;
    }
    // The heading, four walls, the ceiling and the floor, which makes row 6 the floor.
    ASSERT_EQ(surfaces.size(), 7);
    const TSciana &wall1 = data.Result.State.Walls[0];
    ASSERT_GT(wall1.WindowGain, 0);
    // Four decimals as the run holds them, decimal comma: one window 483.4739 W, three of
    // them 1450.4217 W, the wall itself 183.4825 W.
    EXPECT_EQ(wall1.WindowGain, 4834739);
    EXPECT_EQ(surfaces[1], (QStringList{"Ściana 1 (Pn-Wsch)", "zewnętrzna, nasłoneczniona", "3", "483,4739", "1450,4217", "183,4825"}));
    // A surface without windows shows dashes in both window columns, not zeros.
    EXPECT_EQ(surfaces[2], (QStringList{"Ściana 2 (Pd-Wsch)", "przy pomieszczeniu nieklimatyzowanym", "0", "—", "—", "100"}));
    EXPECT_EQ(surfaces[3].value(1), QStringLiteral("bez zysku ciepła"));
    EXPECT_EQ(surfaces[6], (QStringList{"Podłoga", "nad pomieszczeniem nieklimatyzowanym", "0", "—", "—", "112"}));
}

// A name as the report isolates it: between FSI and PDI.
static QString Isolated(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

TEST_F(Report, HtmlEscapesWhatTheUserTyped)
{
    RoomDescription room;
    // The trailing entity is meant literally. It comes back unchanged only if its ampersand is
    // escaped too; otherwise the parser would shorten it to a single character.
    room.Main.TownName = QStringLiteral("Kraków</td><script>alert(1)</script>&amp;");
    // U+0001 is not allowed in XML 1.0, not even as a character reference, so escaping cannot keep
    // it. The report is expected to put U+FFFD in its place.
    const QString name = QStringLiteral("<b>Sala \"A\" & 'B'</b>") + QChar(0x01) + QStringLiteral(" koniec");
    const ReportData data = Run(room, name);
    const QString html = Html(data, QDate(2026, 2, 1));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    // Searching for this exact tag does not trip over the report's own bdi elements, which begin
    // with the same letter.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    const XhtmlContent doc = Read(html);  // well-formed, even with the control character
    const QList<QStringList> header = doc.TableStartingWith(QStringLiteral("Pomieszczenie"));
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(header[0].value(1), Isolated(QStringLiteral("<b>Sala \"A\" & 'B'</b>") + QChar(0xFFFD) + QStringLiteral(" koniec")));
    const QList<QStringList> climate = doc.TableStartingWith(QStringLiteral("Miejscowość"));
    ASSERT_FALSE(climate.isEmpty());
    EXPECT_EQ(climate[0].value(1), Isolated(room.Main.TownName));
}

// A room's name (and a typed town) cannot reorder what follows it, whatever bidirectional
// controls it holds: browsers isolate it as <bdi>, the program's printing by the
// characters FSI and PDI around it, which also close any override left open inside.
TEST_F(Report, NamesAreIsolatedFromTheTextAroundThem)
{
    // An override, an embedding and an isolate, each used below without its closing character. The
    // Hebrew name covers text that runs right to left with no control at all.
    const QChar rlo(0x202E), rle(0x202B), lri(0x2066);
    RoomDescription room;
    room.Main.TownName = QStringLiteral("Gda") + rle + QStringLiteral("ńsk");
    const struct
    {
        QString Name;
    } cases[] = {{QStringLiteral("Sala") + rlo + QStringLiteral("fdp.exe")}, {lri + QStringLiteral("Biuro")}, {QStringLiteral("שלום 1")}};
    for (const auto &c : cases) {
        const QString html = Html(Run(room, c.Name), QDate(2026, 2, 1));
        // A title can hold only text, so there the two isolating characters work alone. In the
        // body they stand inside the bdi element.
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Zyski ciepła: ") + Isolated(c.Name) + QStringLiteral("</title>")))
            << c.Name.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<bdi>") + Isolated(c.Name) + QStringLiteral("</bdi>"))) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<bdi>") + Isolated(room.Main.TownName) + QStringLiteral("</bdi>")));
        EXPECT_EQ(Read(html).TableStartingWith(QStringLiteral("Pomieszczenie")).value(0).value(1), Isolated(c.Name));
    }
}

TEST_F(Report, HtmlKeepsALeadingZeroWidthNoBreakSpaceWhileReplacingControlCharacters)
{
    // U+FEFF is a valid XML character but doubles as the byte order mark, so at the start of a
    // text it is easily dropped. Here it has to survive while U+0001 is replaced.
    const QString name = QChar(0xFEFF) + QStringLiteral("Sala") + QChar(0x01);
    const XhtmlContent doc = Read(Html(Run(RoomDescription{}, name), QDate(2026, 2, 1)));
    const QList<QStringList> header = doc.TableStartingWith(QStringLiteral("Pomieszczenie"));
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(header[0].value(1), Isolated(QChar(0xFEFF) + QStringLiteral("Sala") + QChar(0xFFFD)));
}

TEST_F(Report, LoadPerFloorAreaAndVolume)
{
    const ReportData data = Run(RoomDescription{});  // 3362 W, 8 m x 5 m x 2.5 m
    const LoadIntensity i = IntensityOf(data);
    // Both values are dereferenced below, which is undefined for an empty optional, so the test
    // must stop here if either is missing.
    ASSERT_TRUE(i.PerFloorArea && i.PerVolume);
    // 84.05 W/m² held with four decimals, hence 840500.
    EXPECT_EQ(i.PerFloorArea->Scaled(4), 840500);  // 3362 / 40
    EXPECT_DOUBLE_EQ(*i.PerVolume, 3362.0 / 100);
    EXPECT_EQ(IntensityText(i.PerVolume, QStringLiteral("W/m³")), QStringLiteral("33,6 W/m³"));

    RoomDescription flat;
    // Zero height gives zero volume but leaves the 40 m² of floor, so the two figures must be
    // decided separately: one stays, the other is empty and printed as a dash.
    flat.Envelope.RoomHeight = 0;
    const LoadIntensity none = IntensityOf(Run(flat));
    EXPECT_TRUE(none.PerFloorArea.has_value());
    EXPECT_FALSE(none.PerVolume.has_value());
    EXPECT_EQ(IntensityText(none.PerVolume, QStringLiteral("W/m³")), QStringLiteral("—"));
}
