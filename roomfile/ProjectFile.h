// ProjectFile: reads and writes project files, a building's rooms in one JSON object.
#pragma once

#include "roomfile/RoomFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class ParsedTables;
class TableSet;

namespace ProjectFile {

// A project file is one JSON object:
//   "project": the project's name (text of at most MaxProjectNameLength characters),
//   "author", "notes": optional text,
//   "supplyDeltaT": optional, the supply air's temperature difference in K (1 to 20,
//            one decimal; 8 when not given),
//   "design": optional, the project's design data: an object with any of "town",
//            "summer", "winter", "indoor" and "surroundings", each as a room file
//            holds it; a room that lacks one of these keys takes it from here. It
//            stands before "rooms" (where the program writes it): the rooms are read
//            as they come,
//   "rooms": an array of room objects, each exactly as a room file holds it, with its
//            "name".
// A file is a project when its top-level object has "rooms"; any other file is read as
// a room file, exactly as before.
constexpr int MaxProjectNameLength = RoomFile::MaxNameLength;

struct ProjectRoom
{
    RoomDescription Room;
    QString Name;
    RoomPlacement Placement;  // its storey, system and multiplier
};

struct Project
{
    QString Name;
    QString Author;
    QString Notes;
    int SupplyDeltaT10 = DefaultSupplyDeltaT10;  // tenths of a kelvin
    RoomFile::DesignData Design;
    std::vector<ProjectRoom> Rooms;
};

// One room of a project file as read: its number from 1, the line where its object
// starts, and the room with its problems as the room-file reader gives them (their
// paths without the "rooms[i]." prefix).
struct RoomEntry
{
    int Number = 0;
    qint64 Line = 0;
    RoomFile::ParsedRoom Parsed;
};

struct ParsedProject
{
    Project Value;                          // the rooms that read well, and the header
    std::vector<RoomEntry> Rooms;           // every room, good or not, in order
    // Every problem of the file: the header's, and each room's, its path prefixed with
    // "rooms[i]." (from 0, as JSON counts) and its text naming the room by number and
    // name ("pomieszczenie 4 „Pokój 1.12”: ...").
    std::vector<RoomFile::Problem> Problems;
    QString TableError;
    bool Cancelled = false;  // the reading was stopped (ParseProjectText's goOn)
    bool ok() const { return Problems.empty() && TableError.isEmpty() && !Cancelled; }
};

// True when the text's top-level object has the key "rooms" (looked for without
// reading the rooms themselves).
bool IsProject(QByteArrayView text);

// Parses a whole project file. Every room is read by the room-file reader.
ParsedProject ParseProjectText(QByteArrayView text, const ParsedTables &tables);
// The same, asking goOn after each room (with the number of rooms read so far) whether
// to go on; when it says no, the reading stops there and the result is Cancelled.
ParsedProject ParseProjectText(QByteArrayView text, const ParsedTables &tables, const std::function<bool(int rooms)> &goOn);
ParsedProject ReadProjectFile(const QString &path, TableSet &tables);

// The project as a file in the style of room files: the keys in the order project,
// author, notes, supplyDeltaT (only when it is not the default 8), design (only when it
// gives something), rooms; each room whole, its keys as WriteRoom writes them, one per line, indented by their depth. Parsing the
// result gives the same project back.
QByteArray WriteProject(const Project &project);

} // namespace ProjectFile
