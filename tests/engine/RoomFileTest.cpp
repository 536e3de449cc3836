// Tests of room files: writing and reading back, the name key, the indoor and summer rule, saving.
#include "TestSupport.h"

#include "model/ListEntries.h"
#include "roomfile/FileSave.h"
#include "roomfile/RoomFile.h"
#include "roomfile/RoomStream.h"
#include "../TestNames.h"
#include "tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <random>

#include <sys/stat.h>

namespace {

// The fields in which two rooms differ, by their key path; empty when they are the same.
QStringList Differences(const RoomDescription &a, const RoomDescription &b)
{
    QStringList d;
    const auto check = [&d](bool same, const QString &what) {
        if (!same)
            d << what;
    };
    const MainWindowValues &ma = a.Main, &mb = b.Main;
    check(ma.TownName == mb.TownName, QStringLiteral("town"));
    check(ma.TownIndex == mb.TownIndex, QStringLiteral("town (index)"));
    check(ma.SummerTemp == mb.SummerTemp, QStringLiteral("summer"));
    check(ma.WinterTemp == mb.WinterTemp, QStringLiteral("winter"));
    check(ma.IndoorTemp == mb.IndoorTemp, QStringLiteral("indoor"));
    check(ma.SurroundingsIndex == mb.SurroundingsIndex, QStringLiteral("surroundings"));
    check(ma.AirFlow == mb.AirFlow, QStringLiteral("airFlow"));
    check(ma.LightingPower == mb.LightingPower, QStringLiteral("lighting"));
    check(ma.LightingSimultaneity == mb.LightingSimultaneity, QStringLiteral("lightingSimultaneity"));
    check(ma.DevicePower == mb.DevicePower, QStringLiteral("devices"));
    check(ma.DeviceSimultaneity == mb.DeviceSimultaneity, QStringLiteral("devicesSimultaneity"));
    check(ma.MoistureLoad == mb.MoistureLoad, QStringLiteral("moisture"));
    check(ma.PeopleCount == mb.PeopleCount, QStringLiteral("people"));
    check(ma.ActivityIndex == mb.ActivityIndex, QStringLiteral("activity"));
    check(ma.RoomTypeIndex == mb.RoomTypeIndex, QStringLiteral("roomType"));
    check(a.OrientationIndex == b.OrientationIndex, QStringLiteral("orientation"));
    const RoomDataInputs &ea = a.Envelope, &eb = b.Envelope;
    check(ea.RoomLength == eb.RoomLength, QStringLiteral("length"));
    check(ea.RoomWidth == eb.RoomWidth, QStringLiteral("width"));
    check(ea.RoomHeight == eb.RoomHeight, QStringLiteral("height"));
    check(ea.CeilingChoice == eb.CeilingChoice, QStringLiteral("ceiling.situation"));
    check(ea.FloorChoice == eb.FloorChoice, QStringLiteral("floor.situation"));
    check(ea.CeilingFloorThickness == eb.CeilingFloorThickness, QStringLiteral("ceilingFloorThickness"));
    const auto window = [&check](const WindowPanelInputs &x, const WindowPanelInputs &y, const QString &path) {
        check(x.WinCount == y.WinCount, path + QStringLiteral(".count"));
        check(x.WinWidth == y.WinWidth, path + QStringLiteral(".width"));
        check(x.WinHeight == y.WinHeight, path + QStringLiteral(".height"));
        check(x.MassChoice == y.MassChoice, path + QStringLiteral(".mass"));
        check(x.ShadingChoice == y.ShadingChoice, path + QStringLiteral(".shading"));
        check(x.GlazingChoice == y.GlazingChoice, path + QStringLiteral(".glazing"));
        check(x.FrameChoice == y.FrameChoice, path + QStringLiteral(".frame"));
        check(x.GlassChoice == y.GlassChoice, path + QStringLiteral(".glass"));
    };
    for (int i = 0; i < 4; ++i) {
        const QString wall = QStringLiteral("walls[%1]").arg(i);
        check(ea.WallChoice[i] == eb.WallChoice[i], wall + QStringLiteral(".situation"));
        check(ea.WallThickness[i] == eb.WallThickness[i], wall + QStringLiteral(".thickness"));
        window(ea.WallWindows[i], eb.WallWindows[i], wall + QStringLiteral(".window"));
    }
    window(ea.RoofWindow, eb.RoofWindow, QStringLiteral("ceiling.window"));
    return d;
}

// A room with every value drawn at random within what the windows hold: sizes with
// their decimals, lists with -1 where a list may have no entry chosen, windows that
// fit their walls, indoor not above summer, listed and typed towns.
RoomDescription RandomRoom(std::mt19937 &rng)
{
    const auto pick = [&rng](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    const auto metres = [](int hundredths) { return static_cast<long double>(hundredths) / 100; };
    RoomDescription r;
    MainWindowValues &m = r.Main;
    RoomDataInputs &e = r.Envelope;
    const int length = pick(0, 10000), width = pick(0, 10000), height = pick(0, 5000);
    e.RoomLength = metres(length);
    e.RoomWidth = metres(width);
    e.RoomHeight = metres(height);

    const QStringList &towns = ListEntries::Towns();
    const QStringList typed{QStringLiteral("Gdań"), QStringLiteral("Berlin"), QStringLiteral("ków"), QString()};
    const int town = pick(0, int(towns.size() + typed.size()) - 1);
    m.TownName = town < towns.size() ? towns[town] : typed[town - towns.size()];
    m.TownIndex = int(towns.indexOf(m.TownName));
    m.SummerTemp = pick(20, 40);
    m.WinterTemp = pick(-30, 100);
    m.IndoorTemp = pick(18, std::min(30, int(m.SummerTemp)));
    m.SurroundingsIndex = pick(-1, 2);
    m.AirFlow = pick(0, 999999);
    m.LightingPower = pick(0, 99999);
    m.LightingSimultaneity = pick(0, 100);
    m.DevicePower = pick(0, 99999);
    m.DeviceSimultaneity = pick(0, 100);
    m.MoistureLoad = pick(0, 99999);
    m.PeopleCount = pick(0, 1000);
    m.ActivityIndex = pick(-1, 7);
    m.RoomTypeIndex = pick(-1, 4);
    r.OrientationIndex = pick(0, 7);

    const auto window = [&](WindowPanelInputs &w, int wallA, int wallB, bool wall) {
        const int ww = pick(0, wallA), wh = pick(0, wallB);
        const long long fits = ww == 0 || wh == 0 ? 6 : 1LL * wallA * wallB / (1LL * ww * wh);
        w.WinCount = pick(0, int(std::min<long long>(6, fits)));
        w.WinWidth = metres(ww);
        w.WinHeight = metres(wh);
        if (wall)
            w.MassChoice = pick(0, 2);
        w.ShadingChoice = pick(-1, 8);
        w.GlazingChoice = pick(0, 3);
        w.FrameChoice = pick(-1, 4);
        w.GlassChoice = pick(0, 2);
    };
    for (int i = 0; i < 4; ++i) {
        e.WallChoice[i] = pick(0, 3);
        e.WallThickness[i] = pick(0, 3);
        window(e.WallWindows[i], i % 2 == 0 ? length : width, height, true);
    }
    window(e.RoofWindow, length, width, false);
    e.CeilingChoice = pick(0, 3);
    e.FloorChoice = pick(0, 3);
    e.CeilingFloorThickness = pick(0, 3);
    return r;
}

class RoomFiles : public TablesFolder
{
protected:
    RoomFile::ParsedRoom Parse(const QByteArray &text)
    {
        TableSet tables(Folder());
        return RoomFile::ParseRoomText(text, tables);
    }

    // The problems as ternovia-calc prints them, one "path: text" per line.
    static QString ProblemText(const RoomFile::ParsedRoom &room)
    {
        QStringList lines;
        for (const RoomFile::Problem &p : room.Problems)
            lines << (p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
        return lines.join(QLatin1Char('\n'));
    }

    QString WriteFile(const QString &name, const QByteArray &content) const
    {
        const QString path = Folder() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }

    QString Fifo(const QString &name) const
    {
        const QString path = Folder() + QLatin1Char('/') + name;
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }

    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
};

TEST_F(RoomFiles, VariedRoomsComeBackAsWritten)
{
    const QStringList names{QString(), QStringLiteral("Biuro 12"), QStringLiteral("Sala \"A\" \\ piętro 2/3"),
                            QStringLiteral("Pokój\tz\nłamaniem wiersza"), QStringLiteral("❄ Serwerownia ❄"),
                            QString(RoomFile::MaxNameLength, QChar(0x0142))};
    std::mt19937 rng(20260611);
    for (int i = 0; i < 300; ++i) {
        const RoomDescription room = RandomRoom(rng);
        const QString name = names[i % names.size()];
        const QByteArray written = RoomFile::WriteRoom(room, name);
        const RoomFile::ParsedRoom back = Parse(written);
        ASSERT_TRUE(back.ok()) << ProblemText(back).toStdString() << "\n" << written.constData();
        EXPECT_EQ(Differences(room, back.Room), QStringList()) << written.constData();
        EXPECT_EQ(back.Name, name);
        EXPECT_EQ(RoomFile::WriteRoom(back.Room, back.Name), written);
    }
}

// The format itself: what --example prints and every saved file looks like.
TEST_F(RoomFiles, ExampleIsTheWriterOfTheStartValues)
{
    const QByteArray window = R"(      "window": {
        "count": 0,
        "width": 1.5,
        "height": 1.5,
        "mass": "500",
        "shading": -1,
        "glazing": "Oszklone pojedynczo",
        "frame": -1,
        "glass": "szkło do 3mm"
      }
)";
    QByteArray walls;
    for (int i = 0; i < 4; ++i)
        walls += "    {\n      \"situation\": \"Ściana zewn.\",\n      \"thickness\": \"150\",\n" + window
               + (i < 3 ? "    },\n" : "    }\n");
    const QByteArray expected = R"({
  "name": "",
  "length": 8,
  "width": 5,
  "height": 2.5,
  "town": "Kwidzyn",
  "summer": 30,
  "winter": -16,
  "indoor": 22,
  "surroundings": "obszary dużych miast",
  "airFlow": 0,
  "lighting": 2000,
  "lightingSimultaneity": 60,
  "devices": 1000,
  "devicesSimultaneity": 60,
  "moisture": 0,
  "people": 2,
  "activity": -1,
  "roomType": "Biura",
  "orientation": "Pn-Wsch",
  "walls": [
)" + walls + R"(  ],
  "ceiling": {
    "situation": "Płaski dach",
    "window": {
      "count": 0,
      "width": 1.5,
      "height": 1.5,
      "shading": -1,
      "glazing": "Oszklone pojedynczo",
      "frame": -1,
      "glass": "szkło do 3mm"
    }
  },
  "floor": {
    "situation": "Piwnica"
  },
  "ceilingFloorThickness": "150"
}
)";
    // A room of no storey, no system and multiplier 1 is written without those keys;
    // the example shows them with their defaults.
    EXPECT_EQ(RoomFile::WriteRoom(RoomDescription()), expected);
    QByteArray example = expected;
    example.insert(expected.indexOf("  \"length\""), "  \"storey\": \"\",\n  \"system\": \"\",\n  \"multiplier\": 1,\n");
    EXPECT_EQ(RoomFile::ExampleRoom(), example);
}

