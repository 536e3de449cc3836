// Tests of the load at each hour and of the split into sensible and latent parts.
#include "TestSupport.h"
#include "../TestNames.h"

#include "RandomRooms.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "roomfile/RoomFile.h"
#include "roomfile/RoomStream.h"

#include <random>

namespace {

// The load at an hour worked out the slow way, as the definition reads: the run's stages
// on a copy of its records with that hour standing in for the peak hour, summed into the
// eleven terms.
std::int64_t LoadAtHour(const RoomRunResult &run, const ParsedTables &tables, int hour)
{
    // The stages below write into this copy, so the run under test keeps its own peak-hour figures
    // for the comparison. People, moisture and whatever else the stages don't touch come over
    // unchanged from the run.
    RoomState state = run.State;
    const QByteArray key = SurroundingsKeyOf(run.Inputs.SurroundingsIndex);
    for (int i = 0; i < SurfaceCount; ++i) {
        TSciana &surface = SurfaceAt(state, i);
        // The copied surface still carries the gain of the peak hour, which must not leak into the
        // hour being worked out.
        surface.SurfaceGain = 0;
        // Surfaces of other kinds skip the window stage. For these two kinds it goes before the
        // opaque stage.
        if (surface.Kind == skExposed || surface.Kind == skCeilingUnconditioned)
            ComputeWindowGain(tables, surface, run.Inputs, key, hour);
        ComputeOpaqueGain(tables, surface, run.Inputs, key, hour);
    }
    std::int64_t total = 0;
    for (std::int64_t term : TotalTerms(state))
        total += term;
    return total;
}

// Everything that must hold between a run's total, its hourly loads and its split.
void ExpectConsistent(const RoomRunResult &run, const ParsedTables &tables, const std::string &what)
{
    // A fatal assertion leaves only this helper, which is enough to keep the empty optional from
    // being dereferenced; the calling test goes on with its next room.
    ASSERT_TRUE(run.Details.Hourly.has_value()) << what;
    const HourlyLoads &h = *run.Details.Hourly;
    const int peak = run.Details.Peak.PeakHour;
    EXPECT_EQ(h.Total(peak), run.TotalGain) << what;
    // Hours count from 1 to 15. Each one is compared with the slow sum, so the peak hour is
    // checked twice, here and against the run's total.
    for (int hour = 1; hour <= 15; ++hour)
        EXPECT_EQ(h.Total(hour), LoadAtHour(run, tables, hour)) << what << ", hour " << hour;
    EXPECT_EQ(run.Details.Sensible + run.Details.Latent, run.TotalGain) << what;
    EXPECT_EQ(h.Latent, run.Details.Latent) << what;
    EXPECT_EQ(h.Sensible(peak), run.Details.Sensible) << what;
    // The latent part is what remains of the people's whole-number gain once their sensible gain,
    // rounded on its own, is taken away, plus all of the moisture. Subtracting whole numbers lets
    // the two parts add up to the total with no stray watt.
    EXPECT_EQ(run.Details.Latent, run.Details.Terms[TermPeople] - Fixed4ToWhole(run.State.PeopleSensibleGain)
                                      + run.Details.Terms[TermMoisture])
        << what;
    const std::int64_t largest = *std::max_element(h.Totals.begin(), h.Totals.end());
    EXPECT_EQ(h.Largest(), largest) << what;
    // When the peak hour shares the largest load with other hours, it has to be the one reported.
    if (h.Total(peak) == largest)
        EXPECT_EQ(h.LargestHour, peak) << what;
    // Among equal loads the last hour wins: every hour after the reported one must be strictly
    // lower. With fifteen equal loads the answer is therefore 15, and the loop has nothing to
    // check.
    for (int hour = h.LargestHour + 1; hour <= 15; ++hour)
        EXPECT_LT(h.Total(hour), largest) << what << ": a later hour has the largest load too";
}

class HourlyLoadsTest : public TablesFolder
{
};

struct RoomCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything; each case
    // writes its values out in its own body.
    void (*shape)(RoomDescription &room);
};

// Sets the wall windows only; the roof window keeps its defaults. The frame and shading are passed
// on as choice indexes, and one case passes -1 for the shading.
void AllWindows(RoomDescription &room, int frame, int shading)
{
    for (auto &panel : room.Envelope.WallWindows) {
        panel.WinCount = 2;
        panel.FrameChoice = frame;
        panel.ShadingChoice = shading;
    }
    // This overwrites the choice of every wall, so a case that wants a different wall has to set
    // it after the call.
    for (auto &choice : room.Envelope.WallChoice)
        choice = 1;  // "Ściana zewn. z oknem"
}

