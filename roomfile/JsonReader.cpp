// JsonReader: a small JSON reader that sees a key given twice.
#include "roomfile/JsonReader.h"

#include <charconv>
#include <cstring>

namespace Json {

namespace {

// These four characters are the only ones skipped between tokens. A form feed or a no-break space
// there is not a blank and ends in a fault.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Compares plain ASCII ranges, so the locale has no say in what counts as a digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHex(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the well-formed UTF-8 sequence at p (a byte of 0x80 or more), or 0:
// no overlong forms, no surrogates, nothing above U+10FFFF.
int Utf8Length(const unsigned char *p, const unsigned char *end)
{
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // fails instead of reading past it. The default range is that of a plain continuation byte;
    // callers narrow it for the second byte where the lead byte calls for it.
    const auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    const unsigned char c = p[0];
    // C0 and C1 are left out because they could only start overlong forms of ASCII. Together with
    // stray continuation bytes they fall through to the final 0.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    // After E0 a second byte below A0 would encode a value under U+0800, which two bytes already
    // hold.
    if (c == 0xE0)
        return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    // ED A0 80 would be U+D800, so stopping the second byte at 9F shuts out the surrogates.
    if (c == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    // F0 90 80 80 is U+10000, the first character that needs four bytes; a smaller second byte
    // would be overlong.
    if (c == 0xF0)
        return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 8F BF BF is U+10FFFF, the last code point there is.
    if (c == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// Expects a character that passed IsHex; any other gives a meaningless number, not an error.
int HexValue(char c)
{
    return IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

// The UTF-16 unit of the four hexadecimal digits at p.
char16_t Unit(const char *p)
{
    // Each digit fills four bits, the first one the highest: "20AC" gives 0x2000 | 0x000 | 0xA0 |
    // 0xC = 0x20AC.
    return char16_t((HexValue(p[0]) << 12) | (HexValue(p[1]) << 8) | (HexValue(p[2]) << 4) | HexValue(p[3]));
}

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

// Stores all that ErrorText needs while the parser's state still stands, and returns false so that
// callers can fail and leave in one statement.
bool Document::Fail(const char *at, Fault fault)
{
    m_fault = fault;
    m_errorAt = at - m_text.data();
    // A fault at the end of the text has no byte to show, and reading one there would be out of
    // bounds.
    m_errorByte = at < m_text.data() + m_text.size() ? *at : 0;
    // The innermost open container decides which closing bracket the message names; 0 means that
    // nothing was open.
    m_closer = m_open.empty() ? 0 : m_nodes[m_open.back()].Kind == Type::Object ? '}' : ']';
    return false;
}

// Expects p on the opening quote and leaves it just past the closing one. The content is checked
// here but not decoded: the node keeps only its byte range and whether it has escapes, and Text
// relies on these checks later. Keys pass through here too, so a member is a String node followed
// directly by its value's node.
bool Document::ParseString(const char *&p, const char *end)
{
    Node node;
    node.Kind = Type::String;
    ++p;  // the opening quote
    // Offsets fit in 32 bits because Parse refuses longer texts before any string is read.
    node.Begin = std::uint32_t(p - m_text.data());
    for (;;) {
        if (p == end)
            return Fail(p, Fault::UnterminatedString);
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            node.Escaped = true;
            if (++p == end)
                return Fail(p, Fault::UnterminatedString);
            if (*p == 'u') {
                // p stands on the 'u'. The digits are tested one by one, so the loop stops at the
                // end of the text before reading beyond it; the fault points at the backslash, one
                // byte back.
                for (int i = 1; i <= 4; ++i) {
                    if (p + i == end || !IsHex(p[i]))
                        return Fail(p - 1, Fault::BadUnicodeEscape);
                }
                // A character beyond the basic plane is a high surrogate's escape followed
                // by a low one's; either half alone is no character.
                const char16_t unit = Unit(p + 1);
                // Kept before the surrogate tests, since the message for a lone half quotes it.
                m_errorUnit = unit;
                if (IsLowSurrogate(unit))
                    return Fail(p - 1, Fault::LoneSurrogate);
                if (IsHighSurrogate(unit)) {
                    const char *low = p + 5;
                    // The length test comes first and guards the six reads after it. Unit is
                    // called only once its four digits are known to be hexadecimal.
                    if (end - low < 6 || low[0] != '\\' || low[1] != 'u' || !IsHex(low[2]) || !IsHex(low[3]) || !IsHex(low[4])
                        || !IsHex(low[5]) || !IsLowSurrogate(Unit(low + 2)))
                        return Fail(p - 1, Fault::LoneSurrogate);
                    p += 6;
                }
                p += 5;
            } else if (std::strchr("\"\\/bfnrt", *p) != nullptr && *p != 0) {
                // strchr also finds the terminating zero of its list, so a zero byte after the
                // backslash is ruled out by the separate test.
                ++p;
            } else {
                return Fail(p - 1, Fault::UnknownEscape);
            }
        } else if (c < 0x20) {
            return Fail(p, Fault::ControlCharacter);
        } else if (c < 0x80) {
            ++p;
        } else {
            const int length = Utf8Length(reinterpret_cast<const unsigned char *>(p), reinterpret_cast<const unsigned char *>(end));
            if (length == 0)
                return Fail(p, Fault::BadUtf8);
            p += length;
        }
    }
    node.End = std::uint32_t(p - m_text.data());
    ++p;  // the closing quote
    // Taken before the push, size() is this node's own index, so Next names the node after it. A
    // string has nothing nested to skip.
    node.Next = std::uint32_t(m_nodes.size() + 1);
    m_nodes.push_back(node);
    return true;
}

// Checks the grammar by hand before converting, so that each mistake gets its own fault at the
// exact byte. Parse also sends a leading '.' here, which lets ".5" be reported as a number without
// its first digit.
bool Document::ParseNumber(const char *&p, const char *end)
{
    // '-'? ('0' | [1-9] digits*) ('.' digits+)? ([eE] [+-]? digits+)?
    const char *start = p;
    if (*p == '-')
        ++p;
    // Catches "-.5" as well as ".5", since a minus has already been passed.
    if (p < end && *p == '.')
        return Fail(p, Fault::DigitBeforePoint);
    if (p == end || !IsDigit(*p))
        return Fail(p, Fault::DigitAfterMinus);
    const char *whole = p;
    while (p < end && IsDigit(*p))
        ++p;
    // "05" has two whole digits starting with 0 and fails at the 5, while "0" and "0.5" have just
    // one and pass.
    if (p - whole > 1 && *whole == '0')
        return Fail(whole + 1, Fault::LeadingZero);
    if (p < end && *p == '.') {
        ++p;
        if (p == end || !IsDigit(*p))
            return Fail(p, Fault::DigitAfterPoint);
        while (p < end && IsDigit(*p))
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !IsDigit(*p))
            return Fail(p, Fault::ExponentDigit);
        while (p < end && IsDigit(*p))
            ++p;
    }
    Node node;
    node.Kind = Type::Number;
    // A value too large for a double, or too small to be anything but 0, is refused.
    const std::from_chars_result r = std::from_chars(start, p, node.Number);
    // Both 1e400 and 1e-400 give a range error here. The pointer test makes sure that the
    // conversion used the same characters as the grammar above.
    if (r.ec != std::errc() || r.ptr != p)
        return Fail(start, Fault::NumberRange);
    if (node.Number == 0)
        node.Number = 0;  // "-0" reads as 0
    node.Next = std::uint32_t(m_nodes.size() + 1);
    m_nodes.push_back(node);
    return true;
}

// Works in a loop with m_open as the stack of unfinished containers, so deep input does not use up
// the call stack. Nodes are stored in document order, a container before its contents. The text is
// only viewed, not copied: it must stay alive and unchanged as long as strings are read from the
// nodes.
bool Document::Parse(QByteArrayView text)
{
    m_text = text;
    m_nodes.clear();
    m_open.clear();
    m_fault = Fault::None;
    const char *p = text.data();
    const char *const end = p + text.size();
    if (text.size() >= qsizetype(UINT32_MAX))
        return Fail(p, Fault::TooLarge);
    const auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };
    // Only picks a clearer fault. A mark at the very start is refused too, so the text has to
    // arrive without it.
    const auto isMark = [&] { return end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0; };
    // A key and its ':' before a member's value.
    const auto key = [&] {
        if (p == end)
            return Fail(p, Fault::Unterminated);
        // A trailing comma in an object ends up here: in {"a":1,} the closing brace stands where a
        // key must.
        if (*p != '"')
            return Fail(p, isMark() ? Fault::ByteOrderMark : Fault::KeyExpected);
        if (!ParseString(p, end))
            return false;
        skipBlanks();
        if (p == end)
            return Fail(p, Fault::Unterminated);
        if (*p != ':')
            return Fail(p, Fault::ColonExpected);
        ++p;
        // Leaves p on the first character of the value, or at the end, which the main loop
        // reports.
        skipBlanks();
        return true;
    };

    skipBlanks();
    if (p == end || (*p != '{' && *p != '['))
        return Fail(p, isMark() ? Fault::ByteOrderMark : Fault::NoTopLevel);
    for (;;) {
        // A value starts at p.
        if (p == end)
            return Fail(p, Fault::Unterminated);
        const char c = *p;
        bool closed = false;  // a value ends here (or a container that was just closed)
        if (c == '{' || c == '[') {
            // Tested before the push, so exactly MaxDepth containers may be open at once and the
            // next one is refused.
            if (m_open.size() >= MaxDepth)
                return Fail(p, Fault::TooDeep);
            Node node;
            node.Kind = c == '{' ? Type::Object : Type::Array;
            // The index is stored before the node is added, when size() is still that index.
            // Indexes stay valid as m_nodes grows; pointers would not.
            m_open.push_back(std::uint32_t(m_nodes.size()));
            m_nodes.push_back(node);
            ++p;
            skipBlanks();
            if (p < end && *p == (c == '{' ? '}' : ']')) {
                ++p;
                // An empty container has no nodes of its own, so Next is simply the one after it.
                m_nodes[m_open.back()].Next = std::uint32_t(m_nodes.size());
                m_open.pop_back();
                closed = true;
            } else if (c == '{' && !key()) {
                // The key has already recorded its own fault; another call to Fail would overwrite
                // it.
                return false;
            }
        } else if (c == '"') {
            if (!ParseString(p, end))
                return false;
            closed = true;
        } else if (c == '-' || c == '.' || IsDigit(c)) {
            if (!ParseNumber(p, end))
                return false;
            closed = true;
        } else {
            static const struct { const char *word; Type kind; bool value; } literals[] = {
                {"true", Type::Bool, true}, {"false", Type::Bool, false}, {"null", Type::Null, false}};
            bool found = false;
            for (const auto &l : literals) {
                const std::size_t n = std::strlen(l.word);
                // The length is compared first, so a word cut off by the end of the text is never
                // read past it. What follows the word is not looked at here: "truex" matches true
                // and then fails at the x for want of a separator.
                if (std::size_t(end - p) >= n && std::memcmp(p, l.word, n) == 0) {
                    Node node;
                    node.Kind = l.kind;
                    node.Boolean = l.value;
                    node.Next = std::uint32_t(m_nodes.size() + 1);
                    m_nodes.push_back(node);
                    p += n;
                    found = true;
                    break;
                }
            }
            // The bracket after a trailing comma in an array, as in [1,], is reported here as a
            // missing value.
            if (!found)
                return Fail(p, isMark() ? Fault::ByteOrderMark : Fault::ValueExpected);
            closed = true;
        }
        // After a complete value: the next element or member, or the end of containers.
        while (closed) {
            // A container that closes is itself a complete value of its parent, so the loop goes
            // round again. In [[1]] the 1 is counted in the inner array, that array closes and is
            // counted in the outer one, which closes in turn and leaves only the end of the text
            // to check.
            if (m_open.empty()) {
                skipBlanks();
                return p == end || Fail(p, Fault::GarbageAtEnd);
            }
            // This reference dies when a node is added. The call to key() below adds one, so
            // parent must not be used after it.
            Node &parent = m_nodes[m_open.back()];
            // Counted once per value, not per node: {"a":1,"b":2} has a Count of 2 although four
            // nodes follow it.
            ++parent.Count;
            skipBlanks();
            if (p == end)
                return Fail(p, Fault::Unterminated);
            const char closer = parent.Kind == Type::Object ? '}' : ']';
            if (*p == ',') {
                ++p;
                skipBlanks();
                if (parent.Kind == Type::Object && !key())
                    return false;
                // A comma obliges another value, so the outer loop goes on, and the end of the
                // text there is a fault.
                closed = false;
            } else if (*p == closer) {
                ++p;
                // Points past everything nested inside, so a reader can skip the whole container
                // in one step. In [1,[2],3] the inner array is node 2, its 2 is node 3, and its
                // Next is 4, the node of the 3.
                parent.Next = std::uint32_t(m_nodes.size());
                m_open.pop_back();
            } else {
                return Fail(p, Fault::SeparatorExpected);
            }
        }
    }
}

// Built only from what Fail and ParseString kept, not from the text, so it still works after Trim.
// The position is not part of the message.
QString Document::ErrorText() const
{
    const QChar closer = QLatin1Char(m_closer);
    const auto controlName = [](char c) {
        switch (c) {
        case '\b': return QStringLiteral("\\b");
        case '\f': return QStringLiteral("\\f");
        case '\n': return QStringLiteral("\\n");
        case '\r': return QStringLiteral("\\r");
        case '\t': return QStringLiteral("\\t");
        default: return QStringLiteral("\\u%1").arg(int(static_cast<unsigned char>(c)), 4, 16, QLatin1Char('0'));
        }
    };
    switch (m_fault) {
    case Fault::None: return QString();
    case Fault::NoTopLevel: return QStringLiteral("oczekiwano obiektu JSON ({)");
    case Fault::UnterminatedString: return QStringLiteral("niezamknięty tekst; oczekiwano \" na jego końcu");
    case Fault::Unterminated:
        return m_closer == '}' ? QStringLiteral("niezamknięty obiekt; oczekiwano dalszych kluczy albo }")
                               : QStringLiteral("niezamknięta tablica; oczekiwano dalszych wartości albo ]");
    case Fault::KeyExpected: return QStringLiteral("oczekiwano nazwy klucza w cudzysłowie");
    case Fault::ColonExpected: return QStringLiteral("oczekiwano dwukropka po nazwie klucza");
    case Fault::ValueExpected:
        return QStringLiteral("oczekiwano wartości: liczby, tekstu w cudzysłowie, true, false, null, obiektu albo tablicy");
    case Fault::SeparatorExpected: return QStringLiteral("oczekiwano przecinka albo %1").arg(closer);
    case Fault::GarbageAtEnd: return QStringLiteral("nadmiarowe znaki za końcem obiektu; oczekiwano końca tekstu");
    case Fault::TooDeep: return QStringLiteral("zbyt głębokie zagnieżdżenie; dozwolone najwyżej %1 poziomy").arg(MaxDepth);
    case Fault::TooLarge: return QStringLiteral("dokument zbyt duży");
    case Fault::ByteOrderMark: return QStringLiteral("znacznik BOM (U+FEFF) jest dozwolony tylko na samym początku pliku");
    case Fault::ControlCharacter:
        return QStringLiteral("znak sterujący w tekście; oczekiwano go zapisanego jako %1").arg(controlName(m_errorByte));
    case Fault::UnknownEscape:
        return QStringLiteral("nieznana sekwencja ze znakiem \\; oczekiwano \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t "
                              "albo \\u i czterech cyfr szesnastkowych");
    case Fault::BadUnicodeEscape: return QStringLiteral("oczekiwano czterech cyfr szesnastkowych po \\u");
    case Fault::BadUtf8: return QStringLiteral("niepoprawny tekst UTF-8");
    case Fault::LoneSurrogate:
        // A surrogate lies between D800 and DFFF and so has four digits without padding.
        return QStringLiteral("\\u%1 to połowa pary surogatów UTF-16 bez drugiej połowy; dozwolone: znaki Unicode, "
                              "znak spoza podstawowej płaszczyzny jako para \\uD800–\\uDBFF i \\uDC00–\\uDFFF")
            .arg(QString::number(m_errorUnit, 16).toUpper());
    case Fault::DigitAfterMinus: return QStringLiteral("niepoprawna liczba; oczekiwano cyfry po znaku minus");
    case Fault::DigitBeforePoint: return QStringLiteral("niepoprawna liczba; oczekiwano cyfry przed kropką (0.5, a nie .5)");
    case Fault::DigitAfterPoint: return QStringLiteral("niepoprawna liczba; oczekiwano cyfry po kropce (5.0 albo 5, a nie 5.)");
    case Fault::LeadingZero:
        return QStringLiteral("niepoprawna liczba; zero na początku liczby, a po nim cyfra (5, a nie 05); "
                              "oczekiwano kropki, wykładnika albo końca liczby");
    case Fault::ExponentDigit: return QStringLiteral("niepoprawna liczba; oczekiwano cyfry wykładnika");
    case Fault::NumberRange: return QStringLiteral("liczba poza zakresem liczb zmiennoprzecinkowych");
    }
    return QString();
}

// Expects the index of a String node from a successful Parse, with the text still in place. The
// escapes are not checked again, because ParseString let only well-formed ones through.
QString Document::Text(std::uint32_t index) const
{
    const Node &node = m_nodes[index];
    const QByteArrayView bytes = m_text.sliced(node.Begin, node.End - node.Begin);
    if (!node.Escaped)
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    qsizetype run = 0;  // start of the bytes not yet taken
    for (qsizetype i = 0; i < bytes.size();) {
        if (bytes[i] != '\\') {
            ++i;
            continue;
        }
        // Decodes the plain bytes before the escape in one piece. Cutting at a backslash cannot
        // split a character, since all bytes of a multi-byte UTF-8 sequence are 0x80 or more.
        text += QString::fromUtf8(bytes.sliced(run, i - run));
        const char e = bytes[i + 1];
        switch (e) {
        case 'b': text += QChar(u'\b'); break;
        case 'f': text += QChar(u'\f'); break;
        case 'n': text += QChar(u'\n'); break;
        case 'r': text += QChar(u'\r'); break;
        case 't': text += QChar(u'\t'); break;
        case 'u':
            // One UTF-16 unit; a pair of them makes a character beyond the basic plane.
            text += QChar(Unit(bytes.data() + i + 2));
            i += 4;
            break;
        default: text += QLatin1Char(e); break;  // \" \\ \/
        }
        i += 2;
        run = i;
    }
    // Takes what follows the last escape; nothing is added when the string ends with one.
    text += QString::fromUtf8(bytes.sliced(run));
    return text;
}

// Avoids a copy when it can. Without escapes the view points into the parsed text; otherwise it
// points into scratch and holds only until scratch is changed or destroyed, so two strings
// compared side by side need a scratch each.
QByteArrayView Document::Utf8(std::uint32_t index, QByteArray &scratch) const
{
    const Node &node = m_nodes[index];
    if (!node.Escaped)
        return m_text.sliced(node.Begin, node.End - node.Begin);
    scratch = Text(index).toUtf8();
    return scratch;
}

// Call it once the values have been read: the text is let go, so Text and Utf8 must not be used
// until the next Parse, even where nodes remain.
void Document::Trim()
{
    constexpr std::size_t Keep = 1 << 12;
    if (m_nodes.capacity() > Keep) {
        m_nodes = {};
        m_nodes.reserve(Keep);
    }
    if (m_open.capacity() > Keep)
        m_open = {};
    m_text = {};
}

} // namespace Json
