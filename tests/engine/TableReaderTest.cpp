// Tests of the table text format: lines, fields, table numbers and whole numbers.
#include "data/EngineError.h"
#include "data/TableReader.h"
#include "model/FieldTexts.h"
#include "model/Fixed4.h"

#include <gtest/gtest.h>
#include <limits>

using namespace TableReader;

TEST(SplitLines, LineEndsOfEveryKind)
{
    const struct { QByteArray bytes; QList<QByteArray> lines; } cases[] = {
        {"a;1\r\nb;2\r\n", {"a;1", "b;2"}},           // final CR LF makes no empty line
        {"a;1\r\nb;2", {"a;1", "b;2"}},               // last line without a line end
        {"a\rb\nc", {"a", "b", "c"}},                 // lone CR and lone LF end lines too
        {"a\r\n\r\nb", {"a", "", "b"}},               // an empty line in the middle stays
        {"a\n\r\nb", {"a", "", "b"}},                 // LF then CR LF: two line ends
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(FieldCursor, WalksFieldsFromTheLeft)
{
    FieldCursor cursor(QByteArrayView("KR;ZALUZJE_WEW;;0,96;0,98;1 \t"));
    EXPECT_EQ(cursor.Next(), QByteArrayView("KR"));
    cursor.Drop(2);
    EXPECT_EQ(cursor.Next(), QByteArrayView(""));  // the empty code field
    cursor.Drop(3);
    EXPECT_EQ(cursor.Next(), QByteArrayView());    // no ';' left: nothing before one
    EXPECT_EQ(cursor.Rest(), QByteArrayView("1"));  // trimmed rest
    cursor.Drop();                                  // nothing to drop: unchanged
    EXPECT_EQ(cursor.Rest(), QByteArrayView("1"));
}

TEST(ParseTableNumber, ReadsDecimalCommaExactly)
{
    const struct { const char *text; Fixed4 raw; } cases[] = {
        {"0,5", 5000}, {"0,80", 8000}, {"1", 10000}, {"5,1", 51000}, {"171", 1710000},
        {"0,45", 4500}, {"2567,24", 25672400},
        // the largest values Fixed4 holds, also when reached by rounding the decimals
        {"922337203685477,5807", 9223372036854775807}, {"922337203685477,58065", 9223372036854775806},
        // beyond four decimals: half to even on the decimal digits
        {"0,00005", 0}, {"0,00015", 2}, {"0,000051", 1}, {"0,00004999", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseTableNumber(QByteArrayView(c.text)), c.raw) << c.text;
}

TEST(ParseTableNumber, RejectsAnythingElseWithTheText)
{
    for (const char *text : {"", "abc", "1.5", "-1", "+1", " 1", "1 ", "1,2,3", ",", "1e3", "99999999999999999999",
                             // a comma needs digits on both sides
                             ",5", "190,",
                             // whole part or rounded value past the range of Fixed4
                             "922337203685478", "922337203685477,5808", "922337203685477,58075",
                             "0000000000000000000000922337203685478"}) {
        try {
            ParseTableNumber(QByteArrayView(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const EngineError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(QLatin1String(text)));
        }
    }
}

TEST(ParseWholeNumber, InvalidTextReadsAsZero)
{
    const struct { const char *text; int value; } cases[] = {
        {"-16", -16}, {"30", 30}, {"0", 0}, {"x", 0}, {"", 0}, {"-", 0},
        {"3 ", 0}, {"+3", 0}, {"99999999999", 0}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseWholeNumber(QByteArrayView(c.text)), c.value) << c.text;
}

TEST(Fixed4Rounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(Fixed4ToWhole(125000), 12);  // 12.5 W
    EXPECT_EQ(Fixed4ToWhole(135000), 14);  // 13.5 W
    EXPECT_EQ(Fixed4ToWhole(305001), 31);  // 30.5001 W
    EXPECT_EQ(Fixed4ToWhole(-125000), -12);
    EXPECT_EQ(Fixed4ToWhole(-135000), -14);
    EXPECT_EQ(Fixed4ToWhole(-2500001), -250);
    EXPECT_EQ(ToFixed4(2.5L), 25000);
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(3.5L), 4);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
}

TEST(Fixed4Text, ExactFourDecimals)
{
    EXPECT_EQ(Fixed4ToString(4360941), QStringLiteral("436.0941"));
    EXPECT_EQ(Fixed4ToString(-2500000), QStringLiteral("-250.0000"));
    EXPECT_EQ(Fixed4ToString(5), QStringLiteral("0.0005"));
    EXPECT_EQ(Fixed4ToString(-5), QStringLiteral("-0.0005"));
    EXPECT_EQ(Fixed4ToString(0), QStringLiteral("0.0000"));
    EXPECT_EQ(Fixed4ToString(std::numeric_limits<Fixed4>::min()), QStringLiteral("-922337203685477.5808"));
}

// The text the table check and the building's lines show: a decimal comma, no trailing
// zeros and no comma left alone, exact to the last digit at both ends of the range.
TEST(Fixed4Text, CommaWithoutTrailingZeros)
{
    const struct
    {
        Fixed4 Raw;
        const char *Shown;
    } cases[] = {
        {4360941, "436,0941"},
        {-2500000, "-250"},
        {100000, "10"},
        {1000, "0,1"},
        {5, "0,0005"},
        {-5, "-0,0005"},
        {0, "0"},
        {std::numeric_limits<Fixed4>::min(), "-922337203685477,5808"},
        {std::numeric_limits<Fixed4>::max(), "922337203685477,5807"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldTexts::ScaledText(c.Raw, 4), QString::fromUtf8(c.Shown)) << c.Raw;
}

TEST(TableText, Windows1250RoundTrip)
{
    const QString town = QStringLiteral("Łódź");
    const QByteArray bytes = EncodeTableText(town);
    EXPECT_EQ(bytes, QByteArray("\xa3\xf3\x64\x9f"));
    EXPECT_EQ(DecodeTableText(bytes), town);
}
