// ProjectStream: cuts a project file into its header keys and its rooms while reading it, in bounded memory.
#pragma once

#include "roomfile/RoomFile.h"
#include "roomfile/RoomStream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class ParsedTables;

namespace ProjectFile {

// One piece of a project file. Text points into the stream and is valid until the next
// call of Next.
struct Piece
{
    enum class Kind {
        Header,   // a key of the top-level object other than "rooms" (or a "rooms" that is no array)
        Room,     // one element of the "rooms" array
        Problem,  // the file's structure is broken here
    };
    Kind What = Kind::Problem;
    QByteArray Key;        // Header: the key, in UTF-8
    QByteArrayView Text;   // Header: the value's JSON text; Room: the element's JSON text
    qint64 Line = 0;       // where Text (or the problem) starts, both from 1
    qint64 Column = 0;
    int Number = 0;        // Room: its number, from 1
    int RoomsBefore = 0;   // Header: how many rooms came before the key
    QString Problem;       // Problem: what is wrong; Room: not empty when the room was too large to keep
};

// The reader of a project file: one JSON object whose keys come in any order; the
// elements of its "rooms" array are handed out one by one, each at most
// RoomFile::MaxRoomBytes long (a longer one is skipped, not kept), and so are the
// other keys' values. Only the structure of the file around the rooms is checked
// here; a room's own text is read by the room-file reader. After a Problem nothing
// more is handed out.
class ProjectStream
{
public:
    using Source = RoomFile::RoomStream::Source;

    explicit ProjectStream(Source source);

    // The next piece; false at the end of the file.
    bool Next(Piece &piece);
    // Whether the key "rooms" has been met so far.
    bool SawRooms() const { return m_sawRooms; }

private:
    enum class State { Start, Key, AfterValue, RoomElement, AfterRoom, End, Done };

    int Peek();  // the next byte, or -1 at the end (or a read error)
    void Skip();
    void SkipBlanks();
    // Reads one JSON value from the next byte on, keeping its bytes (up to the limit).
    // Empty when it is whole; otherwise what is wrong (the position is where it stopped).
    QString ScanValue();
    QString ScanString();
    bool Broken(Piece &piece, const QString &what);
    // A piece of the given kind that starts where the reading is.
    Piece PieceHere(Piece::Kind what) const;
    // The value ahead kept whole as the piece's text (cut at the size limit, with
    // tooLarge's text as the piece's problem); the reading goes on in `next`.
    bool KeepValue(Piece &piece, QString (*tooLarge)(), State next);
    void StartKeeping();
    QByteArrayView Kept();

    Source m_source;
    std::unique_ptr<char[]> m_buffer;  // ReadChunk bytes, not cleared: only what was read is looked at
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
    int m_errno = 0;
    qint64 m_line = 1;
    qint64 m_column = 1;

    bool m_keeping = false;
    qsizetype m_keepFrom = 0;  // in the buffer: the kept bytes not yet copied
    QByteArray m_kept;
    bool m_tooLong = false;

    State m_state = State::Start;
    bool m_sawRooms = false;
    int m_rooms = 0;
    std::string m_open;  // closing brackets expected while scanning a value
};

// The header of a project (name, author, notes, the supply air's temperature
// difference) gathered from its Header pieces, with the problems of its keys. Finish
// adds those of the keys that are missing.
class HeaderReader
{
public:
    void Add(const Piece &piece);
    void Finish();

    QString Name;
    QString Author;
    QString Notes;
    int SupplyDeltaT10 = DefaultSupplyDeltaT10;  // in tenths of a kelvin
    RoomFile::DesignData Design;  // taken by the rooms that follow the key
    std::vector<RoomFile::Problem> Problems;

private:
    bool m_name = false, m_author = false, m_notes = false, m_deltaT = false, m_design = false;
};

// The room of a Room piece, read by the room-file reader; a key the room lacks is
// taken from the project's design data. Its problems' paths and texts
// are those of a room file; a text that is no JSON is placed by its line and column in
// the project file.
RoomFile::ParsedRoom ParseRoomPiece(QByteArrayView text, qint64 line, qint64 column, const QString &tooLarge,
                                    const ParsedTables &tables, const RoomFile::DesignData &design = RoomFile::DesignData());

// A problem of room `number` (from 1) as the project names it: the path prefixed with
// "rooms[number - 1]", the text with the room's number and name.
RoomFile::Problem RoomProblem(int number, const QString &name, const RoomFile::Problem &problem);

// A source that hands out `prefix` first and then reads from `rest`.
ProjectStream::Source Replay(QByteArray prefix, ProjectStream::Source rest);

// Looks at the start of a source (keeping what it read in `prefix`, at most
// limit bytes) and says whether it is a project: its top-level object has "rooms".
bool LooksLikeProject(const ProjectStream::Source &source, QByteArray &prefix, qsizetype limit);

} // namespace ProjectFile
