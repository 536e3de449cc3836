// RoomFile: reads room files (one JSON object, or JSON Lines) into checked RoomDescription values, and writes them.
#pragma once

#include "calc/Building.h"
#include "calc/RoomRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ParsedTables;
class TableSet;

namespace RoomFile {

struct RoomText;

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
    RoomPlacement Placement;  // "storey", "system", "multiplier"; the defaults when not given
    bool SummerGiven = false;  // the file gives "summer" (or "winter"); otherwise the start value stands
    bool WinterGiven = false;
    std::vector<Problem> Problems;
    // Not empty when a table the checks need could not be read (the engine's text);
    // the room is then not usable either.
    QString TableError;
    bool ok() const { return Problems.empty() && TableError.isEmpty(); }
};

// A project's design data (its key "design"): the town, temperatures and surroundings
// that a room of the project takes where its own object lacks the key, before the
// start values. Each is there only when the project gives it.
struct DesignData
{
    std::optional<QString> Town;
    std::optional<long double> Summer;
    std::optional<long double> Winter;
    std::optional<long double> Indoor;
    std::optional<int> Surroundings;

    bool IsEmpty() const { return !Town && !Summer && !Winter && !Indoor && !Surroundings; }
    bool operator==(const DesignData &o) const
    {
        return Town == o.Town && Summer == o.Summer && Winter == o.Winter && Indoor == o.Indoor && Surroundings == o.Surroundings;
    }
    bool operator!=(const DesignData &o) const { return !(*this == o); }
};

// The most problems listed for one room; a room with more lists these and then one
// problem of the room as a whole saying how many more there are.
constexpr int MaxProblemsListed = 30;

// The longest room name, in characters.
constexpr int MaxNameLength = 200;

// Where a malformed text's message places the fault: by line and column in a file
// that is one document, by column in one line of JSON Lines.
enum class TextKind { WholeFile, JsonLine };

// Parses one JSON text holding one room object and checks it the way the main
// window's fields and the room data dialog check their entries. Every problem found
// is listed (up to MaxProblemsListed, then their number); the description is usable
// only when there is none. A key given twice is one of the problems.
//
// One check needs the town table: an indoor temperature above a summer temperature
// that stands (the town gives no summer value to replace it) is refused. The tables
// are read only for a room whose indoor temperature is above its summer one.
//
// Threads may parse rooms at the same time with one ParsedTables.
ParsedRoom ParseRoomText(QByteArrayView text, const ParsedTables &tables, TextKind kind = TextKind::WholeFile);
ParsedRoom ParseRoomText(QByteArrayView text, TableSet &tables);
// The same for a room of a project: a key the room lacks is taken from the design data
// where they give it (SummerGiven and WinterGiven then count it as given).
ParsedRoom ParseRoomText(QByteArrayView text, const ParsedTables &tables, const DesignData &design,
                         TextKind kind = TextKind::WholeFile);

// Reads the value of a project's key "design": an object with any of "town", "summer",
// "winter", "indoor" and "surroundings", each checked as the room key of that name.
// The problems' paths start with "design."; the keys that read well are set.
std::vector<Problem> ParseDesign(QByteArrayView text, DesignData &design);
// The design data as the value of the key "design": the keys it gives, in the order
// of a room file, each on a line of its own indented by indent plus two spaces; "{}"
// when it gives none.
QByteArray WriteDesign(const DesignData &design, const QByteArray &indent);
// The main window's values of a room with the design data's values put in.
void ApplyDesign(const DesignData &design, MainWindowValues &main);
// Whether the room differs from the design data in a value they give (the town, or a
// temperature).
bool DiffersFromDesign(const DesignData &design, const MainWindowValues &main);

// The room, or the problem, of one piece of a room file (RoomStream).
ParsedRoom RoomOf(const RoomText &piece, const ParsedTables &tables);

// The rooms of one file's content, in order, cut as RoomStream cuts a file: the line
// is 0 for a file that is one document.
using RoomCallback = std::function<void(qint64 line, ParsedRoom &room)>;
void ForEachRoom(QByteArrayView content, const ParsedTables &tables, const RoomCallback &callback);

// Text from a room file as a message shows it: control characters as escapes ("\n"),
// and a text of more than 80 characters cut after 60 with its length added, so that a
// message stays one readable line whatever a file holds. QuotedValue adds quotes.
QString Shown(const QString &text);
QString QuotedValue(const QString &text);
// The same escapes without the cut: a file name as results and messages show it.
QString Escaped(const QString &text);

// A file name as the system gave it, in bytes, and back. Bytes that are not UTF-8 (a
// name in Windows-1250, say) are kept each as one character U+DC80..U+DCFF, so that
// FileNameBytes gives the very bytes again and opens the file; Escaped shows such a
// byte as \xNN.
QString FileNameFromBytes(QByteArrayView bytes);
QByteArray FileNameBytes(const QString &name);

// The message of a text that is not JSON ("błędny JSON: ... (wiersz 3, kolumna 7)"), for a
// text that starts at the given line and column (both from 1) of a larger file.
QString MalformedText(QByteArrayView text, qint64 line, qint64 column);

// Why a file cannot be read: it does not exist, it is a folder, or it cannot be read.
QString ReadProblem(const QString &path);

// Opens a room file for reading (a descriptor the caller closes), or returns -1 with
// problem saying why: it does not exist, it is a folder, or it cannot be read.
// FileKinds::RegularOnly also refuses, at once, anything but a regular file: a FIFO
// without a writer would otherwise block the open, a device the reads. With
// FileKinds::Any a FIFO or a device is read as it comes (a command line tool reading
// `<(command)` or /dev/stdin).
enum class FileKinds { RegularOnly, Any };
int OpenRoomFile(const QString &path, QString &problem, FileKinds kinds);

// Reads the file at path as one room, the way the desktop program opens it. A file
// that cannot be read, is not a regular file, or holds more than one room (JSON
// Lines), is one problem of the room as a whole.
ParsedRoom ReadRoomFile(const QString &path, TableSet &tables);

// The room as a complete room file: every key in a fixed order (that of
// ExampleRoom), UTF-8, indented by two spaces, one key per line, list values by their
// entry text and -1 for a list with no entry chosen. Parsing the result gives the
// same room, name and placement back. The placement's keys (storey, system,
// multiplier) are written only when they differ from their defaults, so that a room
// that belongs to no group is written as it was before the keys existed.
QByteArray WriteRoom(const RoomDescription &room, const QString &name = QString(),
                     const RoomPlacement &placement = RoomPlacement());

// The default room with every key, the placement's too: WriteRoom of the start values
// with "storey", "system" and "multiplier" written out.
QByteArray ExampleRoom();

// A number of a file checked against a field's limits, as every numeric key is: empty
// when it is within them (scaled is then the value times 10^decimals), else what is
// wrong and what is allowed.
QString NumberProblem(double value, const FieldLimits &def, qint64 &scaled);

} // namespace RoomFile
