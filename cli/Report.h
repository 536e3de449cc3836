// Report: the three ways the command-line tool prints a computed room (text, JSON, CSV).
#pragma once

#include "calc/RoomRun.h"

#include <QByteArray>
#include <QString>

namespace Report {

// The readable breakdown in Polish: design temperatures, peak hour, the eleven terms
// in whole watts (walls by their orientation names) and the total. label names the room.
QByteArray Text(const QString &label, const RoomRunResult &result);

// One JSON object on one line (ending with a line feed). peakSum and the gains carry
// their exact four decimals.
QByteArray Json(const RoomRunResult &result);

// CSV: the header line, and one line per room (label, total, the eleven terms).
QByteArray CsvHeader();
QByteArray Csv(const QString &label, const RoomRunResult &result);

} // namespace Report
