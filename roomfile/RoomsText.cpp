// RoomsText: rooms from a text as the clipboard brings it: a project, a room file or JSON Lines of rooms.
#include "roomfile/RoomsText.h"

#include "data/ParsedTables.h"

namespace ProjectFile {

RoomsFromText ReadRoomsText(QByteArrayView text, const ParsedTables &tables)
{
    RoomsFromText result;
    if (text.trimmed().isEmpty()) {
        result.Problems.push_back({QString(), QStringLiteral("tekst nie zawiera żadnego pomieszczenia")});
        return result;
    }
    if (IsProject(text)) {
        ParsedProject parsed = ParseProjectText(text, tables);
        if (!parsed.ok()) {
            result.Problems = std::move(parsed.Problems);
            result.TableError = parsed.TableError;
            return result;
        }
        result.Rooms = std::move(parsed.Value.Rooms);
    } else {
        RoomFile::ForEachRoom(text, tables, [&](qint64 line, RoomFile::ParsedRoom &room) {
            // Only the first table error met is kept; later rooms cannot overwrite it.
            if (!room.TableError.isEmpty() && result.TableError.isEmpty())
                result.TableError = room.TableError;
            const QString where = line > 0 ? QStringLiteral("wiersz %1").arg(line) : QString();
            for (const RoomFile::Problem &p : room.Problems) {
                const QString path = where.isEmpty() ? p.Path : p.Path.isEmpty() ? where : where + QStringLiteral(", ") + p.Path;
                result.Problems.push_back({path, p.Text});
            }
            // Good rooms are gathered even after a bad one, since the walk goes on to collect the
            // problems of later rooms too.
            if (room.ok())
                result.Rooms.push_back({room.Room, room.Name, room.Placement});
        });
    }
    // One bad room or a table error drops the rooms gathered so far. A project whose room list is
    // empty also ends here, so a result without rooms carries a problem or a table error.
    if (!result.Problems.empty() || !result.TableError.isEmpty())
        result.Rooms.clear();
    else if (result.Rooms.empty())
        result.Problems.push_back({QString(), QStringLiteral("tekst nie zawiera żadnego pomieszczenia")});
    return result;
}

} // namespace ProjectFile
