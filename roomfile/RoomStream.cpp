// RoomStream: room files read piece by piece, one room at a time, in a buffer of fixed size.
#include "roomfile/RoomStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace RoomFile {

namespace {

constexpr qsizetype Chunk = ReadChunk;
constexpr qsizetype Capacity = MaxRoomBytes + Chunk;

bool IsBlank(QByteArrayView line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v')
            return false;
    return true;
}

QByteArrayView WithoutCr(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Without one final line end, LF or CR LF.
QByteArrayView WithoutLineEnd(QByteArrayView text)
{
    return text.endsWith('\n') ? WithoutCr(text.chopped(1)) : text;
}

} // namespace

RoomStream::RoomStream(Source source, Form form, qint64 firstLine)
    : m_source(std::move(source)), m_form(form), m_buffer(new char[Capacity]), m_line(firstLine - 1)
{
}

RoomStream::Source RoomStream::FromDescriptor(int fd)
{
    return [fd](char *data, qint64 size) -> qint64 {
        for (;;) {
            const ssize_t n = ::read(fd, data, size_t(size));
            if (n >= 0 || errno != EINTR)
                return n;
        }
    };
}

RoomStream::Source RoomStream::FromBytes(QByteArrayView bytes)
{
    return [bytes, at = qsizetype(0)](char *data, qint64 size) mutable -> qint64 {
        const qsizetype n = std::min<qsizetype>(size, bytes.size() - at);
        std::memcpy(data, bytes.data() + at, size_t(n));
        at += n;
        return n;
    };
}

bool RoomStream::Fill()
{
    if (m_atEnd)
        return false;
    char *buffer = m_buffer.get();
    // Bytes before the line being read, or before the kept part, are done with.
    if (m_keep >= 0 && m_end - m_keep >= Capacity - Chunk)
        m_keep = -1;  // too much to keep: only the line being read stays
    const qsizetype from = m_keep >= 0 ? std::min(m_keep, m_pos) : m_pos;
    if (from > 0) {
        std::memmove(buffer, buffer + from, size_t(m_end - from));
        m_dropped += from;
        m_end -= from;
        m_pos -= from;
        m_scanned = std::max<qsizetype>(m_scanned - from, 0);
        if (m_keep >= 0)
            m_keep -= from;
    }
    const qint64 n = m_source(buffer + m_end, Capacity - m_end);
    if (n <= 0) {
        m_errno = n < 0 ? errno : 0;
        m_atEnd = true;
        return false;
    }
    m_end += qsizetype(n);
    return true;
}

RoomStream::LineRead RoomStream::TakeLine(qsizetype stop, qsizetype next)
{
    LineRead read;
    read.Kind = LineKind::Line;
    read.Start = m_pos;
    // The limit counts the room, not the CR of its CR LF.
    read.Text = WithoutCr(QByteArrayView(m_buffer.get() + m_pos, stop - m_pos));
    m_pos = next;
    ++m_line;
    if (read.Text.size() > MaxRoomBytes) {
        read.Kind = LineKind::TooLong;
        read.Binary = read.Text.contains('\0');
    }
    return read;
}

RoomStream::LineRead RoomStream::NextLine()
{
    for (;;) {
        // Bytes searched before, while the line was still coming in, are not searched again.
        const qsizetype from = std::max(m_pos, m_scanned);
        const void *at = std::memchr(m_buffer.get() + from, '\n', size_t(m_end - from));
        m_scanned = at ? from : m_end;
        if (at) {
            const qsizetype stop = static_cast<const char *>(at) - m_buffer.get();
            return TakeLine(stop, stop + 1);
        }
        if (m_end - m_pos > MaxRoomBytes + 1) {
            // A line longer than any room and its CR: skip to its end without keeping it. Zero
            // bytes in it mean binary data, which may never end (/dev/zero): stop there.
            ++m_line;
            LineRead read;
            read.Kind = LineKind::TooLong;
            for (;;) {
                const char *rest = m_buffer.get() + m_pos;
                const void *stop = std::memchr(rest, '\n', size_t(m_end - m_pos));
                const qsizetype length = stop ? static_cast<const char *>(stop) - rest : m_end - m_pos;
                if (std::memchr(rest, '\0', size_t(length))) {
                    read.Binary = true;
                    m_pos = m_end;
                    return read;
                }
                if (stop) {
                    m_pos += length + 1;
                    return read;
                }
                m_pos = m_end;
                if (!Fill())
                    return read;
            }
        }
        if (!Fill()) {
            LineRead read;
            if (m_errno != 0)
                read.Kind = LineKind::Failed;
            else if (m_pos == m_end)
                read.Kind = LineKind::End;
            else
                read = TakeLine(m_end, m_end);  // the last line, without a line end
            return read;
        }
    }
}

void RoomStream::Rewind(qsizetype pos, qint64 line)
{
    m_pos = pos;
    m_scanned = pos;
    m_line = line;
}

bool RoomStream::IsObjectLine(QByteArrayView line)
{
    return line.startsWith('{') && m_doc.Parse(line) && m_doc[0].Kind == Json::Type::Object;
}

bool RoomStream::JsonLinesIn(QByteArrayView content, bool complete)
{
    // JSON Lines when more than one line holds something and one of them is an object
    // by itself, starting at the line's start. (A pretty-printed document has no such
    // line: "{" and "}" alone are no objects.)
    int filled = 0;
    bool object = false;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype stop = content.indexOf('\n', start);
        if (stop < 0) {
            if (!complete)
                break;
            stop = content.size();
        }
        const QByteArrayView line = WithoutCr(content.sliced(start, stop - start));
        if (!IsBlank(line)) {
            ++filled;
            object = object || IsObjectLine(line);
        }
        start = stop + 1;
    }
    m_doc.Trim();
    return object && (filled > 1 || !complete);
}

