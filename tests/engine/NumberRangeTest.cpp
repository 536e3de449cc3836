// Tests of table numbers and products that leave the range of the 64-bit arithmetic.
#include "TestSupport.h"

#include "data/EngineError.h"
#include "model/RoomRecords.h"

#include <limits>

namespace {

class NumberRange : public TablesFolder
{
protected:
    // The default room with a 1.5 m x 1.5 m window in wall 1, frame "Drewniane (szwedzkie)".
    static RoomDescription RoomWithWindows(int count)
    {
        RoomDescription room;
        room.Envelope.WallChoice[0] = 1;
        room.Envelope.WallWindows[0].WinCount = count;
        room.Envelope.WallWindows[0].FrameChoice = 0;
        return room;
    }

    QString RunError(const RoomDescription &room)
    {
        TableSet tables(Folder());
        try {
            const RoomRunResult result = RunRoom(room, tables);
            return QStringLiteral("no error, total %1").arg(result.TotalGain);
        } catch (const EngineError &e) {
            return e.message();
        }
    }
};

// Table numbers that convert but whose products do not fit: each stops the run with
// the quantity that overflowed, instead of a wrapped (often negative) total.
TEST_F(NumberRange, ProductsOutsideTheRangeStopTheRun)
{
    struct Case
    {
        const char *what;
        TableId table;
        QByteArray from, to;
        RoomDescription room;
        const char *message;
    };
    RoomDescription seated;
    seated.Main.ActivityIndex = 0;
    const Case cases[] = {
        {"14-digit frame factor", TableId::W_1, "0,65;0,68;", "0,65;99999999999999;", RoomWithWindows(1),
         "Integer overflow in the window gain of surface \"Pn-Wsch\""},
        {"two walls at the top of the range in one hour", TableId::W_I, "SE;4;155;", "SE;4;922337203685477;", RoomDescription{},
         "Integer overflow in the radiation sum of hour 1"},
        {"heat per person at the top of the range", TableId::S_C_P, "22;79;", "22;922337203685477;", seated,
         "Integer overflow in the people gain"},
        {"window U that makes one window fit but not two", TableId::W_P_O, "5,1;", "50000000000000;", RoomWithWindows(2),
         "Integer overflow in the windows and opaque gain of surface \"Pn-Wsch\""},
    };
    for (const Case &c : cases) {
        SetUp();  // fresh tables for each case
        EditTable(c.table, c.from, c.to);
        EXPECT_EQ(RunError(c.room).toStdString(), c.message) << c.what;
    }
}

TEST_F(NumberRange, OpaqueGainOfAHugeSunlitWall)
{
    EditTable(TableId::W_I, "NE;4;243;", "NE;4;900000000000000;");
    TableSet tables(Folder());
    TSciana wall;
    wall.Orientation = QStringLiteral("Pn-Wsch");
    wall.Kind = skExposed;
    wall.Height = 500000;   // 50 m
    wall.Width = 1000000;   // 100 m
    try {
        ComputeOpaqueGain(tables, wall, DefaultCalcInputs(), "4", 1);
        ADD_FAILURE() << "no error, gain " << wall.SurfaceGain;
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message().toStdString(), "Integer overflow in the surface gain of surface \"Pn-Wsch\"");
    }
}

TEST_F(NumberRange, EveryRoundingRefusesValuesOutsideTheRange)
{
    std::int64_t out = 7;
    const long double two63 = 9223372036854775808.0L;
    EXPECT_TRUE(RoundHalfEvenInRange(two63 - 1, out));
    EXPECT_EQ(out, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(RoundHalfEvenInRange(-two63, out));
    EXPECT_EQ(out, std::numeric_limits<std::int64_t>::min());
    out = 7;
    for (long double v : {two63, two63 - 0.5L, -two63 - 2, std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN()})
        EXPECT_FALSE(RoundHalfEvenInRange(v, out)) << static_cast<double>(v);
    EXPECT_EQ(out, 7);
}

// The frame-factor line holds ten values: the tenth is the rest of the line, so an
// eleventh value makes it a text that is not a number, and a ninth-only line lacks one.
TEST_F(NumberRange, FrameFactorLineHoldsExactlyTenValues)
{
    const struct { const char *what; QByteArray to; const char *message; } cases[] = {
        {"eleventh value", "0,77;0,8;0,9", "'0,8;0,9' is not a valid floating point value"},
        {"nine values", "0,77", "'' is not a valid floating point value"},
    };
    for (const auto &c : cases) {
        SetUp();
        EditTable(TableId::W_1, "0,77;0,8", c.to);
        EXPECT_EQ(RunError(RoomWithWindows(1)).toStdString(), c.message) << c.what;
    }
}

} // namespace
