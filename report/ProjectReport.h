// ProjectReport: the report of a whole project: the building's first page, then each room's report from a new page.
#pragma once

#include "calc/Building.h"
#include "calc/RoomRun.h"
#include "roomfile/ProjectFile.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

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

// The project's report as one XHTML document in Polish. The first page: the project's
// name, author, notes and the date; the table of rooms (Nr, Nazwa, floor area, load,
// sensible and latent parts, W/m², hour of peak sun); the building's figures (sum of
// the rooms, coincident load and its hour, floor area, W/m², rooms left out) and its
// load at each hour, the largest marked. Then each computed room's report, as
// RoomReport::Html gives it, each from a new page. results[i] belongs to
// project.Rooms[i]. Every text that comes from the user is escaped. With
// Pages::SummaryOnly the rooms' own reports are left out.
enum class Pages { All, SummaryOnly };
QString Html(const ProjectFile::Project &project, const std::vector<RoomResult> &results, const QDate &date,
             Pages pages = Pages::All);

} // namespace ProjectReport
