// RoomRun: one press of "Oblicz" on plain values, without any window.
#pragma once

#include "calc/HeatGains.h"
#include "model/DesignClimate.h"
#include "model/FieldLimits.h"
#include "model/Records.h"
#include "model/RoomDataInputs.h"

#include <QString>

// The main window's values as its fields hand them over. Defaults are the start
// values of the window (the room's dimensions live in RoomDataInputs).
struct MainWindowValues
{
    QString TownName = QStringLiteral("Kwidzyn");
    int TownIndex = -1;
    long double SummerTemp = Fields::SummerTemp.Start;
    long double WinterTemp = Fields::WinterTemp.Start;
    long double IndoorTemp = Fields::IndoorTemp.Start;
    int SurroundingsIndex = 1;
    long double AirFlow = Fields::AirFlow.Start;
    long double LightingPower = Fields::LightingPower.Start;
    long double LightingSimultaneity = Fields::Simultaneity.Start;
    long double DevicePower = Fields::DevicePower.Start;
    long double DeviceSimultaneity = Fields::Simultaneity.Start;
    long double MoistureLoad = Fields::MoistureLoad.Start;
    long double PeopleCount = Fields::PeopleCount.Start;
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
    ClimateLookupResult Climate; // what the lookup found: a temperature it gives replaced the typed one
    RoomState State;             // fresh records with every gain of the run
    CalcInputs Inputs;           // what the calculation took
};

// How much of the day a run computes: the peak hour alone, or also the load at every
// hour (RunDetails::Hourly).
enum class RunHours { Peak, Every };


// Does what the desktop program does for "Oblicz" on fresh records: the town's
// design temperatures replace the typed ones where the lookup gives a value, the
// records are filled, and the calculation runs.
RoomRunResult RunRoom(const RoomDescription &room, const ParsedTables &tables, RunHours hours = RunHours::Peak);
RoomRunResult RunRoom(const RoomDescription &room, TableSet &tables, RunHours hours = RunHours::Peak);
