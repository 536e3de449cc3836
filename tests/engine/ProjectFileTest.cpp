// Tests of project files and of the building's load: reading, writing, the problems of bad rooms, the sums.
#include "TestSupport.h"

#include "RandomRooms.h"
#include "calc/Building.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "model/ListEntries.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/ProjectStream.h"
#include "roomfile/RoomFile.h"
#include "roomfile/RoomsText.h"

#include <QFile>
#include <QStringList>

#include <cstring>
#include <random>

namespace {

// A fixture that cannot be opened comes back as an empty byte array, not as an error.
// FixtureIsWrittenBackByteForByte asserts that its text is not empty before it parses, so a
// missing file is told apart from a parsing fault there.
QByteArray ReadFixture(const char *name)
{
    // The path is one literal joined at compile time, so TERNOVIA_SOURCE_DIR has to be defined as
    // a quoted string; a bare path would not compile here.
    QFile f(QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/engine/data/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a parse result into the message of a failed assertion, one "path: text" line per problem.
// TableError is kept apart from the list of problems, so it is added as a last line; without it a
// failure of the tables alone would print nothing.
QString Problems(const ProjectFile::ParsedProject &p)
{
    QStringList lines;
    for (const RoomFile::Problem &problem : p.Problems)
        lines << problem.Path + QStringLiteral(": ") + problem.Text;
    if (!p.TableError.isEmpty())
        lines << p.TableError;
    return lines.join(QLatin1Char('\n'));
}

// A room of the start values with the given keys replaced (a JSON text without braces).
QByteArray RoomText(const QByteArray &name, const QByteArray &keys = QByteArray())
{
    // Name and keys are pasted in as they are, without escaping, so a caller can pass JSON escapes
    // and have the parser read them, as EscapedKeysAndSurrogatePairsRead does. RoomText("",
    // "\"people\": -1") gives {"name": "", "people": -1}; a second "name" among the keys would
    // make that key appear twice.
    return "{\"name\": \"" + name + "\"" + (keys.isEmpty() ? QByteArray() : ", " + keys) + "}";
}

// Gives each test its own table set and parsed tables, made from the folder of the base class.
// Tests call Parse for text already in memory; those that go through ReadProjectFile hand over
// m_set instead, because that function takes the table set.
class Projects : public TablesFolder
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next line uses the base's Folder(). The
        // parsed tables are then built from the set, so these three steps cannot change places.
        TablesFolder::SetUp();
        m_set = std::make_unique<TableSet>(Folder());
        m_tables = std::make_unique<ParsedTables>(*m_set, ParsedTables::Use::ManyRooms);
    }
    const ParsedTables &Tables() const { return *m_tables; }
    ProjectFile::ParsedProject Parse(QByteArrayView text) const { return ProjectFile::ParseProjectText(text, Tables()); }

    // Members are destroyed in reverse order of declaration, so m_tables goes before the set it
    // was built from. Keep the set declared first.
    std::unique_ptr<TableSet> m_set;
    std::unique_ptr<ParsedTables> m_tables;
};

// Two offices of the same size class, one with its windows to the east, one to the south:
// their peaks come at different hours, so the building's coincident load is below the sum
// of the rooms' loads.
TEST_F(Projects, CoincidentLoadOfRoomsFacingEastAndSouth)
{
    // The fixture is shared with FixtureIsWrittenBackByteForByte and
    // ReadProjectFileReadsTheFileOrSaysWhyNot. A change to its rooms needs new hourly rows and
    // sums here, and the file must stay in the exact form that WriteProject gives.
    const ProjectFile::ParsedProject p = Parse(ReadFixture("east-south.json"));
    ASSERT_TRUE(p.ok()) << Problems(p).toStdString();
    ASSERT_EQ(p.Value.Rooms.size(), 2u);

    // The rooms' loads at hours 1..15, from their runs (RunHours::Every):
    //   east:  2858 3502 3912 3985 3894 3614 3183 2674 2666 2646 2609 2565 2503 2438 2347 (peak hour 4: 3985 W)
    //   south: 2371 2460 2537 2902 3337 3711 3960 4046 3960 3711 3337 2902 2537 2460 2371 (peak hour 8: 4046 W)
    // Each has 145 W latent (3 people at office work), the same at every hour.
    const std::array<std::int64_t, 15> east{2858, 3502, 3912, 3985, 3894, 3614, 3183, 2674, 2666, 2646, 2609, 2565, 2503, 2438, 2347};
    const std::array<std::int64_t, 15> south{2371, 2460, 2537, 2902, 3337, 3711, 3960, 4046, 3960, 3711, 3337, 2902, 2537, 2460, 2371};
    BuildingLoad building;
    const std::array<const std::array<std::int64_t, 15> *, 2> expected{&east, &south};
    for (std::size_t i = 0; i < 2; ++i) {
        // Every hour is asked for because AddRoom needs the hourly loads and throws EngineError
        // for a run without them, as RunWithoutHourlyLoadsIsRefused shows.
        const RoomRunResult run = RunRoom(p.Value.Rooms[i].Room, Tables(), RunHours::Every);
        // The assertion stops the test before the optional is dereferenced in the lines below.
        ASSERT_TRUE(run.Details.Hourly.has_value());
        EXPECT_EQ(run.Details.Hourly->Totals, *expected[i]) << i;
        EXPECT_EQ(run.Details.Hourly->Latent, 145) << i;
        building.AddRoom(p.Value.Rooms[i].Room, run);
    }
    // By hand: the sums at each hour are
    //   5229 5962 6449 6887 7231 7325 7143 6720 6626 6357 5946 5467 5040 4898 4718,
    // the largest 7325 W at hour 6, while the rooms' own peaks add up to 3985 + 4046 = 8031 W.
    // Latent 145 + 145 = 290 W, sensible 7325 - 290 = 7035 W. Floor 6 x 4,5 + 5,25 x 4 =
    // 27 + 21 = 48 m², 7325 / 48 = 152,604166... W/m².
    const std::array<std::int64_t, 15> sums{5229, 5962, 6449, 6887, 7231, 7325, 7143, 6720, 6626, 6357, 5946, 5467, 5040, 4898, 4718};
    // Element 0 is hour 1, so hour 6 is element 5: 3614 W from the east room and 3711 W from the
    // south room make 7325 W. Neither room has its own peak at that hour.
    EXPECT_EQ(building.HourlyTotals(), sums);
    EXPECT_EQ(building.SumOfRooms(), 8031);
    EXPECT_EQ(building.Coincident(), 7325);
    EXPECT_EQ(building.CoincidentHour(), 6);
    EXPECT_EQ(building.Latent(), 290);
    EXPECT_EQ(building.Sensible(), 7035);
    EXPECT_EQ(building.FloorArea(), F4("48"));
    ASSERT_TRUE(building.PerFloorArea().has_value());
    // Scaled(4) is the value in ten-thousandths as a whole number: 7325 / 48 = 152,604166...
    // becomes 1526041,66..., which is rounded to 1526042 and not cut to 1526041.
    EXPECT_EQ(building.PerFloorArea()->Scaled(4), 1526042);
    EXPECT_EQ(building.Rooms(), 2);
    EXPECT_EQ(building.Computed(), 2);
    EXPECT_EQ(building.LeftOut(), 0);
}

// Adds two made-up runs per case and checks which hour has the largest sum. In the tie, hour 3 has
// 10 + 0 and hour 9 has 5 + 5, so both give 10 and hour 9 is taken; when all fifteen sums are 7,
// hour 15 is. A search from hour 1 up therefore has to replace its best on "equal or larger", not
// on "larger" alone.
TEST(BuildingLoad, CoincidentHourTakesTheLaterOfEqualSums)
{
    const struct
    {
        const char *What;
        // An empty pair of braces for B fills the array with zeros, so in those cases the sums are
        // simply the values of A. The negative row has its largest sum, -1, at hour 2: a search
        // that started from a maximum of 0 would miss it.
        std::array<std::int64_t, 15> A, B;
        int Hour;
        std::int64_t Coincident;
    } cases[] = {
        {"one largest hour", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {30, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}, 1, 31},
        {"tie between hours 3 and 9", {0, 0, 10, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}, 9, 10},
        {"every hour equal", {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {}, 15, 7},
        {"negative loads", {-5, -1, -3, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9, -9}, {}, 2, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        BuildingLoad b;
        RoomDescription room;
        // The last two arguments are 0 and 1 in every case, so the expected hours can come only
        // from the hourly sums. The tie case gives hour 9 although both runs are made with 1.
        b.AddRoom(room, RunWith(c.A, 0, 1));
        b.AddRoom(room, RunWith(c.B, 0, 1));
        EXPECT_EQ(b.CoincidentHour(), c.Hour);
        EXPECT_EQ(b.Coincident(), c.Coincident);
    }
}

TEST(BuildingLoad, FailedRoomsAreCountedAndLeftOutOfEverySum)
{
    BuildingLoad b;
    // Before a room is added all fifteen sums are 0, and the rule for equal sums makes the hour
    // 15. With no floor area there is nothing to divide by, so the load per area is absent and not
    // zero.
    EXPECT_EQ(b.CoincidentHour(), 15);
    EXPECT_EQ(b.Coincident(), 0);
    EXPECT_FALSE(b.PerFloorArea().has_value());
    b.AddFailedRoom();
    RoomDescription room;  // 8 x 5 m
    // The failed rooms stand on both sides of this good one, so a failure is seen to change
    // neither the sums already made nor those still to come. The run's largest total is 1500 W at
    // hour 15, of which 40 W are latent, leaving 1500 - 40 = 1460 W sensible.
    b.AddRoom(room, RunWith({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500}, 40, 15));
    b.AddFailedRoom();
    EXPECT_EQ(b.Rooms(), 3);
    EXPECT_EQ(b.Computed(), 1);
    EXPECT_EQ(b.LeftOut(), 2);
    EXPECT_EQ(b.SumOfRooms(), 1500);
    EXPECT_EQ(b.Coincident(), 1500);
    EXPECT_EQ(b.Latent(), 40);
    EXPECT_EQ(b.Sensible(), 1460);
    EXPECT_EQ(b.FloorArea(), F4("40"));
    // 1500 W over 40 m² is 37,5 W/m², which is 375 in tenths. The area of the two failed rooms
    // takes no part in the division.
    EXPECT_EQ(b.PerFloorArea()->Scaled(1), 375);
}

// A default run has no hourly loads, so AddRoom must throw. The count of rooms is still 0
// afterwards: the check has to come before anything is added, or a refused room would leave the
// building half changed.
TEST(BuildingLoad, RunWithoutHourlyLoadsIsRefused)
{
    BuildingLoad b;
    RoomRunResult run;
    EXPECT_THROW(b.AddRoom(RoomDescription(), run), EngineError);
    EXPECT_EQ(b.Rooms(), 0);
}

// Dimensions that binary floating point does not hold exactly still give the exact area.
TEST(BuildingLoad, FloorAreaIsExactToFourDecimals)
{
    const struct
    {
        // Sides with two decimals have a product with at most four, so four decimals hold the area
        // exactly: 4,35 x 3,15 = 13,7025. A binary product slightly below that, cut off at four
        // decimals, would give 13,7024, so the sides have to be brought to exact decimals or the
        // product rounded.
        long double Length, Width;
        const char *Area;
    } cases[] = {
        {4.35L, 3.15L, "13.7025"}, {0.01L, 0.01L, "0.0001"}, {6, 4.5L, "27"},
        {99.99L, 99.99L, "9998.0001"}, {2.05L, 1.15L, "2.3575"}, {10.1L, 0.3L, "3.03"},
    };
    for (const auto &c : cases) {
        RoomDescription room;
        room.Envelope.RoomLength = c.Length;
        room.Envelope.RoomWidth = c.Width;
        EXPECT_EQ(FloorAreaOf(room), F4(c.Area)) << double(c.Length) << " x " << double(c.Width);
    }
}

// Writes projects of 40, 1 and 0 rooms, reads each back and writes it again. Comparing the values
// shows that nothing is lost in reading; comparing the second text with the first shows that the
// written form is stable.
TEST_F(Projects, WrittenProjectReadsBackTheSame)
{
    // The fixed seed starts the generator from the same state in each run, so a room that fails
    // can be met again.
    std::mt19937 rng(20261216);
    ProjectFile::Project project;
    // These three texts bring what a JSON writer has to escape or encode with care: quotation
    // marks, a backslash, a line break, a tab, and characters outside ASCII.
    project.Name = QStringLiteral("Biurowiec \"Ternowa\" — etap 2");
    project.Author = QStringLiteral("Zofia Żółć\\Biuro");
    project.Notes = QStringLiteral("wiersz 1\nwiersz 2\tz tabulatorem ❄");
    for (int i = 0; i < 40; ++i) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), Tables(),
                                                                  RoomFile::TextKind::JsonLine);
        ASSERT_TRUE(room.ok());
        // Every third room, starting with the first, is stored without a name, so missing and
        // given names alternate in one file. The project cut down to one room keeps room 0, which
        // is one of those without a name.
        project.Rooms.push_back({room.Room, i % 3 == 0 ? QString() : room.Name + QString::number(i)});
    }
    for (const std::size_t rooms : {std::size_t(40), std::size_t(1), std::size_t(0)}) {
        SCOPED_TRACE(rooms);
        ProjectFile::Project p = project;
        p.Rooms.resize(rooms);
        const QByteArray written = ProjectFile::WriteProject(p);
        EXPECT_TRUE(ProjectFile::IsProject(written));
        const ProjectFile::ParsedProject back = Parse(written);
        ASSERT_TRUE(back.ok()) << Problems(back).toStdString();
        EXPECT_EQ(back.Value.Name, p.Name);
        EXPECT_EQ(back.Value.Author, p.Author);
        EXPECT_EQ(back.Value.Notes, p.Notes);
        ASSERT_EQ(back.Value.Rooms.size(), rooms);
        for (std::size_t i = 0; i < rooms; ++i) {
            EXPECT_EQ(back.Value.Rooms[i].Name, p.Rooms[i].Name);
            // The rooms are compared through the text WriteRoom gives for them, so this covers
            // whatever that text holds. The name is not passed to it and is therefore compared on
            // its own in the line above.
            EXPECT_EQ(RoomFile::WriteRoom(back.Value.Rooms[i].Room), RoomFile::WriteRoom(p.Rooms[i].Room)) << i;
            EXPECT_EQ(back.Rooms[i].Number, int(i) + 1);
        }
        EXPECT_EQ(ProjectFile::WriteProject(back.Value), written);
    }
}

