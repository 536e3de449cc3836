// Tests of the room-file reader: JSON read as RFC 8259 writes it (and as QJsonDocument reads it), and files cut into rooms while they are read.
#include "../TestNames.h"
#include "roomfile/JsonReader.h"
#include "roomfile/RoomFile.h"
#include "roomfile/RoomStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>

namespace {

using RoomFile::MaxRoomBytes;
using RoomFile::RoomStream;
using RoomFile::RoomText;

// The reader's value as QJsonDocument would hold it (a key given twice: the last one).
QJsonValue AsQt(const Json::Document &doc, std::uint32_t index)
{
    const Json::Node &n = doc[index];
    switch (n.Kind) {
    case Json::Type::Null: return QJsonValue(QJsonValue::Null);
    case Json::Type::Bool: return QJsonValue(n.Boolean);
    case Json::Type::Number: return QJsonValue(n.Number);
    case Json::Type::String: return QJsonValue(doc.Text(index));
    case Json::Type::Array: {
        QJsonArray a;
        for (std::uint32_t i = index + 1, k = 0; k < n.Count; ++k, i = doc[i].Next)
            a.append(AsQt(doc, i));
        return a;
    }
    case Json::Type::Object: {
        QJsonObject o;
        for (std::uint32_t i = index + 1, k = 0; k < n.Count; ++k, i = doc[i + 1].Next)
            o.insert(doc.Text(i), AsQt(doc, i + 1));
        return o;
    }
    }
    return {};
}

// Exact equality, numbers by their double values and texts unit by unit.
bool Same(const QJsonValue &a, const QJsonValue &b)
{
    if (a.type() != b.type())
        return false;
    if (a.isDouble())
        return a.toDouble() == b.toDouble();
    if (a.isString())
        return a.toString() == b.toString();
    if (a.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!Same(x[i], y[i]))
                return false;
        return true;
    }
    if (a.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (const QString &k : x.keys())
            if (!Same(x[k], y[k]))
                return false;
        return true;
    }
    return a == b;
}

// QJsonDocument's leniencies, which the reader refuses: a number without a digit before
// or after its point, an escape outside the standard's, half of a surrogate pair as an
// escape, a raw control character in a string, a byte order mark inside the text.
bool IsLeniencyOfQt(Json::Document::Fault fault)
{
    using Fault = Json::Document::Fault;
    return fault == Fault::DigitBeforePoint || fault == Fault::DigitAfterPoint || fault == Fault::UnknownEscape
        || fault == Fault::LoneSurrogate || fault == Fault::ControlCharacter || fault == Fault::ByteOrderMark;
}

// Accepts what QJsonDocument accepts, less its leniencies, and reads the same values;
// refuses everything QJsonDocument refuses. (A text the reader refuses for a leniency
// may hold other faults further on, for which QJsonDocument refuses it.)
void ExpectReadAsQtReads(const QByteArray &text)
{
    Json::Document doc;
    const bool ours = doc.Parse(text);
    QJsonParseError error;
    const QJsonDocument qt = QJsonDocument::fromJson(text, &error);
    const bool theirs = error.error == QJsonParseError::NoError;
    if (ours || !IsLeniencyOfQt(doc.ErrorFault())) {
        ASSERT_EQ(ours, theirs) << "text: " << text.toPercentEncoding(" {}[]\":,.-+").constData() << " (Qt: "
                                << error.errorString().toStdString() << "; ours: " << doc.ErrorText().toStdString() << ")";
    }
    if (!ours)
        return;
    const QJsonValue root = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
    EXPECT_TRUE(Same(AsQt(doc, 0), root)) << text.toPercentEncoding(" {}[]\":,.-+").constData();
}

