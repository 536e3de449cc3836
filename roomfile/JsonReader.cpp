// JsonReader: a small JSON reader that sees a key given twice.
#include "roomfile/JsonReader.h"

#include <charconv>
#include <cstring>

namespace Json {

namespace {

// QJsonDocument refuses a text nested deeper than this.
constexpr std::size_t MaxDepth = 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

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
    const auto cont = [&](int i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c == 0xE0)
        return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED)
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0)
        return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

int HexValue(char c)
{
    return IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

} // namespace

bool Document::ParseString(const char *&p, const char *end)
{
    Node node;
    node.Kind = Type::String;
    ++p;  // the opening quote
    node.Begin = std::uint32_t(p - m_text.data());
    for (;;) {
        if (p == end)
            return false;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            node.Escaped = true;
            if (++p == end)
                return false;
            if (*p == 'u') {
                if (end - p < 5 || !IsHex(p[1]) || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]))
                    return false;
                p += 5;
            } else {
                ++p;  // any other byte stands for itself, read as Latin-1
            }
        } else if (c < 0x80) {
            ++p;
        } else {
            const int length = Utf8Length(reinterpret_cast<const unsigned char *>(p), reinterpret_cast<const unsigned char *>(end));
            if (length == 0)
                return false;
            p += length;
        }
    }
    node.End = std::uint32_t(p - m_text.data());
    ++p;  // the closing quote
    node.Next = std::uint32_t(m_nodes.size() + 1);
    m_nodes.push_back(node);
    return true;
}

bool Document::ParseNumber(const char *&p, const char *end)
{
    // '-'? digits* ('.' digits*)? ([eE] [+-]? digits+)?, with a digit before or after the
    // point and no leading zero before another digit.
    const char *start = p;
    if (*p == '-')
        ++p;
    const char *whole = p;
    while (p < end && IsDigit(*p))
        ++p;
    const std::ptrdiff_t wholeDigits = p - whole;
    if (wholeDigits > 1 && *whole == '0')
        return false;
    std::ptrdiff_t fractionDigits = 0;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        while (p < end && IsDigit(*p))
            ++p;
        fractionDigits = p - fraction;
    }
    if (wholeDigits + fractionDigits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char *exponent = p;
        while (p < end && IsDigit(*p))
            ++p;
        if (p == exponent)
            return false;
    }
    Node node;
    node.Kind = Type::Number;
    // A value too large for a double, or too small to be anything but 0, is refused.
    const std::from_chars_result r = std::from_chars(start, p, node.Number);
    if (r.ec != std::errc() || r.ptr != p)
        return false;
    if (node.Number == 0)
        node.Number = 0;  // "-0" reads as 0
    node.Next = std::uint32_t(m_nodes.size() + 1);
    m_nodes.push_back(node);
    return true;
}

bool Document::Parse(QByteArrayView text)
{
    m_text = text;
    m_nodes.clear();
    m_open.clear();
    if (text.size() >= qsizetype(UINT32_MAX))
        return false;
    const char *p = text.data();
    const char *const end = p + text.size();
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    const auto skipBlanks = [&] {
        while (p < end && IsBlank(*p))
            ++p;
    };
    // A key and its ':' before a member's value.
    const auto key = [&] {
        if (p == end || *p != '"' || !ParseString(p, end))
            return false;
        skipBlanks();
        if (p == end || *p != ':')
            return false;
        ++p;
        skipBlanks();
        return true;
    };

    skipBlanks();
    if (p == end || (*p != '{' && *p != '['))
        return false;
    for (;;) {
        // A value starts at p.
        if (p == end)
            return false;
        const char c = *p;
        bool closed = false;  // a value ends here (or a container that was just closed)
        if (c == '{' || c == '[') {
            if (m_open.size() >= MaxDepth)
                return false;
            Node node;
            node.Kind = c == '{' ? Type::Object : Type::Array;
            m_open.push_back(std::uint32_t(m_nodes.size()));
            m_nodes.push_back(node);
            ++p;
            skipBlanks();
            if (p < end && *p == (c == '{' ? '}' : ']')) {
                ++p;
                m_nodes[m_open.back()].Next = std::uint32_t(m_nodes.size());
                m_open.pop_back();
                closed = true;
            } else if (c == '{' && !key()) {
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
            if (!found)
                return false;
            closed = true;
        }
        // After a complete value: the next element or member, or the end of containers.
        while (closed) {
            if (m_open.empty()) {
                skipBlanks();
                return p == end;
            }
            Node &parent = m_nodes[m_open.back()];
            ++parent.Count;
            skipBlanks();
            if (p == end)
                return false;
            const char closer = parent.Kind == Type::Object ? '}' : ']';
            if (*p == ',') {
                ++p;
                skipBlanks();
                if (parent.Kind == Type::Object && !key())
                    return false;
                closed = false;
            } else if (*p == closer) {
                ++p;
                parent.Next = std::uint32_t(m_nodes.size());
                m_open.pop_back();
            } else {
                return false;
            }
        }
    }
}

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
            text += QChar(char16_t((HexValue(bytes[i + 2]) << 12) | (HexValue(bytes[i + 3]) << 8)
                                   | (HexValue(bytes[i + 4]) << 4) | HexValue(bytes[i + 5])));
            i += 4;
            break;
        default: text += QChar(char16_t(static_cast<unsigned char>(e))); break;
        }
        i += 2;
        run = i;
    }
    text += QString::fromUtf8(bytes.sliced(run));
    return text;
}

QByteArrayView Document::Utf8(std::uint32_t index, QByteArray &scratch) const
{
    const Node &node = m_nodes[index];
    if (!node.Escaped)
        return m_text.sliced(node.Begin, node.End - node.Begin);
    scratch = Text(index).toUtf8();
    return scratch;
}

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
