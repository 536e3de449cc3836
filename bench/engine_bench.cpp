// Benchmark of one whole calculation run, table reads included, on extracted tables.
#include "calc/HeatGains.h"
#include "calc/RoomRun.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "model/RoomRecords.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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

// The same run on tables already in memory: the calculation alone, without file reads.
void BM_CalculateHeatGainsTablesInMemory(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TDataM([&] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
    TableSet tables(folder);
    RoomState state;
    UpdateRoomRecords(state, WindowedRoom().Envelope);
    CalcInputs in;
    in.SetTemperatures(30, 22);
    in.ActivityIndex = 2;
    in.PeopleCount = 2;
    for (auto _ : st)
        benchmark::DoNotOptimize(CalculateHeatGains(state, in, tables));
}
BENCHMARK(BM_CalculateHeatGainsTablesInMemory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