TEST(JsonReader, ReadsWhatQJsonDocumentReadsLessItsLeniencies)
{
    const char *const texts[] = {
        // Values and their leniencies.
        R"({"a":1})", R"([1,2])", "5", R"("x")", "null", "true", " ", "", R"({} )", "{}\n{}", "[1]]",
        R"([-0])", R"([-0.0e5])", R"([1.])", R"([.5])", R"([-.5])", R"([.])", R"([-])", R"([00])", R"([01])",
        R"([-01])", R"([00.5])", R"([1e5])", R"([1E+2])", R"([1e-5])", R"([1e])", R"([1e+])", R"([5.e3])",
        R"([.e5])", R"([1.5.5])", R"([0x10])", R"([+1])", R"([NaN])", R"([Infinity])", R"([1e400])",
        R"([1e-400])", R"([2.5e-324])", R"([2.4e-324])", R"([1.7976931348623157e308])", R"([1.7976931348623159e308])",
        R"([0e99999999999999999999])", R"([123456789012345678901234567890])", R"([9007199254740993])",
        R"([true,false,null])", R"([truex])", R"([nul])", R"([tru])",
        // Containers.
        R"({"a":1,})", R"([1,])", R"({"a" 1})", R"({"a":1 "b":2})", R"({1:2})", R"({"":1})", R"([ ])", R"({ })",
        R"([[]])", "[\t1\r\n]", "{\"a\"\t:\n1}", "[1 , 2]", "[1]\f", "\v[1]",
        // Strings: escapes, control characters, UTF-8.
        R"(["\x"])", R"(["\u12"])", R"(["\uZZZZ"])", R"(["\u0041"])", R"(["\u0000"])", R"(["\'"])", R"(["\/"])",
        R"(["\ud800"])", R"(["\uDC00\uD800"])", R"(["\ud83d\ude00"])", "[\"\\\n\"]", "[\"\\\x01\"]",
        "[\"\\\xc3\xa9\"]", "[\"\x01\t\x7f\"]", "[\"\xed\xa0\x80\"]", "[\"\xc0\xaf\"]", "[\"\xef\xbf\xbe\"]",
        "[\"\xf4\x90\x80\x80\"]", "[\"\xe0\x80\x80\"]", "[\"\xf0\x80\x80\x80\"]", "[\"\xc2\"]", "[\"\x80\"]",
        "[\"\xff\"]", "[\"\xf0\x9f\x8c\xa1\"]", R"(["a)", R"(["a\)",
        // A byte order mark only at the very start.
        "\xef\xbb\xbf{}", " \xef\xbb\xbf{}", "\xef\xbb\xbf\xef\xbb\xbf{}", "[1,\xef\xbb\xbf" "2]",
    };
    for (const char *text : texts)
        ExpectReadAsQtReads(QByteArray(text));
    // Zero bytes: allowed inside a string, nowhere else.
    ExpectReadAsQtReads(QByteArray("[\"a\0b\"]", 7));
    ExpectReadAsQtReads(QByteArray("[1]\0", 4));
    // Nesting: 1024 levels are read, 1025 are not.
    for (int depth : {1023, 1024, 1025, 5000})
        ExpectReadAsQtReads("{\"a\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}");
}

// Room texts cut, doubled and changed at random: whatever comes out, the reader and
// QJsonDocument agree on it, but for the leniencies the reader refuses. This is what keeps every room's errors those of the
// reader that came before.
TEST(JsonReader, AgreesWithQJsonDocumentOnDamagedRoomsButForItsLeniencies)
{
    const QByteArray seeds[] = {
        RoomFile::ExampleRoom(),
        R"({"name":"Sala \"A\" \\ \u0142\ud83c\udf21","length":6.35,"width":-0,"town":"Gdańsk","summer":2.5e1,)"
        R"("walls":[{"situation":1,"window":{"count":2,"width":1.5e0}},{},{},{}],"activity":null,"x":[true,false]})",
    };
    const QByteArray alphabet = QByteArray("{}[]\":,.-+eE0123456789 \t\n\\/ubfnrtxa") + QByteArray("\0\x01\x7f\xc3\xa9\xed\xff", 7);
    std::mt19937 rng(20260616);
    const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int i = 0; i < 20000; ++i) {
        QByteArray text = seeds[pick(2)];
        for (int edits = 1 + pick(4); edits > 0; --edits) {
            const int at = pick(int(text.size()) + 1);
            switch (pick(4)) {
            case 0: text.insert(at, alphabet[pick(int(alphabet.size()))]); break;
            case 1: text.remove(at, 1 + pick(3)); break;
            case 2:
                if (at < text.size())
                    text[at] = alphabet[pick(int(alphabet.size()))];
                break;
            default: text.insert(at, text.mid(pick(int(text.size())), 1 + pick(12))); break;
            }
        }
        ExpectReadAsQtReads(text);
        if (HasFailure())
            return;
    }
}