// A hand-written file with keys left out, indexes and a BOM: written out it is the
// complete form, and that form is stable.
TEST_F(RoomFiles, HandWrittenFileIsWrittenCompleteAndStable)
{
    const QByteArray hand = "\xEF\xBB\xBF" R"({"length": 6, "width": 4.5, "height": 2.8, "town": "Gdańsk", "indoor": 24,
        "activity": 2, "people": 4, "devices": 1200, "orientation": "Pd", "name": "Biuro 12",
        "walls": [{"situation": 1, "window": {"count": 2, "shading": 1, "glazing": 1, "frame": 2}},
                  {"situation": "Ściana wewn."}, {"situation": 3}, {"situation": 3}],
        "ceiling": {"situation": 2}, "floor": {"situation": 2}})";
    const QString path = WriteFile(QStringLiteral("pokoj.json"), hand);
    TableSet tables(Folder());
    const RoomFile::ParsedRoom room = RoomFile::ReadRoomFile(path, tables);
    ASSERT_TRUE(room.ok()) << ProblemText(room).toStdString();
    EXPECT_EQ(room.Name, QStringLiteral("Biuro 12"));
    const QByteArray once = RoomFile::WriteRoom(room.Room, room.Name);
    EXPECT_TRUE(once.contains("  \"name\": \"Biuro 12\",\n  \"length\": 6,\n  \"width\": 4.5,\n"));
    EXPECT_TRUE(once.contains("\"activity\": \"Praca biurowa, kreślarz, uczeń w szkole średniej\""));
    EXPECT_TRUE(once.contains("\"frame\": \"Z tworzywa sztucznego\""));
    const RoomFile::ParsedRoom again = Parse(once);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(Differences(room.Room, again.Room), QStringList());
    EXPECT_EQ(RoomFile::WriteRoom(again.Room, again.Name), once);
    // The same room computes the same total either way.
    EXPECT_EQ(RunRoom(room.Room, tables).TotalGain, RunRoom(again.Room, tables).TotalGain);
    EXPECT_EQ(RunRoom(room.Room, tables).TotalGain, 3389);
}

