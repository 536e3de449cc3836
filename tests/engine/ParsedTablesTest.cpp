// ParsedTablesTest: tables read for a batch, with the lookups worked out in advance,
// give every room the result or the error of one "Oblicz" on the same files.
#include "TestSupport.h"

#include "RandomRooms.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "roomfile/RoomFile.h"

#include <QList>

#include <random>
#include <vector>

namespace {

struct Outcome
{
    QString Error;  // empty when the room was computed
    std::int64_t Total = 0;
    std::array<Fixed4, 15> Hours{};
    std::array<std::int64_t, TermCount> Terms{};
    long double Summer = 0, Winter = 0;
};

Outcome RunOn(const RoomDescription &room, const ParsedTables &tables)
{
    Outcome o;
    try {
        const RoomRunResult r = RunRoom(room, tables);
        o.Total = r.TotalGain;
        o.Hours = r.Details.Peak.HourlySums;
        o.Terms = r.Details.Terms;
        o.Summer = r.SummerTemp;
        o.Winter = r.WinterTemp;
    } catch (const EngineError &e) {
        o.Error = e.message();
    }
    return o;
}

// Two runs of one room give the same figures, or stop with the same error.
void ExpectSame(const Outcome &a, const Outcome &b)
{
    EXPECT_EQ(a.Error.toStdString(), b.Error.toStdString());
    EXPECT_EQ(a.Total, b.Total);
    EXPECT_EQ(a.Hours, b.Hours);
    EXPECT_EQ(a.Terms, b.Terms);
    EXPECT_EQ(a.Summer, b.Summer);
    EXPECT_EQ(a.Winter, b.Winter);
}

class BatchTables : public TablesFolder
{
protected:
    // Varied rooms that pass the checks, parsed on the shipped tables.
    std::vector<RoomDescription> Rooms(int count)
    {
        TableSet files(Folder());
        const ParsedTables shipped(files);
        std::mt19937 rng(7041);
        std::vector<RoomDescription> rooms;
        while (int(rooms.size()) < count) {
            const RoomFile::ParsedRoom parsed = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Mixed), shipped);
            if (parsed.ok())
                rooms.push_back(parsed.Room);
        }
        return rooms;
    }

    // Runs every room on a fresh reading of the folder, once as one "Oblicz" reads it
    // and once as a batch does, and expects the same outcome. Returns how many failed.
    int ExpectSameOutcomes(const std::vector<RoomDescription> &rooms)
    {
        TableSet forOne(Folder()), forMany(Folder());
        const ParsedTables one(forOne);
        const ParsedTables many(forMany, ParsedTables::Use::ManyRooms);
        int failed = 0;
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "room " << i);
            const Outcome a = RunOn(rooms[i], one);
            const Outcome b = RunOn(rooms[i], many);
            ExpectSame(a, b);
            failed += a.Error.isEmpty() ? 0 : 1;
        }
        return failed;
    }
};

// Each line of each table in turn gets one value that is not a number (the value moves
// along the line from one line to the next), and then each table is missing: the rooms
// whose calculation reads the damage stop with its text, the others are computed, and
// a batch and a single run agree on which and on every figure.
TEST_F(BatchTables, DamagedTablesGiveABatchTheOutcomesOfSingleRuns)
{
    const std::vector<RoomDescription> rooms = Rooms(60);
    EXPECT_EQ(ExpectSameOutcomes(rooms), 0);

    int damages = 0, someFailed = 0, someComputed = 0;
    for (const TableInfo &info : AllTables) {
        const QByteArray shipped = ReadTable(info.Id);
        const QList<QByteArray> lines = shipped.split('\n');
        for (int l = 0; l < lines.size(); ++l) {
            QList<QByteArray> fields = lines[l].split(';');
            if (fields.size() < 2)
                continue;
            const int field = 1 + l % int(fields.size() - 1);
            fields[field] = fields[field].endsWith('\r') ? QByteArray("x\r") : QByteArray("x");
            QList<QByteArray> damaged = lines;
            damaged[l] = fields.join(';');
            WriteTable(info.Id, damaged.join('\n'));
            SCOPED_TRACE(testing::Message() << info.FileName << " line " << l + 1 << " field " << field + 1);
            const int failed = ExpectSameOutcomes(rooms);
            ++damages;
            someFailed += failed > 0;
            someComputed += failed < int(rooms.size());
        }
        ASSERT_TRUE(QFile::remove(PathOf(info.Id)));
        {
            SCOPED_TRACE(testing::Message() << info.FileName << " missing");
            ExpectSameOutcomes(rooms);
        }
        WriteTable(info.Id, shipped);
    }
    // The damage reached the calculation, and did not stop everything.
    EXPECT_GT(damages, 150);
    EXPECT_GT(someFailed, damages / 4);
    EXPECT_GT(someComputed, damages / 4);
}

