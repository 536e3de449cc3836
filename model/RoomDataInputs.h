// RoomDataInputs: the plain values from which the six surface records are filled.
#pragma once

#include "model/FieldLimits.h"

#include <array>
#include <cstdint>

// One window panel of the room data dialog (a wall's or the roof's).
struct WindowPanelInputs
{
    long double WinCount = Fields::WindowCount.Start;
    long double WinWidth = Fields::WindowSize.Start;
    long double WinHeight = Fields::WindowSize.Start;
    std::int32_t MassChoice = 1;      // wall panels only
    std::int32_t ShadingChoice = -1;  // list starts with no selection ("Brak" shown)
    std::int32_t GlazingChoice = 0;
    std::int32_t FrameChoice = -1;    // list starts with no selection
    std::int32_t GlassChoice = 0;
};

// Defaults are the start values of the two windows.
struct RoomDataInputs
{
    long double RoomLength = Fields::RoomLength.Start;
    long double RoomWidth = Fields::RoomWidth.Start;
    long double RoomHeight = Fields::RoomHeight.Start;
    std::array<std::int32_t, 4> WallChoice{0, 0, 0, 0};     // 0 "Ściana zewn." .. 3 "Ściana wewn. klimatyzow."
    std::array<std::int32_t, 4> WallThickness{0, 0, 0, 0};  // 0 "150" .. 3 "500"
    std::int32_t CeilingChoice = 0;  // 0 "Płaski dach" .. 3 "Pomieszczenie", -1 none
    std::int32_t FloorChoice = 0;    // 0 "Piwnica" .. 3 "Pomieszczenie", -1 none
    std::int32_t CeilingFloorThickness = 0;
    std::array<WindowPanelInputs, 4> WallWindows{};
    WindowPanelInputs RoofWindow{};
};
