// Tests of the orientation ring and the filling of the surface records.
#include "data/EngineError.h"
#include "model/RoomRecords.h"

#include <cmath>
#include <gtest/gtest.h>

// The eight directions form a ring in the order Pn-Wsch, Wsch, Pd-Wsch, Pd, Pd-Zach, Zach,
// Pn-Zach, Pn, indexed 0 to 7. The index is where wall 1 faces, and each next wall lies two places
// further on, wrapping at eight. For index 7 the walls take places 7, 1, 3 and 5: Pn, Wsch, Pd,
// Zach.
TEST(OrientationRing, NamesTheFourWalls)
{
    const struct { int index; const char *names[4]; } cases[] = {
        {0, {"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach"}},
        {1, {"Wsch", "Pd", "Zach", "Pn"}},
        {3, {"Pd", "Zach", "Pn", "Wsch"}},
        {6, {"Pn-Zach", "Pn-Wsch", "Pd-Wsch", "Pd-Zach"}},
        {7, {"Pn", "Wsch", "Pd", "Zach"}},
    };
    for (const auto &c : cases) {
        const auto names = WallOrientationNames(c.index);
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(names[n], QLatin1String(c.names[n])) << "index " << c.index << " wall " << n + 1;
    }
    // Only the walls wrap round the ring, not the argument: an index outside 0 to 7 throws instead
    // of being reduced modulo eight.
    EXPECT_THROW(WallOrientationNames(8), EngineError);
    EXPECT_THROW(WallOrientationNames(-1), EngineError);
}

// Pins what one refresh makes of untouched inputs, so a changed default in RoomDataInputs shows
// here as well as a changed rule in UpdateRoomRecords.
TEST(UpdateRoomRecords, FirstRefreshWithTheDefaults)
{
    RoomState state;
    UpdateRoomRecords(state, RoomDataInputs{});
    const char *names[] = {"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach"};
    for (int n = 0; n < 4; ++n) {
        const TSciana &w = state.Walls[n];
        EXPECT_EQ(w.Orientation, QLatin1String(names[n]));
        EXPECT_EQ(w.Kind, skExposed);
        EXPECT_EQ(w.WindowCount, 0);
        EXPECT_EQ(w.ThicknessIndex, 0);
        // Lengths are held as integers in ten-thousandths of the input's unit: 25000 is a height
        // of 2.5, just as an input of 1.25 becomes 12500 in a later test.
        EXPECT_EQ(w.Height, 25000);
        // Opposite walls share a width: walls 1 and 3 are 8 wide, walls 2 and 4 are 5. The roof
        // below takes the same two figures as its Height and Width.
        EXPECT_EQ(w.Width, n % 2 == 0 ? 80000 : 50000);
        EXPECT_EQ(w.Window.Height, 15000);
        EXPECT_EQ(w.Window.Width, 15000);
        EXPECT_EQ(w.Window.MassIndex, 1);
        EXPECT_EQ(w.Window.ShadingIndex, -1);
        EXPECT_EQ(w.Window.FrameIndex, -1);
    }
    EXPECT_EQ(state.Roof.Orientation, QStringLiteral("dach"));
    EXPECT_EQ(state.Roof.Kind, skExposed);
    EXPECT_EQ(state.Roof.WindowCount, 0);
    EXPECT_EQ(state.Roof.Height, 80000);
    EXPECT_EQ(state.Roof.Width, 50000);
    // The roof's window starts with mass index 0, while the walls' windows start with 1, so the
    // two defaults cannot be merged.
    EXPECT_EQ(state.Roof.Window.MassIndex, 0);
    EXPECT_EQ(state.Floor.Orientation, QStringLiteral("podloga"));
    EXPECT_EQ(state.Floor.Kind, skConditioned);
    EXPECT_EQ(state.Floor.Window.Height, 0);  // the floor's window is never written
}

