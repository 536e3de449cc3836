// Fuzz harness: one reference table replaced by the fuzz input, then a few fixed
// rooms computed on the tables and written out as JSON. The shipped tables are read
// once; each input is handed to the table set as the chosen table's content, and only
// that table is read again.
//
// The first byte picks the table (modulo ten) and, by whether its tens are odd, reads
// it as the desktop program does for one room (lines searched at each lookup) or as
// ternovia-calc does for a batch (lookups worked out in advance); the rest is the
// table's new content. Whatever
// the content, every room must end in a result or in the engine's error; the two
// tables no lookup reads must not change any result; and when a room stops on the
// table, the table check of ternovia-calc must have something to say about it.
#include "FuzzSupport.h"

#include "calc/RoomRun.h"
#include "cli/CheckTables.h"
#include "cli/Report.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"

#include <algorithm>
#include <numeric>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Rooms that between them read every line kind the lookups know: windows of every
// frame, glazing, glass, protection and mass; walls of each situation; a flat roof
// and a ceiling below an unconditioned room; activities; a town found, one found
// half-way and one not in the list.
std::vector<RoomDescription> Rooms()
{
    std::vector<RoomDescription> rooms(4);

    RoomDescription &windows = rooms[0];
    windows.Main.TownName = QStringLiteral("Zakopane");
    windows.Main.TownIndex = 49;
    windows.Main.IndoorTemp = 24;
    windows.Main.SurroundingsIndex = 2;
    windows.Main.ActivityIndex = 3;
    windows.Main.AirFlow = 300;
    windows.OrientationIndex = 3;
    windows.Envelope.WallChoice = {1, 1, 1, 1};
    windows.Envelope.CeilingChoice = 1;
    for (int i = 0; i < 4; ++i) {
        WindowPanelInputs &w = windows.Envelope.WallWindows[i];
        w.WinCount = 1 + i;
        w.WinWidth = 0.6L + 0.3L * i;
        w.WinHeight = 1.2L;
        w.MassChoice = i % 3;
        w.ShadingChoice = 2 * i + 1;
        w.GlazingChoice = i;
        w.FrameChoice = i;
        w.GlassChoice = (i + 1) % 3;
        windows.Envelope.WallThickness[i] = i;
    }
    windows.Envelope.RoofWindow.WinCount = 2;
    windows.Envelope.RoofWindow.FrameChoice = 4;
    windows.Envelope.RoofWindow.ShadingChoice = 0;

    RoomDescription &inside = rooms[1];
    inside.Main.TownName = QStringLiteral("* INNA MIEJSCOWOŚĆ *");
    inside.Main.TownIndex = 0;
    inside.Main.SummerTemp = 35;
    inside.Main.IndoorTemp = 18;
    inside.Main.ActivityIndex = 7;
    inside.Main.RoomTypeIndex = 4;
    inside.Main.PeopleCount = 40;
    inside.Envelope.WallChoice = {2, 3, 0, 2};
    inside.Envelope.CeilingChoice = 3;
    inside.Envelope.FloorChoice = 3;
    inside.Envelope.CeilingFloorThickness = 3;

    RoomDescription &typed = rooms[2];
    typed.Main.TownName = QStringLiteral("Gdań");
    typed.Main.IndoorTemp = 30;
    typed.Main.ActivityIndex = 0;
    typed.OrientationIndex = 7;
    typed.Envelope.WallChoice = {1, 0, 0, 0};
    typed.Envelope.WallWindows[0].WinCount = 3;
    typed.Envelope.WallWindows[0].FrameChoice = 3;
    typed.Envelope.WallWindows[0].ShadingChoice = 8;
    typed.Envelope.WallWindows[0].GlazingChoice = 1;

    rooms[3] = RoomDescription{};  // the default room
    return rooms;
}

struct Outcome
{
    bool Computed = false;
    std::int64_t Total = 0;
    QByteArray Json;  // the result when it was written out, or the error text
};

enum class Write { Always, WhenChanged, Never };

// Writing the JSON costs more than the calculation under the sanitizers, so it is done
// where a result is compared, and for one room whenever the damaged table changes its
// total, so that whatever values such a table gives still reach the writer.
Outcome Run(const RoomDescription &room, const ParsedTables &tables, Write write = Write::Always, std::int64_t shippedTotal = 0)
{
    try {
        const RoomRunResult result = RunRoom(room, tables);
        const bool json = write == Write::Always || (write == Write::WhenChanged && result.TotalGain != shippedTotal);
        return {true, result.TotalGain, json ? Report::Json({}, room, result, {}) : QByteArray()};
    } catch (const EngineError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QByteArray());
        return {false, 0, e.message().toUtf8()};
    }
}

