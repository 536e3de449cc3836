// Building: the building's, storeys' and systems' figures, added up room by room from the rooms' runs.
#include "calc/Building.h"

#include "data/EngineError.h"

#include <algorithm>

namespace {

const HourlyLoads &HourlyOf(const RoomRunResult &run)
{
    if (!run.Details.Hourly)
        throw EngineError(QStringLiteral("BuildingLoad::AddRoom: the run has no hourly loads"));
    return *run.Details.Hourly;
}

// Hundredths of a metre of a dimension with at most two decimals: whole.
std::int64_t Hundredths(long double metres)
{
    return RoundHalfEven(metres * 100.0L);
}

} // namespace

std::optional<LoadPerArea> PerAreaOf(std::int64_t load, Fixed4 area)
{
    if (area == 0)
        return std::nullopt;
    return LoadPerArea{load, area};
}

std::int64_t SupplyAirflow(std::int64_t sensible, int deltaT10)
{
    if (sensible <= 0)
        return 0;
    const std::int64_t divisor = 201 * std::int64_t(deltaT10);
    return (6000 * sensible + divisor - 1) / divisor;
}

RoomAirflow RoomAirflowOf(const RoomDescription &room, const RoomRunResult &run, int deltaT10)
{
    const HourlyLoads &hourly = HourlyOf(run);
    RoomAirflow r;
    r.LargestSensible = hourly.Totals[0] - hourly.Latent;
    for (const std::int64_t total : hourly.Totals)
        r.LargestSensible = std::max(r.LargestSensible, total - hourly.Latent);
    r.Airflow = SupplyAirflow(r.LargestSensible, deltaT10);
    // The volume in millionths of a cubic metre is whole: airflow / volume in tenths is
    // airflow · 10 · 10^6 / volume₆.
    const std::int64_t volume6 = Hundredths(room.Envelope.RoomLength) * Hundredths(room.Envelope.RoomWidth)
                               * Hundredths(room.Envelope.RoomHeight);
    if (volume6 > 0)
        r.AirChanges10 = RoundedQuotient(r.Airflow * 10, volume6, 6);
    return r;
}

void BuildingLoad::AddRoom(const RoomDescription &room, const RoomRunResult &run, int multiplier)
{
    AddRoom(room, run, multiplier, RoomAirflowOf(room, run, m_deltaT10).Airflow);
}

void BuildingLoad::AddRoom(const RoomDescription &room, const RoomRunResult &run, int multiplier, std::int64_t airflow)
{
    const HourlyLoads &hourly = HourlyOf(run);
    const std::int64_t m = multiplier;
    ++m_rooms;
    ++m_computed;
    m_count += m;
    m_sumOfRooms += m * run.TotalGain;
    for (std::size_t h = 0; h < m_hourly.size(); ++h)
        m_hourly[h] += m * hourly.Totals[h];
    m_latent += m * hourly.Latent;
    m_floorArea += m * FloorAreaOf(room);
    m_sumOfAirflows += m * airflow;
}

void BuildingLoad::AddFailedRoom()
{
    ++m_rooms;
}

void BuildingLoad::Add(const BuildingLoad &other)
{
    m_rooms += other.m_rooms;
    m_computed += other.m_computed;
    m_count += other.m_count;
    m_sumOfRooms += other.m_sumOfRooms;
    for (std::size_t h = 0; h < m_hourly.size(); ++h)
        m_hourly[h] += other.m_hourly[h];
    m_latent += other.m_latent;
    m_floorArea += other.m_floorArea;
    m_sumOfAirflows += other.m_sumOfAirflows;
}

int BuildingLoad::CoincidentHour() const
{
    // The later hour wins a tie, as in the search for the peak sun.
    std::size_t best = 0;
    for (std::size_t h = 1; h < m_hourly.size(); ++h) {
        if (m_hourly[h] >= m_hourly[best])
            best = h;
    }
    return int(best) + 1;
}

BuildingLoad &BuildingGroups::GroupOf(std::vector<Group> &groups, QHash<QString, int> &index, const QString &name)
{
    const auto found = index.constFind(name);
    if (found != index.constEnd())
        return groups[std::size_t(*found)].Load;
    index.insert(name, int(groups.size()));
    groups.push_back({name, BuildingLoad(m_building.DeltaT10())});
    return groups.back().Load;
}

void BuildingGroups::AddRoom(const RoomPlacement &placement, const RoomDescription &room, const RoomRunResult &run)
{
    const std::int64_t airflow = RoomAirflowOf(room, run, m_building.DeltaT10()).Airflow;
    m_building.AddRoom(room, run, placement.Multiplier, airflow);
    if (!placement.Storey.isEmpty())
        GroupOf(m_storeys, m_storeyIndex, placement.Storey).AddRoom(room, run, placement.Multiplier, airflow);
    if (!placement.System.isEmpty())
        GroupOf(m_systems, m_systemIndex, placement.System).AddRoom(room, run, placement.Multiplier, airflow);
}

void BuildingGroups::AddFailedRoom(const RoomPlacement &placement)
{
    m_building.AddFailedRoom();
    if (!placement.Storey.isEmpty())
        GroupOf(m_storeys, m_storeyIndex, placement.Storey).AddFailedRoom();
    if (!placement.System.isEmpty())
        GroupOf(m_systems, m_systemIndex, placement.System).AddFailedRoom();
}

void BuildingGroups::Add(const BuildingGroups &other)
{
    m_building.Add(other.m_building);
    // The other part's groups in their order of first appearance: those new here come
    // after the ones already met, as they would have had the rooms been added one by one.
    for (const Group &g : other.m_storeys)
        GroupOf(m_storeys, m_storeyIndex, g.Name).Add(g.Load);
    for (const Group &g : other.m_systems)
        GroupOf(m_systems, m_systemIndex, g.Name).Add(g.Load);
}

void BuildingGroups::SetDeltaT10(int deltaT10)
{
    m_building.SetDeltaT10(deltaT10);
    for (std::vector<Group> *groups : {&m_storeys, &m_systems}) {
        for (Group &g : *groups)
            g.Load.SetDeltaT10(deltaT10);
    }
}

Fixed4 FloorAreaOf(const RoomDescription &room)
{
    // Both dimensions have at most two decimals: in hundredths of a metre they are whole,
    // and their product is the area in ten-thousandths of a square metre, exactly.
    return Hundredths(room.Envelope.RoomLength) * Hundredths(room.Envelope.RoomWidth);
}
