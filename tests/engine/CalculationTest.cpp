// Tests of the heat-gain calculation against worked numbers, on the shipped and edited tables.
#include "TestSupport.h"
#include "../TestNames.h"

#include "data/EngineError.h"
#include "model/RoomRecords.h"

#include <QFile>

#include <algorithm>

namespace {

// Fixture over a folder of table files. Tests that change a table edit the folder first and build
// their TableSet afterwards, so the set sees the edited text. Sizes and gains are Fixed4, integers
// counting ten-thousandths: 25000 is 2.5 m and 4233816 is 423.3816.
class Calculation : public TablesFolder
{
protected:
    // The default room's records after the first refresh.
    RoomState DefaultRoom(const RoomDataInputs &in = RoomDataInputs{}, int orientation = 0)
    {
        // The orientation has to be in the state before the refresh, which derives the walls' own
        // orientations from it: with 7, wall 1 becomes "Pn".
        RoomState state;
        state.OrientationIndex = orientation;
        UpdateRoomRecords(state, in);
        return state;
    }

    // Sets only what the gain functions need to place and size a surface. Window, window count and
    // thickness keep their defaults until a test fills them in. 25000 by 80000 is a wall of 2.5 m
    // x 8 m, 20 m2.
    TSciana Surface(const char *orientation, int kind, Fixed4 height, Fixed4 width)
    {
        TSciana s;
        s.Orientation = QString::fromLatin1(orientation);
        s.Kind = kind;
        s.Height = height;
        s.Width = width;
        return s;
    }

