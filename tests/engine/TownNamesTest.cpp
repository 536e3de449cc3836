// Tests of town names as typed: folding, completion, the folded match, suggestions, and rooms computed by the exact lookup.
#include "TestSupport.h"

#include "data/ParsedTables.h"
#include "model/DesignClimate.h"
#include "model/ListEntries.h"
#include "model/TownNames.h"
#include "roomfile/RoomFile.h"

#include <QStringList>

namespace {

QString U(const char *text) { return QString::fromUtf8(text); }

// The entry's text, or "-" for none, so that a failure names the town.
std::string EntryText(const QStringList &names, int index)
{
    return index >= 0 ? names[index].toStdString() : std::string("-");
}

} // namespace

TEST(TownNames, FoldingIgnoresCaseMarksAndBlanks)
{
    const struct
    {
        const char *Typed;
        const char *Folded;
    } cases[] = {
        {"Gdańsk", "gdansk"},
        {"  GDAŃSK \t", "gdansk"},
        {"ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż", "acelnoszz acelnoszz"},
        {"Jelenia   Góra", "jelenia gora"},
        {"Bielsko-Biała", "bielsko biala"},
        {"Bielsko - Biała", "bielsko biala"},
        {"* INNA MIEJSCOWOŚĆ *", "* inna miejscowosc *"},
        {"Ełk", "elk"},
        {"Zamość", "zamosc"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TownNames::Folded(U(c.Typed)), U(c.Folded)) << c.Typed;
}

TEST(TownNames, TypedTextCompletesAtTheStartOfAnyWord)
{
    const struct
    {
        const char *Typed;
        const char *Name;
        bool Completes;
    } cases[] = {
        {"gd", "Gdańsk", true},
        {"GDAŃ", "Gdańsk", true},
        {"  gdan", "Gdańsk", true},
        {"gdansk", "Gdańsk", true},
        {"gdansk x", "Gdańsk", false},
        {"dansk", "Gdańsk", false},  // inside a word is no start
        {"gora", "Jelenia Góra", true},
        {"jelenia g", "Jelenia Góra", true},
        {"lenia", "Jelenia Góra", false},
        {"biala", "Bielsko-Biała", true},
        {"bielsko b", "Bielsko-Biała", true},
        {"inna", "* INNA MIEJSCOWOŚĆ *", true},
        {"lodz", "Łódź", true},
        {"", "Gdańsk", false},
        {"  ", "Gdańsk", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TownNames::Completes(U(c.Typed), U(c.Name)), c.Completes) << c.Typed << " / " << c.Name;
}

// The shipped town list, with "* INNA MIEJSCOWOŚĆ *" first, as the windows offer it.
TEST(TownNames, FoldedMatchFindsTheOneTownMeant)
{
    const QStringList &towns = ListEntries::Towns();
    const struct
    {
        const char *Typed;
        const char *Town;  // nullptr: no match
    } cases[] = {
        {"gdansk", "Gdańsk"},
        {"Gdańsk ", "Gdańsk"},
        {" GDANSK", "Gdańsk"},
        {"Gdańsk", "Gdańsk"},
        {"lodz", "Łódź"},
        {"ŁÓDŹ", "Łódź"},
        {"elk", "Ełk"},
        {"zamosc", "Zamość"},
        {"bielsko biala", "Bielsko-Biała"},
        {"jelenia  gora", "Jelenia Góra"},
        {"* inna miejscowosc *", "* INNA MIEJSCOWOŚĆ *"},
        {"Gdań", nullptr},    // only the start of a town
        {"Biała", nullptr},   // the start of two
        {"Berlin", nullptr},
        {"", nullptr},
        {"  ", nullptr},
    };
    for (const auto &c : cases) {
        const int found = TownNames::FoldedMatch(towns, U(c.Typed));
        EXPECT_EQ(EntryText(towns, found), c.Town ? std::string(c.Town) : std::string("-")) << c.Typed;
    }

    // Names that fold alike: the one spelt as typed wins; otherwise none is taken.
    const QStringList alike{U("Zab"), U("Ząb")};
    EXPECT_EQ(TownNames::FoldedMatch(alike, U("Ząb")), 1);
    EXPECT_EQ(TownNames::FoldedMatch(alike, U("Zab")), 0);
    EXPECT_EQ(TownNames::FoldedMatch(alike, U("ZAB")), -1);
}

TEST(TownNames, SuggestionForAMisspeltTown)
{
    const QStringList &towns = ListEntries::Towns();
    const struct
    {
        const char *Typed;
        const char *Town;  // nullptr: no suggestion
    } cases[] = {
        {"gdansk", "Gdańsk"},       // folded
        {"Gdań", "Gdańsk"},         // the only town it begins
        {"kielc", "Kielce"},
        {"Warszwa", "Warszawa"},    // a letter left out
        {"Wrcoław", "Wrocław"},     // two letters swapped
        {"Krakuw", "Kraków"},       // a letter changed
        {"Sieradzz", "Sieradz"},    // a letter added
        {"Elg", "Ełk"},             // a short name: one edit
        {"Egg", nullptr},           // two edits are too many for it
        {"Warsaw", "Warszawa"},     // two edits: enough for a longer name
        {"Warschau", nullptr},      // too many
        {"Biała", nullptr},         // begins two towns, near to none
        {"Berlin", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const int found = TownNames::Suggestion(towns, U(c.Typed));
        EXPECT_EQ(EntryText(towns, found), c.Town ? std::string(c.Town) : std::string("-")) << c.Typed;
    }
    // Two names equally near: neither is suggested.
    EXPECT_EQ(TownNames::Suggestion({U("Abcd"), U("Abce")}, U("abcf")), -1);
    EXPECT_EQ(TownNames::Suggestion({U("Abcd"), U("Abxy")}, U("abcf")), 0);
}

TEST(TownNames, EditDistanceCountsInsertionsDeletionsChangesAndSwaps)
{
    const struct
    {
        const char *A;
        const char *B;
        int Distance;
    } cases[] = {
        {"", "", 0},           {"abc", "", 3},        {"", "ab", 2},       {"gdansk", "gdansk", 0},
        {"kitten", "sitting", 3}, {"ab", "ba", 1},    {"abcd", "acbd", 1}, {"warszwa", "warszawa", 1},
        {"ca", "abc", 3},      {"krakow", "krakuw", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TownNames::EditDistance(U(c.A), U(c.B)), c.Distance) << c.A << " / " << c.B;
        EXPECT_EQ(TownNames::EditDistance(U(c.B), U(c.A)), c.Distance) << c.B << " / " << c.A;
    }
}

class TownTables : public TablesFolder {};

// The names a warning suggests from are those of the town table in use.
TEST_F(TownTables, ListedTownsAreTheTablesOwn)
{
    {
        TableSet files(Folder());
        const ParsedTables tables(files);
        EXPECT_EQ(TownNames::ListedTowns(tables), ListEntries::Towns().mid(1));
    }
    EditTable(TableId::M_S, "Gda\xF1sk;", "Gdansk Port;");
    TableSet files(Folder());
    const ParsedTables tables(files);
    const QStringList towns = TownNames::ListedTowns(tables);
    ASSERT_EQ(towns.size(), 51);
    EXPECT_TRUE(towns.contains(U("Gdansk Port")));
    EXPECT_FALSE(towns.contains(U("Gdańsk")));
}

// The lookup matches the text exactly, as files rely on: a town typed in another case,
// without its marks or with a blank after it finds nothing, and a room file naming it so
// is computed with the file's own temperatures, as it always was.
TEST_F(TownTables, RoomFileWithAMisspeltTownComputesAsBefore)
{
    for (const char *typed : {"gdansk", "Gdańsk ", "GDAŃSK", " Gdańsk"}) {
        const ClimateLookupResult r = DesignClimateLookup(U(typed), -1, Folder());
        EXPECT_EQ(r.WinterZone, 0) << typed;
        EXPECT_EQ(r.SummerZone, 0) << typed;
        EXPECT_FALSE(r.WinterTemp.has_value()) << typed;
        EXPECT_FALSE(r.SummerTemp.has_value()) << typed;
    }

    TableSet files(Folder());
    const ParsedTables tables(files);
    const auto run = [&tables](const char *town) {
        const QByteArray text = QByteArray(R"({"town": ")") + town + R"(", "summer": 33, "winter": -7, "indoor": 24})";
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(text, tables);
        EXPECT_TRUE(room.ok()) << town;
        return RunRoom(room.Room, tables);
    };
    const RoomRunResult unknown = run("Berlin");
    const RoomRunResult exact = run("Gdańsk");
    EXPECT_EQ(exact.SummerTemp, 28);
    EXPECT_EQ(exact.WinterTemp, -16);
    for (const char *typed : {"gdansk", "Gdańsk "}) {
        const RoomRunResult r = run(typed);
        EXPECT_EQ(r.SummerTemp, 33) << typed;
        EXPECT_EQ(r.WinterTemp, -7) << typed;
        EXPECT_EQ(r.TotalGain, unknown.TotalGain) << typed;
        EXPECT_NE(r.TotalGain, exact.TotalGain) << typed;
    }
}
