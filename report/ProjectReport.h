// ProjectReport: the report of a whole project: the building's first page, then each room's report from a new page.
#pragma once

#include "calc/Building.h"
#include "calc/RoomRun.h"
#include "roomfile/ProjectFile.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTemporaryFile;

namespace ProjectReport {

// The run of one room of the project, in the project's order. A room that could not be
// computed has no run, and Error says why; it is listed but left out of every sum.
struct RoomResult
{
    std::optional<RoomRunResult> Run;  // with the hourly loads (RunHours::Every)
    QString Error;
};

// The building's figures of the rooms' results (the computed ones, in order).
BuildingLoad BuildingOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results);
// The same with the project's storeys and systems.
BuildingGroups GroupsOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results);

// The columns of a storey's or system's row after its name, as the project window shows
// them and the report puts them together: rooms, count, sum of rooms, coincident load,
// its hour, sensible, latent, floor area, W/m², the fan's airflow and the sum of the
// rooms' airflows.
const QStringList &GroupTitles();
QStringList GroupCells(const BuildingLoad &group);

// A room's largest hourly load and its hour, "1998 (godz. 5)", when that hour is not the
// hour of peak sun its result is given for; empty otherwise (and for a run without the
// hourly loads).
QString LargestLoadCell(const RoomRunResult &run);

// The project's report as one XHTML document in Polish. The first page: the project's
// name, author, notes and the date; the table of rooms (Nr, Nazwa with the multiplier
// when it is not 1, floor area, load with the largest hourly load beside it where its
// hour is another, sensible and latent parts, W/m², hour of peak sun); the building's figures (sum of
// the rooms, coincident load and its hour, floor area, W/m², rooms left out) and its
// load at each hour, the largest marked. When the project has storeys or systems, a
// page of their figures follows, with the building's for comparison. Then each
// computed room's report, as RoomReport::Html gives it, each from a new page. results[i] belongs to
// project.Rooms[i]. Every text that comes from the user is escaped. With
// Pages::SummaryOnly the rooms' own reports are left out.
enum class Pages { All, SummaryOnly };
QString Html(const ProjectFile::Project &project, const std::vector<RoomResult> &results, const QDate &date,
             Pages pages = Pages::All);

// The same report for rooms that come one at a time, in memory that does not grow with
// their number: each room's row and its own report wait in temporary files (in the
// system's temporary folder) until Finish writes the whole document, byte for byte
// what Html gives. Add and Finish return false when a temporary file cannot be made,
// written or read; Error then says why.
class Writer
{
public:
    // deltaT10: the supply air's ΔT of the rooms' airflows, the project's supplyDeltaT.
    explicit Writer(const QDate &date, int deltaT10 = DefaultSupplyDeltaT10);
    ~Writer();

    // The next room of the project, in order.
    bool Add(const ProjectFile::ProjectRoom &room, const RoomResult &result);
    // The whole report, in pieces handed to out; the header gives the project's name,
    // author and notes and the ΔT of the groups' fans (its rooms are not looked at).
    bool Finish(const ProjectFile::Project &header, const std::function<void(QByteArrayView)> &out);
    QString Error() const { return m_error; }

private:
    struct Spool;
    bool Spooled(QTemporaryFile &file, const QString &text);

    QDate m_date;
    std::unique_ptr<Spool> m_spool;
    BuildingGroups m_groups;
    std::size_t m_rooms = 0;
    bool m_largestShown = false;
    QString m_error;
};

} // namespace ProjectReport
