// RoomRun: the "Oblicz" flow on plain values, shared by the command-line tool and the tests.
#include "calc/RoomRun.h"

#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "model/DesignClimate.h"
#include "model/FieldLimits.h"
#include "model/RoomRecords.h"

#include <algorithm>

namespace {

// The temperature fields show no decimals: a written value is clamped and rounded.
// The lookup writes through the field's value setter, which keeps it within the limits.
long double WriteWholeField(long double v, const FieldLimits &field)
{
    return static_cast<long double>(RoundHalfEven(std::clamp(v, static_cast<long double>(field.Min), static_cast<long double>(field.Max))));
}

} // namespace

RoomRunResult RunRoom(const RoomDescription &room, const ParsedTables &tables, RunHours hours)
{
    RoomRunResult result;
    const MainWindowValues &m = room.Main;

    // The town's design temperatures replace the typed ones wherever the lookup gives one.
    long double summer = m.SummerTemp;
    long double winter = m.WinterTemp;
    const ClimateLookupResult climate = DesignClimateLookup(m.TownName, m.TownIndex, tables);
    if (climate.WinterTemp)
        winter = WriteWholeField(*climate.WinterTemp, Fields::WinterTemp);
    if (climate.SummerTemp)
        summer = WriteWholeField(*climate.SummerTemp, Fields::SummerTemp);
    result.SummerTemp = summer;
    result.WinterTemp = winter;
    result.Climate = climate;

    RoomState &state = result.State;
    state.OrientationIndex = room.OrientationIndex;
    state.RoomDataEntered = true;
    UpdateRoomRecords(state, room.Envelope);

    CalcInputs &in = result.Inputs;
    in.SetTemperatures(summer, m.IndoorTemp);
    in.SurroundingsIndex = m.SurroundingsIndex;
    in.TownName = m.TownName;
    in.RoomTypeIndex = m.RoomTypeIndex;
    in.ActivityIndex = m.ActivityIndex;
    in.PeopleCount = m.PeopleCount;
    in.LightingPower = m.LightingPower;
    in.LightingSimultaneity = m.LightingSimultaneity;
    in.DevicePower = m.DevicePower;
    in.DeviceSimultaneity = m.DeviceSimultaneity;
    in.MoistureLoad = m.MoistureLoad;
    in.AirFlow = m.AirFlow;

    result.TotalGain = CalculateHeatGains(state, in, tables, &result.Details);
    if (hours == RunHours::Every)
        result.Details.Hourly = ComputeHourlyLoads(state, in, tables, result.Details.Peak.PeakHour);
    return result;
}

RoomRunResult RunRoom(const RoomDescription &room, TableSet &tables, RunHours hours)
{
    return RunRoom(room, ParsedTables(tables), hours);
}
