// Building: the building's figures, added up room by room from the rooms' runs.
#include "calc/Building.h"

#include "data/EngineError.h"

void BuildingLoad::AddRoom(const RoomDescription &room, const RoomRunResult &run)
{
    if (!run.Details.Hourly)
        throw EngineError(QStringLiteral("BuildingLoad::AddRoom: the run has no hourly loads"));
    const HourlyLoads &hourly = *run.Details.Hourly;
    ++m_rooms;
    ++m_computed;
    m_sumOfRooms += run.TotalGain;
    for (std::size_t h = 0; h < m_hourly.size(); ++h)
        m_hourly[h] += hourly.Totals[h];
    m_latent += hourly.Latent;
    m_floorArea += FloorAreaOf(room);
}

void BuildingLoad::AddFailedRoom()
{
    ++m_rooms;
}

void BuildingLoad::Add(const BuildingLoad &other)
{
    m_rooms += other.m_rooms;
    m_computed += other.m_computed;
    m_sumOfRooms += other.m_sumOfRooms;
    for (std::size_t h = 0; h < m_hourly.size(); ++h)
        m_hourly[h] += other.m_hourly[h];
    m_latent += other.m_latent;
    m_floorArea += other.m_floorArea;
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

std::optional<double> BuildingLoad::PerFloorArea() const
{
    if (m_floorArea == 0)
        return std::nullopt;
    return double(static_cast<long double>(Coincident()) * 10000.0L / static_cast<long double>(m_floorArea));
}

Fixed4 FloorAreaOf(const RoomDescription &room)
{
    // Both dimensions have at most two decimals: in hundredths of a metre they are whole,
    // and their product is the area in ten-thousandths of a square metre, exactly.
    const std::int64_t length100 = RoundHalfEven(room.Envelope.RoomLength * 100.0L);
    const std::int64_t width100 = RoundHalfEven(room.Envelope.RoomWidth * 100.0L);
    return length100 * width100;
}
