// Batch: the rooms of ternovia-calc's input files, read as a stream, computed on several threads, written in order.
#pragma once

#include <QString>
#include <QStringList>

class Output;
class ParsedTables;

namespace Batch {

// Exit statuses. A table that cannot be read (or results that cannot be written)
// outranks bad input: when both happen in one run the status is ExitTables.
constexpr int ExitOk = 0;
constexpr int ExitTables = 1;
constexpr int ExitInput = 2;

enum class Format { Text, Json, Csv, Html };

// --html reports on one room: the refusal of more.
extern const QString OneRoomOnly;

struct Options
{
    Format Form = Format::Text;
    int Jobs = 1;                                  // threads computing rooms
    QString StdinName = QStringLiteral("<stdin>");  // how results and messages name "-"
    qint64 FirstLine = 0;  // when not 0, "-" is JSON Lines and its first line has this number
    bool Summary = false;  // the building's lines of all rooms at the end (instead of each project's)
    int DeltaT10 = 80;     // --supply-delta-t in tenths of a kelvin; a project's own key wins
};

// Reads the files ("-" is standard input) one after the other, a bounded part at a
// time, computes their rooms on options.Jobs threads and writes the results and the
// messages in the order of the input, exactly as one thread would. Returns the status.
// A project file's rooms are computed as a batch, and the building's lines follow them
// (text and JSON). With Format::Html the one file must hold one room, whose report is
// written, or be a project, whose report is written.
int Run(const QStringList &files, const ParsedTables &tables, const Options &options, Output &out);

} // namespace Batch