const RoomCase RoomCases[] = {
    {"default_room", [](RoomDescription &) {}},
    {"windows_unshaded", [](RoomDescription &r) { AllWindows(r, 0, 0); }},
    {"windows_behind_outside_blinds", [](RoomDescription &r) { AllWindows(r, 2, 3); }},
    {"windows_behind_curtains_metal_frames", [](RoomDescription &r) { AllWindows(r, 3, 8); }},
    {"roof_windows", [](RoomDescription &r) {
         r.Envelope.CeilingChoice = 1;  // "Płaski dach z oknem"
         r.Envelope.RoofWindow.WinCount = 3;
         r.Envelope.RoofWindow.FrameChoice = 1;
     }},
    {"ceiling_below_unconditioned_room", [](RoomDescription &r) {
         r.Envelope.CeilingChoice = 3;
         r.Envelope.WallChoice = {0, 2, 3, 3};
     }},
    {"no_exposed_surface", [](RoomDescription &r) {
         r.Envelope.WallChoice = {2, 2, 3, 3};
         r.Envelope.CeilingChoice = 2;
         r.Envelope.FloorChoice = 1;
     }},
    {"summer_below_indoor", [](RoomDescription &r) {
         r.Main.TownName = QStringLiteral("* INNA MIEJSCOWOŚĆ *");
         r.Main.TownIndex = 0;
         // Summer outdoors is 10 degrees below the room here, so the difference is negative and
         // the sums and the split must agree for that sign too.
         r.Main.SummerTemp = 20;
         r.Main.IndoorTemp = 30;
         r.Main.AirFlow = 500;
         AllWindows(r, 1, -1);
     }},
    {"people_and_moisture", [](RoomDescription &r) {
         // People give no heat while the activity is negative, so the count of 12 matters only
         // because an activity is chosen.
         r.Main.ActivityIndex = 4;
         r.Main.PeopleCount = 12;
         r.Main.RoomTypeIndex = 2;
         r.Main.MoistureLoad = 150;
     }},
    {"no_surroundings_chosen", [](RoomDescription &r) {
         // The slow sum derives its key from the same index in the run's inputs, so both sides
         // work with the same missing choice.
         r.Main.SurroundingsIndex = -1;
         AllWindows(r, 0, 0);
     }},
};

TEST_F(HourlyLoadsTest, EveryOrientationAndKindOfRoom)
{
    TableSet files(Folder());
    const ParsedTables tables(files);
    for (const RoomCase &c : RoomCases) {
        for (int orientation = 0; orientation < 8; ++orientation) {
            // A fresh room for each of the 80 combinations, so no shape carries over into the
            // next. The shape is applied after the orientation and could override it.
            RoomDescription room;
            room.OrientationIndex = orientation;
            c.shape(room);
            const RoomRunResult run = RunRoom(room, tables, RunHours::Every);
            ExpectConsistent(run, tables, std::string(c.name) + ", orientation " + std::to_string(orientation));
        }
    }
}

TEST_F(HourlyLoadsTest, RoomsWithNothingInTheSunAreTheSameAtEveryHourAndPeakAtFifteen)
{
    TableSet files(Folder());
    const ParsedTables tables(files);
    RoomDescription room;
    room.Envelope.WallChoice = {2, 2, 3, 3};
    room.Envelope.CeilingChoice = 2;
    const RoomRunResult run = RunRoom(room, tables, RunHours::Every);
    // With equal sums at all hours the tie goes to the last one.
    EXPECT_EQ(run.Details.Peak.PeakHour, 15);
    for (int hour = 1; hour <= 15; ++hour)
        EXPECT_EQ(run.Details.Hourly->Total(hour), run.TotalGain) << "hour " << hour;
    EXPECT_EQ(run.Details.Hourly->LargestHour, 15);
}

TEST_F(HourlyLoadsTest, RandomRoomsAgreeWithTheRunAtEveryHour)
{
    TableSet files(Folder());
    const ParsedTables tables(files, ParsedTables::Use::ManyRooms);
    // The fixed seed makes the generator repeat its sequence, and the room's text in the failure
    // message shows which one went wrong.
    std::mt19937 rng(18);
    int computed = 0;
    for (int i = 0; i < 300; ++i) {
        RoomFile::RoomText text;
        const QByteArray json = RandomRooms::Room(rng, RandomRooms::Kind::Clean);
        text.Text = json;
        const RoomFile::ParsedRoom parsed = RoomFile::RoomOf(text, tables);
        ASSERT_TRUE(parsed.ok()) << json.constData();
        const RoomRunResult run = RunRoom(parsed.Room, tables, RunHours::Every);
        ExpectConsistent(run, tables, json.toStdString());
        ++computed;
    }
    EXPECT_EQ(computed, 300);
}