// The choice fixes the wall's kind and also gates the window count, which passes through for
// choice 1 alone and is otherwise forced to 0.
TEST(UpdateRoomRecords, WallChoicesDecideKindAndWindows)
{
    const struct { int choice; int kind; int count; } cases[] = {
        {0, skExposed, 0},        // "Ściana zewn.": the panel's 3 windows do not count
        {1, skExposed, 3},        // "Ściana zewn. z oknem"
        {2, skUnconditioned, 0},  // "Ściana wewn."
        {3, skConditioned, 0},    // "Ściana wewn. klimatyzow."
    };
    for (const auto &c : cases) {
        RoomDataInputs in;
        in.WallChoice[2] = c.choice;
        in.WallWindows[2].WinCount = 3;
        in.WallWindows[2].WinWidth = 1.25L;
        in.WallWindows[2].ShadingChoice = 4;
        // A new state for each case, because a kind left by an earlier refresh could otherwise
        // hide a choice that sets nothing.
        RoomState state;
        UpdateRoomRecords(state, in);
        EXPECT_EQ(state.Walls[2].Kind, c.kind) << c.choice;
        EXPECT_EQ(state.Walls[2].WindowCount, c.count) << c.choice;
        // The window is copied whatever the choice.
        EXPECT_EQ(state.Walls[2].Window.Width, 12500) << c.choice;
        EXPECT_EQ(state.Walls[2].Window.ShadingIndex, 4) << c.choice;
    }
}

// Both halves are needed to pin the rule: 2.5 giving 2 rules out rounding half up, and 3.5 giving
// 4 rules out cutting the fraction off. Choice 1 is set on both walls because any other choice
// would make the count 0.
TEST(UpdateRoomRecords, WindowCountRoundsHalfToEven)
{
    RoomDataInputs in;
    in.WallChoice[0] = 1;
    in.WallWindows[0].WinCount = 2.5L;
    in.WallChoice[1] = 1;
    in.WallWindows[1].WinCount = 3.5L;
    RoomState state;
    UpdateRoomRecords(state, in);
    EXPECT_EQ(state.Walls[0].WindowCount, 2);
    EXPECT_EQ(state.Walls[1].WindowCount, 4);
}

// Ceiling and floor map their choices differently: ceiling choices 0 and 1 are exposed and 2 is
// conditioned, while floor choices 0, 1 and 2 are all conditioned. For both, choice 3 gives an
// unconditioned kind of their own, distinct from the walls' skUnconditioned.
TEST(UpdateRoomRecords, CeilingAndFloorChoices)
{
    const struct { int ceiling; int roofKind; int roofCount; int floor; int floorKind; } cases[] = {
        {0, skExposed, 0, 0, skConditioned},
        {1, skExposed, 2, 1, skConditioned},
        {2, skConditioned, 0, 2, skConditioned},
        {3, skCeilingUnconditioned, 0, 3, skFloorUnconditioned},
    };
    for (const auto &c : cases) {
        RoomDataInputs in;
        in.CeilingChoice = c.ceiling;
        in.FloorChoice = c.floor;
        // Two roof windows are entered in every case, yet they reach the record only for ceiling
        // choice 1, and the floor's count stays 0 throughout.
        in.RoofWindow.WinCount = 2;
        // One thickness input serves both surfaces, so the roof and the floor must both end up
        // with index 2.
        in.CeilingFloorThickness = 2;
        RoomState state;
        UpdateRoomRecords(state, in);
        EXPECT_EQ(state.Roof.Kind, c.roofKind) << c.ceiling;
        EXPECT_EQ(state.Roof.WindowCount, c.roofCount) << c.ceiling;
        EXPECT_EQ(state.Floor.Kind, c.floorKind) << c.floor;
        EXPECT_EQ(state.Floor.WindowCount, 0);
        EXPECT_EQ(state.Roof.ThicknessIndex, 2);
        EXPECT_EQ(state.Floor.ThicknessIndex, 2);
    }
}

TEST(UpdateRoomRecords, NoSelectionKeepsTheEarlierKind)
{
    RoomDataInputs in;
    // These first choices give kinds that differ from those of choice 0, so a second refresh that
    // fell back to choice 0 would be noticed.
    in.CeilingChoice = 3;
    in.FloorChoice = 3;
    in.WallChoice[0] = 2;
    RoomState state;
    UpdateRoomRecords(state, in);
    in.CeilingChoice = -1;
    in.FloorChoice = -1;
    // A choice past the last one, 3, is treated like the -1 above: the kind stays as it was.
    in.WallChoice[0] = 7;
    in.RoomHeight = 3;
    // The same state is passed again on purpose, since the kinds to be kept live in it and not in
    // the inputs.
    UpdateRoomRecords(state, in);
    EXPECT_EQ(state.Roof.Kind, skCeilingUnconditioned);
    EXPECT_EQ(state.Floor.Kind, skFloorUnconditioned);
    EXPECT_EQ(state.Walls[0].Kind, skUnconditioned);
    EXPECT_EQ(state.Walls[0].Height, 30000);  // the dimensions are refreshed all the same
}

