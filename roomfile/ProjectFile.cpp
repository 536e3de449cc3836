// ProjectFile: project files read through the room-file reader, room by room, and written in its style.
#include "roomfile/ProjectFile.h"

#include "roomfile/ProjectStream.h"

#include "model/FieldTexts.h"

#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <optional>

namespace ProjectFile {

namespace {

// Turns the text of a project into a ParsedProject and writes a Project back as text. Both
// ParseProjectText forms and ReadProjectFile end in one Parse, which pulls pieces from a
// ProjectStream: header pieces go to a HeaderReader, room pieces to ParseRoomPiece together with
// the design data read so far. The tables come through a callback, so a caller can put off
// building them until a room is met. WriteProject writes design ahead of rooms, the order that
// reading needs.
QByteArray JsonString(const QString &text)
{
    // QJsonDocument writes the escapes; the array brackets around the one value go.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For the text Dom the array is ["Dom"], 7 bytes; the 5 bytes from index 1 are the quoted
    // string.
    return array.mid(1, array.size() - 2);
}

ParsedProject Parse(QByteArrayView text, const std::function<const ParsedTables &()> &tables,
                    const std::function<bool(int rooms)> &goOn = {})
{
    ParsedProject result;
    // Kept apart because header keys may also stand after the rooms: the lists are joined at the
    // end as structure, header, rooms, whatever their order in the text.
    std::vector<RoomFile::Problem> structure, rooms;
    HeaderReader header;
    ProjectStream stream(RoomFile::RoomStream::FromBytes(text));
    Piece piece;
    while (stream.Next(piece)) {
        switch (piece.What) {
        case Piece::Kind::Header:
            header.Add(piece);
            break;
        case Piece::Kind::Problem:
            structure.push_back({QString(), piece.Problem});
            break;
        case Piece::Kind::Room: {
            RoomEntry entry;
            entry.Number = piece.Number;
            entry.Line = piece.Line;
            try {
                // tables() is called inside the try, so an EngineError from building them becomes
                // this room's TableError and the rooms after it are still gone through.
                entry.Parsed = ParseRoomPiece(piece.Text, piece.Line, piece.Column, piece.Problem, tables(), header.Design);
            } catch (const EngineError &e) {
                entry.Parsed.TableError = e.message();
            }
            if (!entry.Parsed.TableError.isEmpty() && result.TableError.isEmpty())
                result.TableError = entry.Parsed.TableError;
            for (const RoomFile::Problem &p : entry.Parsed.Problems)
                rooms.push_back(RoomProblem(entry.Number, entry.Parsed.Name, p));
            // A room with problems stays in result.Rooms but is left out here, so the two lists
            // can differ: if room 2 of 3 is bad, Value.Rooms[1] is room 3.
            if (entry.Parsed.ok())
                result.Value.Rooms.push_back({entry.Parsed.Room, entry.Parsed.Name, entry.Parsed.Placement});
            result.Rooms.push_back(std::move(entry));
            // Asked after a bad room too. A stop returns before the header and the problems are
            // copied, so a cancelled result holds rooms and perhaps a TableError, but no Problems.
            if (goOn && !goOn(int(result.Rooms.size()))) {
                result.Cancelled = true;
                return result;
            }
            break;
        }
        }
    }
    // After a structure problem the rest of the text went unread. A missing name or "rooms" might
    // stand there, so neither is reported.
    if (structure.empty()) {
        header.Finish();
        if (!stream.SawRooms())
            structure.push_back({QStringLiteral("rooms"), QStringLiteral("brak klucza; dozwolone: tablica pomieszczeń, "
                                                                         "każde w formacie pliku pokoju")});
    }
    result.Value.Name = header.Name;
    result.Value.Author = header.Author;
    result.Value.Notes = header.Notes;
    result.Value.SupplyDeltaT10 = header.SupplyDeltaT10;
    result.Value.Design = header.Design;
    result.Problems = std::move(structure);
    result.Problems.insert(result.Problems.end(), header.Problems.begin(), header.Problems.end());
    result.Problems.insert(result.Problems.end(), rooms.begin(), rooms.end());
    return result;
}

} // namespace

bool IsProject(QByteArrayView text)
{
    QByteArray prefix;
    // With the whole length as the limit the search is not cut short; the bytes gathered in prefix
    // are not used.
    return LooksLikeProject(RoomFile::RoomStream::FromBytes(text), prefix, text.size());
}

ParsedProject ParseProjectText(QByteArrayView text, const ParsedTables &tables)
{
    return Parse(text, [&tables]() -> const ParsedTables & { return tables; });
}

ParsedProject ParseProjectText(QByteArrayView text, const ParsedTables &tables, const std::function<bool(int rooms)> &goOn)
{
    return Parse(text, [&tables]() -> const ParsedTables & { return tables; }, goOn);
}

ParsedProject ReadProjectFile(const QString &path, TableSet &tables)
{
    QString problem;
    const int fd = RoomFile::OpenRoomFile(path, problem, RoomFile::FileKinds::RegularOnly);
    QFile file;
    // With AutoCloseHandle the descriptor belongs to file, which closes it on destruction.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ParsedProject result;
        result.Problems.push_back({QString(), problem.isEmpty() ? RoomFile::ReadProblem(path) : problem});
        return result;
    }
    const QByteArray content = file.readAll();
    // The tables are read once, when the first room needs them.
    std::optional<ParsedTables> parsed;
    return Parse(content, [&]() -> const ParsedTables & {
        // A file without rooms never gets here, so it builds no tables. If building throws, parsed
        // stays empty and the next room tries again.
        if (!parsed)
            parsed.emplace(tables, ParsedTables::Use::ManyRooms);
        return *parsed;
    });
}

QByteArray WriteProject(const Project &project)
{
    QByteArray out = "{\n";
    out += "  \"project\": " + JsonString(project.Name) + ",\n";
    out += "  \"author\": " + JsonString(project.Author) + ",\n";
    out += "  \"notes\": " + JsonString(project.Notes) + ",\n";
    // JSON takes only a decimal point, so a comma in the scaled text is replaced: 85 tenths go out
    // as 8.5.
    if (project.SupplyDeltaT10 != DefaultSupplyDeltaT10)
        out += "  \"supplyDeltaT\": " + FieldTexts::ScaledText(project.SupplyDeltaT10, 1).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1() + ",\n";
    if (!project.Design.IsEmpty())
        out += "  \"design\": " + RoomFile::WriteDesign(project.Design, "  ") + ",\n";
    if (project.Rooms.empty()) {
        out += "  \"rooms\": []\n}\n";
        return out;
    }
    out += "  \"rooms\": [\n";
    for (std::size_t i = 0; i < project.Rooms.size(); ++i) {
        const QByteArray room = RoomFile::WriteRoom(project.Rooms[i].Room, project.Rooms[i].Name, project.Rooms[i].Placement);
        // The room file's lines, indented under "rooms"; its closing line ends without a line feed.
        qsizetype from = 0;
        // For the room text "{\n}\n" (4 bytes) the first line ends at 1 and from becomes 2, so a
        // line feed follows; the second ends at 3 and from becomes 4, so none does, and the comma
        // below can stand right after the brace.
        while (from < room.size()) {
            qsizetype to = room.indexOf('\n', from);
            if (to < 0)
                to = room.size();
            out += "    ";
            out += QByteArrayView(room).sliced(from, to - from);
            from = to + 1;
            if (from < room.size())
                out += '\n';
        }
        out += i + 1 < project.Rooms.size() ? ",\n" : "\n";
    }
    out += "  ]\n}\n";
    return out;
}

} // namespace ProjectFile