struct NameCase
{
    const char *Label;    // the case's name in the test list
    const char *Json;     // the value of "name"
    const char *Problem;  // expected problem text, or nullptr when accepted
};

class RoomNames : public RoomFiles, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(RoomNames, NameIsFreeTextOfAtMost200Characters)
{
    const NameCase c = GetParam();
    const RoomFile::ParsedRoom room = Parse(QByteArray("{\"name\": ") + c.Json + "}");
    if (!c.Problem) {
        EXPECT_TRUE(room.ok()) << ProblemText(room).toStdString();
        return;
    }
    ASSERT_EQ(room.Problems.size(), 1u) << ProblemText(room).toStdString();
    EXPECT_EQ(room.Problems[0].Path, QStringLiteral("name"));
    EXPECT_EQ(room.Problems[0].Text, QString::fromUtf8(c.Problem));
}

// 200 characters outside the basic plane count as 200, not as 400 UTF-16 units.
const std::string Emoji200 = [] {
    std::string s = "\"";
    for (int i = 0; i < 200; ++i)
        s += "\xF0\x9F\x8C\xA1";  // U+1F321
    return s + "\"";
}();
const std::string Letters201 = "\"" + std::string(201, 'a') + "\"";
const std::string Letters202 = "\"" + std::string(202, 'a') + "\"";

