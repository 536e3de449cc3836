// RoomsText: rooms from a text as the clipboard brings it: a project, a room file or JSON Lines of rooms.
#pragma once

#include "roomfile/ProjectFile.h"

#include <QByteArrayView>
#include <vector>

class ParsedTables;

namespace ProjectFile {

struct RoomsFromText
{
    std::vector<ProjectRoom> Rooms;       // every room of the text, in order, when all read well
    std::vector<RoomFile::Problem> Problems;  // why the text gives no rooms (then Rooms is empty)
    QString TableError;
    bool ok() const { return Problems.empty() && TableError.isEmpty() && !Rooms.empty(); }
};

// Reads rooms from text, all or none: a text whose top-level object has "rooms" is read
// as a project (its rooms, not its header), any other as a room file (one room, or one
// per line). A room without a name keeps an empty name. A text that holds no room is
// refused, and one problem says so.
RoomsFromText ReadRoomsText(QByteArrayView text, const ParsedTables &tables);

} // namespace ProjectFile
