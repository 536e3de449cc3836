// RoomStream: cuts a room file into rooms while reading it, in a buffer of fixed size.
#pragma once

#include "roomfile/JsonReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace RoomFile {

// The most bytes one room may take; a longer room is refused without being read whole.
// A fuzzing build sets it far lower (TERNOVIA_MAX_ROOM_BYTES), so that short inputs
// take the paths of long files.
#ifndef TERNOVIA_MAX_ROOM_BYTES
#define TERNOVIA_MAX_ROOM_BYTES (qsizetype(1) << 20)
#endif
constexpr qsizetype MaxRoomBytes = TERNOVIA_MAX_ROOM_BYTES;

// The most read from a source at once; a fuzzing build sets it lower
// (TERNOVIA_ROOM_STREAM_CHUNK), so that short inputs are read in many parts.
#ifndef TERNOVIA_ROOM_STREAM_CHUNK
#define TERNOVIA_ROOM_STREAM_CHUNK (qsizetype(64) << 10)
#endif
constexpr qsizetype ReadChunk = TERNOVIA_ROOM_STREAM_CHUNK;

// One piece of a room file: a room's text, or what keeps a part of the file from being
// read. Text points into the stream and is valid until the next call of Next.
struct RoomText
{
    qint64 Line = 0;       // the room's line in JSON Lines, from 1; 0 for a file that is one document
    QByteArrayView Text;
    QString Problem;       // not empty: there is no room here, and this says why
    bool Stops = false;    // with a problem: nothing after it in this file is read
};

// A file is one JSON document (one room, also over several lines) or JSON Lines (one
// room per line, blank lines skipped): the same rules as reading the whole file first,
// applied while reading it.
//  - When the first line that is not blank is an object by itself, starting at the
//    line's start, the file is JSON Lines if any other line follows, and one document
//    otherwise.
//  - Otherwise the file is read ahead up to MaxRoomBytes: if it ends there, it is one
//    document if it reads as one, JSON Lines if some other line is an object starting
//    at the line's start, and otherwise one malformed document. A longer file is JSON
//    Lines if such a line comes in that part, and otherwise refused as a room too large.
// A line longer than MaxRoomBytes is refused and skipped without being kept; one that
// also holds zero bytes (binary data, /dev/zero) stops the reading of the file. A file
// in UTF-16 or UTF-32 is refused as such; a UTF-8 BOM is skipped.
class RoomStream
{
public:
    // Fills up to size bytes; returns how many, 0 at the end, -1 on an error (errno).
    using Source = std::function<qint64(char *data, qint64 size)>;

    enum class Form { Detect, JsonLines };

    // With Form::JsonLines every line is a room, numbered from firstLine.
    explicit RoomStream(Source source, Form form = Form::Detect, qint64 firstLine = 1);
    // Reads from a file descriptor (not closed here) or from bytes in memory.
    static Source FromDescriptor(int fd);
    static Source FromBytes(QByteArrayView bytes);

    // The next room or problem; false at the end of the file.
    bool Next(RoomText &room);

private:
    enum class State { Start, First, Pending, LookAhead, Lines, Done };
    enum class LineKind { Line, TooLong, End, Failed };
    struct LineRead
    {
        LineKind Kind = LineKind::End;
        QByteArrayView Text;
        qsizetype Start = 0;  // where the line starts in the buffer
        bool Binary = false;  // a line too long that holds zero bytes
    };

    bool Fill();  // moves the unread bytes to the front and reads more; false at the end or on an error
    LineRead NextLine();
    LineRead TakeLine(qsizetype stop, qsizetype next);  // the line from m_pos to stop; reading goes on at next
    void Rewind(qsizetype pos, qint64 line);  // reads again from pos, after `line` lines
    bool IsObjectLine(QByteArrayView line);
    bool JsonLinesIn(QByteArrayView content, bool complete);
    bool ShortFirstLine() const;
    QString Encoding() const;
    RoomText Problem(qint64 line, QString text, bool stops = false) const;
    RoomText TooLong(const LineRead &read) const;
    RoomText ReadFailed() const;
    // A line that holds no room (the read failed, or it is too long): room says why.
    bool NoRoom(const LineRead &read, RoomText &room);

    Source m_source;
    Form m_form;
    State m_state = State::Start;
    std::unique_ptr<char[]> m_buffer;  // MaxRoomBytes and one chunk more
    qsizetype m_keep = -1;  // when not -1, the bytes from here on are kept when reading more
    qint64 m_keepLine = 0;  // the number of lines before m_keep
    qsizetype m_pos = 0;    // first unread byte
    qsizetype m_end = 0;  // end of the bytes read
    qsizetype m_scanned = 0;  // the bytes from m_pos up to here hold no line end
    bool m_atEnd = false;
    int m_errno = 0;
    qint64 m_line = 0;  // number of the last line taken
    qint64 m_dropped = 0;    // the bytes of the source moved out of the buffer before m_buffer[0]
    qint64 m_textStart = 0;  // where the text starts in the source (after a byte order mark)
    // The blank lines before the first line that holds something, in bytes, when they
    // were too many to keep for the look-ahead (which then starts at that line).
    qint64 m_blankBefore = 0;
    QByteArray m_pending;  // the first room while it is not known whether more follow
    qint64 m_pendingLine = 0;
    std::deque<RoomText> m_queued;  // problems to hand out before reading on
    Json::Document m_doc;
};

} // namespace RoomFile
