// RoomFile: reads room files (one JSON object, or JSON Lines) into checked RoomDescription values.
#pragma once

#include "calc/RoomRun.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace RoomFile {

// One thing wrong with a room: the key path ("walls[2].window.height", empty for the
// room as a whole) and a Polish text saying what is wrong and what is allowed.
struct Problem
{
    QString Path;
    QString Text;
};

struct ParsedRoom
{
    RoomDescription Room;
    std::vector<Problem> Problems;
    bool ok() const { return Problems.empty(); }
};

// Checks one room object the way the main window's fields and the room data dialog
// check their entries, and fills the description. Every problem found is listed;
// the description is usable only when there is none.
ParsedRoom ParseRoomObject(const QJsonObject &object);

// Parses one JSON text holding one room object.
ParsedRoom ParseRoomText(QByteArrayView text);

// The rooms of one file's content. A content that is one JSON document holding an
// object is one room (line 0). Otherwise, when at least one unindented line is a JSON
// object on its own, the content is JSON Lines: every non-blank line is a room, with
// its 1-based line number. Otherwise the content is a single malformed document,
// reported as one room (line 0) with the parse error and its line and column.
// The callback sees the rooms in order.
using RoomCallback = std::function<void(int line, ParsedRoom &room)>;
void ForEachRoom(const QByteArray &content, const RoomCallback &callback);

// The default room as a complete JSON document with every key, list values by text.
QByteArray ExampleRoom();

} // namespace RoomFile
