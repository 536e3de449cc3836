// RoomRun: one press of "Oblicz" on plain values, without any window.
#pragma once

#include "calc/HeatGains.h"
#include "model/Records.h"
#include "model/RoomDataInputs.h"

#include <QString>

// The main window's values as its fields hand them over. Defaults are the start
// values of the window (the room's dimensions live in RoomDataInputs).
struct MainWindowValues
{
    QString TownName = QStringLiteral("Kwidzyn");
    int TownIndex = -1;
    long double SummerTemp = 30;
    long double WinterTemp = -16;
    long double IndoorTemp = 22;
    int SurroundingsIndex = 1;
    long double AirFlow = 0;
    long double LightingPower = 2000;
    long double LightingSimultaneity = 60;
    long double DevicePower = 1000;
    long double DeviceSimultaneity = 60;
    long double MoistureLoad = 0;
    long double PeopleCount = 2;
    int ActivityIndex = -1;
    int RoomTypeIndex = 0;
};

struct RoomDescription
{
    MainWindowValues Main;
    RoomDataInputs Envelope;
    int OrientationIndex = 0;
};

struct RoomRunResult
{
    std::int64_t TotalGain = 0;
    RunDetails Details;
    long double SummerTemp = 0;  // the temperatures after the town's lookup
    long double WinterTemp = 0;
    RoomState State;             // fresh records with every gain of the run
};

// Limits of the two design temperature fields, which the lookup writes through.
constexpr long double SummerTempMin = 20, SummerTempMax = 40;
constexpr long double WinterTempMin = -30, WinterTempMax = 100;

// Does what the desktop program does for "Oblicz" on fresh records: the town's
// design temperatures replace the typed ones where the lookup gives a value, the
// records are filled, and the calculation runs.
RoomRunResult RunRoom(const RoomDescription &room, TableSet &tables);