TEST_F(HourlyLoadsTest, SensibleAndLatentParts)
{
    TableSet tables(Folder());
    struct Case
    {
        const char *what;
        int activity;
        long double moisture;
        // In whole watts. The room alone gives 3362; seated people add 182 in total, 126 of it
        // sensible, which makes 3544 and 3488 and leaves 56 latent. Moisture of 150 raises the
        // total and the latent part alike, to 3694 and 206.
        std::int64_t total, sensible, latent;
    };
    // Two people in an office at 22 °C seated: 126.4 W of heat alone, 182.3088 W with
    // their vapour; the moisture gain is latent as it stands.
    const Case cases[] = {
        {"no activity: the people give nothing", -1, 0, 3362, 3362, 0},
        {"seated", 0, 0, 3544, 3488, 56},
        {"seated, moisture 150 W", 0, 150, 3694, 3488, 206},
        {"no activity, moisture 150 W", -1, 150, 3512, 3362, 150},
    };
    for (const Case &c : cases) {
        RoomDescription room;
        room.Main.ActivityIndex = c.activity;
        room.Main.MoistureLoad = c.moisture;
        const RoomRunResult run = RunRoom(room, tables);
        EXPECT_EQ(run.TotalGain, c.total) << c.what;
        EXPECT_EQ(run.Details.Sensible, c.sensible) << c.what;
        EXPECT_EQ(run.Details.Latent, c.latent) << c.what;
        // Without RunHours::Every the split is still filled in, but the hourly loads stay empty.
        EXPECT_FALSE(run.Details.Hourly.has_value()) << c.what << ": the hours were not asked for";
        if (c.activity < 0) {
            EXPECT_EQ(run.State.PeopleGain, 0) << c.what;
            EXPECT_EQ(run.State.PeopleSensibleGain, 0) << c.what;
        }
    }
}

// The sun on the roof and the two outside walls sums largest at hour 5 (1899 against
// 1830 at hour 4), yet the room's load is largest at hour 4: 6198 W against 6118 W.
constexpr int WestWindowsPeakHour = 5;
constexpr int WestWindowsLargestHour = 4;

TEST_F(HourlyLoadsTest, LargestLoadAtAnotherHourThanThePeakSun)
{
    TableSet files(Folder());
    const ParsedTables tables(files);
    RoomDescription room = WestWindowsRoom();
    const RoomRunResult run = RunRoom(room, tables, RunHours::Every);
    ExpectConsistent(run, tables, "west windows");
    EXPECT_EQ(run.Details.Peak.PeakHour, WestWindowsPeakHour);
    EXPECT_EQ(run.Details.Hourly->LargestHour, WestWindowsLargestHour);
    // The run's total belongs to the hour of the peak sun, so it stays 80 W below the largest
    // hourly load.
    EXPECT_EQ(run.TotalGain, 6118);
    EXPECT_EQ(run.Details.Hourly->Largest(), 6198);

}

TEST_F(HourlyLoadsTest, AMalformedValueReadOnlyAtAnotherHourStopsTheHoursNotTheRun)
{
    // The DACH line of key 4: a ceiling below an unconditioned room reads it at the peak
    // hour only; hour 1 is damaged.
    const QByteArray line = ReadTable(TableId::W_I);
    const qsizetype at = line.indexOf("DACH;4;");
    ASSERT_GE(at, 0);
    QByteArray damaged = line;
    // The seven characters of "DACH;4;" are skipped to reach the value of hour 1. Only the text up
    // to the next semicolon is replaced, so the other hours keep their places.
    const qsizetype value = at + 7;
    const qsizetype end = damaged.indexOf(';', value);
    damaged.replace(value, end - value, "x1");
    WriteTable(TableId::W_I, damaged);
    TableSet files(Folder());
    const ParsedTables tables(files);
    RoomDescription room;
    room.Envelope.CeilingChoice = 3;
    // Declared outside the assertion because its peak hour is read afterwards.
    RoomRunResult run;
    ASSERT_NO_THROW(run = RunRoom(room, tables));
    // Were the peak at hour 1, the damaged value would be the one the plain run needs, and the
    // test would prove nothing.
    EXPECT_NE(run.Details.Peak.PeakHour, 1);
    EXPECT_THROW(RunRoom(room, tables, RunHours::Every), EngineError);
}

} // namespace
