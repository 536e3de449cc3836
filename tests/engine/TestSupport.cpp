// Shared fixtures of the engine tests.
#include "TestSupport.h"

#include "data/TableReader.h"
#include "data/uDataModule.h"

#include <QFile>

// Gives each test its own folder of extracted tables to read and change, and builds inputs and
// results for calculation tests. SetUp runs before the test body, so the tables are there when
// EditTable reads one, replaces bytes and writes it back.
void TablesFolder::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    const QString folder = m_dir.path();
    TDataM([folder] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
}

QString TablesFolder::PathOf(TableId id) const
{
    return Folder() + QLatin1Char('/') + QLatin1String(InfoOf(id).FileName);
}

QByteArray TablesFolder::ReadTable(TableId id) const
{
    QFile f(PathOf(id));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void TablesFolder::WriteTable(TableId id, const QByteArray &bytes) const
{
    QFile f(PathOf(id));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// `from` must match the file's raw bytes; if it is absent, the assertion ends this function before
// anything is written, but the test itself goes on.
void TablesFolder::EditTable(TableId id, const QByteArray &from, const QByteArray &to) const
{
    QByteArray bytes = ReadTable(id);
    const qsizetype pos = bytes.indexOf(from);
    ASSERT_GE(pos, 0) << from.constData();
    bytes.replace(pos, from.size(), to);
    WriteTable(id, bytes);
}

CalcInputs DefaultCalcInputs()
{
    CalcInputs in;
    in.SetTemperatures(30, 22);
    in.SurroundingsIndex = 1;
    in.TownName = QStringLiteral("Kwidzyn");
    in.RoomTypeIndex = 0;
    in.ActivityIndex = -1;
    in.PeopleCount = 2;
    in.LightingPower = 2000;
    in.LightingSimultaneity = 60;
    in.DevicePower = 1000;
    in.DeviceSimultaneity = 60;
    return in;
}

// ParseTableNumber takes neither a sign nor a point, so both are handled here: "-250.5" is parsed
// as "250,5" and negated to -2505000.
Fixed4 F4(const char *text)
{
    QByteArray t(text);
    const bool negative = t.startsWith('-');
    if (negative)
        t.remove(0, 1);
    t.replace('.', ',');
    const Fixed4 v = TableReader::ParseTableNumber(t);
    return negative ? -v : v;
}

RoomDescription WestWindowsRoom()
{
    RoomDescription room;
    room.OrientationIndex = 5;  // wall 1 "Zach"
    room.Envelope.WallChoice = {1, 3, 0, 3};
    WindowPanelInputs &w = room.Envelope.WallWindows[0];
    w.WinCount = 2;
    w.WinWidth = 2.5L;
    w.WinHeight = 2;
    w.FrameChoice = 0;
    w.ShadingChoice = 0;
    return room;
}

// peakHour counts from 1 to 15, so hour 4 reads totals[3]. It is taken as given, not searched for,
// and latent is not added to TotalGain.
RoomRunResult RunWith(const std::array<std::int64_t, 15> &totals, std::int64_t latent, int peakHour)
{
    RoomRunResult run;
    HourlyLoads h;
    h.Totals = totals;
    h.Latent = latent;
    h.LargestHour = peakHour;
    run.TotalGain = totals[std::size_t(peakHour - 1)];
    run.Details.Hourly = h;
    return run;
}
