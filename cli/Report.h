// Report: the three ways the command-line tool prints a computed room (text, JSON, CSV).
#pragma once

#include "calc/RoomRun.h"

#include <QByteArray>
#include <QString>

namespace Report {

// Where a computed room came from: its file ("<stdin>" for standard input), its line
// (1 for a file that is one room) and its name, empty when the room has none.
struct Source
{
    QString File;
    qint64 Line = 1;
    QString Name;
    int Room = 0;  // a room of a project file: its number from 1 (its name is then always given)
};

// The readable breakdown in Polish: design temperatures, peak hour, the eleven terms
// in whole watts (walls by their orientation names), the total and, under it, the
// notes on zeros that come from lists left unchosen in room. label names the room,
// followed by its name when it has one.
QByteArray Text(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result);

// One JSON object on one line (ending with a line feed): file, line, the room's number
// in a project and name first, then the results, and last the notes on unchosen lists'
// zeros (an empty array when there are none). peakSum and the gains carry their exact
// four decimals.
QByteArray Json(const Source &source, const RoomDescription &room, const RoomRunResult &result);

// CSV: the header line, and one line per room (label, total, the eleven terms, name).
QByteArray CsvHeader();
QByteArray Csv(const QString &label, const QString &name, const RoomRunResult &result);

} // namespace Report
