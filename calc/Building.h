// Building: the load of a building of many rooms, added up from the rooms' runs at every hour.
#pragma once

#include "calc/RoomRun.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The building's figures, gathered room by room in input order. Everything it adds is
// exact (whole watts, floor areas in Fixed4), so the figures do not depend on the order
// in which rooms were computed, only on which rooms there are. It keeps nothing of a
// room once added: a batch of any size is summed in constant memory.
class BuildingLoad
{
public:
    // A computed room: its run must hold the hourly loads (RunHours::Every). The floor
    // area is the room's length times its width.
    void AddRoom(const RoomDescription &room, const RoomRunResult &run);
    // A room that could not be computed: counted, and left out of every sum.
    void AddFailedRoom();
    // The rooms of another building's figures (a part of the same batch, say).
    void Add(const BuildingLoad &other);

    int Rooms() const { return m_rooms; }
    int Computed() const { return m_computed; }
    int LeftOut() const { return m_rooms - m_computed; }

    // The sum of the rooms' own loads, each at its own hour of peak sun: what the
    // rooms' own units are sized for together.
    std::int64_t SumOfRooms() const { return m_sumOfRooms; }
    // The sum of the rooms' loads at each hour 1..15 (index 0..14).
    const std::array<std::int64_t, 15> &HourlyTotals() const { return m_hourly; }
    // The building's coincident load: the largest of the fifteen hourly sums, for the
    // central plant; a tie goes to the later hour. With no room computed every sum is
    // 0 and the hour is 15.
    int CoincidentHour() const;
    std::int64_t Coincident() const { return m_hourly[std::size_t(CoincidentHour() - 1)]; }
    // The sensible and latent parts of the coincident load (they add up to it).
    std::int64_t Latent() const { return m_latent; }
    std::int64_t Sensible() const { return Coincident() - m_latent; }
    // The floor area of the computed rooms, and the coincident load per square metre of
    // it (nothing for a zero area).
    Fixed4 FloorArea() const { return m_floorArea; }
    std::optional<double> PerFloorArea() const;

private:
    int m_rooms = 0;
    int m_computed = 0;
    std::int64_t m_sumOfRooms = 0;
    std::array<std::int64_t, 15> m_hourly{};
    std::int64_t m_latent = 0;  // the same at every hour
    Fixed4 m_floorArea = 0;
};

// A room's floor area (length x width), exact to four decimals.
Fixed4 FloorAreaOf(const RoomDescription &room);
