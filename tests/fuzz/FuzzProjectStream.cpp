// Fuzz harness: a project file cut into its header keys and rooms while it is read
// (ProjectStream), looked at for the key "rooms" (LooksLikeProject), and parsed whole
// (ParseProjectText).
//
// The fuzzing build limits a room, a key and a header value to 4 kB, so inputs of a
// few kB hold keys, names and rooms too long to keep, as files of megabytes do.
//
// The first byte sets the sizes the source hands out and the look-ahead; the rest is
// the file. Then:
//  - read in one go and a few bytes at a time, the file gives the same pieces: rooms
//    numbered from 1 without a gap, each text at most the limit (a longer one has a
//    problem and no text), and nothing after a problem of the structure;
//  - LooksLikeProject keeps exactly the bytes it read, at most the look-ahead, and
//    those bytes followed by the rest of the source are the file again; with the whole
//    file to look at, it is a project exactly when the stream meets "rooms";
//  - parsed whole, every problem says something, every room read well is in the
//    project, and the rooms are those the stream hands out.
#include "FuzzSupport.h"

#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/ProjectStream.h"
#include "roomfile/RoomStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using ProjectFile::Piece;
using ProjectFile::ProjectStream;
using RoomFile::MaxRoomBytes;

struct Read
{
    QByteArray Pieces;  // one line per piece: what it is and where
    int Rooms = 0;
    bool SawRooms = false;
};

Read ReadAll(ProjectStream::Source source)
{
    ProjectStream stream(std::move(source));
    Read read;
    Piece piece;
    bool broken = false;
    int pieces = 0;
    while (stream.Next(piece)) {
        FUZZ_CHECK(!broken, "a piece after a problem of the structure:\n" + read.Pieces);
        FUZZ_CHECK(++pieces < 100000, "the stream ends");
        FUZZ_CHECK(piece.Text.size() <= MaxRoomBytes && piece.Line >= 1 && piece.Column >= 1, read.Pieces);
        switch (piece.What) {
        case Piece::Kind::Problem:
            FUZZ_CHECK(!piece.Problem.isEmpty(), read.Pieces);
            broken = true;
            break;
        case Piece::Kind::Room:
            FUZZ_CHECK(piece.Number == ++read.Rooms, read.Pieces);
            FUZZ_CHECK(!piece.Problem.isEmpty() || !piece.Text.isEmpty(), read.Pieces);
            break;
        case Piece::Kind::Header:
            break;
        }
        read.Pieces += QByteArray::number(int(piece.What)) + ' ' + piece.Key.toPercentEncoding() + ' ' + QByteArray::number(piece.Line)
                     + ':' + QByteArray::number(piece.Column) + ' ' + QByteArray::number(piece.Number) + ' '
                     + piece.Text.toByteArray().toPercentEncoding() + ' ' + piece.Problem.toUtf8() + '\n';
    }
    read.SawRooms = stream.SawRooms();
    return read;
}

QByteArray ReadToEnd(const ProjectStream::Source &source)
{
    QByteArray all;
    char buffer[512];
    for (qint64 n; (n = source(buffer, sizeof buffer)) > 0;)
        all.append(buffer, qsizetype(n));
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static TableSet files(ShippedTablesFolder());
    static const ParsedTables tables(files, ParsedTables::Use::ManyRooms);
    if (size == 0)
        return 0;
    const QByteArrayView content(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const Read whole = ReadAll(RoomFile::RoomStream::FromBytes(content));
    const Read pieces = ReadAll(InPieces(content, data[0]));
    FUZZ_CHECK(pieces.Pieces == whole.Pieces, "read in one go:\n" + whole.Pieces.left(1500) + "read in pieces:\n" + pieces.Pieces.left(1500));

    QByteArray prefix;
    FUZZ_CHECK(ProjectFile::LooksLikeProject(RoomFile::RoomStream::FromBytes(content), prefix, content.size()) == whole.SawRooms,
               content.toByteArray());
    // A look-ahead shorter than the file: the bytes kept and then the rest are the file.
    const qsizetype limit = qsizetype(data[0]) * 16;
    const bool project = ProjectFile::LooksLikeProject(InPieces(content, data[0]), prefix, limit);
    FUZZ_CHECK(prefix.size() <= std::max<qsizetype>(limit, 0) && content.startsWith(prefix), prefix);
    FUZZ_CHECK(!project || whole.SawRooms, "a project by its start, but not whole:\n" + content.toByteArray());
    FUZZ_CHECK(ReadToEnd(ProjectFile::Replay(prefix, InPieces(content, data[0] >> 1, prefix.size()))) == content,
               "the replayed source is the file");

    const ProjectFile::ParsedProject parsed = ProjectFile::ParseProjectText(content, tables);
    for (const RoomFile::Problem &p : parsed.Problems)
        FUZZ_CHECK(!p.Text.isEmpty(), content.toByteArray());
    FUZZ_CHECK(parsed.Rooms.size() == std::size_t(whole.Rooms), whole.Pieces);
    std::size_t good = 0;
    for (const ProjectFile::RoomEntry &room : parsed.Rooms)
        good += room.Parsed.ok() ? 1 : 0;
    FUZZ_CHECK(parsed.Value.Rooms.size() == good, whole.Pieces);
    FUZZ_CHECK(parsed.ok() || !parsed.Problems.empty() || !parsed.TableError.isEmpty(), whole.Pieces);
    return 0;
}
