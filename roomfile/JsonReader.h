// JsonReader: reads one JSON text into a flat list of values, keeping every member of an object.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace Json {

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

// The language is the one QJsonDocument reads (its leniencies included: ".5" and "1."
// are numbers, "\x" is "x", control characters may stand in strings, a UTF-8 BOM may
// open the text), so that a text is accepted here exactly when it is accepted there.
// Unlike QJsonDocument, a key given twice is kept twice.
class Document
{
public:
    // Reads text as one object or array with blanks around it. False when it is not
    // one; QJsonDocument then tells why and where. The text must outlive the document.
    bool Parse(QByteArrayView text);

    const Node &operator[](std::uint32_t index) const { return m_nodes[index]; }
    std::size_t Size() const { return m_nodes.size(); }

    // A String's text.
    QString Text(std::uint32_t index) const;
    // A String's text in UTF-8: its own bytes when it has no escapes, otherwise decoded
    // into scratch.
    QByteArrayView Utf8(std::uint32_t index, QByteArray &scratch) const;

    // Lets go of the memory of an exceptionally large text.
    void Trim();

private:
    bool ParseString(const char *&p, const char *end);
    bool ParseNumber(const char *&p, const char *end);

    QByteArrayView m_text;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_open;  // the containers being read, innermost last
};

} // namespace Json