// What RFC 8259 does not allow is refused where it stands, saying what was expected
// there; what it allows is read.
TEST(JsonReader, RefusesWhatTheStandardDoesNotAllowWithWhereAndWhy)
{
    using Fault = Json::Document::Fault;
    struct Case
    {
        QByteArray Text;
        Fault Expected;  // None: read
        qsizetype At;    // the offset of the fault
        const char *Says; // part of the message
    };
    const Case cases[] = {
        // Numbers.
        {"[.5]", Fault::DigitBeforePoint, 1, "cyfry przed kropką"},
        {"[-.5]", Fault::DigitBeforePoint, 2, "cyfry przed kropką"},
        {"[5.]", Fault::DigitAfterPoint, 3, "cyfry po kropce"},
        {"[5.e3]", Fault::DigitAfterPoint, 3, "cyfry po kropce"},
        {"{\"a\": 05}", Fault::LeadingZero, 7, "zero na początku liczby"},
        {"[-01]", Fault::LeadingZero, 3, "zero na początku liczby"},
        {"[00.5]", Fault::LeadingZero, 2, "zero na początku liczby"},
        {"[-]", Fault::DigitAfterMinus, 2, "cyfry po znaku minus"},
        {"[1e]", Fault::ExponentDigit, 3, "cyfry wykładnika"},
        {"[1e+]", Fault::ExponentDigit, 4, "cyfry wykładnika"},
        {"[+1]", Fault::ValueExpected, 1, "oczekiwano wartości"},
        {"[1e400]", Fault::NumberRange, 1, "poza zakresem"},
        {"[0, -0, 0.5, -0.5e-3, 10, 1E+2, 25e1]", Fault::None, 0, ""},
        // Strings.
        {"[\"a\\qb\"]", Fault::UnknownEscape, 3, "nieznana sekwencja"},
        {"[\"\\x41\"]", Fault::UnknownEscape, 2, "nieznana sekwencja"},
        {"[\"\\'\"]", Fault::UnknownEscape, 2, "nieznana sekwencja"},
        {"[\"\\u12\"]", Fault::BadUnicodeEscape, 2, "czterech cyfr szesnastkowych"},
        {"[\"\\ud800\"]", Fault::LoneSurrogate, 2, "\\uD800 to połowa pary surogatów"},
        {"[\"ab\\uDBFF\\u0041\"]", Fault::LoneSurrogate, 4, "\\uDBFF to połowa pary"},
        {"[\"\\ud83d\\ud83d\\ude00\"]", Fault::LoneSurrogate, 2, "\\uD83D to połowa pary"},
        {"[\"\\ude00\\ud83d\"]", Fault::LoneSurrogate, 2, "\\uDE00 to połowa pary"},
        {"[\"\\ud83d\\u12\"]", Fault::LoneSurrogate, 2, "\\uD83D to połowa pary"},
        {"[\"a\tb\"]", Fault::ControlCharacter, 3, "zapisanego jako \\t"},
        {"[\"a\nb\"]", Fault::ControlCharacter, 3, "zapisanego jako \\n"},
        {QByteArray("[\"a\0b\"]", 7), Fault::ControlCharacter, 3, "zapisanego jako \\u0000"},
        {"[\"\x1b]0;x\x07\"]", Fault::ControlCharacter, 2, "zapisanego jako \\u001b"},
        {"[\"\xc3\"]", Fault::BadUtf8, 2, "UTF-8"},
        {"[\"abc", Fault::UnterminatedString, 5, "niezamknięty tekst"},
        {"[\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0041 \\ud83d\\ude00 \x7f \xc5\x82\"]", Fault::None, 0, ""},
        // Byte order marks: the reader gets a file's text without its leading one.
        {"\xef\xbb\xbf{}", Fault::ByteOrderMark, 0, "BOM"},
        {"[1,\xef\xbb\xbf" "2]", Fault::ByteOrderMark, 3, "BOM"},
        {"{\xef\xbb\xbf\"a\": 1}", Fault::ByteOrderMark, 1, "BOM"},
        // Structure.
        {"", Fault::NoTopLevel, 0, "oczekiwano obiektu"},
        {"5", Fault::NoTopLevel, 0, "oczekiwano obiektu"},
        {"{\"a\": 1", Fault::Unterminated, 7, "niezamknięty obiekt"},
        {"[1, 2", Fault::Unterminated, 5, "niezamknięta tablica"},
        {"{\"a\" 1}", Fault::ColonExpected, 5, "dwukropka"},
        {"{\"a\": 1 \"b\": 2}", Fault::SeparatorExpected, 8, "przecinka albo }"},
        {"[1 2]", Fault::SeparatorExpected, 3, "przecinka albo ]"},
        {"{\"a\": 1,}", Fault::KeyExpected, 8, "nazwy klucza"},
        {"{1: 2}", Fault::KeyExpected, 1, "nazwy klucza"},
        {"[1,]", Fault::ValueExpected, 3, "oczekiwano wartości"},
        {"[nul]", Fault::ValueExpected, 1, "oczekiwano wartości"},
        {"{} x", Fault::GarbageAtEnd, 3, "nadmiarowe znaki"},
        {"[1]\f", Fault::GarbageAtEnd, 3, "nadmiarowe znaki"},
        {" {\"a\" : [true, false, null, {}, []]}\r\n", Fault::None, 0, ""},
    };
    for (const Case &c : cases) {
        Json::Document doc;
        const bool read = doc.Parse(c.Text);
        const std::string text = c.Text.toPercentEncoding(" {}[]\":,.-+").toStdString();
        EXPECT_EQ(read, c.Expected == Fault::None) << text;
        if (read || c.Expected == Fault::None)
            continue;
        EXPECT_EQ(doc.ErrorFault(), c.Expected) << text << ": " << doc.ErrorText().toStdString();
        EXPECT_EQ(doc.ErrorOffset(), c.At) << text;
        EXPECT_TRUE(doc.ErrorText().contains(QString::fromUtf8(c.Says))) << text << ": " << doc.ErrorText().toStdString();
    }
    // Nesting: 1024 levels are read, 1025 are not.
    Json::Document doc;
    EXPECT_TRUE(doc.Parse(QByteArray(1024, '[') + QByteArray(1024, ']')));
    EXPECT_FALSE(doc.Parse(QByteArray(1025, '[') + QByteArray(1025, ']')));
    EXPECT_EQ(doc.ErrorFault(), Fault::TooDeep);
    EXPECT_EQ(doc.ErrorOffset(), 1024);
}

