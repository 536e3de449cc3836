// Surface and window records of one room, the room state that owns them, and the orientation ring.
#pragma once

#include "model/Fixed4.h"

#include <QString>
#include <array>
#include <cstdint>

// What lies behind a surface (the value of TSciana::Kind).
enum SurfaceKind : std::int32_t {
    skConditioned = -1,          // conditioned room or the ground: no gain
    skExposed = 0,               // outside wall (with or without windows) or flat roof
    skUnconditioned = 1,         // inside wall to an unconditioned room
    skFloorUnconditioned = 2,    // floor above an unconditioned room
    skCeilingUnconditioned = 3,  // ceiling below an unconditioned room
};

// The window record: one description shared by all windows of a surface.
class TOkno
{
public:
    Fixed4 Height = 0;
    Fixed4 Width = 0;
    std::int32_t MassIndex = 0;
    std::int32_t ShadingIndex = 0;
    std::int32_t GlazingIndex = 0;
    std::int32_t FrameIndex = 0;
    std::int32_t GlassIndex = 0;
};

// The surface record: a wall, the roof or the floor.
class TSciana
{
public:
    std::int32_t WindowCount = 0;
    QString Orientation;
    TOkno Window;
    Fixed4 WindowGain = 0;   // one window, written by the calculation
    Fixed4 SurfaceGain = 0;  // opaque part, written by the calculation
    Fixed4 Height = 0;
    Fixed4 Width = 0;
    std::int32_t Kind = 0;
    std::int32_t ThicknessIndex = 0;
};

// Everything the main window keeps about the room between calculations.
class RoomState
{
public:
    bool RoomDataEntered = false;
    std::int32_t OrientationIndex = 0;
    std::array<TSciana, 4> Walls;  // wall 1..4 as the room data dialog lists them
    TSciana Roof;
    TSciana Floor;
    Fixed4 PeopleGain = 0;
    Fixed4 PeopleSensibleGain = 0;  // the people's heat alone, before their vapour is added
    Fixed4 LightingGain = 0;
    Fixed4 DeviceGain = 0;
    Fixed4 MoistureGain = 0;
    Fixed4 VentilationGain = 0;
};

// The six surfaces in the order of the calculation and of the total: walls 1..4, roof, floor.
constexpr int SurfaceCount = 6;
const TSciana &SurfaceAt(const RoomState &state, int index);
TSciana &SurfaceAt(RoomState &state, int index);

// The eight compass names, 45 degrees clockwise apart, starting at north-east.
extern const std::array<const char *, 8> OrientationNames;

// Ring positions of walls 1..4 for a given position of wall 1: each wall faces
// 90 degrees clockwise of the one before it. Throws EngineError outside 0..7.
std::array<int, 4> WallRingPositions(int orientationIndex);

// The orientation names of walls 1..4.
std::array<QString, 4> WallOrientationNames(int orientationIndex);

// A room turned as a whole, seen from above: every wall faces that many ring steps
// further clockwise ("w prawo").
enum class RoomTurn { Right90 = 2, Half = 4, Left90 = 6 };
// The ring position of wall 1 after the turn. Throws EngineError outside 0..7.
int TurnedOrientation(int orientationIndex, RoomTurn turn);