TEST_F(Projects, FixtureIsWrittenBackByteForByte)
{
    const QByteArray file = ReadFixture("east-south.json");
    ASSERT_FALSE(file.isEmpty());
    const ProjectFile::ParsedProject p = Parse(file);
    ASSERT_TRUE(p.ok()) << Problems(p).toStdString();
    // This pins the whole layout of the written file: order of keys, indentation, number format
    // and the final line end. A deliberate change of the format needs the fixture rewritten too.
    EXPECT_EQ(ProjectFile::WriteProject(p.Value), file);
    // Each room's object starts on its own line: the first after the header's five lines.
    ASSERT_EQ(p.Rooms.size(), 2u);
    EXPECT_EQ(p.Rooms[0].Line, 6);
    EXPECT_EQ(p.Rooms[1].Line, 6 + file.mid(file.indexOf("    {")).split('\n').indexOf("    },") + 1);
}

TEST_F(Projects, BadRoomIsNamedByNumberNameAndPathAndTheOthersAreRead)
{
    const QByteArray text = "{\n  \"project\": \"P\",\n  \"rooms\": [\n    " + RoomText("Pokój 1.11") + ",\n    "
                          + RoomText("Pokój 1.12", R"("walls": [{}, {"window": {"count": 1, "height": 9}}, {}, {}])") + ",\n    "
                          + RoomText("", R"("people": -1)") + ",\n    " + RoomText("Pokój 1.14") + "\n  ]\n}\n";
    const ProjectFile::ParsedProject p = Parse(text);
    EXPECT_FALSE(p.ok());
    ASSERT_EQ(p.Problems.size(), 2u) << Problems(p).toStdString();
    // Paths count from 0 and the words for the user count from 1, so rooms[1] is "pomieszczenie
    // 2". The name follows in quotation marks when the room has one; the third room has none, and
    // its text goes from the number straight to the colon.
    EXPECT_EQ(p.Problems[0].Path, QStringLiteral("rooms[1].walls[1].window.height"));
    EXPECT_TRUE(p.Problems[0].Text.startsWith(QStringLiteral("pomieszczenie 2 „Pokój 1.12”: "))) << p.Problems[0].Text.toStdString();
    EXPECT_EQ(p.Problems[1].Path, QStringLiteral("rooms[2].people"));
    EXPECT_TRUE(p.Problems[1].Text.startsWith(QStringLiteral("pomieszczenie 3: "))) << p.Problems[1].Text.toStdString();
    // The good rooms are read, every room is listed with the line of its object.
    ASSERT_EQ(p.Value.Rooms.size(), 2u);
    // Value.Rooms holds only the rooms that were read, while Rooms has an entry for each room of
    // the file. Their indexes differ after a bad room: "Pokój 1.14" is Value.Rooms[1] but
    // Rooms[3].
    EXPECT_EQ(p.Value.Rooms[0].Name, QStringLiteral("Pokój 1.11"));
    EXPECT_EQ(p.Value.Rooms[1].Name, QStringLiteral("Pokój 1.14"));
    ASSERT_EQ(p.Rooms.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Rooms[std::size_t(i)].Number, i + 1);
        EXPECT_EQ(p.Rooms[std::size_t(i)].Line, 4 + i);
    }
    EXPECT_FALSE(p.Rooms[1].Parsed.ok());
    // Inside the room's own result the path starts at the room. The project adds the "rooms[1]."
    // in front, so the same problem carries two paths depending on where it is read.
    EXPECT_EQ(p.Rooms[1].Parsed.Problems.at(0).Path, QStringLiteral("walls[1].window.height"));
}