// The two tables that no lookup reads.
bool Unread(TableId id)
{
    return id == TableId::W_N || id == TableId::W_P_S;
}

// The shipped tables, given to a table set as content and read once.
struct Shipped
{
    TableSet Files{ShippedTablesFolder()};
    std::unique_ptr<ParsedTables> Tables;
    std::vector<Outcome> Outcomes;  // of each room on them
    // By table (in the order of AllTables), the rooms an input that replaces it computes:
    // those whose calculation reads it, or all of them for a table no lookup reads, which
    // must leave every result as it was.
    std::array<std::vector<std::size_t>, std::tuple_size_v<decltype(AllTables)>> RoomsToRun;
};

const Shipped &ShippedTables(const std::vector<RoomDescription> &rooms)
{
    static const Shipped shipped = [&rooms] {
        Shipped s;
        for (const TableInfo &info : AllTables)
            s.Files.SetContent(info.Id, ShippedTable(info.Id));
        s.Tables = std::make_unique<ParsedTables>(s.Files, ParsedTables::Use::ManyRooms);
        for (const RoomDescription &room : rooms) {
            s.Outcomes.push_back(Run(room, *s.Tables));
            FUZZ_CHECK(s.Outcomes.back().Computed, s.Outcomes.back().Json);
        }
        // Every lookup of a table first makes sure that it could be read, and the other
        // tables are always the shipped ones: a room that is computed while a table is
        // missing reads nothing of it, whatever that table holds, and an input that
        // changes only that table cannot change the room's result.
        for (std::size_t t = 0; t < AllTables.size(); ++t) {
            TableSet missing(QStringLiteral("/nonexistent/ternovia-fuzz"));
            for (const TableInfo &info : AllTables) {
                if (info.Id != AllTables[t].Id)
                    missing.SetContent(info.Id, ShippedTable(info.Id));
            }
            const ParsedTables without(missing, ParsedTables::Use::ManyRooms);
            for (std::size_t r = 0; r < rooms.size(); ++r) {
                if (!Run(rooms[r], without, Write::Never).Computed)
                    s.RoomsToRun[t].push_back(r);
            }
            // The rooms read every table that a lookup reads, and no other.
            const bool unread = Unread(AllTables[t].Id);
            FUZZ_CHECK(s.RoomsToRun[t].empty() == unread, QByteArray(AllTables[t].FileName));
            if (unread) {
                s.RoomsToRun[t].resize(rooms.size());
                std::iota(s.RoomsToRun[t].begin(), s.RoomsToRun[t].end(), std::size_t(0));
            }
        }
        return s;
    }();
    return shipped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::vector<RoomDescription> rooms = Rooms();
    const Shipped &shipped = ShippedTables(rooms);

    if (size == 0)
        return 0;
    const std::size_t changed = data[0] % AllTables.size();
    const TableInfo &table = AllTables[changed];

    // The tables of one run, the chosen one with the input as its file's content and the
    // others as shipped; nothing is read from the folder. Only the chosen table is read
    // again: the others, and the lookups worked out in advance on them, are shared with
    // the shipped set. Both are kept from one input to the next and set to the shipped
    // ones by assignment, which keeps their lists' memory: a damaged table adds an error
    // for each of its values, and fresh copies grew their list of errors anew each time.
    const ParsedTables::Use use = (data[0] / AllTables.size()) % 2 ? ParsedTables::Use::OneRoom : ParsedTables::Use::ManyRooms;
    static TableSet files = shipped.Files;
    static ParsedTables tables = *shipped.Tables;
    files = shipped.Files;
    files.SetContent(table.Id, QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    tables = *shipped.Tables;
    tables.Reread(files, table.Id, use);
    const bool unread = Unread(table.Id);
    QByteArray stoppedOn;
    for (const std::size_t i : shipped.RoomsToRun[changed]) {
        const Write write = unread ? Write::Always : i == 0 ? Write::WhenChanged : Write::Never;
        const Outcome outcome = Run(rooms[i], tables, write, shipped.Outcomes[i].Total);
        if (unread)
            FUZZ_CHECK(outcome.Computed && outcome.Json == shipped.Outcomes[i].Json, outcome.Json);
        if (!outcome.Computed)
            stoppedOn = outcome.Json;
    }
    if (!stoppedOn.isEmpty()) {
        // The other tables are as shipped: the check of the chosen one must speak.
        const QList<CheckTables::Finding> findings = CheckTables::Check(files, table.Id);
        const bool named = std::any_of(findings.begin(), findings.end(), [&table](const CheckTables::Finding &f) {
            return f.FileName == QLatin1String(table.FileName);
        });
        FUZZ_CHECK(named, "the table check is silent on a table the calculation stops on: " + stoppedOn);
    }
    return 0;
}
