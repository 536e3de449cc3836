// Benchmark of a project of 500 rooms as the desktop program opens it: parse the file,
// compute every room at every hour and add up the building's figures (target: 0.5 s).
#include "RandomRooms.h"

#include "calc/Building.h"
#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

namespace {

// A project of varied rooms, written as the program saves it.
QByteArray ProjectText(int rooms, const ParsedTables &tables)
{
    std::mt19937 rng(500);
    ProjectFile::Project project;
    project.Name = QStringLiteral("Biurowiec");
    while (int(project.Rooms.size()) < rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), tables,
                                                                  RoomFile::TextKind::JsonLine);
        if (room.ok())
            project.Rooms.push_back({room.Room, QStringLiteral("Pokój %1").arg(project.Rooms.size() + 1)});
    }
    return ProjectFile::WriteProject(project);
}

void BM_OpenAndComputeProject(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TDataM([&] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
    TableSet files(folder);
    const ParsedTables tables(files, ParsedTables::Use::ManyRooms);
    const QByteArray text = ProjectText(int(st.range(0)), tables);
    for (auto _ : st) {
        const ProjectFile::ParsedProject project = ProjectFile::ParseProjectText(text, tables);
        if (!project.ok()) {
            st.SkipWithError("the project does not read back");
            break;
        }
        BuildingLoad building;
        for (const ProjectFile::ProjectRoom &room : project.Value.Rooms)
            building.AddRoom(room.Room, RunRoom(room.Room, tables, RunHours::Every));
        benchmark::DoNotOptimize(building.Coincident());
    }
    st.counters["rooms"] = double(st.range(0));
    st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_OpenAndComputeProject)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
