// The heat-gain calculation of one room: peak hour, window, opaque and internal gains, total.
#pragma once

#include "model/Fixed4.h"
#include "model/Records.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class ParsedTables;
class TableSet;

// The main window's values that the calculation takes when "Oblicz" is pressed.
struct CalcInputs
{
    Fixed4 OutdoorTemp = 0;            // summer design temperature
    Fixed4 IndoorTemp = 0;
    long double IndoorTempValue = 0;   // the indoor field's value before conversion (table key)
    std::int32_t SurroundingsIndex = 1;
    QString TownName;
    std::int32_t RoomTypeIndex = 0;
    std::int32_t ActivityIndex = -1;
    long double PeopleCount = 0;
    long double LightingPower = 0;
    long double LightingSimultaneity = 0;
    long double DevicePower = 0;
    long double DeviceSimultaneity = 0;
    long double MoistureLoad = 0;
    long double AirFlow = 0;

    // Sets OutdoorTemp, IndoorTemp and IndoorTempValue from the two fields' values.
    void SetTemperatures(long double outdoor, long double indoor);
};

// Table code of a surface's orientation name ("Pn-Wsch" -> "NE", "dach" -> "DACH";
// "podloga" and any other text -> empty).
QByteArray TableCodeOf(const QString &orientation);

// Decimal text of SurroundingsIndex + 3.
QByteArray SurroundingsKeyOf(std::int32_t surroundingsIndex);

struct PeakHourResult
{
    int PeakHour = 0;
    Fixed4 PeakSum = 0;
    // The summed radiation of hours 1..15 as the search compared them.
    std::array<Fixed4, 15> HourlySums{};
};

// The stages of a run. Each reads its tables from ParsedTables; the TableSet forms
// read the files of that set first, for a single call.
Fixed4 RadiationLookup(const ParsedTables &tables, QByteArrayView code, QByteArrayView key, int hour, std::int32_t kind);
PeakHourResult FindPeakHour(const ParsedTables &tables, const RoomState &state, QByteArrayView key);
void ComputeWindowGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour);
void ComputeOpaqueGain(const ParsedTables &tables, TSciana &surface, const CalcInputs &in, QByteArrayView key, int peakHour);
void ComputeInternalGains(const ParsedTables &tables, RoomState &state, const CalcInputs &in);

Fixed4 RadiationLookup(TableSet &tables, const QByteArray &code, const QByteArray &key, int hour, std::int32_t kind);
PeakHourResult FindPeakHour(TableSet &tables, const RoomState &state, const QByteArray &key);
void ComputeWindowGain(TableSet &tables, TSciana &surface, const CalcInputs &in, const QByteArray &key, int peakHour);
void ComputeOpaqueGain(TableSet &tables, TSciana &surface, const CalcInputs &in, const QByteArray &key, int peakHour);
void ComputeInternalGains(TableSet &tables, RoomState &state, const CalcInputs &in);

// The eleven whole-watt terms of the total, in the order they are added.
enum TermIndex {
    TermWall1, TermWall2, TermWall3, TermWall4, TermRoof, TermFloor,
    TermMoisture, TermDevices, TermLighting, TermVentilation, TermPeople,
    TermCount
};

// The load of the room at each of the hours 1..15: the run with that hour standing in
// for the peak hour, the same stages, lookups, arithmetic and roundings, summed into the
// same eleven whole-watt terms. At the peak hour it is the run's total to the watt.
struct HourlyLoads
{
    std::array<std::int64_t, 15> Totals{};  // hour 1..15 at index 0..14
    std::int64_t Latent = 0;                // nothing latent depends on the sun's hour
    // The hour of the largest load: the peak hour when its load is the largest, else the
    // latest hour with the largest load.
    int LargestHour = 0;

    std::int64_t Total(int hour) const { return Totals[std::size_t(hour - 1)]; }
    std::int64_t Sensible(int hour) const { return Total(hour) - Latent; }
    std::int64_t Largest() const { return Total(LargestHour); }
};

struct RunDetails
{
    PeakHourResult Peak;
    std::array<std::int64_t, TermCount> Terms{};
    // The total split into its sensible and latent parts, in whole watts. Latent is the
    // people term less the people's heat alone (rounded to whole watts on its own), plus
    // the moisture term; sensible is the rest of the total.
    std::int64_t Sensible = 0;
    std::int64_t Latent = 0;
    // Filled only when the hourly loads were asked for (see ComputeHourlyLoads).
    std::optional<HourlyLoads> Hourly;
};

// The latent part of an already computed state, in whole watts.
std::int64_t LatentGain(const RoomState &state);

// The loads at each hour of a state that a run has just computed (its internal gains and
// the gains of its surfaces of other kinds are taken as they stand). `peakHour` is the
// run's. Throws EngineError when a table value that only another hour reads is malformed
// or a product overflows, as the run would at that hour.
HourlyLoads ComputeHourlyLoads(const RoomState &state, const CalcInputs &in, const ParsedTables &tables, int peakHour);

// The eleven terms of an already computed state (each rounded on its own).
std::array<std::int64_t, TermCount> TotalTerms(const RoomState &state);

// The whole run on refreshed records: writes every gain into state and returns
// TotalGain in whole watts. A table that cannot be read or a malformed number
// throws EngineError; the gains written before that point stay.
std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, const ParsedTables &tables, RunDetails *details = nullptr);
std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, TableSet &tables, RunDetails *details = nullptr);
std::int64_t CalculateHeatGains(RoomState &state, const CalcInputs &in, const QString &folder, RunDetails *details = nullptr);
