// Report: the three ways the command-line tool prints a computed room (text, JSON, CSV).
#pragma once

#include "calc/Building.h"
#include "calc/RoomRun.h"

#include <QByteArray>
#include <QByteArrayView>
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

// A room's place in the building, and the supply air's ΔT its airflow is computed with.
struct Grouping
{
    RoomPlacement Placement;
    int DeltaT10 = DefaultSupplyDeltaT10;
};

// The readable breakdown in Polish: design temperatures, peak hour, the eleven terms
// in whole watts (walls by their orientation names), the total and under it its
// sensible and latent parts and their ratio, then the notes on zeros that come from
// lists left unchosen in room. label names the room, followed by its name, storey,
// system and multiplier where it has them.
QByteArray Text(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result,
                const RoomPlacement &placement = RoomPlacement());

// One JSON object on one line (ending with a line feed): file, line, the room's number
// in a project and name first, then the results, and last the notes on unchosen lists'
// zeros (an empty array when there are none). The name is followed by the storey,
// system and multiplier. peakSum and the gains carry their exact four decimals; the
// total's sensible and latent parts follow it, and hourlyTotals (the load at each hour)
// the hourly sums, when the run computed them, and after them the room's largest load
// and its hour, its airflow and its air changes per hour.
QByteArray Json(const Source &source, const RoomDescription &room, const RoomRunResult &result, const Grouping &grouping);

// The same line appended to out, the file's name given as JsonFileName made it (a batch
// makes it once for all the rooms of a file).
struct JsonSource
{
    QByteArrayView File;
    qint64 Line = 1;
    const QString &Name;
    int Room = 0;
};
QByteArray JsonFileName(const QString &file);
void AppendJson(QByteArray &out, const JsonSource &source, const RoomDescription &room, const RoomRunResult &result,
                const Grouping &grouping);

// CSV: the header line, and one line per room (label, total, the eleven terms, name,
// sensible, latent, storey, system, multiplier, airflow, the largest hourly load and its
// hour). The run must hold the hourly loads.
QByteArray CsvHeader();
QByteArray Csv(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result,
               const Grouping &grouping);

// A text as a JSON string, quoted and escaped, appended to out.
void AppendJsonString(QByteArray &out, const QString &text);

} // namespace Report
