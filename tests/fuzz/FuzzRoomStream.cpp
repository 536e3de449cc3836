// Fuzz harness: a room file cut into rooms while it is read (RoomStream).
//
// The fuzzing build reads room files with a room limit of 4 kB and a chunk of 256
// bytes, so inputs of a few kB refill the buffer in the middle of a line, skip lines
// too long to keep and look ahead beyond the limit, as files of megabytes do.
//
// The first byte picks the form (bit 0: JSON Lines, or detected) and the sizes the
// source hands out (the other bits); the rest is the file. Then:
//  - read in one go and a few bytes at a time, the file gives the same pieces;
//  - as JSON Lines, each line that holds something is a room at its own number, or
//    too long when its text (without the line end) is longer than the limit; one
//    with zero bytes ends the reading;
//  - detected, the file is those same JSON Lines or one piece: a document, whose text
//    lies between blank bytes of the file and within the limit, or a problem.
#include "FuzzSupport.h"

#include "roomfile/RoomStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using RoomFile::MaxRoomBytes;
using RoomFile::RoomStream;
using RoomFile::RoomText;

struct Piece
{
    qint64 Line = 0;
    QByteArray Text;
    QString Problem;
    bool Stops = false;

    bool operator==(const Piece &o) const
    {
        return Line == o.Line && Text == o.Text && Problem == o.Problem && Stops == o.Stops;
    }
};

QByteArray Describe(const std::vector<Piece> &pieces)
{
    QByteArray out;
    for (const Piece &p : pieces) {
        out += QByteArray::number(p.Line)
             + (p.Problem.isEmpty() ? ": " + QByteArray::number(p.Text.size()) + " bytes " + p.Text.left(24).toPercentEncoding()
                                    : "! " + p.Problem.left(40).toUtf8())
             + (p.Stops ? " (stops)" : "") + "\n";
    }
    return out;
}

std::vector<Piece> ReadAll(RoomStream::Source source, RoomStream::Form form)
{
    RoomStream stream(std::move(source), form);
    std::vector<Piece> pieces;
    RoomText room;
    while (stream.Next(room)) {
        pieces.push_back({room.Line, room.Text.toByteArray(), room.Problem, room.Stops});
        if (pieces.size() > 100000)
            Fail("the stream ends");
    }
    return pieces;
}

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsBlank(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), IsBlankByte);
}

// Whether the file starts as UTF-16 or UTF-32 text does, which the stream refuses
// before anything else: a byte order mark of either, or the zero bytes around a plain
// ASCII character that both write.
bool LooksWide(QByteArrayView bytes)
{
    const auto at = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
    if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)
                              || (at(0) == 0) != (at(1) == 0)))
        return true;
    return bytes.size() >= 4 && at(0) == 0 && at(1) == 0 && ((at(2) == 0xFE && at(3) == 0xFF) || (at(2) == 0 && at(3) != 0));
}

QByteArrayView Trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && IsBlankByte(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlankByte(text.back()))
        text.chop(1);
    return text;
}

QByteArrayView WithoutBom(QByteArrayView text)
{
    return text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
}

// The file as JSON Lines, written out plainly: the rooms (line and text) and the
// lines too long, in order.
std::vector<Piece> ReferenceLines(QByteArrayView content)
{
    std::vector<Piece> pieces;
    content = WithoutBom(content);
    qint64 number = 0;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype stop = content.indexOf('\n', start);
        if (stop < 0)
            stop = content.size();
        QByteArrayView line = content.sliced(start, stop - start);
        start = stop + 1;
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > MaxRoomBytes) {
            const bool binary = line.contains('\0');
            pieces.push_back({number, {}, QStringLiteral("too long"), binary});
            if (binary)
                break;
        } else if (!IsBlank(line)) {
            pieces.push_back({number, line.toByteArray(), {}, false});
        }
    }
    return pieces;
}

// Whether the stream's pieces are the reference's: the same rooms, and a problem (that
// stops the reading for zero bytes) where the reference has a line too long.
bool SameAsReference(const std::vector<Piece> &pieces, const std::vector<Piece> &reference)
{
    if (pieces.size() != reference.size())
        return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i], &r = reference[i];
        if (p.Line != r.Line || p.Problem.isEmpty() != r.Problem.isEmpty() || p.Stops != r.Stops)
            return false;
        if (r.Problem.isEmpty() && p.Text != r.Text)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const RoomStream::Form form = data[0] & 1 ? RoomStream::Form::JsonLines : RoomStream::Form::Detect;
    const QByteArrayView content(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    const std::vector<Piece> whole = ReadAll(RoomStream::FromBytes(content), form);
    const std::vector<Piece> pieces = ReadAll(InPieces(content, data[0] >> 1), form);
    if (pieces != whole) {
        // From the first piece that differs.
        std::size_t same = 0;
        while (same < pieces.size() && same < whole.size() && pieces[same] == whole[same])
            ++same;
        const auto from = [same](const std::vector<Piece> &v) {
            return std::vector<Piece>(v.begin() + qsizetype(same), v.begin() + qsizetype(std::min(v.size(), same + 5)));
        };
        Fail("the file read in pieces is cut as the file read in one go",
             "after " + QByteArray::number(qulonglong(same)) + " pieces alike, read in one go:\n" + Describe(from(whole))
                 + "read in pieces:\n" + Describe(from(pieces)));
    }

    if (!whole.empty() && whole.front().Problem.startsWith(QStringLiteral("plik wygląda na tekst w kodowaniu"))) {
        FUZZ_CHECK(LooksWide(content) && whole.size() == 1 && whole.front().Stops, Describe(whole));
        return 0;
    }
    FUZZ_CHECK(!LooksWide(content), "not refused as UTF-16 or UTF-32:\n" + Describe(whole));

    if (form == RoomStream::Form::JsonLines || (!whole.empty() && whole.front().Line > 0)) {
        const std::vector<Piece> reference = ReferenceLines(content);
        FUZZ_CHECK(SameAsReference(whole, reference), "read:\n" + Describe(whole) + "as JSON Lines:\n" + Describe(reference));
        return 0;
    }
    // One piece about the file as a whole.
    FUZZ_CHECK(whole.size() == 1, Describe(whole));
    const Piece &document = whole.front();
    if (!document.Problem.isEmpty()) {
        if (document.Problem.startsWith(QStringLiteral("brak opisu pokoju")))
            FUZZ_CHECK(IsBlank(WithoutBom(content)) && !document.Stops, Describe(whole));
        else
            FUZZ_CHECK(document.Stops && content.size() > MaxRoomBytes, Describe(whole));
        return 0;
    }
    // The limit counts the room, not its final line end.
    QByteArrayView room = document.Text;
    if (room.endsWith('\n'))
        room.chop(room.endsWith("\r\n") ? 2 : 1);
    FUZZ_CHECK(room.size() <= MaxRoomBytes && content.contains(document.Text)
                   && Trimmed(WithoutBom(content)) == Trimmed(document.Text) && !Trimmed(document.Text).isEmpty(),
               "the document is not the file's text:\n" + Describe(whole));
    return 0;
}
