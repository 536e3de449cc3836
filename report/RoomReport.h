// RoomReport: a computed room explained in Polish: names, surface kinds, notes on unexpected zeros, the breakdown and the HTML report.
#pragma once

#include "calc/Building.h"

#include "calc/RoomRun.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace RoomReport {

// A room's inputs together with the run that computed them.
struct ReportData
{
    RoomDescription Room;  // the inputs as entered
    RoomRunResult Result;  // the run on them (its records hold every gain)
    QString RoomName;      // the room's own name; empty when it has none
    // Why the loads at the other hours are missing (the engine's text), when a table
    // value that only another hour reads stopped them; the total stands regardless.
    QString HourlyError;
};

// Names of the eleven terms: "Ściana 1 (Pn-Wsch)" ... "Sufit", "Podłoga", "Zyski wilgoci",
// "Urządzenia", "Oświetlenie", "Wentylacja", "Ludzie".
QString TermName(int term, const RoomState &state);

// What lies behind a surface (0..5: walls 1..4, roof, floor), by the kind of its record.
QString SurfaceKindText(int surface, std::int32_t kind);

// The gain of all the windows of a surface (count times the gain of one), exact.
Fixed4 AllWindowsGain(const TSciana &surface);

// A Fixed4 value exactly, with a decimal comma and without trailing zeros: "436,0941", "2883".
QString Fixed4Text(Fixed4 raw);

// Share of the total in percent with one decimal ("7,3"); empty when the total is not
// above zero, since shares of a zero or negative total mean nothing.
QString ShareText(std::int64_t part, std::int64_t total);

// "godzina 5 z 15".
QString PeakHourText(int hour);

// The sensible heat ratio (sensible / total) with two decimals and a decimal comma,
// rounded to nearest with ties to even ("0,98"); "—" when the total is not above zero.
QString SensibleHeatRatioText(std::int64_t sensible, std::int64_t total);

// When the largest hourly load falls at another hour than the peak sun, the sentence
// that says so: the result follows the hour of peak sun, and where the largest load
// is. Empty when the two hours are the same or the hourly loads were not computed.
QString LargestLoadText(const RoomRunResult &result);

// A temperature as the fields show it, with its unit: "30 °C".
QString TemperatureText(long double value);

// The total per square metre of floor and per cubic metre of room (length x width and
// length x width x height); nothing for a zero floor or volume.
struct LoadIntensity
{
    std::optional<LoadPerArea> PerFloorArea;  // exact: shown rounded from the exact quotient
    std::optional<double> PerVolume;
};
LoadIntensity IntensityOf(const ReportData &data);
// One decimal and the unit ("84,1 W/m²"), or "—".
QString IntensityText(std::optional<double> value, const QString &unit);
QString IntensityText(std::optional<LoadPerArea> value, const QString &unit);

// Where a design temperature came from: the town's table row, or typed by hand because
// the town gives none.
QString SummerSourceText(const ReportData &data);
QString WinterSourceText(const ReportData &data);

// Zeros the user may not expect, each with a plain explanation.
enum class NoteKind {
    ActivityNotChosen,      // people in the room, but no activity: 0 W of people
    RoomTypeNotChosen,      // people in the room, but no room type: 0 W of people
    FrameNotChosen,         // windows without a frame: 0 W from them
    SurroundingsNotChosen,  // no surroundings: no sun at all
};
struct Note
{
    NoteKind Kind;
    int Surface = -1;  // FrameNotChosen: the surface (0..4)
    QString Text;
};
// The notes of a room's inputs and the run on them, in the order the details window,
// the report and ternovia-calc show them; none when every zero is one the user chose.
QList<Note> ZeroNotes(const RoomDescription &room, const RoomRunResult &result);
QList<Note> ZeroNotes(const ReportData &data);

// The breakdown as tab-separated text for a spreadsheet: a header line, the eleven
// terms (W and share) and the total, numbers with a decimal comma; after a blank line
// the sensible and latent parts and their ratio; after another, when the hourly loads
// were computed, the load at each hour with the hour of peak sun and that of the
// largest load named in a third column.
QString BreakdownTsv(const ReportData &data);

// The whole report as one XHTML document in Polish: the room's name when it has one,
// the date, the program's version, the inputs, the breakdown, the surfaces, the hourly
// sums, the hourly loads and the notes. Every text that comes from the user is escaped.
QString Html(const ReportData &data, const QDate &date);

} // namespace RoomReport
