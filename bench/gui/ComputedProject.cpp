// ComputedProject: a project of varied rooms, every one computed at every hour.
#include "ComputedProject.h"

#include "RandomRooms.h"

#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "roomfile/RoomFile.h"

// Draws until enough rooms have parsed. A refused draw is skipped but still advances rng. The name
// takes its number before the push, so numbering has no gaps, and Results[i] belongs to
// Project.Rooms[i].
ComputedProject MakeComputedProject(std::mt19937 &rng, int rooms, const ParsedTables &tables)
{
    ComputedProject p;
    while (int(p.Project.Rooms.size()) < rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), tables);
        if (!room.ok())
            continue;
        p.Project.Rooms.push_back({room.Room, QStringLiteral("Pomieszczenie %1").arg(p.Project.Rooms.size() + 1)});
        p.Results.push_back({RunRoom(room.Room, tables, RunHours::Every), QString()});
    }
    return p;
}
