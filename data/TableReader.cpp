// The text format of the reference tables: line splitting, fields, table and whole numbers.
#include "data/TableReader.h"

#include "data/EngineError.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <limits>

namespace TableReader {

namespace {

template <typename MakeLine>
QList<QByteArray> Split(const QByteArray &bytes, MakeLine makeLine)
{
    QList<QByteArray> lines;
    lines.reserve(bytes.size() / 16 + 1);  // the tables' lines are longer than that
    const char *data = bytes.constData();
    const char *end = data + bytes.size();
    // The next CR and the next LF (end when there is none), each searched for again only
    // once the line start has passed it, so every byte is scanned at most twice.
    const auto find = [end](const char *from, char c) {
        const void *at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char *>(at) : end;
    };
    const char *nextCr = find(data, '\r');
    const char *nextLf = find(data, '\n');
    const char *start = data;
    while (start < end) {
        if (nextCr < start)
            nextCr = find(start, '\r');
        if (nextLf < start)
            nextLf = find(start, '\n');
        const char *stop = std::min(nextCr, nextLf);
        lines.append(makeLine(start, stop - start));  // at end: a last line without a line end
        start = stop + ((stop < end && *stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
    }
    return lines;
}

} // namespace

QList<QByteArray> SplitLines(const QByteArray &bytes)
{
    return Split(bytes, [](const char *data, qsizetype size) { return QByteArray(data, size); });
}

QList<QByteArray> SplitLinesInPlace(const QByteArray &bytes)
{
    return Split(bytes, [](const char *data, qsizetype size) { return QByteArray::fromRawData(data, size); });
}

QByteArrayView Trimmed(QByteArrayView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.sliced(b, e - b);
}

bool StartsWithKey(QByteArrayView line, QByteArrayView code, QByteArrayView key)
{
    return line.size() >= code.size() + 1 + key.size() && line.startsWith(code) && line[code.size()] == ';'
        && line.sliced(code.size() + 1).startsWith(key);
}

void FieldCursor::Drop()
{
    const qsizetype pos = m_rest.indexOf(';');
    if (pos >= 0)
        m_rest = m_rest.sliced(pos + 1);
}

void FieldCursor::Drop(int count)
{
    for (int i = 0; i < count; ++i)
        Drop();
}

QByteArrayView FieldCursor::Next() const
{
    const qsizetype pos = m_rest.indexOf(';');
    return pos >= 0 ? m_rest.first(pos) : QByteArrayView();
}

namespace {

// Opening a converter is costly, so each thread keeps one, reset before use. Without the
// code page the Polish town names could not be compared at all, so a Qt built without
// it is an error rather than a silent mismatch.
QStringDecoder &TableDecoder()
{
    thread_local QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        throw EngineError(QStringLiteral("The windows-1250 text encoding is not available"));
    decoder.resetState();
    return decoder;
}

} // namespace

QString NotATableNumberMessage(QByteArrayView text)
{
    QString message;
    AppendNotATableNumberMessage(message, text);
    return message;
}

void AppendNotATableNumberMessage(QString &to, QByteArrayView text)
{
    // Written in place: a damaged table can give this message for every one of its values.
    // The code page gives at most one UTF-16 unit per byte.
    static constexpr QLatin1String After("' is not a valid floating point value");
    const qsizetype start = to.size();
    to.resize(start + 1 + text.size() + After.size());
    QChar *out = to.data() + start;
    *out++ = QLatin1Char('\'');
    out = TableDecoder().appendToBuffer(out, text);
    to.resize(out - to.constData());
    to.append(After);
}

Fixed4 ParseTableNumber(QByteArrayView text)
{
    if (const std::optional<Fixed4> value = TryParseTableNumber(text))
        return *value;
    throw EngineError(NotATableNumberMessage(text));
}

std::optional<Fixed4> TryParseTableNumber(QByteArrayView text)
{
    // digits [ ',' digits ]: a whole number or a decimal comma with digits on both sides.
    // Decimals beyond the fourth are rounded half to even on the decimal digits
    // themselves, so nothing goes through binary. A value outside the range of Fixed4
    // is refused like any other text that is not a table number.
    const qsizetype n = text.size();
    qsizetype i = 0;
    std::int64_t whole = 0;
    bool fits = true;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        fits = fits && !__builtin_mul_overflow(whole, 10, &whole) && !__builtin_add_overflow(whole, text[i] - '0', &whole);
    const qsizetype wholeDigits = i;
    std::int64_t fraction = 0;
    int kept = 0;
    int firstDropped = -1;
    bool sticky = false;
    qsizetype fractionDigits = 0;
    if (i < n && text[i] == ',') {
        for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits) {
            const int d = text[i] - '0';
            if (kept < 4) {
                fraction = fraction * 10 + d;
                ++kept;
            } else if (firstDropped < 0) {
                firstDropped = d;
            } else if (d != 0) {
                sticky = true;
            }
        }
        if (fractionDigits == 0)
            return std::nullopt;  // "190,"
    }
    if (wholeDigits == 0 || i != n)
        return std::nullopt;  // ",5", "", "1.5"
    for (; kept < 4; ++kept)
        fraction *= 10;
    Fixed4 raw = 0;
    const bool roundUp = firstDropped > 5 || (firstDropped == 5 && (sticky || fraction % 2 != 0));
    if (!fits || __builtin_mul_overflow(whole, 10000, &raw) || __builtin_add_overflow(raw, fraction + (roundUp ? 1 : 0), &raw))
        return std::nullopt;
    return raw;
}

int ParseWholeNumber(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= text.size())
        return 0;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

QString DecodeTableText(QByteArrayView bytes)
{
    return TableDecoder().decode(bytes);
}

QByteArray EncodeTableText(const QString &text)
{
    thread_local QStringEncoder encoder("windows-1250");
    if (!encoder.isValid())
        throw EngineError(QStringLiteral("The windows-1250 text encoding is not available"));
    encoder.resetState();
    return encoder.encode(text);
}

} // namespace TableReader
