// TableReader: the text format of the reference tables (lines, fields, numbers).
#pragma once

#include "model/Fixed4.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace TableReader {

// Splits file bytes into lines at CR LF, a lone CR or a lone LF. A final line end
// does not make an empty last line; a last line without a line end is still a line.
QList<QByteArray> SplitLines(const QByteArray &bytes);

// The same lines without copying: each one points into bytes, which must stay
// unchanged and outlive them.
QList<QByteArray> SplitLinesInPlace(const QByteArray &bytes);

// Removes every byte with code 32 or below from both ends.
QByteArrayView Trimmed(QByteArrayView text);

// Whether a line starts with `code;key`: its first field is the code, and the field after
// it begins with the key (the way the lookups find a radiation line).
bool StartsWithKey(QByteArrayView line, QByteArrayView code, QByteArrayView key);

// Walks one line from the left, field by field.
class FieldCursor
{
public:
    explicit FieldCursor(QByteArrayView line) : m_rest(line) {}
    // Removes the text up to and including the first ';' (nothing when there is none).
    void Drop();
    void Drop(int count);
    // The text before the first ';' (empty when there is none).
    QByteArrayView Next() const;
    // The whole remaining line, trimmed.
    QByteArrayView Rest() const { return Trimmed(m_rest); }
    QByteArrayView Remaining() const { return m_rest; }

private:
    QByteArrayView m_rest;
};

// A table number: digits, optionally a decimal comma and more digits ("0,5", "171"),
// read exactly into Fixed4. Anything else (",5", "190,", a value too large for Fixed4)
// throws EngineError "'<text>' is not a valid floating point value".
Fixed4 ParseTableNumber(QByteArrayView text);

// The same reading without the exception: nothing when the text is not a table number.
// For readers that keep a refusal as a value and go on (a damaged table can hold many).
std::optional<Fixed4> TryParseTableNumber(QByteArrayView text);

// The message of the error ParseTableNumber throws for text.
QString NotATableNumberMessage(QByteArrayView text);
void AppendNotATableNumberMessage(QString &to, QByteArrayView text);

// A whole number: optional minus, decimal digits, within 32 bits; anything else is 0.
int ParseWholeNumber(QByteArrayView text);

// Table bytes as text (Windows-1250), and text as table bytes.
QString DecodeTableText(QByteArrayView bytes);
QByteArray EncodeTableText(const QString &text);

} // namespace TableReader
