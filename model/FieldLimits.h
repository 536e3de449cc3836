// The numeric fields of the two windows: decimals shown, limits and start values.
#pragma once

// One definition for the windows, which keep the user within these limits, and for
// ternovia-calc, which checks room files against them.
struct FieldLimits
{
    int Decimals;
    double Min;
    double Max;
    double Start;
};

namespace Fields {

constexpr FieldLimits RoomLength{2, 0, 100, 8};
constexpr FieldLimits RoomWidth{2, 0, 100, 5};
constexpr FieldLimits RoomHeight{2, 0, 50, 2.5};
constexpr FieldLimits FloorArea{2, 0, 999999, 0};   // display only
constexpr FieldLimits Volume{2, 0, 999999, 0};      // display only
constexpr FieldLimits SummerTemp{0, 20, 40, 30};
constexpr FieldLimits WinterTemp{0, -30, 100, -16};
constexpr FieldLimits IndoorTemp{0, 18, 30, 22};
constexpr FieldLimits AirFlow{0, 0, 999999, 0};
constexpr FieldLimits LightingPower{0, 0, 99999, 2000};
constexpr FieldLimits DevicePower{0, 0, 99999, 1000};
constexpr FieldLimits Simultaneity{0, 0, 100, 60};
constexpr FieldLimits MoistureLoad{0, 0, 99999, 0};
constexpr FieldLimits PeopleCount{0, 0, 1000, 2};
// Room data dialog: the window sizes' maximum is lowered to the wall's at every showing.
constexpr FieldLimits WindowCount{0, 0, 10000, 0};
constexpr FieldLimits WindowSize{2, 0, 10000, 1.5};
// A room of a project: how many identical rooms it stands for.
constexpr FieldLimits Multiplier{0, 1, 1000, 1};
// A project: the supply air's temperature difference [K], for the airflows.
constexpr FieldLimits SupplyDeltaT{1, 1, 20, 8};

} // namespace Fields
