// Tests of the design climate lookup on the shipped and on edited tables.
#include "TestSupport.h"
#include "../TestNames.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "model/DesignClimate.h"

#include <optional>

namespace {

// A town with its list index, the zones expected for it and the temperatures those zones lead to.
// An empty optional means that no temperature is given, which is different from 0 degrees.
struct ClimateCase
{
    const char *town;
    int index;
    int winterZone;
    int summerZone;
    std::optional<int> winter;
    std::optional<int> summer;
};

// A town as typed (index -1) or picked from the list.
std::string TownCaseName(const ClimateCase &c)
{
    // The suffix keeps test names apart when one town occurs twice: "Zakopane" is both typed and
    // picked as index 49.
    return CaseName(c.town) + (c.index < 0 ? std::string("_Typed") : "_Index" + std::to_string(c.index));
}

void PrintTo(const ClimateCase &c, std::ostream *os) { *os << TownCaseName(c); }

class ClimateLookup : public TablesFolder, public ::testing::WithParamInterface<ClimateCase> {};

TEST_P(ClimateLookup, TownToZonesToTemperatures)
{
    const ClimateCase &c = GetParam();
    const ClimateLookupResult r = DesignClimateLookup(QString::fromUtf8(c.town), c.index, Folder());
    EXPECT_EQ(r.WinterZone, c.winterZone);
    EXPECT_EQ(r.SummerZone, c.summerZone);
    EXPECT_EQ(r.WinterTemp, c.winter);
    EXPECT_EQ(r.SummerTemp, c.summer);
}

// Winter zones 1 and 2 both give -16, 3 gives -20 and 5 gives -26; summer zone 1 gives 28 and 2
// gives 30. Zone 0 stands for nothing found and leaves the temperature empty. The name is sought
// as part of the text, so a fragment can match.
INSTANTIATE_TEST_SUITE_P(Towns, ClimateLookup, ::testing::Values(
    ClimateCase{"Kwidzyn", -1, 2, 2, -16, 30},     // start state: shown, not selected
    ClimateCase{"Zakopane", 49, 5, 2, -26, 30},
    ClimateCase{"Zakopane", -1, 5, 2, -26, 30},    // typed gives the same
    ClimateCase{"Gdańsk", 13, 1, 1, -16, 28},
    ClimateCase{"Szczecin", 42, 1, 2, -16, 30},
    ClimateCase{"Łódź", 29, 3, 2, -20, 30},
    ClimateCase{"* INNA MIEJSCOWOŚĆ *", 0, 0, 0, std::nullopt, std::nullopt},
    ClimateCase{"Berlin", -1, 0, 0, std::nullopt, std::nullopt},
    ClimateCase{"ków", -1, 3, 2, -20, 30},          // first found at the end of "Kraków"
    ClimateCase{"Gdań", -1, 0, 1, std::nullopt, 28}, // the zones are read one character late
    ClimateCase{"Biała", -1, 0, 0, std::nullopt, std::nullopt},
    ClimateCase{"", -1, 0, 0, std::nullopt, std::nullopt},
    ClimateCase{"Kraków", 0, 3, 2, -20, std::nullopt} // index 0 never gives a summer value
), [](const auto &info) { return TownCaseName(info.param); });

class ClimateTables : public TablesFolder {};

TEST_F(ClimateTables, EveryListedTownIsFoundOnItsOwnLine)
{
    const QList<QByteArray> lines = TableReader::SplitLines(ReadTable(TableId::M_S));
    // One heading line and 51 towns. The loop starts at 1, which makes the line number equal to
    // the town's list index.
    ASSERT_EQ(lines.size(), 52);
    for (int i = 1; i < lines.size(); ++i) {
        // Reads the zones straight from the line, independently of the lookup it is compared with.
        TableReader::FieldCursor cursor(lines[i]);
        const QString town = TableReader::DecodeTableText(cursor.Next());
        cursor.Drop();
        const int winter = TableReader::ParseWholeNumber(cursor.Next());
        cursor.Drop();
        const int summer = TableReader::ParseWholeNumber(cursor.Rest());
        const ClimateLookupResult r = DesignClimateLookup(town, i, Folder());
        EXPECT_EQ(r.WinterZone, winter) << town.toStdString();
        EXPECT_EQ(r.SummerZone, summer) << town.toStdString();
        EXPECT_TRUE(r.WinterTemp.has_value()) << town.toStdString();
        EXPECT_TRUE(r.SummerTemp.has_value()) << town.toStdString();
    }
}

TEST_F(ClimateTables, LastMatchingTemperatureLineWinsAndBadNumbersReadZero)
{
    // The second line counts because its text contains the wanted words, and as the later match it
    // replaces -16 by -18. The summer value ends in a letter, so it reads as 0 and not as an empty
    // result.
    WriteTable(TableId::T_Z, "zima;2;-16\r\nxzima;2;-18\r\nlato;2;3O\r\n");
    const ClimateLookupResult r = DesignClimateLookup(QStringLiteral("Kwidzyn"), -1, Folder());
    EXPECT_EQ(r.WinterTemp, -18);
    EXPECT_EQ(r.SummerTemp, 0);
}

TEST_F(ClimateTables, MissingTableStopsTheLookup)
{
    QFile::remove(PathOf(TableId::T_Z));
    try {
        // The town table is intact and has this town, so the lookup gets as far as the temperature
        // table before it fails.
        DesignClimateLookup(QStringLiteral("Kwidzyn"), -1, Folder());
        ADD_FAILURE();
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(PathOf(TableId::T_Z)));
    }
}

} // namespace
