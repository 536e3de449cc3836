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

// A piece as handed out, with its text copied (the stream's view lasts until the next piece).
struct Kept
{
    Piece::Kind What = Piece::Kind::Problem;
    QByteArray Key;
    QByteArray Text;
    qint64 Line = 0;
    qint64 Column = 0;
    int Number = 0;
    QString Problem;

    bool operator==(const Kept &o) const
    {
        return What == o.What && Key == o.Key && Text == o.Text && Line == o.Line && Column == o.Column && Number == o.Number
            && Problem == o.Problem;
    }
};

struct Read
{
    std::vector<Kept> Pieces;
    int Rooms = 0;
    bool SawRooms = false;
};

// One line per piece: what it is and where. Made only for a message, when a check fails.
QByteArray Describe(const std::vector<Kept> &pieces, qsizetype atMost = 1500)
{
    QByteArray out;
    for (const Kept &p : pieces) {
        out += QByteArray::number(int(p.What)) + ' ' + p.Key.toPercentEncoding() + ' ' + QByteArray::number(p.Line) + ':'
             + QByteArray::number(p.Column) + ' ' + QByteArray::number(p.Number) + ' ' + p.Text.toPercentEncoding() + ' '
             + p.Problem.toUtf8() + '\n';
        if (out.size() > atMost)
            break;
    }
    return out.left(atMost);
}

// FUZZ_CHECK evaluates its detail only when the condition fails; these checks describe
// the pieces read so far.
#define PIECES_CHECK(condition) FUZZ_CHECK(condition, Describe(read.Pieces))

Read ReadAll(ProjectStream::Source source)
{
    ProjectStream stream(std::move(source));
    Read read;
    Piece piece;
    bool broken = false;
    while (stream.Next(piece)) {
        FUZZ_CHECK(!broken, "a piece after a problem of the structure:\n" + Describe(read.Pieces));
        FUZZ_CHECK(read.Pieces.size() < 100000, "the stream ends");
        PIECES_CHECK(piece.Text.size() <= MaxRoomBytes && piece.Line >= 1 && piece.Column >= 1);
        switch (piece.What) {
        case Piece::Kind::Problem:
            PIECES_CHECK(!piece.Problem.isEmpty());
            broken = true;
            break;
        case Piece::Kind::Room:
            PIECES_CHECK(piece.Number == ++read.Rooms);
            PIECES_CHECK(!piece.Problem.isEmpty() || !piece.Text.isEmpty());
            break;
        case Piece::Kind::Header:
            break;
        }
        read.Pieces.push_back({piece.What, piece.Key, piece.Text.toByteArray(), piece.Line, piece.Column, piece.Number, piece.Problem});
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
    const ParsedTables &tables = ShippedParsedTables();
    if (size == 0)
        return 0;
    const QByteArrayView content(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const Read whole = ReadAll(RoomFile::RoomStream::FromBytes(content));
    const Read pieces = ReadAll(InPieces(content, data[0]));
    FUZZ_CHECK(pieces.Pieces == whole.Pieces, "read in one go:\n" + Describe(whole.Pieces) + "read in pieces:\n" + Describe(pieces.Pieces));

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
    FUZZ_CHECK(parsed.Rooms.size() == std::size_t(whole.Rooms), Describe(whole.Pieces));
    std::size_t good = 0;
    for (const ProjectFile::RoomEntry &room : parsed.Rooms)
        good += room.Parsed.ok() ? 1 : 0;
    FUZZ_CHECK(parsed.Value.Rooms.size() == good, Describe(whole.Pieces));
    FUZZ_CHECK(parsed.ok() || !parsed.Problems.empty() || !parsed.TableError.isEmpty(), Describe(whole.Pieces));
    return 0;
}