INSTANTIATE_TEST_SUITE_P(
    Values, RoomNames,
    ::testing::Values(NameCase{"Text", R"("Biuro 12")", nullptr}, NameCase{"EmptyText", R"("")", nullptr},
                      NameCase{"200Emoji", Emoji200.c_str(), nullptr},
                      NameCase{"201Letters", Letters201.c_str(), "tekst ma 201 znaków; dozwolone: dowolny tekst do 200 znaków"},
                      NameCase{"202Letters", Letters202.c_str(), "tekst ma 202 znaki; dozwolone: dowolny tekst do 200 znaków"},
                      NameCase{"Number", "12", "oczekiwano tekstu, podano liczbę; dozwolone: dowolny tekst do 200 znaków"},
                      NameCase{"Null", "null", "oczekiwano tekstu, podano null; dozwolone: dowolny tekst do 200 znaków"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.Label); });

// An indoor temperature above the summer one is refused exactly when the summer one
// stands, that is when the town gives no summer value to replace it.
struct IndoorCase
{
    const char *Room;
    bool Refused;
};

class IndoorAboveSummer : public RoomFiles, public ::testing::WithParamInterface<IndoorCase>
{
};

TEST_P(IndoorAboveSummer, IsRefusedOnlyWhereTheSummerTemperatureStands)
{
    const RoomFile::ParsedRoom room = Parse(GetParam().Room);
    if (!GetParam().Refused) {
        EXPECT_TRUE(room.ok()) << ProblemText(room).toStdString();
        return;
    }
    ASSERT_EQ(room.Problems.size(), 1u) << ProblemText(room).toStdString();
    EXPECT_EQ(room.Problems[0].Path, QStringLiteral("indoor"));
    // Both keys and both values are named.
    const QString text = room.Problems[0].Text;
    EXPECT_TRUE(text.contains(QStringLiteral("wartość 26 jest wyższa od summer (24)"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("dozwolone: indoor nie wyższa niż summer"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Towns, IndoorAboveSummer,
    ::testing::Values(IndoorCase{R"({"town": "Berlin", "summer": 24, "indoor": 26})", true},
                      IndoorCase{R"({"town": "* INNA MIEJSCOWOŚĆ *", "summer": 24, "indoor": 26})", true},
                      IndoorCase{R"({"town": 0, "summer": 24, "indoor": 26})", true},
                      // "Gdań" gives no winter value but a summer one (28).
                      IndoorCase{R"({"town": "Gdań", "summer": 24, "indoor": 26})", false},
                      IndoorCase{R"({"town": "Gdańsk", "summer": 24, "indoor": 26})", false},
                      IndoorCase{R"({"summer": 20, "indoor": 30})", false},
                      IndoorCase{R"({"town": "Berlin", "summer": 26, "indoor": 26})", false}),
    [](const ::testing::TestParamInfo<IndoorCase> &info) { return CaseName(info.param.Room); });

TEST_F(RoomFiles, TownTableIsReadOnlyForIndoorAboveSummer)
{
    TableSet none(Folder() + QStringLiteral("/none"));
    // Indoor at or below summer: nothing to look up, the room is fine without tables.
    EXPECT_TRUE(RoomFile::ParseRoomText(R"({"town": "Berlin", "summer": 24, "indoor": 24})", none).ok());
    // Above it the town must be looked up; a table that cannot be read is the engine's
    // error, not a problem of the room.
    const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(R"({"town": "Berlin", "summer": 24, "indoor": 26})", none);
    EXPECT_FALSE(room.ok());
    EXPECT_TRUE(room.Problems.empty());
    EXPECT_TRUE(room.TableError.startsWith(QStringLiteral("Cannot open file"))) << room.TableError.toStdString();
}

// A written file holds every window size; one at its start value (1,5 m) on a panel
// without windows is not held against a room smaller than that, as in the dialog.
TEST_F(RoomFiles, StartValueWindowSizeOfASmallRoomReadsBack)
{
    RoomDescription small;
    small.Envelope.RoomLength = 1.2L;
    small.Envelope.RoomWidth = 1;
    small.Envelope.RoomHeight = 1.4L;
    const RoomFile::ParsedRoom back = Parse(RoomFile::WriteRoom(small));
    EXPECT_TRUE(back.ok()) << ProblemText(back).toStdString();

    // Once the panel has windows, the size must fit the wall.
    small.Envelope.WallWindows[0].WinCount = 1;
    const RoomFile::ParsedRoom windows = Parse(RoomFile::WriteRoom(small));
    EXPECT_EQ(ProblemText(windows), QStringLiteral("walls[0].window.width: wartość 1,5 jest poza zakresem; dozwolone: "
                                                   "liczba od 0 do 1,2 (długość pomieszczenia), najwyżej 2 miejsca po przecinku\n"
                                                   "walls[0].window.height: wartość 1,5 jest poza zakresem; dozwolone: "
                                                   "liczba od 0 do 1,4 (wysokość pomieszczenia), najwyżej 2 miejsca po przecinku"));
}

TEST_F(RoomFiles, FileThatCannotBeOpenedAsOneRoom)
{
    TableSet tables(Folder());
    struct Case
    {
        QString Path;
        QString Problem;  // the start of the one problem
    };
    const Case cases[] = {
        {Folder() + QStringLiteral("/missing.json"), QStringLiteral("plik nie istnieje")},
        {Folder(), QStringLiteral("to jest folder, a nie plik")},
        {WriteFile(QStringLiteral("seria.jsonl"), "{}\n{\"activity\": 0}\n"),
         QStringLiteral("plik zawiera 2 pokoje, po jednym w wierszu (JSON Lines); dozwolony jeden pokój w pliku")},
        {WriteFile(QStringLiteral("seria5.jsonl"), "{}\n{}\n{}\n{}\n{}\n"),
         QStringLiteral("plik zawiera 5 pokoi, po jednym w wierszu (JSON Lines)")},
        // Not a room file at all: refused at once, not read.
        {QStringLiteral("/dev/zero"), QStringLiteral("to nie jest zwykły plik")},
        {WriteFile(QStringLiteral("utf16.json"), QByteArray("\xFF\xFE{\0}\0", 6)),
         QStringLiteral("plik wygląda na tekst w kodowaniu UTF-16 LE")},
        {WriteFile(QStringLiteral("big.json"), "{\"name\": \"" + QByteArray(RoomFile::MaxRoomBytes, 'x') + "\"}"),
         QStringLiteral("pokój ma ponad 1 MiB")},
        // A FIFO with no writer would block the open: only regular files are read.
        {Fifo(QStringLiteral("fifo.json")), QStringLiteral("to nie jest zwykły plik")},
    };
    for (const Case &c : cases) {
        const RoomFile::ParsedRoom room = RoomFile::ReadRoomFile(c.Path, tables);
        ASSERT_EQ(room.Problems.size(), 1u) << c.Path.toStdString();
        EXPECT_TRUE(ProblemText(room).startsWith(c.Problem)) << c.Path.toStdString() << ": " << ProblemText(room).toStdString();
    }
}

// A room lists its first problems and then how many more it has, however many: a
// room file of many thousands of faults takes no more memory than one of a few.
TEST_F(RoomFiles, ProblemsBeyondTheListedAreCounted)
{
    const auto unknownKeys = [](int count) {
        QByteArray room = "{";
        for (int i = 0; i < count; ++i)
            room += (i > 0 ? "," : "") + QStringLiteral("\"k%1\":0").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
        return room + "}";
    };
    const struct { QByteArray room; int listed; qint64 more; } cases[] = {
        {unknownKeys(RoomFile::MaxProblemsListed), RoomFile::MaxProblemsListed, 0},
        {unknownKeys(RoomFile::MaxProblemsListed + 1), RoomFile::MaxProblemsListed, 1},
        {unknownKeys(90000), RoomFile::MaxProblemsListed, 90000 - RoomFile::MaxProblemsListed},
        // Problems of every kind count alike: unknown keys, then the values' problems.
        {R"({"x1":0,"x2":0,"x3":0,"x4":0,"x5":0,"x6":0,"x7":0,"x8":0,"x9":0,"x10":0,"x11":0,"x12":0,"x13":0,"x14":0,)"
         R"("x15":0,"x16":0,"x17":0,"x18":0,"x19":0,"x20":0,"x21":0,"x22":0,"x23":0,"x24":0,"x25":0,"x26":0,"x27":0,)"
         R"("x28":0,"length":-1,"width":-1,"height":-1,"people":-1})",
         RoomFile::MaxProblemsListed, 2},
    };
    for (const auto &c : cases) {
        ASSERT_LE(c.room.size(), RoomFile::MaxRoomBytes);
        const RoomFile::ParsedRoom room = Parse(c.room);
        ASSERT_EQ(qint64(room.Problems.size()), c.listed + (c.more > 0 ? 1 : 0)) << c.room.left(80).constData();
        if (c.room.startsWith("{\"k"))
            EXPECT_EQ(room.Problems.front().Path, QStringLiteral("k00000"));  // the first ones are kept
        if (c.more > 0) {
            EXPECT_EQ(room.Problems.back().Path, QString());
            EXPECT_EQ(room.Problems.back().Text, QStringLiteral("dalszych błędów tego pokoju nie wypisano: %1").arg(c.more));
        }
    }
}

// A key given twice is refused wherever it stands, and named: a reader that takes
// either of the two values would compute a room the file does not clearly describe.
TEST_F(RoomFiles, KeyGivenTwiceIsRefusedWithItsPath)
{
    struct Case
    {
        const char *Room;
        const char *Path;
    };
    const Case cases[] = {
        {R"({"length": 200, "length": 8})", "length"},
        {R"({"walls": [{}, {"situation": 1, "situation": 2}, {}, {}]})", "walls[1].situation"},
        {R"({"ceiling": {"window": {"count": 1, "count": 1}}})", "ceiling.window.count"},
        {R"({"floor": {"situation": 0, "situation": 0}})", "floor.situation"},
        {R"({"n\u0061me": "a", "name": "b"})", "name"},  // the same key, spelled with an escape
    };
    for (const Case &c : cases) {
        const RoomFile::ParsedRoom room = Parse(c.Room);
        EXPECT_EQ(ProblemText(room), QString::fromUtf8(c.Path) + QStringLiteral(": klucz podany więcej niż raz; dozwolony jeden raz"))
            << c.Room;
    }
}

// Unknown keys and keys given twice are listed in the order they stand in the file (a
// key given twice where it comes again, an unknown key once, where it first comes),
// not in the order of their characters, which puts k10 before k2.
TEST_F(RoomFiles, KeyProblemsInTheOrderOfTheFile)
{
    const RoomFile::ParsedRoom room = Parse(R"({"zz": 1, "k2": 1, "people": 1, "k10": 1, "k1": 1,
        "people": 2, "k2": 3, "aa": 1, "floor": {"y": 1, "situation": 0, "x": 1, "situation": 0}})");
    QStringList paths;
    for (const RoomFile::Problem &p : room.Problems)
        paths << p.Path;
    EXPECT_EQ(paths.join(QLatin1Char(' ')).toStdString(), "floor.y floor.x floor.situation zz k2 k10 k1 people aa");
}

// A room file is read as JSON is written: what the standard does not allow is refused
// with the line, the column (in characters) and what was expected there.
TEST_F(RoomFiles, MalformedRoomSaysWhereAndWhatWasExpected)
{
    struct Case
    {
        QByteArray Text;
        QString Problem;
    };
    const Case cases[] = {
        {"{\n  \"length\": 05\n}",
         QStringLiteral("błędny JSON: niepoprawna liczba; zero na początku liczby, a po nim cyfra (5, a nie 05); "
                        "oczekiwano kropki, wykładnika albo końca liczby (wiersz 2, kolumna 14)")},
        {"{\"town\": \"Gdańsk\", \"width\": .5}",
         QStringLiteral("błędny JSON: niepoprawna liczba; oczekiwano cyfry przed kropką (0.5, a nie .5) (wiersz 1, kolumna 29)")},
        {"{\"width\": 5.}",
         QStringLiteral("błędny JSON: niepoprawna liczba; oczekiwano cyfry po kropce (5.0 albo 5, a nie 5.) (wiersz 1, kolumna 13)")},
        {"{\"name\": \"a\tb\"}",
         QStringLiteral("błędny JSON: znak sterujący w tekście; oczekiwano go zapisanego jako \\t (wiersz 1, kolumna 12)")},
        {"{\n\"name\": \"\\q\"}",
         QStringLiteral("błędny JSON: nieznana sekwencja ze znakiem \\; oczekiwano \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t "
                        "albo \\u i czterech cyfr szesnastkowych (wiersz 2, kolumna 10)")},
        {"{\"length\": 8,}", QStringLiteral("błędny JSON: oczekiwano nazwy klucza w cudzysłowie (wiersz 1, kolumna 14)")},
        // Half of a surrogate pair alone, or followed by anything but the other half.
        {"{\"name\": \"\\ud800\"}", QStringLiteral("błędny JSON: \\uD800 to połowa pary surogatów UTF-16 bez drugiej połowy; "
                                                "dozwolone: znaki Unicode, znak spoza podstawowej płaszczyzny jako para "
                                                "\\uD800–\\uDBFF i \\uDC00–\\uDFFF (wiersz 1, kolumna 11)")},
        {"{\"name\": \"a\\uDBFFb\"}", QStringLiteral("błędny JSON: \\uDBFF to połowa pary surogatów")},
        {"{\"name\": \"\\ud800\\u0041\"}", QStringLiteral("błędny JSON: \\uD800 to połowa pary surogatów")},
        {"{\"name\": \"\\ud800\\ud800\"}", QStringLiteral("błędny JSON: \\uD800 to połowa pary surogatów")},
        {"{\"name\": \"\\udfff\\ud800\"}", QStringLiteral("błędny JSON: \\uDFFF to połowa pary surogatów")},
        {"{\"n\\uDC00ame\": 1}", QStringLiteral("błędny JSON: \\uDC00 to połowa pary surogatów")},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(ProblemText(Parse(c.Text)).startsWith(c.Problem)) << c.Text.constData() << "\n" << ProblemText(Parse(c.Text)).toStdString();
    // A whole pair is one character.
    const RoomFile::ParsedRoom pair = Parse("{\"name\": \"\\ud83d\\ude00 \\uD834\\uDD1E\"}");
    EXPECT_TRUE(pair.ok()) << ProblemText(pair).toStdString();
    EXPECT_EQ(pair.Name, QStringLiteral("\U0001F600 \U0001D11E"));

    // A file's leading byte order mark is allowed; a second one is not.
    TableSet tables(Folder());
    const RoomFile::ParsedRoom one = RoomFile::ReadRoomFile(WriteFile(QStringLiteral("bom.json"), "\xEF\xBB\xBF{\"people\": 2}"), tables);
    EXPECT_TRUE(one.ok()) << ProblemText(one).toStdString();
    const RoomFile::ParsedRoom two = RoomFile::ReadRoomFile(WriteFile(QStringLiteral("bom2.json"), "\xEF\xBB\xBF\xEF\xBB\xBF{}"), tables);
    EXPECT_EQ(ProblemText(two), QStringLiteral("błędny JSON: znacznik BOM (U+FEFF) jest dozwolony tylko na samym początku pliku "
                                               "(wiersz 1, kolumna 1)"));
}

// A file name in bytes comes back byte for byte whatever it holds; bytes that are not
// UTF-8 are shown as \xNN, control characters as in messages.
TEST(FileNames, BytesComeBackWholeAndShowEscaped)
{
    struct Case
    {
        QByteArray Bytes;
        QString Shown;
    };
    const Case cases[] = {
        {"pokoj.json", QStringLiteral("pokoj.json")},
        {"pok\xc3\xb3j \xf0\x9f\x8c\xa1.json", QStringLiteral("pokój \U0001F321.json")},
        {"pok\xf3j.json", QStringLiteral("pok\\xf3j.json")},                      // Windows-1250
        {"\xb9\xe6\xea", QStringLiteral("\\xb9\\xe6\\xea")},  // ąćę there
        {"\xc3", QStringLiteral("\\xc3")},                                       // cut short
        {"a\xc3" "b", QStringLiteral("a\\xc3b")},
        {"\xe2\x82", QStringLiteral("\\xe2\\x82")},
        {"\xc0\xaf", QStringLiteral("\\xc0\\xaf")},                              // overlong
        {"\xed\xa0\x80", QStringLiteral("\\xed\\xa0\\x80")},                     // a surrogate
        {"\xf4\x90\x80\x80", QStringLiteral("\\xf4\\x90\\x80\\x80")},            // beyond U+10FFFF
        {"ok\x1b]0;x\x07\x7f\xc2\x9b.json", QStringLiteral("ok\\u001b]0;x\\u0007\\u007f\\u009b.json")},
        {"\xed\xb3\xb3", QStringLiteral("\\xed\\xb3\\xb3")},                     // what U+DCF3 would be
    };
    for (const Case &c : cases) {
        const QString name = RoomFile::FileNameFromBytes(c.Bytes);
        EXPECT_EQ(RoomFile::FileNameBytes(name), c.Bytes) << c.Bytes.toHex().constData();
        EXPECT_EQ(RoomFile::Escaped(name), c.Shown) << c.Bytes.toHex().constData();
    }
    // Every byte pair and every single byte after a valid character, as well.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const QByteArray bytes = QByteArray(1, char(a)) + char(b) + "\xc5\x82";
            ASSERT_EQ(RoomFile::FileNameBytes(RoomFile::FileNameFromBytes(bytes)), bytes) << bytes.toHex().constData();
        }
    }
}

// Whatever a file holds, a message stays one readable line: long values and keys are
// cut, control characters written as escapes.
TEST_F(RoomFiles, ValuesInMessagesAreShownReadably)
{
    struct Case
    {
        QString Text;
        QString Shown;
    };
    const QString emoji = QStringLiteral("\U0001F321");
    const Case cases[] = {
        {QStringLiteral("Biuro 12"), QStringLiteral("Biuro 12")},
        {QString(80, QLatin1Char('a')), QString(80, QLatin1Char('a'))},
        {QString(81, QLatin1Char('a')), QString(60, QLatin1Char('a')) + QStringLiteral("… (81 znaków)")},
        {emoji.repeated(81), emoji.repeated(60) + QStringLiteral("… (81 znaków)")},
        {QString(82, QLatin1Char('a')), QString(60, QLatin1Char('a')) + QStringLiteral("… (82 znaki)")},
        {QStringLiteral("a\tb\nc\x01"), QStringLiteral("a\\tb\\nc\\u0001")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoomFile::Shown(c.Text), c.Shown) << c.Text.toStdString();

    const QByteArray longText(100000, 'x');
    const RoomFile::ParsedRoom list = Parse("{\"activity\": \"" + longText + "\"}");
    ASSERT_EQ(list.Problems.size(), 1u);
    EXPECT_TRUE(list.Problems[0].Text.startsWith(QStringLiteral("tekst \"") + QString(60, QLatin1Char('x'))
                                                  + QStringLiteral("…\" (100000 znaków) nie jest pozycją listy")))
        << list.Problems[0].Text.left(200).toStdString();
    EXPECT_LT(list.Problems[0].Text.size(), 2000);

    const RoomFile::ParsedRoom key = Parse("{\"" + longText + "\": 1}");
    ASSERT_EQ(key.Problems.size(), 1u);
    EXPECT_EQ(key.Problems[0].Path, QString(60, QLatin1Char('x')) + QStringLiteral("… (100000 znaków)"));

    const RoomFile::ParsedRoom town = Parse(R"({"town": "Ber\nlin", "summer": 24, "indoor": 26})");
    ASSERT_EQ(town.Problems.size(), 1u);
    EXPECT_TRUE(town.Problems[0].Text.contains(QStringLiteral("miejscowość \"Ber\\nlin\""))) << town.Problems[0].Text.toStdString();
}

TEST_F(RoomFiles, SaveReplacesTheFileWhole)
{
    const QString path = Folder() + QStringLiteral("/pokoj.json");
    EXPECT_EQ(FileSave::Replace(path, "first\n"), QString());
    EXPECT_EQ(ReadFile(path), QByteArray("first\n"));
    const QByteArray example = RoomFile::ExampleRoom();
    EXPECT_EQ(FileSave::Replace(path, example), QString());
    EXPECT_EQ(ReadFile(path), example);

    EXPECT_EQ(FileSave::Replace(Folder() + QStringLiteral("/none/pokoj.json"), example),
              QStringLiteral("nie ma takiego pliku ani folderu"));
    EXPECT_FALSE(QFile::exists(Folder() + QStringLiteral("/none")));
}

// A write that fails half-way (here the file size limit, which holds for root too)
// leaves the earlier file as it was, no stray file beside it, and says why.
TEST_F(RoomFiles, FailedSaveLeavesTheEarlierFileWhole)
{
    const QString path = Folder() + QStringLiteral("/pokoj.json");
    const QByteArray before = RoomFile::WriteRoom(RoomDescription(), QStringLiteral("przed"));
    ASSERT_EQ(FileSave::Replace(path, before), QString());
    const QStringList filesBefore = QDir(Folder()).entryList(QDir::Files | QDir::Hidden);

    QString why;
    {
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        why = FileSave::Replace(path, RoomFile::WriteRoom(RoomDescription(), QStringLiteral("po")));
    }

    EXPECT_FALSE(why.isEmpty());
    EXPECT_NE(why, QStringLiteral("Unknown error"));  // the system's reason, not a guess
    EXPECT_EQ(why, QStringLiteral("plik byłby większy, niż system pozwala"));  // in the program's language
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), filesBefore);  // no partial file beside it
}

// A save killed before its rename leaves its new file beside the old one; the next
// save of that file removes it, and nothing of anyone else's.
TEST_F(RoomFiles, SaveRemovesWhatAnEarlierSaveOfTheFileLeft)
{
    const QString path = Folder() + QStringLiteral("/proj.json");
    ASSERT_EQ(FileSave::Replace(path, "old\n"), QString());
    const QByteArray prefix = FileSave::PartialFilePrefix(path);
    EXPECT_EQ(prefix, QByteArray(".proj.json.ternovia-"));
    const QString left = Folder() + QLatin1Char('/') + QString::fromUtf8(prefix) + QStringLiteral("Xy12Zw");
    const QStringList others{QStringLiteral("proj.json.backup"), QString::fromUtf8(prefix) + QStringLiteral("Xy12Zw7"),
                             QStringLiteral(".inny.json.ternovia-Xy12Zw"), QStringLiteral("proj.json.Xy12Zw")};
    QStringList written = others;
    written << QFileInfo(left).fileName();
    for (const QString &name : written) {
        QFile f(Folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a complete copy\n");
    }
    // A link of that name is no file of the save's: it stays.
    const QString link = Folder() + QLatin1Char('/') + QString::fromUtf8(prefix) + QStringLiteral("Ln12Zw");
    ASSERT_TRUE(QFile::link(Folder() + QStringLiteral("/proj.json.backup"), link));

    EXPECT_EQ(FileSave::Replace(path, "new\n"), QString());

    EXPECT_EQ(ReadFile(path), QByteArray("new\n"));
    EXPECT_FALSE(QFileInfo::exists(left));
    for (const QString &name : others)
        EXPECT_TRUE(QFileInfo::exists(Folder() + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The new file keeps the old one's permissions, and a link is followed: the file it
// names is replaced and the link stays a link.
TEST_F(RoomFiles, SaveKeepsPermissionsAndFollowsLinks)
{
    const QString real = Folder() + QStringLiteral("/pokoj.json");
    ASSERT_EQ(FileSave::Replace(real, "first\n"), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    const QString link = Folder() + QStringLiteral("/skrot.json");
    ASSERT_TRUE(QFile::link(real, link));

    EXPECT_EQ(FileSave::Replace(link, "second\n"), QString());

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile(real), QByteArray("second\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FileSave::Replace(Folder(), "x"), QStringLiteral("to jest folder"));
}

// The stamp of a file tells another program's save from none: the same file unchanged
// gives the same stamp; one rewritten in place or replaced by a save does not.
TEST_F(RoomFiles, StampTellsAChangedFile)
{
    const QString path = Folder() + QStringLiteral("/pokoj.json");
    EXPECT_FALSE(FileSave::StampOf(path).Exists);
    ASSERT_EQ(FileSave::Replace(path, "abc\n"), QString());
    const FileSave::Stamp first = FileSave::StampOf(path);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(FileSave::StampOf(path), first);
    ASSERT_EQ(FileSave::Replace(path, "abc\n"), QString());  // the same bytes, another file
    const FileSave::Stamp second = FileSave::StampOf(path);
    EXPECT_NE(second, first);
    // The same size, written in place once the clock the file system stamps files
    // with has moved on (it may step only every few milliseconds).
    QThread::msleep(20);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("xyz\n");
    }
    EXPECT_NE(FileSave::StampOf(path), second);
}

} // namespace