bool RoomStream::ShortFirstLine() const
{
    const QByteArrayView start(m_buffer.get() + m_pos, m_end - m_pos);
    return start.size() >= 2 && start.contains('\n') && !start.contains('\0');
}

QString RoomStream::Encoding() const
{
    const auto *b = reinterpret_cast<const unsigned char *>(m_buffer.get() + m_pos);
    const qsizetype n = m_end - m_pos;
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return QStringLiteral("UTF-32 LE");
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return QStringLiteral("UTF-32 BE");
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return QStringLiteral("UTF-16 LE");
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return QStringLiteral("UTF-16 BE");
    // Without a byte order mark: JSON starts with a plain ASCII character, which these
    // encodings write with zero bytes around it.
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0)
        return QStringLiteral("UTF-32 BE");
    if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0)
        return QStringLiteral("UTF-32 LE");
    if (n >= 2 && b[0] == 0 && b[1] != 0)
        return QStringLiteral("UTF-16 BE");
    if (n >= 2 && b[0] != 0 && b[1] == 0)
        return QStringLiteral("UTF-16 LE");
    return QString();
}

RoomText RoomStream::Problem(qint64 line, QString text, bool stops) const
{
    RoomText room;
    room.Line = line;
    room.Problem = std::move(text);
    room.Stops = stops;
    return room;
}

RoomText RoomStream::TooLong(const LineRead &read) const
{
    if (read.Binary)
        return Problem(m_line, QStringLiteral("wiersz ma ponad 1 MiB i zawiera bajty zerowe: to nie jest tekst JSON; "
                                              "dalszej części pliku nie czytano"),
                       true);
    return Problem(m_line, QStringLiteral("pokój ma ponad 1 MiB; dozwolone: pokój do 1 MiB (%1 bajtów) w jednym wierszu")
                               .arg(MaxRoomBytes));
}

RoomText RoomStream::ReadFailed() const
{
    return Problem(m_line + 1, QStringLiteral("błąd odczytu: %1; dalszej części pliku nie czytano")
                                   .arg(QString::fromLocal8Bit(std::strerror(m_errno))),
                   true);
}

bool RoomStream::NoRoom(const LineRead &read, RoomText &room)
{
    if (read.Kind == LineKind::Failed)
        room = ReadFailed();
    else if (read.Kind == LineKind::TooLong)
        room = TooLong(read);
    else
        return false;
    if (room.Stops)
        m_state = State::Done;
    return true;
}

