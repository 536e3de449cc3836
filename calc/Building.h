// Building: the load of a building of many rooms, added up from the rooms' runs at every hour,
// for the whole building and for each storey and each system, with the supply air that removes it.
#pragma once

#include "calc/RoomRun.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Where a room stands in the building: its storey and the system that serves it (empty
// for none), and how many identical rooms it stands for.
struct RoomPlacement
{
    QString Storey;
    QString System;
    int Multiplier = 1;

    bool IsDefault() const { return Storey.isEmpty() && System.isEmpty() && Multiplier == 1; }
    bool operator==(const RoomPlacement &o) const
    {
        return Storey == o.Storey && System == o.System && Multiplier == o.Multiplier;
    }
};

// The longest storey or system name, in characters.
constexpr int MaxGroupNameLength = 100;

// The supply air's temperature difference in tenths of a kelvin, when a project gives none.
constexpr int DefaultSupplyDeltaT10 = 80;

// A load per square metre kept as its exact quotient: whole watts over an area in Fixed4.
struct LoadPerArea
{
    std::int64_t Load = 0;
    Fixed4 Area = 1;
    // The quotient times 10^decimals, rounded from the exact value, ties to even.
    std::int64_t Scaled(int decimals) const { return RoundedQuotient(Load * 10000, Area, decimals); }
};
// The load over the area; nothing for a zero area.
std::optional<LoadPerArea> PerAreaOf(std::int64_t load, Fixed4 area);

// The supply air in m³/h that removes a sensible load with air warmed by deltaT10 tenths
// of a kelvin: 3600 · sensible / (1,2 kg/m³ · 1005 J/(kg·K) · ΔT), rounded up to a whole
// m³/h, in integers: ceil(6000 · sensible / (201 · ΔT₁₀)). 0 when sensible ≤ 0.
std::int64_t SupplyAirflow(std::int64_t sensible, int deltaT10);

// A room's own figures for its terminal unit.
struct RoomAirflow
{
    std::int64_t LargestSensible = 0;  // the largest of the 15 hourly sensible loads
    std::int64_t Airflow = 0;          // m³/h that remove it
    // Air changes per hour (airflow over the room's volume) in tenths, exact; nothing
    // for a room of zero volume.
    std::optional<std::int64_t> AirChanges10;
};
// The run must hold the hourly loads (RunHours::Every).
RoomAirflow RoomAirflowOf(const RoomDescription &room, const RoomRunResult &run, int deltaT10);

// The figures of a group of rooms (the building, a storey, a system), gathered room by
// room in input order. Everything it adds is exact (whole watts, floor areas in Fixed4),
// so the figures do not depend on the order in which rooms were computed, only on which
// rooms there are. It keeps nothing of a room once added: a batch of any size is summed
// in constant memory. A room with a multiplier m counts as m identical rooms in every sum.
class BuildingLoad
{
public:
    explicit BuildingLoad(int deltaT10 = DefaultSupplyDeltaT10) : m_deltaT10(deltaT10) {}

    // A computed room: its run must hold the hourly loads (RunHours::Every). The floor
    // area is the room's length times its width. Its airflow is RoomAirflowOf's.
    void AddRoom(const RoomDescription &room, const RoomRunResult &run, int multiplier = 1);
    // The same with the room's airflow already known.
    void AddRoom(const RoomDescription &room, const RoomRunResult &run, int multiplier, std::int64_t airflow);
    // A room that could not be computed: counted, and left out of every sum.
    void AddFailedRoom();
    // The rooms of another group's figures (a part of the same batch, say).
    void Add(const BuildingLoad &other);

    int DeltaT10() const { return m_deltaT10; }
    // The ΔT of the group's fan airflow (the rooms' airflows already added keep theirs).
    void SetDeltaT10(int deltaT10) { m_deltaT10 = deltaT10; }
    int Rooms() const { return m_rooms; }
    int Computed() const { return m_computed; }
    int LeftOut() const { return m_rooms - m_computed; }
    // The computed rooms each counted with its multiplier.
    std::int64_t Count() const { return m_count; }

    // The sum of the rooms' own loads, each at its own hour of peak sun: what the
    // rooms' own units are sized for together.
    std::int64_t SumOfRooms() const { return m_sumOfRooms; }
    // The sum of the rooms' loads at each hour 1..15 (index 0..14).
    const std::array<std::int64_t, 15> &HourlyTotals() const { return m_hourly; }
    // The group's coincident load: the largest of the fifteen hourly sums, for the
    // plant, fan or coil serving the group; a tie goes to the later hour. With no room
    // computed every sum is 0 and the hour is 15.
    int CoincidentHour() const;
    std::int64_t Coincident() const { return m_hourly[std::size_t(CoincidentHour() - 1)]; }
    // The sensible and latent parts of the coincident load (they add up to it).
    std::int64_t Latent() const { return m_latent; }
    std::int64_t Sensible() const { return Coincident() - m_latent; }
    // The floor area of the computed rooms, and the coincident load per square metre of
    // it (nothing for a zero area).
    Fixed4 FloorArea() const { return m_floorArea; }
    std::optional<LoadPerArea> PerFloorArea() const { return PerAreaOf(Coincident(), m_floorArea); }
    // The supply air that removes the coincident sensible load (the fan's), and the sum
    // of the rooms' own airflows (the terminals', each at its room's worst hour).
    std::int64_t Airflow() const { return SupplyAirflow(Sensible(), m_deltaT10); }
    std::int64_t SumOfAirflows() const { return m_sumOfAirflows; }

private:
    int m_deltaT10;
    int m_rooms = 0;
    int m_computed = 0;
    std::int64_t m_count = 0;
    std::int64_t m_sumOfRooms = 0;
    std::array<std::int64_t, 15> m_hourly{};
    std::int64_t m_latent = 0;  // the same at every hour
    Fixed4 m_floorArea = 0;
    std::int64_t m_sumOfAirflows = 0;
};

// The whole building with its storeys and systems: a group for each distinct non-empty
// storey and each distinct non-empty system, in the order in which they first appear.
class BuildingGroups
{
public:
    struct Group
    {
        QString Name;
        BuildingLoad Load;
    };

    explicit BuildingGroups(int deltaT10 = DefaultSupplyDeltaT10) : m_building(deltaT10) {}

    void AddRoom(const RoomPlacement &placement, const RoomDescription &room, const RoomRunResult &run);
    // A room that could not be computed: counted in its groups, and left out of every sum.
    void AddFailedRoom(const RoomPlacement &placement);
    // Another part of the same batch, whose rooms come after these.
    void Add(const BuildingGroups &other);

    // The ΔT of every group's fan airflow.
    void SetDeltaT10(int deltaT10);

    const BuildingLoad &Building() const { return m_building; }
    const std::vector<Group> &Storeys() const { return m_storeys; }
    const std::vector<Group> &Systems() const { return m_systems; }

private:
    BuildingLoad &GroupOf(std::vector<Group> &groups, QHash<QString, int> &index, const QString &name);

    BuildingLoad m_building;
    std::vector<Group> m_storeys;
    std::vector<Group> m_systems;
    QHash<QString, int> m_storeyIndex;
    QHash<QString, int> m_systemIndex;
};

// A room's floor area (length x width), exact to four decimals.
Fixed4 FloorAreaOf(const RoomDescription &room);