// What is wrong with a project's header or its structure, and where it is said.
TEST_F(Projects, ProblemsOfTheFileAreNamedWithTheirKeyOrPlace)
{
    const QByteArray room = RoomText("A");
    // One character above the limit of 200. The case that adds an "x" makes 202, because the
    // Polish word after the number changes: "201 znaków" but "202 znaki".
    const QByteArray name201(201, 'x');
    const struct
    {
        const char *What;
        // Places in the messages count from the start of the file, not of the room. In the case
        // nested too deep, the header takes 27 columns, room A 13 and the comma with its space 2,
        // so the first bracket is in column 43 and the 1025th, one beyond the 1024 levels, in
        // column 1067. The key of MaxRoomBytes - 1 letters is one byte over the limit once its two
        // quotation marks are counted.
        QByteArray Text;
        const char *Path;
        // Only the beginning of the text is compared, so a case may leave out a long ending such
        // as a list of allowed keys or a place in the file.
        const char *Start;
        // How many rooms must still be read in spite of the problem. Even a file that breaks off
        // keeps the rooms completed before the break.
        std::size_t GoodRooms;
    } cases[] = {
        {"no project name", "{\"rooms\": [" + room + "]}", "project", "brak klucza", 1},
        {"project name too long", "{\"project\": \"" + name201 + "\", \"rooms\": []}", "project", "tekst ma 201 znaków", 0},
        {"project name of 202 characters", "{\"project\": \"" + name201 + "x\", \"rooms\": []}", "project", "tekst ma 202 znaki; dozwolone: dowolny tekst do 200 znaków", 0},
        {"project name is a number", "{\"project\": 12, \"rooms\": []}", "project", "oczekiwano tekstu, podano liczbę", 0},
        {"author is not text", "{\"project\": \"P\", \"author\": [1], \"rooms\": []}", "author", "oczekiwano tekstu, podano tablicę", 0},
        {"unknown key", "{\"project\": \"P\", \"room\": 1, \"rooms\": []}", "room", "nieznany klucz", 0},
        {"key given twice", "{\"project\": \"P\", \"notes\": \"a\", \"notes\": \"b\", \"rooms\": []}", "notes", "klucz podany więcej niż raz", 0},
        {"rooms given twice", "{\"project\": \"P\", \"rooms\": [" + room + "], \"rooms\": [" + room + "]}", "rooms", "klucz podany więcej niż raz", 1},
        {"rooms is no array", "{\"project\": \"P\", \"rooms\": {}}", "rooms", "oczekiwano tablicy pomieszczeń, podano obiekt", 0},
        {"a room is no object", "{\"project\": \"P\", \"rooms\": [" + room + ", 5]}", "rooms[1]", "pomieszczenie 2: oczekiwano obiektu z opisem pomieszczenia, podano liczbę", 1},
        {"no rooms key", "{\"project\": \"P\"}", "rooms", "brak klucza", 0},
        {"missing comma between rooms", "{\"project\": \"P\",\n \"rooms\": [" + room + "\n " + room + "]}", "",
         "błędny JSON: brak przecinka między wartościami (wiersz 3, kolumna 2)", 1},
        {"malformed room placed in the file", "{\"project\": \"P\",\n \"rooms\": [\n  " + room + ",\n  {\"name\": \"B\"\n   \"length\": 5}]}",
         "rooms[1]", "pomieszczenie 2: błędny JSON: oczekiwano przecinka albo } (wiersz 5, kolumna 4)", 1},
        {"malformed room on its first line", "{\"project\": \"P\", \"rooms\": [{\"length\" 5}]}",
         "rooms[0]", "pomieszczenie 1: błędny JSON: oczekiwano dwukropka po nazwie klucza (wiersz 1, kolumna 38)", 0},
        {"text after the object", "{\"project\": \"P\", \"rooms\": []}\n{}", "", "błędny JSON: nadmiarowe znaki za końcem obiektu (wiersz 2, kolumna 1)", 0},
        {"unterminated rooms", "{\"project\": \"P\", \"rooms\": [" + room, "", "błędny JSON: niezamknięta tablica", 1},
        {"unterminated room", "{\"project\": \"P\", \"rooms\": [{\"name\": \"A\"", "", "błędny JSON: niezamknięty obiekt", 0},
        {"bracket closing the wrong thing", "{\"project\": \"P\", \"rooms\": [{\"walls\": [}]}", "", "błędny JSON: niezamknięta tablica", 0},
        // A key longer than any value may be is refused like such a value, and its value
        // skipped; the rooms after it are read.
        {"key of the room limit", "{\"project\": \"P\", \"" + QByteArray(RoomFile::MaxRoomBytes - 1, 'k') + "\": 1, \"rooms\": [" + room + "]}",
         "", "klucz zajmuje ponad 1 MiB; dozwolone klucze: project, author, notes, supplyDeltaT, design, rooms", 1},
        {"key longer than the limit after the rooms",
         "{\"project\": \"P\", \"rooms\": [" + room + "], \"" + QByteArray(2 * RoomFile::MaxRoomBytes, 'k') + "\": {\"a\": [1]}}",
         "", "klucz zajmuje ponad 1 MiB", 1},
        {"key with a bad escape", "{\"project\": \"P\", \"ro\\oms\": []}", "",
         "błędny JSON: niepoprawny klucz: nieznana sekwencja ze znakiem \\", 0},
        {"rooms nested deeper than a room may be",
         "{\"project\": \"P\", \"rooms\": [" + room + ", " + QByteArray(1025, '[') + QByteArray(1025, ']') + "]}", "",
         "błędny JSON: zbyt głębokie zagnieżdżenie; dozwolone najwyżej 1024 poziomy (wiersz 1, kolumna 1067)", 1},
        {"header value nested too deep", "{\"project\": \"P\", \"notes\": " + QByteArray(5000, '{'), "",
         "błędny JSON: zbyt głębokie zagnieżdżenie", 0},
        // Text holds characters: half of a surrogate pair is refused, a whole pair is not.
        {"lone surrogate in the project's name", "{\"project\": \"P\\ud800\", \"rooms\": []}", "project",
         "niepoprawny tekst: \\uD800 to połowa pary surogatów UTF-16 bez drugiej połowy", 0},
        {"lone low surrogate in a room's name", "{\"project\": \"P\", \"rooms\": [{\"name\": \"\\udc00\"}, " + room + "]}",
         "rooms[0]", "pomieszczenie 1: błędny JSON: \\uDC00 to połowa pary surogatów UTF-16 bez drugiej połowy", 1},
        {"lone surrogate in a key", "{\"project\": \"P\", \"\\ud83d\": 1, \"rooms\": []}", "",
         "błędny JSON: niepoprawny klucz: \\uD83D to połowa pary", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const ProjectFile::ParsedProject p = Parse(c.Text);
        EXPECT_FALSE(p.ok());
        bool found = false;
        // One fault can bring others with it, so the expected problem is looked for anywhere in
        // the list, and path and beginning have to match in the same entry.
        for (const RoomFile::Problem &problem : p.Problems)
            found = found || (problem.Path == QLatin1String(c.Path) && problem.Text.startsWith(QString::fromUtf8(c.Start)));
        EXPECT_TRUE(found) << Problems(p).toStdString();
        EXPECT_EQ(p.Value.Rooms.size(), c.GoodRooms) << Problems(p).toStdString();
    }
}

TEST_F(Projects, ReadProjectFileReadsTheFileOrSaysWhyNot)
{
    const ProjectFile::ParsedProject read = ProjectFile::ReadProjectFile(
        QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/engine/data/east-south.json"), *m_set);
    ASSERT_TRUE(read.ok()) << Problems(read).toStdString();
    EXPECT_EQ(read.Value.Name, QStringLiteral("Dwa biura"));
    EXPECT_EQ(read.Value.Rooms.size(), 2u);
    // The second path is the tables folder itself, which exists but is not a file that can be
    // read. Both must end in exactly one problem with the text of RoomFile::ReadProblem, and with
    // no rooms.
    for (const QString &path : {Folder() + QStringLiteral("/brak.json"), Folder()}) {
        const ProjectFile::ParsedProject missing = ProjectFile::ReadProjectFile(path, *m_set);
        ASSERT_EQ(missing.Problems.size(), 1u);
        EXPECT_EQ(missing.Problems[0].Text, RoomFile::ReadProblem(path));
        EXPECT_TRUE(missing.Value.Rooms.empty());
    }
}

TEST_F(Projects, HeaderKeysMayFollowTheRooms)
{
    // Name, author and notes do not affect how rooms are read, so they may stand on either side.
    // The "design" key is the exception: BadDesignDataAreRefusedWithTheirPath has it refused after
    // rooms that were read without it.
    const ProjectFile::ParsedProject p = Parse("{\"rooms\": [" + RoomText("A") + "], \"notes\": \"n\", \"project\": \"P\"}");
    ASSERT_TRUE(p.ok()) << Problems(p).toStdString();
    EXPECT_EQ(p.Value.Name, QStringLiteral("P"));
    EXPECT_EQ(p.Value.Notes, QStringLiteral("n"));
    EXPECT_EQ(p.Value.Rooms.size(), 1u);
}

// Escapes in keys and names read as the characters they stand for, a character beyond
// the basic plane included.
TEST_F(Projects, EscapedKeysAndSurrogatePairsRead)
{
    const ProjectFile::ParsedProject p = Parse("{\"pro\\u006aect\": \"Bi\\u0301uro \\ud83d\\ude00\", \"r\\u006f\\u006fms\": ["
                                               + RoomText("\\uD834\\uDD1E") + "]}");
    ASSERT_TRUE(p.ok()) << Problems(p).toStdString();
    EXPECT_EQ(p.Value.Name, QStringLiteral("Bi\u0301uro \U0001F600"));
    ASSERT_EQ(p.Value.Rooms.size(), 1u);
    EXPECT_EQ(p.Value.Rooms[0].Name, QStringLiteral("\U0001D11E"));
}

// A file counts as a project when "rooms" is a key of its first top-level object, whatever the
// value. So "rooms": 3 is still a project, and the parser can then say what is wrong with it,
// while the same word as a value, in a nested object or on a second JSON line does not count.
TEST(ProjectFiles, IsProjectLooksForRoomsInTheTopObjectOnly)
{
    const struct
    {
        const char *What;
        QByteArray Text;
        bool Project;
    } cases[] = {
        {"project", "{\"project\": \"P\", \"rooms\": []}", true},
        {"rooms first, with a byte order mark", "\xEF\xBB\xBF{\"rooms\": [{}], \"project\": \"P\"}", true},
        {"rooms that is no array", "{\"project\": \"P\", \"rooms\": 3}", true},
        {"room file", RoomFile::ExampleRoom(), false},
        {"rooms inside a value", "{\"walls\": {\"rooms\": []}, \"name\": \"rooms\"}", false},
        {"JSON Lines", "{\"name\": \"a\"}\n{\"rooms\": []}\n", false},
        {"not JSON", "rooms", false},
        {"empty", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFile::IsProject(c.Text), c.Project) << c.What;

    // The key "rooms" decides, also when the first room is longer than the look-ahead.
    const QByteArray text = "{\"project\": \"p\", \"rooms\": [{\"name\": \"" + QByteArray(3 * RoomFile::MaxRoomBytes, 'x')
                          + "\"}, {\"name\": \"ok\"}]}";
    QByteArray prefix;
    // The look-ahead is half of MaxRoomBytes and the first room is over three times that limit, so
    // the answer has to come before the room ends. The bytes taken from the stream are handed back
    // in prefix, exactly the first half limit here, so a caller can still read the text from its
    // start.
    EXPECT_TRUE(ProjectFile::LooksLikeProject(RoomFile::RoomStream::FromBytes(text), prefix, RoomFile::MaxRoomBytes / 2));
    EXPECT_EQ(prefix, text.first(RoomFile::MaxRoomBytes / 2));
}

// The pieces do not depend on how the source hands out the bytes, and a room too large
// to keep is refused while the others are read.
TEST(ProjectFiles, StreamCutsTheSameWhateverTheReadsAndSkipsATooLargeRoom)
{
    // The name alone fills the limit and the 12 bytes around it put the room over. It stands
    // between two small rooms, so the stream has to find its end without keeping it.
    const QByteArray big = "{\"name\": \"" + QByteArray(RoomFile::MaxRoomBytes, 'x') + "\"}";
    // The first room's name holds an escaped quotation mark followed by ] and }. A scanner that
    // ignored the escape would take these for the end of the room and of the array.
    const QByteArray text = "{\"project\": \"P\\u0142\", \"rooms\": [{\"name\": \"a\\\"]}\"},\n" + big + ",\n {\"length\": 5}], \"author\": \"A\"}";
    // Runs the stream over the same text with reads of at most readSize bytes and gives one line
    // per piece: kind, key, line and column, room number, raw text, problem.
    const auto cut = [&](qint64 readSize) {
        QStringList out;
        qsizetype at = 0;
        ProjectFile::ProjectStream stream([&](char *data, qint64 size) -> qint64 {
            // A read gives the smallest of what was asked for, the size under test and what is
            // left. At the end of the text that is 0, which tells the stream that nothing more
            // comes.
            const qsizetype n = std::min<qsizetype>(std::min<qint64>(size, readSize), text.size() - at);
            std::memcpy(data, text.constData() + at, std::size_t(n));
            at += n;
            return n;
        });
        ProjectFile::Piece piece;
        while (stream.Next(piece)) {
            out << QStringLiteral("%1 %2 %3:%4 %5 %6 %7")
                       .arg(int(piece.What))
                       .arg(QString::fromUtf8(piece.Key))
                       .arg(piece.Line)
                       .arg(piece.Column)
                       .arg(piece.Number)
                       .arg(piece.Text.size() > 100 ? QStringLiteral("<long>") : QString::fromUtf8(piece.Text.toByteArray()))
                       .arg(piece.Problem);
        }
        return out;
    };
    const QStringList whole = cut(qint64(1) << 30);
    const QStringList expected{
        "0 project 1:13 0 \"P\\u0142\" ",
        "1  1:34 1 {\"name\": \"a\\\"]}\"} ",
        "1  2:1 2  pomieszczenie zajmuje ponad 1 MiB; dozwolone: najwyżej 1 MiB na pomieszczenie",
        "1  3:2 3 {\"length\": 5} ",
        "0 author 3:28 0 \"A\" ",
    };
    const auto joined = [](const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); };
    EXPECT_EQ(joined(whole), joined(expected));
    // With one byte per read, each escape, key and multi-character token is split between reads.
    // With 4093 bytes the cuts fall at places that do not line up with buffers sized in powers of
    // two.
    EXPECT_EQ(joined(cut(1)), joined(expected));
    EXPECT_EQ(joined(cut(4093)), joined(expected));
}

} // namespace

// The project's design data: what a room lacks of the town, the temperatures and the
// surroundings comes from them, before the start values; what a room gives stays.
TEST_F(Projects, DesignDataGiveWhatTheRoomsLack)
{
    // Each value is settled on its own: the room's key first, then the design data, then the start
    // value. In "the room's own keys stay" the summer is the room's 32 and not 28, while the
    // winter -18 and the indoor 24, which the room lacks, come from the design data.
    const struct
    {
        const char *What;
        QByteArray Design;  // the header's key, with its comma; empty for none
        QByteArray Keys;    // the room's own keys
        const char *Town;
        int Summer, Winter, Indoor, Surroundings;
        // True when a summer temperature came from the room or from the design data, false when
        // the start value of 30 was left standing. Design data that give only an indoor
        // temperature leave it false.
        bool SummerGiven;
    } cases[] = {
        {"no design data: the start values", "", "", "Kwidzyn", 30, -16, 22, 1, false},
        {"no design data: the room's own", "", R"("town": "Gdańsk", "summer": 28, "winter": -18, "indoor": 24, "surroundings": 0)",
         "Gdańsk", 28, -18, 24, 0, true},
        {"every key from the design data",
         R"("design": {"town": "Gdańsk", "summer": 28, "winter": -18, "indoor": 24, "surroundings": "obszary przemysłowe"}, )", "",
         "Gdańsk", 28, -18, 24, 2, true},
        {"the room's own keys stay",
         R"("design": {"town": "Gdańsk", "summer": 28, "winter": -18, "indoor": 24, "surroundings": 2}, )",
         R"("town": "Kraków", "summer": 32, "surroundings": 0)", "Kraków", 32, -18, 24, 0, true},
        {"design data giving some keys", R"("design": {"indoor": 25}, )", "", "Kwidzyn", 30, -16, 25, 1, false},
        {"a town by its index in the list", R"("design": {"town": 1}, )", "", "Augustów", 30, -16, 22, 1, false},
        {"empty design data", R"("design": {}, )", R"("indoor": 20)", "Kwidzyn", 30, -16, 20, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The design text brings its own comma and goes in before "rooms", because design data
        // must be known by the time the rooms are read.
        const QByteArray text = "{\"project\": \"P\", " + c.Design + "\"rooms\": [" + RoomText("A", c.Keys) + "]}";
        const ProjectFile::ParsedProject p = Parse(text);
        ASSERT_TRUE(p.ok()) << Problems(p).toStdString();
        ASSERT_EQ(p.Value.Rooms.size(), 1u);
        const MainWindowValues &m = p.Value.Rooms[0].Room.Main;
        EXPECT_EQ(m.TownName, QString::fromUtf8(c.Town));
        EXPECT_EQ(m.TownIndex, int(ListEntries::Towns().indexOf(m.TownName)));
        EXPECT_EQ(double(m.SummerTemp), c.Summer);
        EXPECT_EQ(double(m.WinterTemp), c.Winter);
        EXPECT_EQ(double(m.IndoorTemp), c.Indoor);
        EXPECT_EQ(m.SurroundingsIndex, c.Surroundings);
        EXPECT_EQ(p.Rooms[0].Parsed.SummerGiven, c.SummerGiven);
        // The file the program writes reads the same without the design data: every room is whole.
        ProjectFile::Project bare = p.Value;
        // The design data are taken out before writing. That the rooms still read the same shows
        // that inherited values were put into each room while parsing and are not looked up later.
        bare.Design = RoomFile::DesignData();
        const ProjectFile::ParsedProject again = Parse(ProjectFile::WriteProject(bare));
        ASSERT_TRUE(again.ok()) << Problems(again).toStdString();
        EXPECT_EQ(RoomFile::WriteRoom(again.Value.Rooms[0].Room), RoomFile::WriteRoom(p.Value.Rooms[0].Room));
    }
}

// Wrong design data are refused in the words of the room keys of the same names, named
// by their path under "design".
TEST_F(Projects, BadDesignDataAreRefusedWithTheirPath)
{
    const QByteArray room = RoomText("A");
    const struct
    {
        const char *What;
        QByteArray Text;
        // Most faults are placed under "design", but one appears only in a room: summer 24 and
        // indoor 26 are each accepted alone, and the conflict is found when room A takes both, so
        // its path is rooms[0].indoor.
        const char *Path;
        const char *Start;
    } cases[] = {
        {"summer out of range", R"({"project": "P", "design": {"summer": 50}, "rooms": []})", "design.summer",
         "wartość 50 jest poza zakresem; dozwolone: liczba całkowita od 20 do 40"},
        {"winter with decimals", R"({"project": "P", "design": {"winter": -16.5}, "rooms": []})", "design.winter",
         "wartość -16,5 nie jest liczbą całkowitą"},
        {"indoor as text", R"({"project": "P", "design": {"indoor": "22"}, "rooms": []})", "design.indoor",
         "oczekiwano liczby, podano tekst"},
        {"town as a truth value", R"({"project": "P", "design": {"town": true}, "rooms": []})", "design.town",
         "oczekiwano nazwy miejscowości (tekst) albo indeksu listy miejscowości, podano wartość logiczną"},
        {"surroundings not in the list", R"({"project": "P", "design": {"surroundings": "las"}, "rooms": []})",
         "design.surroundings", "tekst \"las\" nie jest pozycją listy"},
        {"unknown key", R"({"project": "P", "design": {"height": 3}, "rooms": []})", "design.height",
         "nieznany klucz; dozwolone klucze: town, summer, winter, indoor, surroundings"},
        {"a key twice", R"({"project": "P", "design": {"indoor": 22, "indoor": 23}, "rooms": []})", "design.indoor",
         "klucz podany więcej niż raz"},
        {"no object", R"({"project": "P", "design": [22], "rooms": []})", "design",
         "oczekiwano obiektu z kluczami town, summer, winter, indoor, surroundings, podano tablicę"},
        {"given twice", R"({"project": "P", "design": {}, "design": {}, "rooms": []})", "design",
         "klucz podany więcej niż raz"},
        {"after the rooms", "{\"project\": \"P\", \"rooms\": [" + room + "], \"design\": {\"indoor\": 24}}", "design",
         "klucz stoi po tablicy rooms"},
        // Design data that a room takes are checked in the room as its own keys: indoor
        // above a summer that a town without a summer value leaves standing.
        {"indoor above summer in the room", R"({"project": "P", "design": {"town": "Nigdzie", "summer": 24, "indoor": 26}, "rooms": [)"
         + room + "]}", "rooms[0].indoor", "pomieszczenie 1 „A”: wartość 26 jest wyższa od summer (24)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const ProjectFile::ParsedProject p = Parse(c.Text);
        EXPECT_FALSE(p.ok());
        bool found = false;
        for (const RoomFile::Problem &problem : p.Problems)
            found = found || (problem.Path == QLatin1String(c.Path) && problem.Text.startsWith(QString::fromUtf8(c.Start)));
        EXPECT_TRUE(found) << Problems(p).toStdString();
    }
    // Before an empty "rooms" nothing was read without them.
    const ProjectFile::ParsedProject late = Parse(R"({"project": "P", "rooms": [], "design": {"indoor": 24}})");
    EXPECT_TRUE(late.ok()) << Problems(late).toStdString();
    // The late design data are kept in the project and not just tolerated, so writing it again
    // would not lose them.
    EXPECT_EQ(late.Value.Design.Indoor, std::optional<long double>(24));
}

// The design data are written before the rooms, with only the keys they give, and read
// back the same; a project without them is written as it always was.
TEST_F(Projects, DesignDataAreWrittenAndReadBack)
{
    ProjectFile::Project project;
    project.Name = QStringLiteral("P");
    project.Rooms.push_back({RoomDescription(), QStringLiteral("A")});
    const QByteArray without = ProjectFile::WriteProject(project);
    // A project that gives no design data must not get an empty "design" object, or its text would
    // differ from a file made without the key.
    EXPECT_FALSE(without.contains("design"));

    const struct
    {
        const char *What;
        // The values stand in the order town, summer, winter, indoor, surroundings; an absent one
        // is left out of the text. Surroundings are written as the words of the list entry, so 2
        // becomes "obszary przemysłowe", while -1 has no entry and is written as the number.
        RoomFile::DesignData Design;
        QByteArray Written;
    } cases[] = {
        {"every key", {QStringLiteral("Gdańsk"), 28, -18, 24, 2},
         "  \"design\": {\n    \"town\": \"Gdańsk\",\n    \"summer\": 28,\n    \"winter\": -18,\n    \"indoor\": 24,\n"
         "    \"surroundings\": \"obszary przemysłowe\"\n  },\n  \"rooms\": ["},
        {"one key", {std::nullopt, std::nullopt, -20, std::nullopt, std::nullopt},
         "  \"design\": {\n    \"winter\": -20\n  },\n  \"rooms\": ["},
        {"no surroundings chosen", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1},
         "  \"design\": {\n    \"surroundings\": -1\n  },\n  \"rooms\": ["},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ProjectFile::Project p = project;
        p.Design = c.Design;
        const QByteArray written = ProjectFile::WriteProject(p);
        EXPECT_TRUE(written.contains(c.Written)) << written.constData();
        const ProjectFile::ParsedProject back = Parse(written);
        ASSERT_TRUE(back.ok()) << Problems(back).toStdString();
        EXPECT_TRUE(back.Value.Design == c.Design);
        EXPECT_EQ(ProjectFile::WriteProject(back.Value), written);
        // The design data leave the rooms written as they are: the room keeps its own values.
        EXPECT_EQ(written.mid(written.indexOf("\"rooms\"")), without.mid(without.indexOf("\"rooms\"")));
    }
}

// Rooms from text as a paste brings it: a project's rooms (its header left behind), one
// room file, JSON Lines of rooms; anything else, or one bad room among good ones, gives
// no room and says why.
TEST_F(Projects, RoomsFromTextOfEachKind)
{
    const QByteArray office = RoomText("Biuro 1", "\"people\": 4, \"orientation\": \"Pd\", \"storey\": \"1\"");
    const QByteArray hall = RoomText("Hol");
    const QByteArray project = "{\"project\": \"Inny\", \"author\": \"A\", \"rooms\": [" + office + ", " + hall + "]}";
    ProjectFile::Project written;
    written.Name = QStringLiteral("Fragment");
    written.Rooms.push_back({RoomDescription(), QStringLiteral("Zapisany"), RoomPlacement()});
    // Set so that the last check on good texts can see a room's content, and not just its name,
    // survive the way through WriteProject and ReadRoomsText.
    written.Rooms.back().Room.OrientationIndex = 5;
    // The names fix both the number of rooms and their order. The JSON Lines text has a blank line
    // between its rooms, which must be skipped and not read as a room or a fault.
    const struct { const char *kind; QByteArray text; std::vector<const char *> names; } good[] = {
        {"project", project, {"Biuro 1", "Hol"}},
        {"written project", ProjectFile::WriteProject(written), {"Zapisany"}},
        {"room file", RoomFile::WriteRoom(RoomDescription(), QStringLiteral("Pokój"), RoomPlacement()), {"Pokój"}},
        {"room without name", "{\"people\": 3}", {""}},
        {"JSON Lines", office + "\n\n" + hall + "\n", {"Biuro 1", "Hol"}},
    };
    for (const auto &c : good) {
        const ProjectFile::RoomsFromText read = ProjectFile::ReadRoomsText(c.text, Tables());
        ASSERT_TRUE(read.ok()) << c.kind << ": " << (read.Problems.empty() ? read.TableError : read.Problems.front().Text).toStdString();
        ASSERT_EQ(read.Rooms.size(), c.names.size()) << c.kind;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(read.Rooms[i].Name, QString::fromUtf8(c.names[i])) << c.kind;
    }
    // What each room holds comes along: people, orientation, storey.
    const ProjectFile::RoomsFromText lines = ProjectFile::ReadRoomsText(office + "\n" + hall, Tables());
    ASSERT_EQ(lines.Rooms.size(), 2u);
    // The text "Pd" is stored as its index, 3. The storey belongs to the room's placement and not
    // to its description, so it is checked in a different member below.
    EXPECT_EQ(lines.Rooms[0].Room.OrientationIndex, 3);
    EXPECT_EQ(lines.Rooms[0].Placement.Storey, QStringLiteral("1"));
    // A room text with nothing but a name must equal a default RoomDescription, so keys that are
    // not given fall back to the start values.
    EXPECT_EQ(RoomFile::WriteRoom(lines.Rooms[1].Room), RoomFile::WriteRoom(RoomDescription()));
    EXPECT_EQ(ProjectFile::ReadRoomsText(ProjectFile::WriteProject(written), Tables()).Rooms[0].Room.OrientationIndex, 5);

    // Reading from pasted text is all or nothing, unlike ParseProjectText, which keeps the good
    // rooms. In the JSON Lines case the first and third lines are good, yet the -5 people on the
    // second leave no room at all, and the problem names "wiersz 2".
    const struct { const char *kind; QByteArray text; const char *problem; } bad[] = {
        {"empty", "", "nie zawiera"},
        {"blank", " \r\n\t", "nie zawiera"},
        {"plain words", "Pokój 1.12, 24 m2", ""},
        {"unknown key", "{\"kolor\": \"zielony\"}", "kolor"},
        {"project without rooms", "{\"project\": \"p\", \"rooms\": []}", "nie zawiera"},
        {"bad room in JSON Lines", office + "\n{\"people\": -5}\n" + hall, "wiersz 2"},
        {"bad room in a project", "{\"project\": \"p\", \"rooms\": [" + hall + ", {\"people\": \"dużo\"}]}", "people"},
        {"array", "[1, 2]", ""},
    };
    for (const auto &c : bad) {
        const ProjectFile::RoomsFromText read = ProjectFile::ReadRoomsText(c.text, Tables());
        EXPECT_FALSE(read.ok()) << c.kind;
        EXPECT_TRUE(read.Rooms.empty()) << c.kind;
        ASSERT_FALSE(read.Problems.empty()) << c.kind;
        // The expected words may stand in the path or in the text of a problem, so both go into
        // one string before the search.
        QString all;
        for (const RoomFile::Problem &p : read.Problems)
            all += p.Path + QStringLiteral(": ") + p.Text + QLatin1Char('\n');
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.problem))) << c.kind << ": " << all.toStdString();
    }
}