bool RoomStream::Next(RoomText &room)
{
    for (;;) {
        if (!m_queued.empty()) {
            room = std::move(m_queued.front());
            m_queued.pop_front();
            return true;
        }
        switch (m_state) {
        case State::Start: {
            // Four bytes tell the encoding; a first line shorter than that, without
            // zero bytes, is no UTF-16 or UTF-32 and is taken without waiting for more.
            while (m_end - m_pos < 4 && !ShortFirstLine() && Fill()) {
            }
            m_state = State::Done;
            if (m_errno != 0) {
                room = ReadFailed();
                return true;
            }
            const QString encoding = Encoding();
            if (!encoding.isEmpty()) {
                room = Problem(0, QStringLiteral("plik wygląda na tekst w kodowaniu %1; dozwolone: tekst w UTF-8 "
                                                 "(zapisz plik jako UTF-8)")
                                      .arg(encoding),
                               true);
                return true;
            }
            if (m_end - m_pos >= 3 && std::memcmp(m_buffer.get() + m_pos, "\xEF\xBB\xBF", 3) == 0)
                m_pos += 3;
            m_keep = m_pos;
            m_keepLine = m_line;
            m_textStart = m_dropped + m_pos;
            m_state = m_form == Form::JsonLines ? State::Lines : State::First;
            break;
        }
        case State::First: {
            // The first line that holds something decides, unless it is no object by itself.
            const LineRead read = NextLine();
            if (read.Kind == LineKind::Line && IsBlank(read.Text))
                break;
            const qsizetype contentStart = m_keep;
            m_keep = -1;
            m_state = State::Lines;
            if (read.Kind == LineKind::End) {
                m_state = State::Done;
                room = Problem(0, QStringLiteral("brak opisu pokoju; dozwolone: jeden obiekt JSON albo jeden obiekt "
                                                 "w każdym wierszu (JSON Lines)"));
                return true;
            }
            if (NoRoom(read, room))
                return true;
            if (IsObjectLine(read.Text)) {
                m_pending = read.Text.toByteArray();
                m_pendingLine = m_line;
                m_doc.Trim();
                m_state = State::Pending;
                break;
            }
            // Back to the start of the text (or of this line, when the blank lines before
            // it were too many to keep) and read ahead.
            if (contentStart >= 0) {
                Rewind(contentStart, m_keepLine);
            } else {
                m_blankBefore = m_dropped + read.Start - m_textStart;
                Rewind(read.Start, m_line - 1);
            }
            m_state = State::LookAhead;
            break;
        }
        case State::Pending: {
            const LineRead read = NextLine();
            if (read.Kind == LineKind::Line && IsBlank(read.Text))
                break;
            if (read.Kind == LineKind::End) {
                // Nothing else in the file: it is one document.
                m_state = State::Done;
                room = RoomText{0, m_pending, {}, false};
                return true;
            }
            room = RoomText{m_pendingLine, m_pending, {}, false};
            m_state = State::Lines;
            RoomText problem;
            if (NoRoom(read, problem))
                m_queued.push_back(problem);
            else
                Rewind(read.Start, m_line - 1);  // this line is read again as the next room
            return true;
        }
        case State::LookAhead: {
            const qint64 before = m_line;
            m_keep = m_pos;
            // A room of the limit's size and its final line end (CR LF) still fit.
            while (m_end - m_pos <= MaxRoomBytes + 2 && Fill()) {
            }
            m_keep = -1;
            m_state = State::Done;
            if (m_errno != 0) {
                room = ReadFailed();
                return true;
            }
            // The look-ahead counts from the start of the text, blank lines not kept included:
            // how many of them a source let keep depends on the sizes it hands out.
            const QByteArrayView content(m_buffer.get() + m_pos, m_end - m_pos);
            if (m_blankBefore + WithoutLineEnd(content).size() <= MaxRoomBytes) {
                // The whole file is here.
                const bool document = m_doc.Parse(content);
                m_doc.Trim();
                if (document || !JsonLinesIn(content, true)) {
                    room = RoomText{0, content, {}, false};  // one document, maybe malformed
                    return true;
                }
            } else if (!JsonLinesIn(content.first(qsizetype(std::max<qint64>(MaxRoomBytes - m_blankBefore, 0))), false)) {
                // Only lines that end within the limit count: how far past it the last
                // read reached depends on the source (a file, a pipe).
                room = Problem(0, QStringLiteral("plik ma ponad 1 MiB i nie jest serią JSON Lines; dozwolone: pokój do "
                                                 "1 MiB (%1 bajtów) albo jeden pokój w każdym wierszu")
                                      .arg(MaxRoomBytes),
                               true);
                return true;
            }
            m_line = before;
            m_state = State::Lines;
            break;
        }
        case State::Lines: {
            const LineRead read = NextLine();
            if (read.Kind == LineKind::End) {
                m_state = State::Done;
                return false;
            }
            if (NoRoom(read, room))
                return true;
            if (IsBlank(read.Text))
                break;
            room = RoomText{m_line, read.Text, {}, false};
            return true;
        }
        case State::Done:
            return false;
        }
    }
}

} // namespace RoomFile