TEST(JsonReader, KeepsEveryMemberOfAnObject)
{
    Json::Document doc;
    ASSERT_TRUE(doc.Parse(R"({"length": 200, "walls": [], "length": 8})"));
    ASSERT_EQ(doc[0].Count, 3u);
    QStringList keys;
    for (std::uint32_t i = 1, k = 0; k < doc[0].Count; ++k, i = doc[i + 1].Next)
        keys << doc.Text(i);
    EXPECT_EQ(keys, (QStringList{"length", "walls", "length"}));
}

// What a stream of bytes is cut into: "line: text" for a room, "line! problem" for a problem.
QStringList Pieces(const QByteArray &content, int chunk = 0, RoomStream::Form form = RoomStream::Form::Detect,
                   qint64 firstLine = 1)
{
    RoomStream::Source source = RoomStream::FromBytes(content);
    if (chunk > 0) {
        // A source that hands out at most `chunk` bytes a time, as a slow pipe does.
        source = [all = RoomStream::FromBytes(content), chunk](char *data, qint64 size) mutable {
            return all(data, std::min<qint64>(size, chunk));
        };
    }
    RoomStream stream(source, form, firstLine);
    QStringList pieces;
    RoomText piece;
    while (stream.Next(piece)) {
        pieces << (piece.Problem.isEmpty() ? QStringLiteral("%1: %2").arg(piece.Line).arg(QString::fromUtf8(piece.Text))
                                           : QStringLiteral("%1! %2").arg(piece.Line).arg(piece.Problem));
    }
    return pieces;
}

struct StreamCase
{
    const char *Name;
    QByteArray Content;
    QStringList Expected;  // a problem only by the start of its text
};

class Cutting : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(Cutting, FileIsCutIntoRoomsAsWhenReadWhole)
{
    const StreamCase &c = GetParam();
    // Read in one go and a few bytes at a time: the same pieces.
    for (int chunk : {0, 1, 7}) {
        const QStringList pieces = Pieces(c.Content, chunk);
        ASSERT_EQ(pieces.size(), c.Expected.size()) << c.Name << " chunk " << chunk << ": " << pieces.join(" | ").toStdString();
        for (qsizetype i = 0; i < pieces.size(); ++i)
            EXPECT_TRUE(pieces[i].startsWith(c.Expected[i])) << c.Name << " chunk " << chunk << ": " << pieces[i].toStdString();
    }
}

// A room of exactly `size` bytes, on one line.
QByteArray RoomOfSize(qsizetype size)
{
    return "{\"name\": \"" + QByteArray(size - 12, 'x') + "\"}";
}
const QByteArray Full = RoomOfSize(MaxRoomBytes);
const QByteArray Over = RoomOfSize(MaxRoomBytes + 1);
// The same room over two lines: one document that is no object line by itself.
const QByteArray FullDocument = "{\n" + RoomOfSize(MaxRoomBytes - 1).mid(1);

