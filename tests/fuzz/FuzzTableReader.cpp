// Fuzz harness: the table text format (lines, fields, table numbers, whole numbers)
// against plain reference rules written out below.
//
// The input is read as a table file: split into lines, every line walked field by
// field, every field read as a table number and as a whole number, and every line's
// numbers after its title read the way the positional tables are read.
#include "FuzzSupport.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "data/TableSet.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using TableReader::FieldCursor;

std::string_view View(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArrayView ViewOf(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// Lines end at CR LF, a lone CR or a lone LF; the text after the last line end is a
// line only when it is not empty.
std::vector<std::string_view> ReferenceLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

void ReferenceFields(std::string_view line, std::vector<std::string_view> &fields)
{
    fields.clear();
    std::size_t start = 0;
    for (std::size_t pos; (pos = line.find(';', start)) != std::string_view::npos; start = pos + 1)
        fields.push_back(line.substr(start, pos - start));
    fields.push_back(line.substr(start));
}

std::string_view ReferenceTrimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text)
{
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A table number: one or more digits, optionally a comma and one or more digits; no
// sign, no blanks. The value times 10000, decimals past the fourth rounded half to
// even on the decimal digits. A value beyond the 64-bit range is not a number either.
std::optional<std::int64_t> ReferenceTableNumber(std::string_view text)
{
    const std::size_t comma = text.find(',');
    const std::string_view whole = text.substr(0, comma);
    const std::string_view fraction = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (whole.empty() || !AllDigits(whole) || !AllDigits(fraction))
        return std::nullopt;
    if (comma != std::string_view::npos && fraction.empty())
        return std::nullopt;
    constexpr __int128 max = std::numeric_limits<std::int64_t>::max();
    __int128 value = 0;
    for (char c : whole) {
        value = value * 10 + (c - '0');
        if (value > max)
            return std::nullopt;
    }
    for (std::size_t i = 0; i < 4; ++i)
        value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 4) {
        const char first = fraction[4];
        const bool sticky = fraction.substr(5).find_first_not_of('0') != std::string_view::npos;
        if (first > '5' || (first == '5' && (sticky || value % 2 != 0)))
            ++value;
    }
    if (value > max)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// A whole number: an optional minus and one or more digits within 32 bits; anything
// else reads as 0.
int ReferenceWholeNumber(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || !AllDigits(digits))
        return 0;
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > std::int64_t(1) << 31)
            return 0;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

QString NotANumberText(std::string_view text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(TableReader::DecodeTableText(Bytes(text)));
}

// The reading without exceptions is checked on every field; the throwing one, whose
// exception costs much under the sanitizers, on the first field and line of each input
// it refuses (`thrown` says whether that was done).
struct Thrown
{
    bool Number = false;
    bool Line = false;
};

// Lists the checks fill anew for every line, kept from one line and input to the next:
// allocations are most of the time under the sanitizers, and these were made per line.
struct Scratch
{
    std::vector<std::string_view> Fields;
    std::vector<std::string_view> Texts;
    std::vector<std::int64_t> Values;
};

void CheckTableNumber(std::string_view text, Thrown &thrown)
{
    const std::optional<std::int64_t> expected = ReferenceTableNumber(text);
    const std::optional<Fixed4> read = TableReader::TryParseTableNumber(ViewOf(text));
    FUZZ_CHECK(read.has_value() == expected.has_value(), (expected ? "refused: " : "accepted: ") + Bytes(text));
    if (read)
        FUZZ_CHECK(*read == *expected, Bytes(text) + " read as " + QByteArray::number(qint64(*read)));
    if (read || thrown.Number)
        return;
    thrown.Number = true;
    try {
        TableReader::ParseTableNumber(ViewOf(text));
        FUZZ_CHECK(false, "no exception for " + Bytes(text));
    } catch (const EngineError &e) {
        FUZZ_CHECK(e.message() == NotANumberText(text), e.message().toUtf8());
    }
}

// A line's numbers after its title: the fields between the first and the last ';',
// then the trimmed rest. A line without ';' is all rest.
void CheckNumbersAfterTitle(std::string_view line, const std::vector<std::string_view> &fields, Thrown &thrown, Scratch &scratch)
{
    std::vector<std::string_view> &texts = scratch.Texts;
    texts.clear();
    for (std::size_t i = 1; i + 1 < fields.size(); ++i)
        texts.push_back(fields[i]);
    texts.push_back(ReferenceTrimmed(fields.back()));

    std::optional<std::string_view> refused;
    std::vector<std::int64_t> &values = scratch.Values;
    values.clear();
    for (std::string_view text : texts) {
        const std::optional<std::int64_t> v = ReferenceTableNumber(text);
        if (!v) {
            refused = text;
            break;
        }
        values.push_back(*v);
    }
    const TitledNumbers read = TryNumbersAfterTitle(ViewOf(line));
    if (refused) {
        FUZZ_CHECK(read.Refused && View(*read.Refused) == *refused, "refused the line " + Bytes(line) + " elsewhere");
    } else {
        FUZZ_CHECK(!read.Refused, "refused the line " + Bytes(line));
        FUZZ_CHECK(read.Values.size() == qsizetype(values.size()) &&
                       std::equal(read.Values.begin(), read.Values.end(), values.begin()),
                   Bytes(line));
    }
    if (thrown.Line && refused)
        return;
    try {
        const QList<Fixed4> thrownRead = NumbersAfterTitle(ViewOf(line));
        FUZZ_CHECK(!refused, "accepted a line with " + Bytes(*refused));
        FUZZ_CHECK(thrownRead == read.Values, Bytes(line));
    } catch (const EngineError &e) {
        thrown.Line = true;
        FUZZ_CHECK(refused.has_value(), "refused the line " + Bytes(line));
        FUZZ_CHECK(e.message() == NotANumberText(*refused), e.message().toUtf8());
    }
}

// `checked` holds the fields already read as numbers for this input: the same text
// reads the same each time.
void CheckLine(std::string_view line, std::unordered_set<std::string_view> &checked, Thrown &thrown, Scratch &scratch)
{
    std::vector<std::string_view> &fields = scratch.Fields;
    ReferenceFields(line, fields);

    // Walking from the left: each field before a ';', then the rest of the line.
    FieldCursor cursor(ViewOf(line));
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        FUZZ_CHECK(View(cursor.Next()) == fields[i], Bytes(line));
        cursor.Drop();
    }
    FUZZ_CHECK(cursor.Next().isEmpty(), Bytes(line));
    FUZZ_CHECK(View(cursor.Remaining()) == fields.back(), Bytes(line));
    FUZZ_CHECK(View(cursor.Rest()) == ReferenceTrimmed(fields.back()), Bytes(line));
    FieldCursor skipping(ViewOf(line));
    skipping.Drop(int(fields.size()) + 1);
    FUZZ_CHECK(View(skipping.Remaining()) == fields.back(), Bytes(line));

    for (std::string_view field : fields) {
        if (!checked.insert(field).second)
            continue;
        CheckTableNumber(field, thrown);
        FUZZ_CHECK(TableReader::ParseWholeNumber(ViewOf(field)) == ReferenceWholeNumber(field), Bytes(field));
    }
    CheckNumbersAfterTitle(line, fields, thrown, scratch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const QByteArray bytes = Bytes(text);

    const QList<QByteArray> lines = TableReader::SplitLines(bytes);
    const std::vector<std::string_view> expected = ReferenceLines(text);
    FUZZ_CHECK(lines.size() == qsizetype(expected.size()), bytes);
    // The sets keep their buckets from one input to the next.
    static std::unordered_set<std::string_view> checkedLines, checkedFields;
    checkedLines.clear();
    checkedFields.clear();
    static Scratch scratch;
    Thrown thrown;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(View(lines[qsizetype(i)]) == expected[i], bytes);
        if (checkedLines.insert(expected[i]).second)  // a line met before reads as it did then
            CheckLine(expected[i], checkedFields, thrown, scratch);
    }
    CheckTableNumber(text, thrown);
    return 0;
}