    // A 1.5 m x 1.5 m window, frame "Drewniane (szwedzkie)", "Oszklone pojedynczo",
    // "szkło do 3mm", mass "500", protection "Brak".
    static TOkno Window()
    {
        // One window of 2.25 m2, the base that the window tests vary one or more choices from. The
        // indices are positions in the selection lists, where 0 is the first entry and not
        // "nothing selected", which is -1.
        TOkno w;
        w.Height = 15000;
        w.Width = 15000;
        w.MassIndex = 1;
        w.ShadingIndex = 0;
        w.GlazingIndex = 0;
        w.FrameIndex = 0;
        w.GlassIndex = 0;
        return w;
    }
};

TEST_F(Calculation, HourlySumsAndPeakHourOfTheDefaultRoom)
{
    TableSet tables(Folder());
    const RoomState state = DefaultRoom();
    // Whole units for hours 1 to 15, multiplied by 10000 for comparison with Fixed4. The largest
    // is 2883 at position 4, so the peak is hour 5 with 28830000.
    const Fixed4 expected[] = {877, 1881, 2599, 2854, 2883, 2626, 2183, 1900, 1491, 1334, 1167, 960, 719, 463, 193};
    // The floor is left out, and the sums still have to equal those of the peak search, so the
    // floor must not take part there either.
    const TSciana *surfaces[] = {&state.Walls[0], &state.Walls[1], &state.Walls[2], &state.Walls[3], &state.Roof};
    for (int hour = 1; hour <= 15; ++hour) {
        Fixed4 sum = 0;
        // Adds the lookups up outside the search, so a wrong table value and a wrong choice of
        // hour fail in different places.
        for (const TSciana *s : surfaces)
            sum += RadiationLookup(tables, TableCodeOf(s->Orientation), "4", hour, s->Kind);
        EXPECT_EQ(sum, expected[hour - 1] * 10000) << "hour " << hour;
    }
    const PeakHourResult peak = FindPeakHour(tables, state, "4");
    EXPECT_EQ(peak.PeakHour, 5);
    EXPECT_EQ(peak.PeakSum, 28830000);
    // The search hands out the very sums it compared.
    for (int hour = 1; hour <= 15; ++hour)
        EXPECT_EQ(peak.HourlySums[hour - 1], expected[hour - 1] * 10000) << "hour " << hour;
}

TEST_F(Calculation, PeakHourTieGoesToTheLaterHourAndNoExposureGivesFifteen)
{
    TableSet tables(Folder());
    RoomDataInputs in;
    in.WallChoice = {0, 2, 3, 2};  // only wall 1 ("Pn" for orientation 7) is outside
    in.CeilingChoice = 3;          // a ceiling below an unconditioned room takes no part
    RoomState state = DefaultRoom(in, 7);
    // Hours 2 and 14 both reach 190.0000. An equal sum replaces the earlier one, so the answer is
    // 14 and not 2.
    PeakHourResult peak = FindPeakHour(tables, state, "3");
    EXPECT_EQ(peak.PeakHour, 14);
    EXPECT_EQ(peak.PeakSum, 1900000);
    EXPECT_EQ(peak.HourlySums[1], peak.HourlySums[13]);  // the tie the later hour wins
    EXPECT_EQ(*std::max_element(peak.HourlySums.begin(), peak.HourlySums.end()), peak.PeakSum);

    // The ceiling choice 3 set above still holds, so neither a wall nor the roof is exposed now.
    // Fifteen equal sums of zero then fall under the same tie rule and give the last hour, 15.
    in.WallChoice = {2, 2, 3, 3};
    state = DefaultRoom(in);
    peak = FindPeakHour(tables, state, "4");
    EXPECT_EQ(peak.PeakHour, 15);
    EXPECT_EQ(peak.PeakSum, 0);
    EXPECT_EQ(peak.HourlySums, (std::array<Fixed4, 15>{}));

    // A key with no table line (no surroundings selected gives "2") finds nothing either.
    peak = FindPeakHour(tables, DefaultRoom(), SurroundingsKeyOf(-1));
    EXPECT_EQ(peak.PeakHour, 15);
}

// Checks the lookup by direction code, surroundings key, hour and kind of surface. A ceiling below
// an unconditioned room does get a value here, although the peak search passes over it.
TEST_F(Calculation, RadiationLookupOfACeilingBelowAnUnconditionedRoom)
{
    TableSet tables(Folder());
    EXPECT_EQ(RadiationLookup(tables, "DACH", "3", 8, skCeilingUnconditioned), 9150000);
    EXPECT_EQ(RadiationLookup(tables, "N", "3", 15, skExposed), 1710000);  // hour 15 ends with the trailing ';'
    EXPECT_EQ(RadiationLookup(tables, "S", "4", 8, skExposed), 5800000);   // "S" is not "SE" or "SW"
    EXPECT_EQ(RadiationLookup(tables, "", "4", 8, skExposed), 0);
}

TEST_F(Calculation, WindowGainWorkedExamples)
{
    // One table set serves all the calculations of the test. ComputeWindowGain writes its result
    // into the surface, so a repeated call on the same surface replaces the former gain.
    TableSet tables(Folder());
    CalcInputs in = DefaultCalcInputs();

    TSciana south = Surface("Pd", skExposed, 25000, 80000);
    south.Window = Window();
    south.Window.ShadingIndex = 1;  // "Żaluzje wew. jasny połysk"
    ComputeWindowGain(tables, south, in, "4", 8);
    EXPECT_EQ(south.WindowGain, F4("436.0941"));

    TSciana roof = Surface("dach", skExposed, 80000, 50000);
    roof.Window = Window();
    ComputeWindowGain(tables, roof, in, "4", 5);
    // The value can be followed as 2.25 m2 x 0.68 x 1.02 x (651 + 5.1 x 8) = 1079.6231, where 651
    // is the radiation, 5.1 the U value and 8 the difference between 30 outside and 22 inside.
    EXPECT_EQ(roof.WindowGain, F4("1079.6231"));

    in.TownName = QStringLiteral("Zakopane");
    ComputeWindowGain(tables, roof, in, "4", 5);
    // Only the altitude part changes with the town: 1.04 in place of 1.02 turns 1079.6231 into
    // 1100.7922. A town name that is not matched falls back to 1.02, as the lower-case spelling
    // below shows.
    EXPECT_EQ(roof.WindowGain, F4("1100.7922"));
    in.TownName = QStringLiteral("zakopane");  // the altitude needs the exact name
    ComputeWindowGain(tables, roof, in, "4", 5);
    EXPECT_EQ(roof.WindowGain, F4("1079.6231"));
}

// One roof window by its size and four list choices. The label serves as the test's name and as
// the failure text.
struct WindowCase
{
    const char *what;
    Fixed4 height, width;
    int frame, glazing, glass, shading;
    Fixed4 expected;  // computed by hand from the chosen factors with exact arithmetic
};

// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw bytes of the struct, so it has to stay in the same namespace as WindowCase.
void PrintTo(const WindowCase &c, std::ostream *os) { *os << c.what; }

class WindowFactors : public Calculation, public ::testing::WithParamInterface<WindowCase> {};

// A roof window (radiation 651, storage 1.0) so that only the chosen factors vary.
TEST_P(WindowFactors, PickTheRightLineAndColumn)
{
    const WindowCase &c = GetParam();
    TableSet tables(Folder());
    TSciana roof = Surface("dach", skExposed, 80000, 50000);
    // Starts from the common window and then overwrites all but the mass, which has no effect
    // while the roof's storage factor is 1.0.
    roof.Window = Window();
    roof.Window.Height = c.height;
    roof.Window.Width = c.width;
    roof.Window.FrameIndex = c.frame;
    roof.Window.GlazingIndex = c.glazing;
    roof.Window.GlassIndex = c.glass;
    roof.Window.ShadingIndex = c.shading;
    ComputeWindowGain(tables, roof, DefaultCalcInputs(), "4", 5);
    EXPECT_EQ(roof.WindowGain, c.expected) << c.what;
}

// The area picks a band whose lower bound belongs to it: 1 m2 gives 1 x 0.6 x 1.02 x 691.8 =
// 423.3816, while 0.99 m2 still takes 0.5 and gives 349.2898. The frame and protection factors
// multiply the conducted heat as well as the radiation. CaseName makes test names out of the
// labels, so two labels must not reduce to the same name.
INSTANTIATE_TEST_SUITE_P(Roof, WindowFactors, ::testing::Values(
    WindowCase{"1 m2 opens band 2 (0.6)", 10000, 10000, 0, 0, 0, 0, 4233816},
    WindowCase{"0.99 m2 is band 1 (0.5)", 9900, 10000, 0, 0, 0, 0, 3492898},
    WindowCase{"8 m2 is band 10 (0.8)", 40000, 20000, 0, 0, 0, 0, 45160704},
    WindowCase{"7.99 m2 is band 9 (0.77)", 79900, 10000, 0, 0, 0, 0, 43412844},
    WindowCase{"0.3 m2 takes band 1", 5000, 6000, 0, 0, 0, 0, 1058454},
    WindowCase{"Metalowe: line 2 (0.60), second U (5.6)", 15000, 15000, 3, 0, 0, 0, 9581166},
    WindowCase{"Pustaki szklane: line 3 (0.93)", 15000, 15000, 4, 0, 0, 0, 14765433},
    WindowCase{"Drewniane (skrzynkowe): line 2", 15000, 15000, 1, 0, 0, 0, 9526086},
    WindowCase{"no frame selected: no gain", 15000, 15000, -1, 0, 0, 0, 0},
    WindowCase{"glass blocks with a wooden frame: U 0", 15000, 15000, 0, 2, 0, 0, 10159506},
    WindowCase{"double glazing, 6 mm, dark curtains: 0.76, U 2.6", 15000, 15000, 0, 1, 1, 8, 7967924},
    WindowCase{"aluminium, 6 mm, outside blinds: line 2 (0.14)", 15000, 15000, 0, 3, 1, 3, 1422331},
    WindowCase{"special glass, light curtains: line 5 (0)", 15000, 15000, 0, 1, 2, 7, 0},
    WindowCase{"no protection selected counts as Brak", 15000, 15000, 0, 0, 0, -1, 10796231}
), [](const auto &info) { return CaseName(info.param.what); });

TEST_F(Calculation, AccumulationFactorByBlindKindAndMass)
{
    TableSet tables(Folder());
    // A north wall has a storage factor below 1, unlike the roof window of the cases above, so
    // here the mass choice shows in the gain.
    TSciana north = Surface("Pn", skExposed, 25000, 80000);
    north.Window = Window();
    north.Window.MassIndex = 2;  // ">=150": the last value of the "N" line, outside blinds
    ComputeWindowGain(tables, north, DefaultCalcInputs(), "4", 8);
    EXPECT_EQ(north.WindowGain, 3040049);
    north.Window.MassIndex = 5;  // no column: the factor keeps its start, 0 for a wall
    ComputeWindowGain(tables, north, DefaultCalcInputs(), "4", 8);
    // With a storage factor of 0 the radiation drops out and only conduction is left: 2.25 x 0.68
    // x 1.02 x 5.1 x 8 = 63.6725.
    EXPECT_EQ(north.WindowGain, 636725);
}

TEST_F(Calculation, WindowRecordsTheListsCannotProduceAreRefused)
{
    TableSet tables(Folder());
    // Each case breaks one index and leaves the others valid. Glazing takes 0 to 3, glass 0 to 2
    // and shading -1 to 8, where -1 counts as no protection. That is why the shading case starts
    // at -2 while glazing and glass are already refused at -1.
    const struct { int glazing, glass, shading; } cases[] = {{4, 0, 0}, {-1, 0, 0}, {0, 3, 0}, {0, -1, 0}, {0, 0, 9}, {0, 0, -2}};
    for (const auto &c : cases) {
        TSciana wall = Surface("Pd", skExposed, 25000, 80000);
        wall.Window = Window();
        wall.Window.GlazingIndex = c.glazing;
        wall.Window.GlassIndex = c.glass;
        wall.Window.ShadingIndex = c.shading;
        EXPECT_THROW(ComputeWindowGain(tables, wall, DefaultCalcInputs(), "4", 8), EngineError);
    }
    TSciana thick = Surface("Pd", skExposed, 25000, 80000);
    // The last accepted thickness index is 3, which the opaque cases use.
    thick.ThicknessIndex = 4;
    EXPECT_THROW(ComputeOpaqueGain(tables, thick, DefaultCalcInputs(), "4", 8), EngineError);
}

// One opaque surface with the surroundings key and hour to calculate it for. The thickness is a
// list index, not millimetres, and windows is a count of the common 2.25 m2 window.
struct OpaqueCase
{
    const char *what;
    const char *orientation;
    int kind;
    Fixed4 height, width;
    int thickness, windows;
    const char *key;
    int hour;
    Fixed4 expected;
};

void PrintTo(const OpaqueCase &c, std::ostream *os) { *os << c.what; }

class OpaqueGain : public Calculation, public ::testing::WithParamInterface<OpaqueCase> {};

TEST_P(OpaqueGain, WorkedExamples)
{
    const OpaqueCase &c = GetParam();
    TableSet tables(Folder());
    TSciana s = Surface(c.orientation, c.kind, c.height, c.width);
    s.ThicknessIndex = c.thickness;
    s.WindowCount = c.windows;
    // The window is set even where the count is 0, because the area taken off the surface is the
    // count times this window's size.
    s.Window = Window();
    ComputeOpaqueGain(tables, s, DefaultCalcInputs(), c.key, c.hour);
    EXPECT_EQ(s.SurfaceGain, c.expected) << c.what;
}

// The gain follows the area left after the windows. Nine windows take 20.25 m2 from a 20 m2 wall,
// and the remaining -0.25 m2 scales 307.7063 to -3.8463; the area is not stopped at zero. Surfaces
// inside the building use the temperature difference alone: 12.5 m2 x 8 gives 100.
INSTANTIATE_TEST_SUITE_P(Surfaces, OpaqueGain, ::testing::Values(
    OpaqueCase{"sunlit wall, 150 mm", "Pd", skExposed, 25000, 80000, 0, 0, "3", 8, F4("307.7063")},
    OpaqueCase{"sunlit wall, 450 mm: thicker gives more", "Pd", skExposed, 25000, 80000, 2, 0, "3", 8, F4("464.0177")},
    OpaqueCase{"two windows, 300 mm", "Pd", skExposed, 25000, 80000, 1, 2, "3", 7, F4("317.6975")},
    OpaqueCase{"ceiling below an unconditioned room", "dach", skCeilingUnconditioned, 80000, 50000, 0, 0, "3", 8, F4("1072.6125")},
    OpaqueCase{"flat roof takes 0.4", "dach", skExposed, 80000, 50000, 0, 0, "3", 8, F4("829.9386")},
    OpaqueCase{"inside wall to an unconditioned room", "Pd", skUnconditioned, 25000, 50000, 0, 0, "4", 5, F4("100")},
    OpaqueCase{"floor above an unconditioned room", "podloga", skFloorUnconditioned, 80000, 50000, 0, 0, "4", 5, F4("112")},
    OpaqueCase{"conditioned: nothing", "Pd", skConditioned, 25000, 80000, 0, 3, "4", 5, 0},
    OpaqueCase{"no radiation line: 0.5 x 20 x 8", "Pd", skExposed, 25000, 80000, 3, 0, "9", 5, F4("80")},
    OpaqueCase{"windows larger than the wall: opposite sign", "Pd", skExposed, 25000, 80000, 0, 9, "3", 8, F4("-3.8463")}
), [](const auto &info) { return CaseName(info.param.what); });

TEST_F(Calculation, InternalGains)
{
    TableSet tables(Folder());
    // The indoor temperature is rounded to a whole number before its lines are sought, and a half
    // goes to the even neighbour: 22.5 reads 22 but 23.5 reads 24. A temperature without lines
    // gives no gain and no error, as does a missing activity or room type.
    const struct { const char *what; long double indoor; int activity; int roomType; Fixed4 people; } cases[] = {
        {"seated rest at 22", 22, 0, 0, F4("182.3088")},
        {"22.5 reads the 22 lines", 22.5L, 0, 0, F4("182.3088")},
        {"23.5 reads the 24 lines", 23.5L, 0, 0, F4("183.6597")},
        {"dancing reads the last field", 22, 7, 0, F4("680.6864")},
        {"no activity", 22, -1, 0, 0},
        {"no room type", 22, 0, -1, 0},
        {"9 has no line", 9, 0, 0, 0},
        {"14 has no line", 14, 0, 0, 0},
        {"36 has no line", 36, 0, 0, 0},
    };
    for (const auto &c : cases) {
        CalcInputs in = DefaultCalcInputs();
        in.SetTemperatures(30, c.indoor);
        in.ActivityIndex = c.activity;
        in.RoomTypeIndex = c.roomType;
        // A fresh state per case, so a gain of 0 cannot be confused with one left by the case
        // before.
        RoomState state;
        ComputeInternalGains(tables, state, in);
        EXPECT_EQ(state.PeopleGain, c.people) << c.what;
    }

    CalcInputs in = DefaultCalcInputs();
    in.AirFlow = 100;
    in.MoistureLoad = 150;
    RoomState state;
    ComputeInternalGains(tables, state, in);
    EXPECT_EQ(state.LightingGain, F4("1200"));
    EXPECT_EQ(state.DeviceGain, F4("600"));
    EXPECT_EQ(state.MoistureGain, F4("150"));
    EXPECT_EQ(state.VentilationGain, F4("264"));
    // Outside is now 2 degrees cooler than inside, so the 264 of 8 degrees becomes -66 at the same
    // flow of 100. The second call works on the same state and replaces the gain instead of adding
    // to it.
    in.SetTemperatures(20, 22);
    ComputeInternalGains(tables, state, in);
    EXPECT_EQ(state.VentilationGain, F4("-66"));
}

TEST_F(Calculation, VapourComesFromTheLastLineAfterTheFirst)
{
    // The replacement repeats the line it finds, so the edit adds a second vapour line instead of
    // changing the first. Reading 500 from it in place of 49 raises the gain from 182.3088 to
    // 696.8978.
    EditTable(TableId::S_C_P, "22;49;64;85;120;149;208;267;368\r\n", "22;49;64;85;120;149;208;267;368\r\n22;500;1;1;1;1;1;1;1\r\n");
    TableSet tables(Folder());
    CalcInputs in = DefaultCalcInputs();
    in.ActivityIndex = 0;
    RoomState state;
    ComputeInternalGains(tables, state, in);
    EXPECT_EQ(state.PeopleGain, 6968978);
}

TEST_F(Calculation, WholeRunOfTheDefaultRoom)
{
    TableSet tables(Folder());
    RoomRunResult r = RunRoom(RoomDescription{}, tables);
    EXPECT_EQ(r.TotalGain, 3362);
    EXPECT_EQ(r.Details.Peak.PeakHour, 5);
    // The total is the sum of terms already rounded: 244 + 203 + 325 + 153 + 637 + 600 + 1200 =
    // 3362. Summing first and rounding afterwards could differ.
    const std::array<std::int64_t, TermCount> terms{244, 203, 325, 153, 637, 0, 0, 600, 1200, 0, 0};
    EXPECT_EQ(r.Details.Terms, terms);
    EXPECT_EQ(r.State.Walls[0].SurfaceGain, F4("244.0071"));
    EXPECT_EQ(r.State.Walls[1].SurfaceGain, F4("202.8413"));
    EXPECT_EQ(r.State.Walls[2].SurfaceGain, F4("324.546"));
    EXPECT_EQ(r.State.Walls[3].SurfaceGain, F4("152.5044"));
    EXPECT_EQ(r.State.Roof.SurfaceGain, F4("636.6447"));

    RoomDescription seated;
    seated.Main.ActivityIndex = 0;
    r = RunRoom(seated, tables);
    // The people term adds 182.3088 rounded to 182, and 3362 + 182 = 3544.
    EXPECT_EQ(r.TotalGain, 3544);
    EXPECT_EQ(r.State.PeopleGain, F4("182.3088"));
    EXPECT_EQ(r.Details.Terms[TermPeople], 182);
}

TEST_F(Calculation, TownTemperaturesReplaceTypedOnesOnlyWhenFound)
{
    TableSet tables(Folder());
    RoomDescription room;
    // Typed values that differ from the town's, so a result of 30 and -16 can only come from the
    // lookup.
    room.Main.SummerTemp = 35;
    room.Main.WinterTemp = 0;
    RoomRunResult r = RunRoom(room, tables);
    EXPECT_EQ(r.SummerTemp, 30);
    EXPECT_EQ(r.WinterTemp, -16);
    EXPECT_EQ(r.TotalGain, 3362);

    // The list entry for another town has no climate data, so the typed temperatures stand and the
    // warmer 35 raises the total.
    room.Main.TownName = QStringLiteral("* INNA MIEJSCOWOŚĆ *");
    room.Main.TownIndex = 0;
    r = RunRoom(room, tables);
    EXPECT_EQ(r.SummerTemp, 35);
    EXPECT_EQ(r.WinterTemp, 0);
    EXPECT_GT(r.TotalGain, 3362);
}

TEST_F(Calculation, EachTermIsRoundedOnItsOwn)
{
    RoomState state;
    // WindowGain belongs to a single window, so the term multiplies it by the count before
    // rounding: 3 x 10.1667 = 30.5001 gives 31.
    state.Walls[0].WindowCount = 3;
    state.Walls[0].WindowGain = F4("10.1667");
    // Exact halves go to the even whole number: 12.5 becomes 12, 13.5 becomes 14 and 0.5 becomes
    // 0.
    state.Walls[1].SurfaceGain = F4("12.5");
    state.Walls[2].SurfaceGain = F4("13.5");
    state.Walls[3].SurfaceGain = F4("0.5");
    state.Roof.SurfaceGain = F4("0.5");
    state.Floor.WindowCount = 5;            // a floor has no window term
    state.Floor.WindowGain = F4("100");
    const auto t = TotalTerms(state);
    EXPECT_EQ(t[TermWall1], 31);  // 30.5001 rounded once, not 3 x 10
    EXPECT_EQ(t[TermWall2], 12);
    EXPECT_EQ(t[TermWall3], 14);
    EXPECT_EQ(t[TermWall4] + t[TermRoof], 0);
    EXPECT_EQ(t[TermFloor], 0);
}

TEST_F(Calculation, NegativeTotal)
{
    TableSet tables(Folder());
    RoomDescription room;
    // A town with climate data would replace the typed 20 by its own summer value, and the outside
    // would no longer be cooler than the inside.
    room.Main.TownName = QStringLiteral("* INNA MIEJSCOWOŚĆ *");
    room.Main.TownIndex = 0;
    room.Main.SummerTemp = 20;
    room.Main.IndoorTemp = 30;
    // Lighting and devices would add 1800 to the total, so both are removed to let the negative
    // heat flow through the surfaces decide the sign.
    room.Main.LightingPower = 0;
    room.Main.DevicePower = 0;
    room.Envelope.WallChoice = {2, 2, 2, 2};
    room.Envelope.CeilingChoice = 2;
    EXPECT_EQ(RunRoom(room, tables).TotalGain, -650);
}

TEST_F(Calculation, AWallTurnedInsideKeepsItsOldWindowGainOutOfTheTotal)
{
    TableSet tables(Folder());
    RoomDescription room;
    room.Envelope.WallChoice[0] = 1;
    room.Envelope.WallWindows[0].WinCount = 2;
    // A window without a frame selected has no gain, so one must be chosen for the first run to
    // leave something behind.
    room.Envelope.WallWindows[0].FrameChoice = 0;
    RoomRunResult first = RunRoom(room, tables);
    // Without a positive gain from the first run, the checks below would prove nothing.
    ASSERT_GT(first.State.Walls[0].WindowGain, 0);

    // Works on a copy, so the gain of the first run stays available for comparison.
    RoomState state = first.State;
    RoomDataInputs changed = room.Envelope;
    changed.WallChoice[0] = 2;
    UpdateRoomRecords(state, changed);
    CalcInputs in = DefaultCalcInputs();
    RunDetails details;
    CalculateHeatGains(state, in, tables, &details);
    EXPECT_EQ(state.Walls[0].WindowGain, first.State.Walls[0].WindowGain);
    // The count is what keeps the old gain out: the refresh sets it to 0 and the wall's term
    // multiplies by it, while the stale WindowGain itself is left alone.
    EXPECT_EQ(state.Walls[0].WindowCount, 0);
    EXPECT_EQ(details.Terms[TermWall1], 160);  // (30 - 22) x 20 m2 through the whole wall
}

TEST_F(Calculation, EditedTableIsUsedByTheNextRun)
{
    // The temporary table set lives only for this statement, so nothing it has read can reach the
    // second run.
    EXPECT_EQ(RunRoom(RoomDescription{}, *std::make_unique<TableSet>(Folder())).TotalGain, 3362);
    EditTable(TableId::S_C_P, "22;79;", "22;179;");
    RoomDescription room;
    room.Main.ActivityIndex = 0;
    TableSet fresh(Folder());
    // The same seated person gives 3544 on the unedited table, so 79 raised to 179 must exceed
    // that.
    EXPECT_GT(RunRoom(room, fresh).TotalGain, 3544);
}

TEST_F(Calculation, MalformedNumberStopsTheRunKeepingEarlierGains)
{
    EditTable(TableId::S_C_P, "22;79;", "22;7,9x;");
    TableSet tables(Folder());
    RoomState state;
    UpdateRoomRecords(state, RoomDataInputs{});
    // Marker values that no calculation here would produce. They show which gains were written
    // before the error and which were not reached.
    state.LightingGain = 777;
    state.Walls[0].SurfaceGain = 555;
    CalcInputs in = DefaultCalcInputs();
    in.ActivityIndex = 0;
    try {
        CalculateHeatGains(state, in, tables);
        // Reached only when nothing is thrown; without it the test would pass silently on a run
        // that accepts the bad number.
        ADD_FAILURE() << "no error";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("'7,9x' is not a valid floating point value"));
    }
    EXPECT_EQ(state.Walls[0].SurfaceGain, F4("244.0071"));  // surfaces were done
    EXPECT_EQ(state.LightingGain, 777);                      // internal gains were not
}