const QByteArray Pretty = "{\n  \"length\": 8,\n  \"walls\": [\n    {},\n    {}\n  ]\n}\n";
const QByteArray Long(MaxRoomBytes + 10, ' ');

INSTANTIATE_TEST_SUITE_P(
    Files, Cutting,
    ::testing::Values(
        StreamCase{"one line", "{\"a\":1}", {"0: {\"a\":1}"}},
        StreamCase{"one line and blank lines", "\n{\"a\":1}\r\n\n  \n", {"0: {\"a\":1}"}},
        StreamCase{"JSON Lines", "{}\r\n\n{\"a\":1}\n{\"b\":2}", {"1: {}", "3: {\"a\":1}", "4: {\"b\":2}"}},
        StreamCase{"bad first line", "{\"a\":8,,}\n{}\n[1]\n", {"1: {\"a\":8,,}", "2: {}", "3: [1]"}},
        StreamCase{"indented lines count but do not decide", " {}\n {}\n", {"0:  {}\n {}\n"}},
        StreamCase{"pretty-printed", Pretty, {"0: " + QString::fromUtf8(Pretty)}},
        StreamCase{"pretty-printed after blank lines", "\n\n" + Pretty, {"0: \n\n" + QString::fromUtf8(Pretty)}},
        StreamCase{"malformed document", "{\n\"a\" 1\n}", {"0: {\n\"a\" 1\n}"}},
        StreamCase{"array document", "[\n{}\n]", {"0: [\n{}\n]"}},
        StreamCase{"nothing", "", {"0! brak opisu pokoju"}},
        StreamCase{"only blanks", " \r\n\t\n", {"0! brak opisu pokoju"}},
        StreamCase{"byte order mark", "\xEF\xBB\xBF{}\n{}", {"1: {}", "2: {}"}},
        StreamCase{"UTF-16 LE", QByteArray("{\0}\0", 4), {"0! plik wygląda na tekst w kodowaniu UTF-16 LE"}},
        StreamCase{"UTF-16 BE with its mark", QByteArray("\xFE\xFF\0{\0}", 6), {"0! plik wygląda na tekst w kodowaniu UTF-16 BE"}},
        StreamCase{"UTF-32 LE", QByteArray("{\0\0\0}\0\0\0", 8), {"0! plik wygląda na tekst w kodowaniu UTF-32 LE"}},
        StreamCase{"UTF-32 BE with its mark", QByteArray("\0\0\xFE\xFF\0\0\0{", 8), {"0! plik wygląda na tekst w kodowaniu UTF-32 BE"}},
        // A line too long is skipped unread and the rooms after it still come.
        StreamCase{"line too long in JSON Lines", "{}\n{" + Long + "}\n{\"a\":1}\n",
                   {"1: {}", "2! pokój ma ponad 1 MiB", "3: {\"a\":1}"}},
        StreamCase{"first line too long", "{" + Long + "}\n{}\n", {"1! pokój ma ponad 1 MiB", "2: {}"}},
        StreamCase{"last line too long", "{}\n{}\n{" + Long, {"1: {}", "2: {}", "3! pokój ma ponad 1 MiB"}},
        // Zero bytes in it: binary data, nothing after it is read.
        StreamCase{"binary data", "{}\n{}\n" + QByteArray(MaxRoomBytes + 10, '\0') + "\n{}\n",
                   {"1: {}", "2: {}", "3! wiersz ma ponad 1 MiB i zawiera bajty zerowe"}},
        StreamCase{"one document too large", "{\n\"name\": \"" + Long + "\"\n}\n", {"0! plik ma ponad 1 MiB i nie jest serią JSON Lines"}},
        // The limit holds for the room, whichever line end follows it.
        StreamCase{"room of the limit, LF", "{}\n" + Full + "\n{}\n", {"1: {}", "2: {\"name\"", "3: {}"}},
        StreamCase{"room of the limit, CR LF", "{}\r\n" + Full + "\r\n{}\r\n", {"1: {}", "2: {\"name\"", "3: {}"}},
        StreamCase{"room of the limit, CR LF, last", "{}\r\n" + Full + "\r\n", {"1: {}", "2: {\"name\""}},
        StreamCase{"room of the limit, CR LF, alone", Full + "\r\n", {"0: {\"name\""}},
        StreamCase{"document of the limit, LF", FullDocument + "\n", {"0: {\n\"name\""}},
        StreamCase{"document of the limit, CR LF", FullDocument + "\r\n", {"0: {\n\"name\""}},
        StreamCase{"room a byte over, LF", "{}\n" + Over + "\n{}\n", {"1: {}", "2! pokój ma ponad 1 MiB", "3: {}"}},
        StreamCase{"room a byte over, CR LF", "{}\r\n" + Over + "\r\n{}\r\n", {"1: {}", "2! pokój ma ponad 1 MiB", "3: {}"}},
        StreamCase{"document a byte over, CR LF", "{\n" + Full.mid(1) + "\r\n",
                   {"0! plik ma ponad 1 MiB i nie jest serią JSON Lines"}},
        StreamCase{"JSON Lines found after a long start", "{\"a\":\n" + QByteArray(MaxRoomBytes / 2, ' ') + "\n{}\n" + Long + "\n{}",
                   {"1: {\"a\":", "3: {}", "4! pokój ma ponad 1 MiB", "5: {}"}},
        // Only the lines that end within the limit decide, however much was read at once.
        StreamCase{"a room line ending just beyond the limit", "{\"a\":\n" + QByteArray(MaxRoomBytes - 8, ' ') + "\n{}\n" + Long,
                   {"0! plik ma ponad 1 MiB i nie jest serią JSON Lines"}},
        // The blank lines at the start count towards the limit too, also when the source
        // hands out too little at a time for them to be kept: the room line ends within
        // the limit only when counted from the line after them.
        StreamCase{"a room line ending beyond the limit counted from the blank start",
                   QByteArray(300, ' ') + "\n\"" + QByteArray(MaxRoomBytes - 101, 'x') + "\n{}\n{}\n",
                   {"0! plik ma ponad 1 MiB i nie jest serią JSON Lines"}}),
    [](const auto &info) { return CaseName(info.param.Name); });

