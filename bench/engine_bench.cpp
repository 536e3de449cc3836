// Benchmark of one whole calculation run, table reads included, on extracted tables.
#include "calc/HeatGains.h"
#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "model/RoomRecords.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The whole-run room with a window in every wall and in the roof.
RoomDescription WindowedRoom()
{
    RoomDescription room;
    for (auto &choice : room.Envelope.WallChoice)
        choice = 1;
    room.Envelope.CeilingChoice = 1;
    for (auto &panel : room.Envelope.WallWindows) {
        panel.WinCount = 2;
        panel.FrameChoice = 0;
        panel.ShadingChoice = 1;
    }
    room.Envelope.RoofWindow.WinCount = 1;
    room.Envelope.RoofWindow.FrameChoice = 3;
    room.Main.ActivityIndex = 2;
    return room;
}

void BM_CalculateHeatGains(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TDataM([&] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
    const RoomDescription room = WindowedRoom();
    RoomState state;
    state.OrientationIndex = room.OrientationIndex;
    UpdateRoomRecords(state, room.Envelope);
    CalcInputs in;
    in.SetTemperatures(30, 22);
    in.TownName = QStringLiteral("Kwidzyn");
    in.ActivityIndex = 2;
    in.PeopleCount = 2;
    in.LightingPower = 2000;
    in.LightingSimultaneity = 60;
    in.DevicePower = 1000;
    in.DeviceSimultaneity = 60;
    for (auto _ : st) {
        TableSet tables(folder);  // a fresh set per run: every table is read from disk
        benchmark::DoNotOptimize(CalculateHeatGains(state, in, tables));
    }
}
BENCHMARK(BM_CalculateHeatGains)->Unit(benchmark::kMicrosecond);

// Tables already read into numbers, and the windowed room's records and inputs.
struct InMemoryRun
{
    InMemoryRun()
    {
        TDataM([this] { return TempFolderInfo{Dir.path(), {}}; }).DataModuleCreate();
        TableSet files(Dir.path());
        Tables = std::make_unique<ParsedTables>(files, ParsedTables::Use::ManyRooms);
        UpdateRoomRecords(State, WindowedRoom().Envelope);
        In.SetTemperatures(30, 22);
        In.ActivityIndex = 2;
        In.PeopleCount = 2;
    }
    QTemporaryDir Dir;
    std::unique_ptr<ParsedTables> Tables;
    RoomState State;
    CalcInputs In;
};

// The same run on tables already read into numbers, as ternovia-calc runs every room
// of a batch: the calculation alone.
void BM_CalculateHeatGainsTablesInMemory(benchmark::State &st)
{
    InMemoryRun run;
    for (auto _ : st)
        benchmark::DoNotOptimize(CalculateHeatGains(run.State, run.In, *run.Tables));
}
BENCHMARK(BM_CalculateHeatGainsTablesInMemory)->Unit(benchmark::kMicrosecond);

// The same run followed by the load at each of the fifteen hours, as a project or
// `--json` asks for: compare with the run alone above.
void BM_CalculateHeatGainsEveryHourTablesInMemory(benchmark::State &st)
{
    InMemoryRun run;
    RunDetails details;
    for (auto _ : st) {
        benchmark::DoNotOptimize(CalculateHeatGains(run.State, run.In, *run.Tables, &details));
        benchmark::DoNotOptimize(ComputeHourlyLoads(run.State, run.In, *run.Tables, details.Peak.PeakHour));
    }
}
BENCHMARK(BM_CalculateHeatGainsEveryHourTablesInMemory)->Unit(benchmark::kMicrosecond);

// The bare file work of a whole run, for comparison: open, read and close the six
// tables the calculation reads, with nothing else. A whole run divided by this shows
// what the calculation costs beyond the system calls it cannot avoid.
void BM_BareTableReads(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TDataM([&] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
    std::vector<QByteArray> paths;
    for (TableId id : {TableId::W_I, TableId::W_1, TableId::W_3, TableId::W_A, TableId::W_P_O, TableId::S_C_P})
        paths.push_back(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(InfoOf(id).FileName)));
    static char buffer[1 << 16];
    for (auto _ : st) {
        for (const QByteArray &path : paths) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
            ::close(fd);
        }
    }
}
BENCHMARK(BM_BareTableReads)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