// The records hold inputs and computed gains side by side, and a refresh may write only the
// former. The three values differ, so a gain moved to another field would show too.
TEST(UpdateRoomRecords, GainsAreNotTouched)
{
    RoomState state;
    state.Walls[1].WindowGain = 123;
    state.Walls[1].SurfaceGain = 456;
    state.Floor.SurfaceGain = 789;
    UpdateRoomRecords(state, RoomDataInputs{});
    EXPECT_EQ(state.Walls[1].WindowGain, 123);
    EXPECT_EQ(state.Walls[1].SurfaceGain, 456);
    EXPECT_EQ(state.Floor.SurfaceGain, 789);
}

TEST(WindowAreaRule, EqualAreaPassesExactly)
{
    const struct { long double count, width, height, wallA, wallB; bool exceeds; } cases[] = {
        {8, 1.5L, 1.5L, 8, 2.5L, false},     // 18 of 20 m2
        {9, 1.5L, 1.5L, 8, 2.5L, true},      // 20.25 of 20 m2
        {5, 1.6L, 2.5L, 8, 2.5L, false},     // exactly 20 m2, above it in binary fractions
        {5, 2.12L, 0.8L, 8, 1.06L, false},   // exactly 8.48 m2
        {10, 2, 2, 8, 5, false},             // the roof, exactly 40 m2
        {1, 1e20L, 1e20L, 8, 2.5L, true},    // absurd sizes still compare, without overflow
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WindowsExceedWall(std::nearbyint(c.count), ToHundredths(c.width), ToHundredths(c.height),
                                    ToHundredths(c.wallA), ToHundredths(c.wallB)),
                  c.exceeds)
            << static_cast<double>(c.count) << " x " << static_cast<double>(c.width) << " x " << static_cast<double>(c.height);
    }
}

// A room turned as a whole: wall 1 of the copy faces the direction given, for every start
// direction and each of the three turns; a right turn leaves wall 1 where wall 2 faced.
TEST(OrientationRing, TurnedRoomFacesTheTurnedWay)
{
    // Rows stand in ring order, so the row number is the orientation index. The right, half and
    // left columns lie two, four and six places further on, modulo eight: from index 6, Pn-Zach, a
    // right turn reaches place 0, Pn-Wsch.
    const struct { const char *from, *right, *half, *left; } cases[] = {
        {"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach"}, {"Wsch", "Pd", "Zach", "Pn"},
        {"Pd-Wsch", "Pd-Zach", "Pn-Zach", "Pn-Wsch"}, {"Pd", "Zach", "Pn", "Wsch"},
        {"Pd-Zach", "Pn-Zach", "Pn-Wsch", "Pd-Wsch"}, {"Zach", "Pn", "Wsch", "Pd"},
        {"Pn-Zach", "Pn-Wsch", "Pd-Wsch", "Pd-Zach"}, {"Pn", "Wsch", "Pd", "Zach"},
    };
    for (int index = 0; index < 8; ++index) {
        const auto &c = cases[index];
        // Checks that the row matches its index before any turn is judged; a misplaced row stops
        // the test here instead of failing as a wrong turn.
        ASSERT_EQ(WallOrientationNames(index)[0], QLatin1String(c.from));
        const std::pair<RoomTurn, const char *> turns[] = {{RoomTurn::Right90, c.right}, {RoomTurn::Half, c.half}, {RoomTurn::Left90, c.left}};
        for (const auto &[turn, expected] : turns) {
            const int turned = TurnedOrientation(index, turn);
            EXPECT_EQ(WallOrientationNames(turned)[0], QLatin1String(expected)) << c.from << " turn " << int(turn);
        }
        EXPECT_EQ(WallOrientationNames(TurnedOrientation(index, RoomTurn::Right90))[0], WallOrientationNames(index)[1]);
        // Turned right and then left, or twice half round, the room faces as it did.
        EXPECT_EQ(TurnedOrientation(TurnedOrientation(index, RoomTurn::Right90), RoomTurn::Left90), index);
        EXPECT_EQ(TurnedOrientation(TurnedOrientation(index, RoomTurn::Half), RoomTurn::Half), index);
    }
    // The start index is held to the same 0 to 7 range as in WallOrientationNames, and is refused
    // even where adding the turn and wrapping would give a valid place.
    EXPECT_THROW(TurnedOrientation(8, RoomTurn::Half), EngineError);
    EXPECT_THROW(TurnedOrientation(-1, RoomTurn::Right90), EngineError);
}
