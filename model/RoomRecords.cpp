// The orientation ring and the filling of the six surface records from RoomDataInputs.
#include "model/RoomRecords.h"

#include "data/EngineError.h"

#include <cmath>

// Turns the plain dialog inputs into the wall, roof and floor records of a RoomState, and works
// out the compass name of each wall. An orientation index is a place on this ring of eight names,
// 45 degrees apart, and the four walls take every second place starting from it. UpdateRoomRecords
// looks up the names first, then overwrites walls, roof and floor in place, so a field it skips
// keeps its value from the call before. The last two functions stand apart from the state: lengths
// go through ToHundredths before WindowsExceedWall compares areas.
const std::array<const char *, 8> OrientationNames{
    "Pn-Wsch", "Wsch", "Pd-Wsch", "Pd", "Pd-Zach", "Zach", "Pn-Zach", "Pn"};

// Indices 0 to 3 are the walls, 4 the roof, and anything above 4 gives the floor. The index must
// not be negative, as it would then go straight into Walls.
const TSciana &SurfaceAt(const RoomState &state, int index)
{
    return index < 4 ? state.Walls[index] : index == 4 ? state.Roof : state.Floor;
}

// Keeps the same numbering as the const overload, so the two must change together.
TSciana &SurfaceAt(RoomState &state, int index)
{
    return index < 4 ? state.Walls[index] : index == 4 ? state.Roof : state.Floor;
}

std::array<int, 4> WallRingPositions(int orientationIndex)
{
    if (orientationIndex < 0 || orientationIndex > 7)
        throw EngineError(QStringLiteral("Orientation index %1 is outside 0..7").arg(orientationIndex));
    std::array<int, 4> p{};
    p[0] = orientationIndex;
    // A step past 7 wraps round: a start of 7 gives 7, 1, 3, 5, that is Pn, Wsch, Pd, Zach.
    for (int n = 1; n < 4; ++n)
        p[n] = p[n - 1] + 2 > 7 ? p[n - 1] - 6 : p[n - 1] + 2;
    return p;
}

std::array<QString, 4> WallOrientationNames(int orientationIndex)
{
    const auto p = WallRingPositions(orientationIndex);
    std::array<QString, 4> names;
    for (int n = 0; n < 4; ++n)
        names[n] = QString::fromLatin1(OrientationNames[p[n]]);
    return names;
}

int TurnedOrientation(int orientationIndex, RoomTurn turn)
{
    if (orientationIndex < 0 || orientationIndex > 7)
        throw EngineError(QStringLiteral("Orientation index %1 is outside 0..7").arg(orientationIndex));
    return (orientationIndex + int(turn)) % 8;
}

// The cast alone would cut 2.9 down to 2, so the count is rounded first.
static std::int32_t RoundCount(long double count)
{
    return static_cast<std::int32_t>(RoundHalfEven(count));
}

void UpdateRoomRecords(RoomState &state, const RoomDataInputs &in)
{
    // Done before any record is written, so a bad orientation index throws with the state
    // unchanged.
    const auto names = WallOrientationNames(state.OrientationIndex);
    const Fixed4 length = ToFixed4(in.RoomLength);
    const Fixed4 width = ToFixed4(in.RoomWidth);
    const Fixed4 height = ToFixed4(in.RoomHeight);

    for (int n = 0; n < 4; ++n) {
        TSciana &wall = state.Walls[n];
        const WindowPanelInputs &panel = in.WallWindows[n];
        const std::int32_t choice = in.WallChoice[n];
        wall.Orientation = names[n];
        wall.WindowCount = RoundCount(panel.WinCount);
        wall.Height = height;
        wall.Width = (n % 2 == 0) ? length : width;  // walls 1 and 3 run along the length
        // Only choice 1 keeps the windows; the panel's count may still hold a number under another
        // choice.
        if (choice != 1)
            wall.WindowCount = 0;
        if (choice == 0 || choice == 1)
            wall.Kind = skExposed;
        else if (choice == 2)
            wall.Kind = skUnconditioned;
        else if (choice == 3)
            wall.Kind = skConditioned;
        wall.ThicknessIndex = in.WallThickness[n];
        // The window is copied whatever the choice, even from a hidden panel.
        wall.Window.Height = ToFixed4(panel.WinHeight);
        wall.Window.Width = ToFixed4(panel.WinWidth);
        wall.Window.MassIndex = panel.MassChoice;
        // A list without a selection puts -1 into the record, so readers of this index and
        // FrameIndex must allow for it.
        wall.Window.ShadingIndex = panel.ShadingChoice;
        wall.Window.GlazingIndex = panel.GlazingChoice;
        wall.Window.FrameIndex = panel.FrameChoice;
        wall.Window.GlassIndex = panel.GlassChoice;
        if (wall.Kind == skConditioned)
            wall.WindowCount = 0;
    }

    TSciana &roof = state.Roof;
    const WindowPanelInputs &roofPanel = in.RoofWindow;
    roof.Orientation = QStringLiteral("dach");
    roof.WindowCount = RoundCount(roofPanel.WinCount);
    // For the roof and the floor, Height and Width hold the two sides of the plan, not the room's
    // height.
    roof.Height = length;
    roof.Width = width;
    if (in.CeilingChoice == 0 || in.CeilingChoice == 1)
        roof.Kind = skExposed;
    else if (in.CeilingChoice == 2)
        roof.Kind = skConditioned;
    else if (in.CeilingChoice == 3)
        roof.Kind = skCeilingUnconditioned;
    // Any other choice (no selection) leaves Kind as it was.
    if (in.CeilingChoice != 1)
        roof.WindowCount = 0;
    roof.ThicknessIndex = in.CeilingFloorThickness;
    roof.Window.Height = ToFixed4(roofPanel.WinHeight);
    roof.Window.Width = ToFixed4(roofPanel.WinWidth);
    // The panel's MassChoice starts at 1 even for the roof, where it has no meaning, so it is not
    // copied.
    roof.Window.MassIndex = 0;
    roof.Window.ShadingIndex = roofPanel.ShadingChoice;
    roof.Window.GlazingIndex = roofPanel.GlazingChoice;
    roof.Window.FrameIndex = roofPanel.FrameChoice;
    roof.Window.GlassIndex = roofPanel.GlassChoice;
    if (roof.Kind == skConditioned || roof.Kind == skCeilingUnconditioned)
        roof.WindowCount = 0;

    TSciana &floor = state.Floor;
    floor.Orientation = QStringLiteral("podloga");
    floor.WindowCount = 0;
    // A choice of -1 fails both tests and leaves the previous Kind.
    if (in.FloorChoice >= 0 && in.FloorChoice <= 2)
        floor.Kind = skConditioned;
    else if (in.FloorChoice == 3)
        floor.Kind = skFloorUnconditioned;
    floor.Height = length;
    floor.Width = width;
    floor.ThicknessIndex = in.CeilingFloorThickness;
    // The floor's window is never written.
}

long double ToHundredths(long double metres)
{
    return std::nearbyint(metres * 100.0L);
}

// Both sides are in the same squared hundredths: 5 × 160 × 250 and 800 × 250 are both 200000, and
// the strict comparison lets the equal area pass.
bool WindowsExceedWall(long double count, long double width100, long double height100,
                       long double wallA100, long double wallB100)
{
    return count * width100 * height100 > wallA100 * wallB100;
}