TEST(RoomStream, JsonLinesNumberedFromTheLineGiven)
{
    // A piece of a batch: even one line is a room of JSON Lines, with its line number.
    EXPECT_EQ(Pieces("{}\n", 0, RoomStream::Form::JsonLines, 1001), QStringList{"1001: {}"});
    EXPECT_EQ(Pieces("{}\n\n{\"a\":1}", 0, RoomStream::Form::JsonLines, 7), (QStringList{"7: {}", "9: {\"a\":1}"}));
}

// A room that has come in whole is handed out before anything more is read: on a
// pipe, more may come only much later. A first line shorter than the four bytes that
// tell the encoding is no exception.
TEST(RoomStream, RoomThatHasComeInIsHandedOutBeforeReadingOn)
{
    for (const QByteArray &first : {QByteArray("{}\n"), QByteArray("{\"people\": 3}\r\n")}) {
        bool handedOut = false;
        int reads = 0;
        RoomStream stream(
            [&](char *data, qint64 size) -> qint64 {
                if (++reads > 1) {
                    EXPECT_TRUE(handedOut) << first.constData() << ": read on before the room was handed out";
                    return 0;
                }
                EXPECT_GE(size, first.size());
                std::memcpy(data, first.constData(), size_t(first.size()));
                return first.size();
            },
            RoomStream::Form::JsonLines, 1);
        RoomText piece;
        ASSERT_TRUE(stream.Next(piece));
        handedOut = true;
        EXPECT_EQ(piece.Text, first.trimmed());
        EXPECT_TRUE(piece.Problem.isEmpty());
        EXPECT_FALSE(stream.Next(piece));
    }
}

TEST(RoomStream, EndlessZeroBytesAreRefusedNotRead)
{
    // /dev/zero: refused once a room's worth of it has been seen.
    qint64 given = 0;
    RoomStream stream([&given](char *data, qint64 size) {
        std::memset(data, 0, size_t(size));
        given += size;
        return size;
    });
    RoomText piece;
    ASSERT_TRUE(stream.Next(piece));
    EXPECT_TRUE(piece.Problem.startsWith(QStringLiteral("wiersz ma ponad 1 MiB i zawiera bajty zerowe"))) << piece.Problem.toStdString();
    EXPECT_TRUE(piece.Stops);
    EXPECT_FALSE(stream.Next(piece));
    EXPECT_LT(given, 4 * MaxRoomBytes);
}

} // namespace
