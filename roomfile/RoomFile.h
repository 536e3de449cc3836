// RoomFile: reads room files (one JSON object, or JSON Lines) into checked RoomDescription values, and writes them.
#pragma once

#include "calc/RoomRun.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TableSet;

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
    QString Name;  // "name": free text naming the room; empty when not given
    std::vector<Problem> Problems;
    // Not empty when a table the checks need could not be read (the engine's text);
    // the room is then not usable either.
    QString TableError;
    bool ok() const { return Problems.empty() && TableError.isEmpty(); }
};

// The longest room name, in characters.
constexpr int MaxNameLength = 200;

// Checks one room object the way the main window's fields and the room data dialog
// check their entries, and fills the description. Every problem found is listed;
// the description is usable only when there is none.
//
// One check needs the town table: an indoor temperature above a summer temperature
// that stands (the town gives no summer value to replace it) is refused. The tables
// are read only for a room whose indoor temperature is above its summer one.
ParsedRoom ParseRoomObject(const QJsonObject &object, TableSet &tables);

// Parses one JSON text holding one room object.
ParsedRoom ParseRoomText(QByteArrayView text, TableSet &tables);

// The rooms of one file's content. A content that is one JSON document holding an
// object is one room (line 0). Otherwise, when at least one unindented line is a JSON
// object on its own, the content is JSON Lines: every non-blank line is a room, with
// its 1-based line number. Otherwise the content is a single malformed document,
// reported as one room (line 0) with the parse error and its line and column.
// The callback sees the rooms in order.
using RoomCallback = std::function<void(int line, ParsedRoom &room)>;
void ForEachRoom(const QByteArray &content, TableSet &tables, const RoomCallback &callback);

// Why a file cannot be read: it does not exist, it is a folder, or it cannot be read.
QString ReadProblem(const QString &path);

// Reads the file at path as one room, the way the desktop program opens it. A file
// that cannot be read, or that holds more than one room (JSON Lines), is one problem
// of the room as a whole.
ParsedRoom ReadRoomFile(const QString &path, TableSet &tables);

// The room as a complete room file: every key in a fixed order (that of
// ExampleRoom), UTF-8, indented by two spaces, one key per line, list values by their
// entry text and -1 for a list with no entry chosen. Parsing the result gives the
// same room and name back.
QByteArray WriteRoom(const RoomDescription &room, const QString &name = QString());

// The default room with every key: WriteRoom of the start values.
QByteArray ExampleRoom();

// Replaces the file at path with content as a whole or not at all: the content goes
// into a new file beside it, which takes the old one's place only once it has been
// written completely. Returns an empty text on success; otherwise why it failed, and
// the file at path is as it was.
QString SaveRoomFile(const QString &path, const QByteArray &content);

} // namespace RoomFile
