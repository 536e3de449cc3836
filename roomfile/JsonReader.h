// JsonReader: reads one JSON text into a flat list of values, keeping every member of an object.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace Json {

// Containers nested deeper than this are refused.
constexpr std::size_t MaxDepth = 1024;

enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };

// One value. The values of a text are listed in the order they are written: an array's
// elements follow it, and an object's members follow it as key, value, key, value...
// (a key is a String). `Next` is the index past the value and everything inside it.
struct Node
{
    Type Kind = Type::Null;
    bool Boolean = false;
    bool Escaped = false;          // a String holding backslash escapes
    std::uint32_t Next = 0;
    std::uint32_t Count = 0;       // elements of an Array, members of an Object
    std::uint32_t Begin = 0;       // a String's bytes between its quotes
    std::uint32_t End = 0;
    double Number = 0;
};

// The language is JSON as RFC 8259 writes it, the only JSON the program writes: no
// ".5" or "5." or "05", no escapes other than the eight of the standard and \uXXXX,
// no raw control characters in strings, well-formed UTF-8, and no byte order mark
// (a file's one leading mark is taken off before its text gets here). The top level
// is an object or an array; nesting is limited to 1024 levels. Unlike QJsonDocument,
// a key given twice is kept twice.
class Document
{
public:
    // Reads text as one object or array with blanks around it. False when it is not
    // one; ErrorOffset and ErrorText then say where and why. The text must outlive
    // the document.
    bool Parse(QByteArrayView text);

    // After a failed Parse: the byte offset in the text where reading stopped, and
    // what is wrong there and what was expected, in Polish ("oczekiwano cyfry po kropce").
    qsizetype ErrorOffset() const { return m_errorAt; }
    QString ErrorText() const;

    const Node &operator[](std::uint32_t index) const { return m_nodes[index]; }
    std::size_t Size() const { return m_nodes.size(); }

    // A String's text.
    QString Text(std::uint32_t index) const;
    // A String's text in UTF-8: its own bytes when it has no escapes, otherwise decoded
    // into scratch.
    QByteArrayView Utf8(std::uint32_t index, QByteArray &scratch) const;

    // Lets go of the memory of an exceptionally large text.
    void Trim();

    // Why reading stopped; the texts are in ErrorText.
    enum class Fault : std::uint8_t {
        None, NoTopLevel, Unterminated, UnterminatedString, KeyExpected, ColonExpected, ValueExpected, SeparatorExpected,
        GarbageAtEnd, TooDeep, TooLarge, ByteOrderMark, ControlCharacter, UnknownEscape, BadUnicodeEscape,
        BadUtf8, LoneSurrogate, DigitAfterMinus, DigitBeforePoint, DigitAfterPoint, LeadingZero, ExponentDigit, NumberRange,
    };
    Fault ErrorFault() const { return m_fault; }

private:
    bool ParseString(const char *&p, const char *end);
    bool ParseNumber(const char *&p, const char *end);
    bool Fail(const char *at, Fault fault);

    Fault m_fault = Fault::None;
    qsizetype m_errorAt = 0;
    char m_errorByte = 0;      // the byte at the fault (a control character, an escape)
    char m_closer = 0;         // the closer of the innermost container at the fault
    char16_t m_errorUnit = 0;  // the \uXXXX of a lone surrogate

    QByteArrayView m_text;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_open;  // the containers being read, innermost last
};

} // namespace Json