// Radiation and accumulation lines that repeat a code and key, with bad values at
// different places, roof lines before the others, keys that only begin with the
// surroundings digit, an empty code: a batch's lookups worked out in advance read the
// lines in the order a single run reads them.
TEST_F(BatchTables, RepeatedAndReorderedLinesGiveABatchTheOutcomesOfSingleRuns)
{
    const std::vector<RoomDescription> rooms = Rooms(60);
    const QByteArray radiation = ReadTable(TableId::W_I);
    const QByteArray accumulation = ReadTable(TableId::W_A);
    const QByteArray roofWithBadHour5 = "DACH;3;1;2;3;4;x;6;7;8;9;10;11;12;13;14;15;\r\n";
    const QByteArray southTwice = "S;3;5;5;5;5;5;5;5;5;5;5;5;5;5;5;5;\r\nS;3;7;7;7;7;7;7;7;7;7;7;7;7;7;x;7;\r\n";
    const struct
    {
        const char *What;
        TableId Table;
        QByteArray Bytes;
    } cases[] = {
        {"a bad roof line first", TableId::W_I, roofWithBadHour5 + radiation},
        {"a bad roof line last", TableId::W_I, radiation + roofWithBadHour5},
        {"a south line repeated, the second one bad at hour 14", TableId::W_I, radiation + southTwice},
        {"the repeated south lines first", TableId::W_I, southTwice + radiation},
        {"keys that begin with the digit", TableId::W_I,
         radiation + "E;34;9;9;9;9;9;9;9;9;9;9;9;9;9;9;9;\r\nDACH;45;1;1;1;1;1;1;1;1;1;1;1;1;1;1;x;\r\n"},
        {"an empty code and a line with no key", TableId::W_I, radiation + ";3;x;1;1;1;1;1;1;1;1;1;1;1;1;1;1;\r\nN;\r\nW\r\n"},
        {"an accumulation line repeated, the first one bad", TableId::W_A,
         "KC;ZALUZJE_WEW;S;x;0,5;0,5\r\n" + accumulation + "KC;ZALUZJE_WEW;S;0,1;0,1;0,1\r\n"},
        {"an accumulation line repeated, the last one bad", TableId::W_A,
         accumulation + "KC;ZALUZJE_ZEW;W;0,1;x;0,1\r\nKC;ZALUZJE_ZEW;W;0,2;0,2;0,2\r\nKR;ZALUZJE_ZEW;W;x;x;x\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        WriteTable(c.Table, c.Bytes);
        const int failed = ExpectSameOutcomes(rooms);
        EXPECT_LT(failed, int(rooms.size()));
        WriteTable(c.Table, c.Table == TableId::W_I ? radiation : accumulation);
    }
}

// Tables handed to a TableSet as content (no file is read for them) compute as the same
// bytes read from the folder, also when the set had read that table's file before.
TEST_F(BatchTables, ContentGivenToATableSetComputesAsTheSameFileRead)
{
    const std::vector<RoomDescription> rooms = Rooms(20);
    int failed = 0;
    for (const TableInfo &info : AllTables) {
        SCOPED_TRACE(info.FileName);
        const QByteArray shipped = ReadTable(info.Id);
        // The first value after the title of the middle line is not a number.
        QList<QByteArray> lines = shipped.split('\n');
        QList<QByteArray> fields = lines[lines.size() / 2].split(';');
        if (fields.size() >= 2)
            fields[1] = "x";
        lines[lines.size() / 2] = fields.join(';');
        const QByteArray damaged = lines.join('\n');

        TableSet given(Folder());
        given.Lines(info.Id);
        given.SetContent(info.Id, damaged);
        const ParsedTables fromContent(given);
        WriteTable(info.Id, damaged);
        TableSet read(Folder());
        const ParsedTables fromFile(read);
        for (const RoomDescription &room : rooms) {
            const Outcome a = RunOn(room, fromContent);
            const Outcome b = RunOn(room, fromFile);
            ExpectSame(a, b);
            failed += a.Error.isEmpty() ? 0 : 1;
        }
        WriteTable(info.Id, shipped);
    }
    EXPECT_GT(failed, 0);  // the damage reached the calculation
}

// Tables read once and copied, with one table read again from a set where it is
// damaged, missing, empty or shorter, look up as the damaged set read afresh; read
// again as shipped, the copy computes as the shipped tables do. For a single room and
// for a batch.
TEST_F(BatchTables, OneTableReadAgainLooksUpAsTheSetReadAfresh)
{
    const std::vector<RoomDescription> rooms = Rooms(20);
    TableSet shippedFiles(Folder());
    struct Change
    {
        const char *What;
        QByteArray (*Bytes)(const QByteArray &shipped);  // nullptr: the file is missing
    };
    const Change changes[] = {
        {"a value that is not a number",
         [](const QByteArray &shipped) {
             QList<QByteArray> lines = shipped.split('\n');
             QList<QByteArray> fields = lines[lines.size() / 2].split(';');
             fields.last() = "x";
             lines[lines.size() / 2] = fields.join(';');
             return lines.join('\n');
         }},
        {"without its first line", [](const QByteArray &shipped) { return shipped.mid(shipped.indexOf('\n') + 1); }},
        {"empty", [](const QByteArray &) { return QByteArray(); }},
        {"missing", nullptr},
    };
    int failed = 0;
    for (const ParsedTables::Use use : {ParsedTables::Use::OneRoom, ParsedTables::Use::ManyRooms}) {
        const ParsedTables shipped(shippedFiles, use);
        for (const TableInfo &info : AllTables) {
            const QByteArray shippedBytes = ReadTable(info.Id);
            for (const Change &change : changes) {
                SCOPED_TRACE(testing::Message() << info.FileName << ", " << change.What << ", "
                                                << (use == ParsedTables::Use::OneRoom ? "one room" : "batch"));
                if (change.Bytes)
                    WriteTable(info.Id, change.Bytes(shippedBytes));
                else
                    ASSERT_TRUE(QFile::remove(PathOf(info.Id)));
                TableSet changedFiles(Folder());
                const ParsedTables afresh(changedFiles, use);
                ParsedTables again = shipped;
                again.Reread(changedFiles, info.Id, use);
                for (const RoomDescription &room : rooms) {
                    const Outcome a = RunOn(room, afresh);
                    const Outcome b = RunOn(room, again);
                    ExpectSame(a, b);
                    failed += a.Error.isEmpty() ? 0 : 1;
                }

                WriteTable(info.Id, shippedBytes);
                TableSet restoredFiles(Folder());
                again.Reread(restoredFiles, info.Id, use);
                for (const RoomDescription &room : rooms) {
                    const Outcome a = RunOn(room, shipped);
                    const Outcome b = RunOn(room, again);
                    ExpectSame(a, b);
                }
            }
        }
    }
    EXPECT_GT(failed, 0);  // the changes reached the calculation
}

} // namespace