TEST_F(Calculation, MissingTableStopsTheRunAtItsFirstUse)
{
    QFile::remove(PathOf(TableId::W_A));
    // Built outside the try block, so a missing file must go unnoticed here and raise its error
    // only when the table is read.
    TableSet tables(Folder());
    RoomState state;
    UpdateRoomRecords(state, RoomDataInputs{});
    state.Walls[1].SurfaceGain = 555;
    try {
        CalculateHeatGains(state, DefaultCalcInputs(), tables);
        ADD_FAILURE() << "no error";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(PathOf(TableId::W_A)));
    }
    // Wall 1 is reset before its table is opened, while wall 2 keeps its marker, which shows that
    // the walls are worked through in order.
    EXPECT_EQ(state.Walls[0].SurfaceGain, 0);   // its turn began
    EXPECT_EQ(state.Walls[1].SurfaceGain, 555); // its turn never came
}

TEST_F(Calculation, MissingLineOfAPositionalTableIsAnError)
{
    // A table with only its first line. Glazing index 0 would still find it, while index 1 asks
    // for a second line that is not there.
    WriteTable(TableId::W_P_O, "Oszklone pojedynczo;5,1;5,6");
    TableSet tables(Folder());
    TSciana roof = Surface("dach", skExposed, 80000, 50000);
    roof.Window = Window();
    roof.Window.GlazingIndex = 1;
    EXPECT_THROW(ComputeWindowGain(tables, roof, DefaultCalcInputs(), "4", 5), EngineError);
}

} // namespace
