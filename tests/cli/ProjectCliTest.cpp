// Tests of ternovia-calc on project files: the rooms as a batch, the building's lines, bad rooms, --summary, --html, memory.
#include "CalcProcess.h"
#include "RandomRooms.h"
#include "XhtmlTables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include <sys/resource.h>

namespace {

using CalcProcess::RunOptions;
using CalcProcess::ToolRun;

// Full path put together at compile time from the source folder's macro. The tool runs in the
// test's own folder, so a relative path would not reach this file. The same path opens the
// building's text block and the rooms' headings, so the expected texts are built from it.
const QString Fixture = QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/engine/data/east-south.json");

// The fixture for the tests below. Calc, WriteFile, Here and Path come from the base class; what
// is added here only prepares input. Files are named relative to the folder the tool runs in,
// which lets expected messages start with the bare file name.
class Projects : public CalcProcess::ToolFolder
{
protected:
    // Writes the file into the test's folder; its name, as the tool running there sees it.
    QString Write(const QString &name, const QByteArray &content) const
    {
        // The name goes back unchanged, not as a full path: the tool repeats its argument in
        // messages and headings, and the tests compare those with texts such as "biurowiec.json:4:
        // ".
        WriteFile(name, content);
        return name;
    }

    // Varied rooms, one per line, every one of them JSON (some refused, some with warnings).
    static QList<QByteArray> Rooms(int count, unsigned seed, RandomRooms::Kind kind = RandomRooms::Kind::Mixed)
    {
        // A new generator on each call makes the list depend on nothing but the arguments: a
        // failing test can be repeated, and two tests that ask for the same count, seed and kind
        // work on the same rooms.
        std::mt19937 rng(seed);
        QList<QByteArray> rooms;
        // Counts the rooms kept, not the rooms drawn: a text that does not end in a closing brace
        // and a newline is dropped and another is drawn, so the list comes out with exactly
        // `count` entries.
        while (rooms.size() < count) {
            const QByteArray room = RandomRooms::Room(rng, kind);
            if (room.endsWith("}\n"))
                rooms << room.chopped(1);
        }
        return rooms;
    }

    // The rooms as a project, one room per line from line 3 on; the header's other keys
    // after the rooms.
    static QByteArray ProjectOf(const QList<QByteArray> &rooms)
    {
        QByteArray text = "{\"project\": \"Próba\",\n\"rooms\": [\n";
        text += rooms.join(",\n");
        text += "\n],\n\"author\": \"T\"}\n";
        return text;
    }
};

// The tool with its address space limited to `limit` bytes.
RunOptions AddressSpaceLimit(rlim_t limit)
{
    RunOptions options;
    // The limit is captured by value because the function runs later, when this call has already
    // returned. It has to run in the child: setrlimit acts on the calling process, and in the
    // parent it would limit the test program itself.
    options.InChild = [limit] {
        // Soft and hard limit are set alike. RLIMIT_AS counts all mapped address space, with
        // libraries and thread stacks, not just the memory in use, so a limit chosen for a test
        // must leave room for those.
        const rlimit both{limit, limit};
        setrlimit(RLIMIT_AS, &both);
    };
    return options;
}

QJsonObject JsonOf(const QByteArray &line)
{
    // A line that does not parse, or holds something other than an object, gives an empty object.
    // Reading a key from it then gives 0, false or an empty string, so a malformed line shows up
    // as a failed comparison and not as a crash.
    return QJsonDocument::fromJson(line).object();
}

// The building of the fixture, whose figures were worked out by hand in the engine's
// tests: two offices facing east and south, their peaks at hours 4 and 8.
TEST_F(Projects, BuildingLinesFollowTheRooms)
{
    const ToolRun text = Calc({Fixture});
    EXPECT_EQ(text.Status, 0) << text.Err.constData();
    EXPECT_TRUE(text.Err.isEmpty()) << text.Err.constData();
    // The figures hang together: 3985 + 4046 = 8031 W for the rooms, while the building's largest
    // hour is the sixth of the fifteen, 7325 W, lower because the rooms peak at different hours.
    // 7035 + 290 gives the 7325 again, and 7325 / 48 = 152,6 W/m².
    const QByteArray building = "\n\nBudynek: " + Fixture.toUtf8() + " („Dwa biura”)\n"
                                "Pomieszczenia: 2\n"
                                "Suma obciążeń pomieszczeń: 8031 W\n"
                                "Obciążenie jednoczesne: 7325 W o godzinie 6 (z 15)\n"
                                "  jawne 7035 W, utajone 290 W\n"
                                "Powierzchnia podłóg: 48 m²\n"
                                "Na 1 m² podłogi: 152,6 W/m²\n"
                                "Obciążenie w godzinach 1–15 [W]: 5229 5962 6449 6887 7231 7325 7143 6720 6626 6357 5946 5467 5040 4898 4718\n"
                                // Sensible 7035 W: 6000 · 7035 / (201 · 80) = 2625 m³/h exactly; the
                                // rooms' worst sensible hours 3840 and 3901 W give 1432,8 and 1455,6.
                                "Przepływ powietrza nawiewanego: 2625 m³/h (obciążenie jawne jednoczesne, ΔT 8 K)\n"
                                "Suma przepływów pomieszczeń: 2889 m³/h (każde w swojej najgorszej godzinie)\n";
    // Comparing with the end of the output also proves that nothing follows the building's lines.
    // mid(1) drops the first of the two line ends in front of the block.
    EXPECT_TRUE(text.Out.endsWith(building.mid(1))) << text.Out.constData();
    EXPECT_TRUE(text.Out.startsWith("Pokój: " + Fixture.toUtf8() + ":6, nr 1\nNazwa: Biuro wschodnie\n")) << text.Out.constData();
    // One "Razem " per computed room; the building's block has no such line, so the count stays at
    // two.
    EXPECT_EQ(text.Out.count("Razem "), 2);

    const ToolRun json = Calc({QStringLiteral("--json"), Fixture});
    EXPECT_EQ(json.Status, 0);
    const QList<QByteArray> lines = json.OutLines();
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = JsonOf(lines[0]);
    EXPECT_EQ(first.value("room").toInt(), 1);
    EXPECT_EQ(first.value("line").toInt(), 6);
    EXPECT_EQ(first.value("name").toString(), QStringLiteral("Biuro wschodnie"));
    EXPECT_EQ(first.value("total").toInt(), 3985);
    EXPECT_EQ(JsonOf(lines[1]).value("room").toInt(), 2);
    EXPECT_EQ(JsonOf(lines[1]).value("total").toInt(), 4046);
    // Compared as bytes, not as parsed JSON: the order of the keys and the fixed decimals are part
    // of what is checked. 7325 / 48 = 152.60416… is written 152.6042, and the area keeps its four
    // decimals as 48.0000, which a parsed number would no longer show.
    EXPECT_EQ(lines[2], "{\"building\":{\"rooms\":2,\"computed\":2,\"sumOfRooms\":8031,\"coincident\":7325,\"coincidentHour\":6,"
                        "\"hourlyTotals\":[5229,5962,6449,6887,7231,7325,7143,6720,6626,6357,5946,5467,5040,4898,4718],"
                        "\"sensible\":7035,\"latent\":290,\"floorArea\":48.0000,\"perFloorArea\":152.6042,"
                        "\"count\":2,\"supplyDeltaT\":8.0,\"airflow\":2625,\"sumOfAirflows\":2889,\"complete\":true}}");
    // 1432,8 m³/h is rounded up to 1433, and the other room's 1455,6 to 1456; together they are
    // the building's sumOfAirflows, 2889. The air changes are taken from the rounded flow: 1433 /
    // 67,5 = 21,23, written 21.2.
    EXPECT_EQ(first.value("airflow").toInt(), 1433);
    EXPECT_EQ(first.value("airChanges").toDouble(), 21.2) << "1433 m³/h in 6 x 4,5 x 2,5 = 67,5 m³";
    EXPECT_EQ(first.value("multiplier").toInt(), 1);
    // Holds both when the key is absent and when it is empty, since Qt treats a null and an empty
    // string as equal.
    EXPECT_EQ(first.value("storey").toString(), QString());

    const ToolRun csv = Calc({QStringLiteral("--csv"), Fixture});
    EXPECT_EQ(csv.Status, 0);
    EXPECT_EQ(csv.OutLines().size(), 3) << "the header and the two rooms, nothing of the building";
}

// Every room of a project gives what it gives in a file of its own: the same results,
// the same refusals and warnings, in the same order.
TEST_F(Projects, RoomsGiveWhatTheyGiveAsFilesOfTheirOwn)
{
    // The mixed kind is needed here: refused rooms and warnings have to occur for the second half
    // of the test, and they are why both runs end with status 2.
    const QList<QByteArray> rooms = Rooms(300, 7);
    const QString project = Write(QStringLiteral("projekt.json"), ProjectOf(rooms));
    const QString lines = Write(QStringLiteral("pokoje.jsonl"), rooms.join("\n") + "\n");
    const ToolRun fromProject = Calc({QStringLiteral("--json"), project});
    const ToolRun fromLines = Calc({QStringLiteral("--json"), lines});
    EXPECT_EQ(fromProject.Status, 2);
    EXPECT_EQ(fromLines.Status, 2);

    QList<QByteArray> results = fromProject.OutLines();
    ASSERT_FALSE(results.isEmpty());
    // The building's line is taken off the end, which leaves the room lines to be paired one to
    // one with those of the JSON Lines run; that run has no building line, as it was not asked for
    // a summary.
    const QJsonObject building = JsonOf(results.takeLast()).value("building").toObject();
    const QList<QByteArray> expected = fromLines.OutLines();
    ASSERT_EQ(results.size(), expected.size());
    qint64 sum = 0;
    for (qsizetype i = 0; i < results.size(); ++i) {
        QJsonObject a = JsonOf(results[i]), b = JsonOf(expected[i]);
        // A room's line in the project is its line in JSON Lines plus the two header lines.
        EXPECT_EQ(a.value("line").toInt(), b.value("line").toInt() + 2);
        EXPECT_EQ(a.value("room").toInt(), b.value("line").toInt());
        EXPECT_EQ(a.value("name").toString(), b.value("name").toString());
        // These keys were compared above or differ by nature, like the file's name. What is left
        // is compared as a whole object, so a key added to the room lines later is covered without
        // a change here.
        for (const char *key : {"file", "line", "room", "name"}) {
            a.remove(QLatin1String(key));
            b.remove(QLatin1String(key));
        }
        EXPECT_EQ(a, b) << results[i].constData();
        sum += a.value("total").toInteger();
    }
    // The building counts the refused rooms in "rooms" but not in "computed", which has to match
    // the number of result lines.
    EXPECT_EQ(building.value("rooms").toInt(), rooms.size());
    EXPECT_EQ(building.value("computed").toInt(), results.size());
    EXPECT_EQ(building.value("sumOfRooms").toInteger(), sum);

    // The messages: the same ones, a room's named by its number (and name) in the project.
    const QList<QByteArray> projectErrors = fromProject.Err.split('\n');
    // Both streams end with a line end, so split leaves an empty last piece; the loop below stops
    // one short of it.
    const QList<QByteArray> lineErrors = fromLines.Err.split('\n');
    ASSERT_EQ(projectErrors.size(), lineErrors.size());
    for (qsizetype i = 0; i + 1 < lineErrors.size(); ++i) {
        const QByteArray &l = lineErrors[i];
        // Takes a message such as "pokoje.jsonl:5: …" apart. The name has 12 characters, the
        // search starts at 13 and finds the colon at 14, so the number is the one character
        // between and the rest begins at 16. The name must stay ASCII: size() counts UTF-16 units,
        // while the message is in UTF-8 bytes.
        const qsizetype colon = l.indexOf(':', lines.size() + 1);
        const int line = l.mid(lines.size() + 1, colon - lines.size() - 1).toInt();
        const QByteArray rest = l.mid(colon + 2);
        const QByteArray &p = projectErrors[i];
        EXPECT_TRUE(p.startsWith(project.toUtf8() + ":" + QByteArray::number(line + 2) + ": ")) << p.constData();
        // A warning keeps its whole text, with the room's number and name put in front of it. An
        // error is rebuilt: its key path gets the "rooms[…]" prefix and the room's name stands
        // between path and reason.
        if (rest.startsWith("uwaga: ")) {
            EXPECT_TRUE(p.endsWith(": " + rest)) << p.constData();
        } else {
            EXPECT_TRUE(p.contains("rooms[" + QByteArray::number(line - 1) + "]")) << p.constData();
            EXPECT_TRUE(p.contains(": pomieszczenie " + QByteArray::number(line))) << p.constData();
            // Only the reason is compared, the part after the key path and its ": ", because the
            // path itself is longer in the project's message.
            EXPECT_TRUE(p.endsWith(rest.mid(rest.indexOf(": ") + 2))) << p.constData() << "\n" << l.constData();
        }
    }
}

// The broken project is made by editing the fixture's text, not by writing JSON anew. This keeps
// the layout, so the faulty room's line can be counted, and it keeps the two good rooms, whose
// known sums must come out unchanged.
TEST_F(Projects, BadRoomIsNamedAndTheOthersAreComputed)
{
    QFile fixture(Fixture);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray text = fixture.readAll();
    // A third room between the two: the first one again, named, with a window too high for its wall.
    const qsizetype second = text.indexOf("    {\n      \"name\": \"Biuro południowe\"");
    // The cut runs from the first room's brace to the second room's, with the comma and line end
    // between them. Inserted in front of the second room, the copy therefore leaves the array well
    // formed.
    const qsizetype firstStart = text.indexOf("    {\n");
    QByteArray bad = text.mid(firstStart, second - firstStart);
    // The renaming comes before the offsets below are taken, because the new name has another
    // length and would shift them.
    bad.replace("\"Biuro wschodnie\"", "\"Pokój 1.12\"");
    // The window belongs to the wall with this situation, so the search for the height starts from
    // there. 13 is the length of the replaced text, "height": 1.5 with its quotes. The new 9 is
    // above the room's height of 2,5, the upper bound the message names.
    const qsizetype height = bad.indexOf("\"height\": 1.5", bad.indexOf("\"situation\": \"Ściana wewn. klimatyzow.\""));
    bad.replace(height, 13, "\"height\": 9");
    // The count stands before the height, and the search starts 60 bytes ahead of the height,
    // which passes over the windows of earlier walls. Changing the height first did not move this
    // text, so the offset still holds.
    bad.replace(bad.indexOf("\"count\": 0", height - 60), 10, "\"count\": 1");
    text.insert(second, bad);
    const QString project = Write(QStringLiteral("biurowiec.json"), text);
    // The line of the inserted room's opening brace: the line ends before it, plus one. The
    // message places the fault at the start of the room, and its key path leads to the value
    // inside.
    const int badLine = int(text.left(second).count('\n')) + 1;

    const ToolRun run = Calc({project});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.ErrText(), QStringLiteral("biurowiec.json:%1: rooms[1].walls[1].window.height: pomieszczenie 2 „Pokój 1.12”: "
                                            "wartość 9 jest poza zakresem; dozwolone: liczba od 0 do 2,5 (wysokość "
                                            "pomieszczenia), najwyżej 2 miejsca po przecinku\n").arg(badLine));
    // The refused room leaves no report but keeps its number: the room after it is still number 3.
    // The sums are those of the plain fixture, 8031 and 7325 W, which shows that nothing of the
    // bad room got into them.
    EXPECT_EQ(run.Out.count("Razem "), 2);
    EXPECT_TRUE(run.Out.contains(", nr 3\nNazwa: Biuro południowe\n"));
    EXPECT_TRUE(run.Out.contains("Pomieszczenia: 3 (obliczone 2, pominięte z powodu błędów 1)\n"
                                 "Suma obciążeń pomieszczeń: 8031 W\n"
                                 "Obciążenie jednoczesne: 7325 W o godzinie 6 (z 15)\n"))
        << run.Out.constData();

    const ToolRun json = Calc({QStringLiteral("--json"), project});
    EXPECT_EQ(json.Status, 2);
    const QJsonObject building = JsonOf(json.OutLines().constLast()).value("building").toObject();
    // The refused room counts among the rooms but not among the computed ones, and the coincident
    // load is again that of the two good rooms.
    EXPECT_EQ(building.value("rooms").toInt(), 3);
    EXPECT_EQ(building.value("computed").toInt(), 2);
    EXPECT_EQ(building.value("coincident").toInt(), 7325);
}

// A fault in the file's structure stops the reading there: the rooms before it are
// computed, and the building covers them.
TEST_F(Projects, BrokenStructureIsPlacedAndStopsTheReading)
{
    const QList<QByteArray> rooms = Rooms(4, 3, RandomRooms::Kind::Clean);
    const QString project = Write(QStringLiteral("p.json"), "{\"project\": \"P\", \"rooms\": [\n" + rooms[0] + ",\n" + rooms[1] + "\n"
                                                            + rooms[2] + ",\n" + rooms[3] + "]}\n");
    const ToolRun run = Calc({QStringLiteral("--json"), project});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.ErrText(), QStringLiteral("p.json:4: błędny JSON: brak przecinka między wartościami (wiersz 4, kolumna 1)\n"));
    const QList<QByteArray> lines = run.OutLines();
    // Two rooms and the building. rooms[2] and rooms[3] are sound in themselves but lie behind the
    // fault, so they are neither computed nor counted.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(JsonOf(lines[2]).value("building").toObject().value("rooms").toInt(), 2);
}

// Takes the output with one job as the reference and asks for the same bytes with two and three,
// in each form of output. Results and messages must therefore come in the order of the input,
// whichever job finishes first.
TEST_F(Projects, JobsGiveIdenticalBytes)
{
    const QString project = Write(QStringLiteral("duzy.json"), ProjectOf(Rooms(2500, 21)));
    for (const QStringList &form : {QStringList{}, QStringList{QStringLiteral("--json")}, QStringList{QStringLiteral("--csv")},
                                    QStringList{QStringLiteral("--summary")}}) {
        // The last argument puts standard error into Out, which the check for a warning below
        // relies on. The comparison then covers the place of each message among the results, not
        // just the two streams apart.
        const ToolRun one = Calc(QStringList{QStringLiteral("--jobs"), QStringLiteral("1")} + form + QStringList{project}, {}, {true});
        EXPECT_EQ(one.Status, 2);
        EXPECT_TRUE(one.Out.contains(": uwaga: ")) << "the project is to show warnings too";
        for (const char *jobs : {"2", "3"}) {
            const ToolRun many = Calc(QStringList{QStringLiteral("--jobs"), QString::fromLatin1(jobs)} + form + QStringList{project}, {}, {true});
            EXPECT_EQ(many.Status, one.Status);
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both outputs of 2500 rooms
            // on a failure.
            EXPECT_TRUE(many.Out == one.Out) << form.join(' ').toStdString() << " --jobs " << jobs << " differs from --jobs 1";
        }
    }
}

// The building's figures over a mixed batch, with rooms as JSON Lines, a single room and a
// project, are recomputed from the output itself: the sum from the room lines, the largest hour
// from the building's own hourly totals.
TEST_F(Projects, SummaryAddsUpAnyBatch)
{
    const QList<QByteArray> rooms = Rooms(40, 5, RandomRooms::Kind::Clean);
    const QString lines = Write(QStringLiteral("seria.jsonl"), rooms.join("\n") + "\n");
    // An empty object is a valid room: each value takes its default.
    const QString single = Write(QStringLiteral("pokoj.json"), "{}");
    const QString project = Write(QStringLiteral("projekt.json"), ProjectOf(rooms.mid(0, 5)));

    const ToolRun json = Calc({QStringLiteral("--summary"), QStringLiteral("--json"), lines, single, project});
    EXPECT_EQ(json.Status, 0) << json.Err.constData();
    QList<QByteArray> results = json.OutLines();
    // 47 lines: the project's own building line does not appear when a summary is asked for, and
    // the single one at the end covers all 46 rooms.
    ASSERT_EQ(results.size(), 40 + 1 + 5 + 1) << "one building line, at the end";
    const QJsonObject building = JsonOf(results.takeLast()).value("building").toObject();
    std::array<qint64, 15> hourly{};
    qint64 sum = 0;
    for (const QByteArray &r : results) {
        ASSERT_FALSE(r.contains("\"building\""));
        sum += JsonOf(r).value("total").toInteger();
    }
    EXPECT_EQ(building.value("rooms").toInt(), 46);
    EXPECT_EQ(building.value("computed").toInt(), 46);
    EXPECT_EQ(building.value("sumOfRooms").toInteger(), sum);
    const QJsonArray totals = building.value("hourlyTotals").toArray();
    ASSERT_EQ(totals.size(), 15);
    qint64 largest = totals[0].toInteger();
    int hour = 1;
    for (int h = 0; h < 15; ++h) {
        hourly[std::size_t(h)] = totals[h].toInteger();
        // With >= the later of two equal hours wins: totals of 5, 7, 7 give hour 3. The tool is
        // held to the same rule, so a plain > here would fail on a tie.
        if (hourly[std::size_t(h)] >= largest) {
            largest = hourly[std::size_t(h)];
            hour = h + 1;
        }
    }
    EXPECT_EQ(building.value("coincident").toInteger(), largest);
    EXPECT_EQ(building.value("coincidentHour").toInt(), hour);
    EXPECT_EQ(building.value("sensible").toInteger() + building.value("latent").toInteger(), largest);

    // The same figures in text, once, under everything.
    const ToolRun text = Calc({QStringLiteral("--summary"), lines, single, project});
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(text.Out.count("Budynek: "), 1);
    EXPECT_TRUE(text.Out.contains("\n\nBudynek: wszystkie pokoje\nPomieszczenia: 46\nSuma obciążeń pomieszczeń: "
                                  + QByteArray::number(sum) + " W\n"));
    // A batch without a summary has no building lines.
    EXPECT_FALSE(Calc({lines}).Out.contains("Budynek"));

    // A summary goes with the text and JSON forms. With the other two the options are refused
    // before anything is computed, hence the empty output and a message that names --summary.
    for (const char *other : {"--csv", "--html"}) {
        const ToolRun refused = Calc({QStringLiteral("--summary"), QString::fromLatin1(other), single});
        EXPECT_EQ(refused.Status, 2) << other;
        EXPECT_TRUE(refused.ErrText().contains(QStringLiteral("--summary"))) << other;
        EXPECT_TRUE(refused.Out.isEmpty());
    }
}

// Random rooms placed on random storeys and systems, some standing for many rooms: the
// storeys', systems' and building's lines add up what the room lines say, summed again
// here room by room; the lines come in the order of first appearance, the building last,
// and --jobs changes no byte.
TEST_F(Projects, GroupLinesAddUpTheRoomLines)
{
    std::mt19937 rng(20261218);
    // The empty entry stands for a room without the key. Such rooms count in the building but
    // belong to no storey or no system.
    const QList<QByteArray> storeys{"", "Parter", "Piętro 1", "Piętro 2"};
    const QList<QByteArray> systems{"", "N1", "VRF-2"};
    QList<QByteArray> rooms;
    for (QByteArray room : Rooms(300, 12, RandomRooms::Kind::Clean)) {
        QByteArray keys;
        const QByteArray storey = storeys[int(rng() % storeys.size())];
        const QByteArray system = systems[int(rng() % systems.size())];
        if (!storey.isEmpty())
            keys += "\"storey\": \"" + storey + "\", ";
        if (!system.isEmpty())
            keys += "\"system\": \"" + system + "\", ";
        // About one room in five gets a multiplier, from 1 to 1000; the others leave the key out
        // and count once.
        if (rng() % 5 == 0)
            keys += "\"multiplier\": " + QByteArray::number(int(1 + rng() % 1000)) + ", ";
        // The keys go in right behind the opening brace. Each ends in a comma, so the room's own
        // keys must follow them.
        room.insert(1, keys);
        rooms << room;
    }
    // supplyDeltaT stands before the rooms because their airflows are written as they are read;
    // after the array, a value other than the one already used is refused.
    QByteArray text = "{\"project\": \"Hotel\", \"supplyDeltaT\": 10.5,\n\"rooms\": [\n" + rooms.join(",\n") + "\n]}\n";
    const QString project = Write(QStringLiteral("hotel.json"), text);
    const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("1"), project});
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    QList<QByteArray> lines = run.OutLines();

    // What one group line must show, added up here. Computed counts each room once, whereas the
    // other sums are weighted by the multiplier: a room of 100 W with multiplier 3 adds 1 to
    // Computed, 3 to Count and 300 to SumOfRooms.
    struct Sums
    {
        qint64 Count = 0, SumOfRooms = 0, Latent = 0, Airflows = 0;
        int Computed = 0;
        std::array<qint64, 15> Hourly{};
    };
    std::map<QString, Sums> byStorey, bySystem;
    Sums all;
    // The names are also kept in lists, since std::map sorts its keys and would lose the order of
    // first appearance in which the lines are expected.
    QStringList storeyOrder, systemOrder;
    // Declared outside the loop on purpose: after the room lines it points at the first group
    // line, and the checks further down go on from there.
    qsizetype at = 0;
    for (; at < lines.size() && lines[at].startsWith("{\"file\""); ++at) {
        const QJsonObject room = JsonOf(lines[at]);
        const qint64 m = room.value("multiplier").toInteger();
        const QJsonArray hourly = room.value("hourlyTotals").toArray();
        // The airflow follows the hour with the room's largest load, which need not be the hour
        // behind "total"; so the largest value is searched for here.
        qint64 largest = hourly[0].toInteger();
        for (const QJsonValue &v : hourly)
            largest = std::max(largest, v.toInteger());
        // ΔT 10,5 K: 3600 · S / (1,2 · 1005 · 10,5), rounded up.
        const qint64 sensible = largest - room.value("latent").toInteger();
        // Whole numbers throughout, both sides multiplied by 100 to clear the decimals of 1,2 and
        // 10,5. Adding the divisor less one rounds up: 1000 W gives 360 000 000 / 1 266 300 =
        // 284,29, so 285 m³/h. A room without sensible load needs no air.
        const qint64 airflow = sensible <= 0 ? 0 : (sensible * 36000 * 10 + 12 * 1005 * 105 - 1) / (12 * 1005 * 105);
        EXPECT_EQ(room.value("airflow").toInteger(), airflow);
        // The airflow is multiplied after its rounding: three rooms of 284,29 m³/h count as 3 ·
        // 285 = 855, not as 853. Hourly values are added hour by hour, as the group's largest hour
        // can be found only from the sums.
        const auto add = [&](Sums &s) {
            ++s.Computed;
            s.Count += m;
            s.SumOfRooms += m * room.value("total").toInteger();
            s.Latent += m * room.value("latent").toInteger();
            s.Airflows += m * airflow;
            for (int h = 0; h < 15; ++h)
                s.Hourly[std::size_t(h)] += m * hourly[h].toInteger();
        };
        // Comes before the groups, so that a room with neither storey nor system still counts in
        // the building.
        add(all);
        // The same steps for both groupings. The tuples hold pointers, so the maps and lists
        // declared above are filled and not copies of them.
        for (auto [key, map, order] : {std::tuple{"storey", &byStorey, &storeyOrder}, std::tuple{"system", &bySystem, &systemOrder}}) {
            const QString name = room.value(QLatin1String(key)).toString();
            if (name.isEmpty())
                continue;
            // Asked before the map is indexed below: operator[] creates the entry, and afterwards
            // no name would be seen as new.
            if (!map->count(name))
                *order << name;
            add((*map)[name]);
        }
    }
    // Guards the test itself: were each multiplier 1, both counts would be equal and the weighting
    // would go unchecked.
    ASSERT_GT(all.Count, all.Computed) << "some multipliers";
    // Compares one storey, system or building line with the sums made here. The temperature
    // difference comes in tenths of a kelvin, 105 for 10,5 K, to keep the arithmetic in whole
    // numbers.
    const auto check = [](const QJsonObject &g, const Sums &s, int deltaT10) {
        EXPECT_EQ(g.value("computed").toInt(), s.Computed);
        EXPECT_EQ(g.value("count").toInteger(), s.Count);
        EXPECT_EQ(g.value("sumOfRooms").toInteger(), s.SumOfRooms);
        EXPECT_EQ(g.value("latent").toInteger(), s.Latent);
        EXPECT_EQ(g.value("sumOfAirflows").toInteger(), s.Airflows);
        int hour = 1;
        for (int h = 0; h < 15; ++h) {
            EXPECT_EQ(g.value("hourlyTotals").toArray()[h].toInteger(), s.Hourly[std::size_t(h)]);
            // The later hour wins a tie, as in the summary test.
            if (s.Hourly[std::size_t(h)] >= s.Hourly[std::size_t(hour - 1)])
                hour = h + 1;
        }
        EXPECT_EQ(g.value("coincidentHour").toInt(), hour);
        EXPECT_EQ(g.value("coincident").toInteger(), s.Hourly[std::size_t(hour - 1)]);
        // The latent load does not change over the hours, so the sensible part is what remains of
        // the largest hour once it is taken off.
        const qint64 sensible = s.Hourly[std::size_t(hour - 1)] - s.Latent;
        EXPECT_EQ(g.value("sensible").toInteger(), sensible);
        // The rooms' formula with 60 cancelled: 6000 · S / (201 · 105), rounded up. For the group
        // it is applied once to the summed load and not room by room, so it can stay below the sum
        // of the rooms' airflows.
        EXPECT_EQ(g.value("airflow").toInteger(), sensible <= 0 ? 0 : (sensible * 6000 + 201 * deltaT10 - 1) / (201 * deltaT10));
        EXPECT_LE(g.value("airflow").toInteger(), s.Airflows) << "the fan never needs more than the terminals together";
    };
    // After the rooms come one line per storey, one per system and the building's, and nothing
    // else. Asserted, because the loops below index by it.
    ASSERT_EQ(lines.size() - at, storeyOrder.size() + systemOrder.size() + 1);
    for (const QString &name : storeyOrder) {
        const QJsonObject g = JsonOf(lines[at++]).value("storey").toObject();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(g.value("name").toString(), name);
        check(g, byStorey[name], 105);
    }
    for (const QString &name : systemOrder) {
        const QJsonObject g = JsonOf(lines[at++]).value("system").toObject();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(g.value("name").toString(), name);
        check(g, bySystem[name], 105);
    }
    // The two loops have moved the index past the groups, onto the last line.
    const QJsonObject building = JsonOf(lines[at]).value("building").toObject();
    check(building, all, 105);
    EXPECT_EQ(building.value("supplyDeltaT").toDouble(), 10.5);
    EXPECT_EQ(building.value("rooms").toInt(), 300);

    // The --html report's page of storeys and systems: the same groups in the same order
    // with the JSON lines' figures, each table closed by the building's row; and in the
    // rooms' table each room's largest load where its hour is not that of peak sun.
    {
        const ToolRun html = Calc({QStringLiteral("--html"), QStringLiteral("--jobs"), QStringLiteral("2"), project});
        ASSERT_EQ(html.Status, 0) << html.Err.constData();
        const XhtmlContent report = ReadXhtml(QString::fromUtf8(html.Out));
        ASSERT_TRUE(report.Error.isEmpty()) << report.Error.toStdString();
        // Builds the row the report should show for a group from that group's JSON line, cell by
        // cell in the table's order.
        const auto cells = [](const QString &name, const QJsonObject &g) {
            const auto number = [&g](const char *key) { return QString::number(g.value(QLatin1String(key)).toInteger()); };
            // The floor area in the text's decimals; W/m² rounded to one decimal from the exact quotient.
            const double area = g.value("floorArea").toDouble();
            // The area loses its trailing zeros and gets a decimal comma: 48.0000 becomes 48 and
            // 52.5000 becomes 52,5. The seventh cell, the load per square metre, stays empty
            // because it is compared with a tolerance instead.
            return QStringList{name,
                               number("rooms") + QStringLiteral(" / ") + number("count"),
                               number("sumOfRooms"),
                               number("coincident") + QStringLiteral(" (godz. %1)").arg(number("coincidentHour")),
                               number("sensible") + QStringLiteral(" / ") + number("latent"),
                               QString::number(area, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))).replace(QLatin1Char('.'), QLatin1Char(',')),
                               QString(),
                               number("airflow") + QStringLiteral(" / ") + number("sumOfAirflows")};
        };
        // Goes back to the first storey line; the index used above already stands on the building.
        qsizetype line = lines.size() - 1 - systemOrder.size() - storeyOrder.size();
        for (const auto &[first, names, key] : {std::tuple{"Kondygnacja", &storeyOrder, "storey"}, std::tuple{"Układ", &systemOrder, "system"}}) {
            const QList<QStringList> table = report.TableStartingWith(QString::fromUtf8(first));
            // One row per group, plus the heading and the closing row of the building.
            ASSERT_EQ(table.size(), names->size() + 2) << first;
            for (qsizetype r = 1; r < table.size(); ++r) {
                const bool last = r + 1 == table.size();
                // The index moves on only for group rows. After the storeys' table it therefore
                // stands on the first system line, where the second table begins.
                const QJsonObject g = last ? building : JsonOf(lines[line++]).value(QLatin1String(key)).toObject();
                QStringList row = table[r];
                SCOPED_TRACE(row.join(QLatin1Char('|')).toStdString());
                const double perArea = row.value(6).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                // The report has one decimal and the JSON four, so they may differ by half a unit
                // of the report's last decimal: 152,6 against 152.6042 passes.
                EXPECT_LE(std::abs(perArea - g.value("perFloorArea").toDouble()), 0.05);
                // Emptied after its own check, so that the remaining cells can be compared as one
                // list.
                row[6] = QString();
                EXPECT_EQ(row, cells(last ? QStringLiteral("Budynek") : g.value("name").toString(), g));
            }
        }
        // value() gives an empty entry when a table or cell is not found, so this fails as a
        // comparison and does not read out of range.
        EXPECT_EQ(report.TableStartingWith(QStringLiteral("Różnica temperatur nawiewu (ΔT)")).value(0).value(1), QStringLiteral("10,5 K"));
        const QList<QStringList> roomRows = report.TableStartingWith(QStringLiteral("Nr"));
        ASSERT_EQ(roomRows.size(), 301);
        int elsewhere = 0;
        for (int i = 0; i < 300; ++i) {
            const QJsonObject room = JsonOf(lines[i]);
            // When the largest hour is not that of peak sun, the cell shows both loads, in the
            // form "900 (maks. 950, godz. 7)"; otherwise the total stands alone.
            const bool differs = room.value("largestHour").toInt() != room.value("peakHour").toInt();
            elsewhere += differs;
            const QString load = QString::number(room.value("total").toInteger());
            EXPECT_EQ(roomRows[i + 1].value(3), differs ? load + QStringLiteral(" (maks. %1, godz. %2)").arg(room.value("largest").toInteger()).arg(room.value("largestHour").toInt())
                                                        : load) << i;
        }
        // Without such a room the longer form of the cell would never have been compared.
        EXPECT_GT(elsewhere, 0) << "some rooms have their largest load at another hour";
    }

    for (const QStringList &form : {QStringList{QStringLiteral("--json")}, QStringList{}, QStringList{QStringLiteral("--summary")},
                                    QStringList{QStringLiteral("--csv")}}) {
        const ToolRun one = Calc(QStringList{QStringLiteral("--jobs"), QStringLiteral("1")} + form + QStringList{project});
        const ToolRun two = Calc(QStringList{QStringLiteral("--jobs"), QStringLiteral("2")} + form + QStringList{project});
        EXPECT_TRUE(one.Out == two.Out && one.Err == two.Err) << form.join(' ').toStdString();
    }
    // The text form: a block per storey, then per system, the building's last.
    const QString textOut = QString::fromUtf8(Calc({QStringLiteral("--summary"), project}).Out);
    // A group's block follows a blank line; a room's report names its storey and system too.
    const qsizetype firstStorey = textOut.indexOf(QStringLiteral("\n\nKondygnacja: ") + storeyOrder[0] + QLatin1Char('\n'));
    const qsizetype firstSystem = textOut.indexOf(QStringLiteral("\n\nUkład: ") + systemOrder[0] + QLatin1Char('\n'));
    const qsizetype buildingAt = textOut.indexOf(QStringLiteral("\nBudynek: wszystkie pokoje\n"));
    // indexOf gives -1 for a block that is not found, and the chain then fails: the first position
    // must be above 0 and each next one larger.
    EXPECT_TRUE(firstStorey > 0 && firstStorey < firstSystem && firstSystem < buildingAt) << textOut.right(3000).toStdString();
    // As many blocks as names, so no storey is written twice when its rooms are scattered through
    // the project.
    EXPECT_EQ(textOut.count(QStringLiteral("\n\nKondygnacja: ")), storeyOrder.size());
    EXPECT_EQ(textOut.count(QStringLiteral("\n\nUkład: ")), systemOrder.size());
    EXPECT_TRUE(textOut.contains(QStringLiteral("Przepływ powietrza nawiewanego: %1 m³/h (obciążenie jawne jednoczesne, ΔT 10,5 K)\n")
                                     .arg(building.value("airflow").toInteger())));
    EXPECT_TRUE(textOut.contains(QStringLiteral("Pomieszczenia z krotnością: %1\n").arg(all.Count)));
}

// ΔT: the option for room files, a project's own key above it, a key after the rooms
// that would change their airflows refused, and bad values refused.
TEST_F(Projects, SupplyDeltaTComesFromTheProjectOrTheOption)
{
    const QString room = Write(QStringLiteral("pokoj.json"), "{\"storey\": \"Parter\"}");
    const auto buildingOf = [](const ToolRun &run) { return JsonOf(run.OutLines().constLast()).value("building").toObject(); };
    // A room file gets a building line only through --summary, which is why the option is in these
    // calls and not in those on projects.
    const ToolRun byDefault = Calc({QStringLiteral("--json"), QStringLiteral("--summary"), room});
    ASSERT_EQ(byDefault.Status, 0) << byDefault.Err.constData();
    EXPECT_EQ(buildingOf(byDefault).value("supplyDeltaT").toDouble(), 8.0);
    // The load does not depend on ΔT, so this one figure serves for the airflows expected with the
    // other values below.
    const qint64 sensible = buildingOf(byDefault).value("sensible").toInteger();
    // A storey of the one room has the building's figures, and its name.
    EXPECT_EQ(byDefault.OutLines()[1],
              "{\"storey\":{\"name\":\"Parter\","
                  + byDefault.OutLines()[2].mid(13).replace("\"supplyDeltaT\":8.0,", "").replace(",\"complete\":true", ""));

    // The option takes a whole number, a decimal point and a decimal comma, and the three must
    // give the same result.
    for (const char *given : {"12", "12.0", "12,0"}) {
        const ToolRun option = Calc({QStringLiteral("--json"), QStringLiteral("--summary"), QStringLiteral("--supply-delta-t"),
                                     QString::fromLatin1(given), room});
        ASSERT_EQ(option.Status, 0) << option.Err.constData();
        EXPECT_EQ(buildingOf(option).value("supplyDeltaT").toDouble(), 12.0);
        EXPECT_EQ(buildingOf(option).value("airflow").toInteger(), (sensible * 6000 + 201 * 120 - 1) / (201 * 120)) << given;
    }

    const QByteArray rooms = "\"rooms\": [{\"name\": \"A\"}]";
    const QString own = Write(QStringLiteral("wlasny.json"), "{\"project\": \"P\", \"supplyDeltaT\": 6, " + rooms + "}");
    const ToolRun ownKey = Calc({QStringLiteral("--json"), QStringLiteral("--supply-delta-t"), QStringLiteral("12"), own});
    ASSERT_EQ(ownKey.Status, 0) << ownKey.Err.constData();
    EXPECT_EQ(buildingOf(ownKey).value("supplyDeltaT").toDouble(), 6.0) << "the project's key wins";
    // With one room the building's sum of airflows is that room's airflow. The equality shows that
    // the room line and the building line were worked out with the same ΔT.
    EXPECT_EQ(JsonOf(ownKey.OutLines()[0]).value("airflow").toInteger(), buildingOf(ownKey).value("sumOfAirflows").toInteger());

    // A summary over rooms of different ΔT takes the option's, and says so.
    const ToolRun mixed = Calc({QStringLiteral("--json"), QStringLiteral("--summary"), own, room});
    EXPECT_EQ(mixed.Status, 0);
    EXPECT_EQ(buildingOf(mixed).value("supplyDeltaT").toDouble(), 8.0);
    EXPECT_EQ(mixed.ErrText(), QStringLiteral("ternovia-calc: uwaga: pokoje serii mają różne ΔT nawiewu (supplyDeltaT projektów); "
                                              "przepływy budynku, kondygnacji i układów przyjmują 8 K\n"));
    // Now the option equals the project's own 6 K, so all rooms share one value and the warning
    // must not appear.
    const ToolRun same = Calc({QStringLiteral("--json"), QStringLiteral("--summary"), QStringLiteral("--supply-delta-t"),
                               QStringLiteral("6"), own, room});
    EXPECT_TRUE(same.Err.isEmpty()) << same.Err.constData();
    EXPECT_EQ(buildingOf(same).value("supplyDeltaT").toDouble(), 6.0);

    // After the rooms: the rooms' lines are out already, with another ΔT.
    const QString late = Write(QStringLiteral("pozno.json"), "{\"project\": \"P\", " + rooms + ", \"supplyDeltaT\": 6}");
    const ToolRun lateKey = Calc({QStringLiteral("--json"), late});
    EXPECT_EQ(lateKey.Status, 2);
    EXPECT_EQ(lateKey.ErrText(), QStringLiteral("pozno.json: supplyDeltaT: klucz stoi po tablicy rooms, a przepływy pokoi wypisano "
                                                "już dla 8 K; dozwolone: supplyDeltaT przed rooms (tak zapisuje go program)\n"));
    // The same key with the value the rooms had is no fault.
    const QString lateSame = Write(QStringLiteral("pozno8.json"), "{\"project\": \"P\", " + rooms + ", \"supplyDeltaT\": 8.0}");
    EXPECT_EQ(Calc({QStringLiteral("--json"), lateSame}).Status, 0);

    const QString allowed = QStringLiteral("; dozwolone: liczba od 1 do 20, najwyżej 1 miejsce po przecinku");
    // Each value fails in its own way: below the range, above it, too many decimals, not a number.
    // The message quotes a number with a decimal comma, 8.25 as 8,25, and ends with the same list
    // of allowed values.
    const struct
    {
        const char *Given;
        QString Text;
    } bad[] = {
        {"0", QStringLiteral("wartość 0 jest poza zakresem") + allowed},
        {"25", QStringLiteral("wartość 25 jest poza zakresem") + allowed},
        {"8.25", QStringLiteral("wartość 8,25 ma za dużo miejsc po przecinku") + allowed},
        {"osiem", QStringLiteral("\"osiem\" nie jest liczbą") + allowed},
    };
    for (const auto &c : bad) {
        const ToolRun refused = Calc({QStringLiteral("--supply-delta-t"), QString::fromLatin1(c.Given), room});
        EXPECT_EQ(refused.Status, 2) << c.Given;
        EXPECT_TRUE(refused.Out.isEmpty());
        EXPECT_EQ(refused.ErrText(), QStringLiteral("ternovia-calc: opcja --supply-delta-t: ") + c.Text
                                         + QStringLiteral(" (ternovia-calc --help wyświetla pomoc)\n"))
            << c.Given;
    }
}

TEST_F(Projects, HtmlOfAProjectIsTheProjectReport)
{
    const ToolRun run = Calc({QStringLiteral("--html"), Fixture});
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    // Reading to the end makes the parser meet any markup error in the document; atEnd() is also
    // true after an error, so the loop ends either way.
    QXmlStreamReader xml(run.Out);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QString html = QString::fromUtf8(run.Out);
    EXPECT_TRUE(html.contains(QStringLiteral("Dwa biura")));
    EXPECT_TRUE(html.contains(QStringLiteral("J. Kowalska")));
    EXPECT_TRUE(html.contains(QStringLiteral("7325 W (godzina 6 z 15)")));
    EXPECT_EQ(html.count(QStringLiteral("page-break-before: always")), 2) << "each room from a new page";
    const qsizetype firstRoom = html.indexOf(QStringLiteral("page-break-before"));
    EXPECT_LT(html.indexOf(QStringLiteral("Biuro wschodnie")), firstRoom) << "the rooms' table is on the first page";
    // The search starts at the first page break, so the name is found in the room's own part and
    // not in the table on the first page.
    EXPECT_GT(html.indexOf(QStringLiteral("Biuro południowe"), firstRoom), firstRoom);
}

// Files made to break the reader: each is refused with a message that says what is wrong
// and where, the rooms that can be read are computed, and nothing crashes or grows.
TEST_F(Projects, HostileProjectsAreRefusedWithReasons)
{
    const QByteArray room = "{\"name\": \"ok\"}";
    // The columns can be counted. In the bracket case the run starts at column 28, so its 1025th
    // bracket, the first past the 1024 levels, is at column 1052. In the surrogate case the escape
    // begins at column 35. The key of 1 048 575 characters makes the room too long together with
    // its quotes, braces and value, 7 bytes more.
    const struct
    {
        const char *What;
        QByteArray Text;
        bool Stdin;
        const char *Err;  // a line of standard error (the file's name in front of it)
        const char *Out;  // on standard output (empty: nothing)
    } cases[] = {
        {"a key of 1,048,575 characters in a room file", "{\"" + QByteArray(1048575, 'a') + "\": 1}\n", false,
         "pokój ma ponad 1 MiB; dozwolone: pokój do 1 MiB (1048576 bajtów) w jednym wierszu", ""},
        {"a key of 2 MiB after the rooms", "{\"project\": \"P\", \"rooms\": [" + room + "], \"" + QByteArray(2 << 20, 'a') + "\": 1}",
         true, "klucz zajmuje ponad 1 MiB; dozwolone klucze: project, author, notes, supplyDeltaT, design, rooms", "Pomieszczenia: 1\n"},
        {"a key of 2 MiB before the rooms", "{\"rooms\": [], \"" + QByteArray(2 << 20, 'a') + "\": 1}", false,
         "klucz zajmuje ponad 1 MiB", "Pomieszczenia: 0\n"},
        {"brackets without end", "{\"project\":\"x\",\"rooms\":[{}," + QByteArray(3 << 20, '['), true,
         "błędny JSON: zbyt głębokie zagnieżdżenie; dozwolone najwyżej 1024 poziomy (wiersz 1, kolumna 1052)", "Pomieszczenia: 1\n"},
        {"a first room of 10 MB", "{\"project\":\"p\",\"rooms\":[{\"name\":\"" + QByteArray(10 << 20, 'x') + "\"}," + room + "]}", false,
         "rooms[0]: pomieszczenie 1: pomieszczenie zajmuje ponad 1 MiB; dozwolone: najwyżej 1 MiB na pomieszczenie",
         "Pomieszczenia: 2 (obliczone 1, pominięte z powodu błędów 1)\n"},
        {"half a surrogate pair in a name", "{\"project\":\"p\",\"rooms\":[{\"name\":\"a\\ud800\"}," + room + "]}", true,
         "rooms[0]: pomieszczenie 1: błędny JSON: \\uD800 to połowa pary surogatów UTF-16 bez drugiej połowy; dozwolone: znaki "
         "Unicode, znak spoza podstawowej płaszczyzny jako para \\uD800–\\uDBFF i \\uDC00–\\uDFFF (wiersz 1, kolumna 35)",
         "Pomieszczenia: 2 (obliczone 1, pominięte z powodu błędów 1)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // "-" makes the tool read standard input, which it calls <stdin> in messages. The other
        // cases overwrite one file, so its name is the same in each.
        const QString file = c.Stdin ? QStringLiteral("-") : Write(QStringLiteral("wrogi.json"), c.Text);
        const ToolRun run = Calc({file}, c.Stdin ? c.Text : QByteArray());
        EXPECT_TRUE(run.Finished);
        EXPECT_EQ(run.Status, 2);
        const QString name = c.Stdin ? QStringLiteral("<stdin>") : file;
        EXPECT_TRUE(run.ErrText().contains(name + QStringLiteral(": ") + QString::fromUtf8(c.Err)) || run.ErrText().contains(name + QStringLiteral(":1: ") + QString::fromUtf8(c.Err)))
            << run.Err.left(2000).constData();
        // An empty expectation means no output at all and needs its own branch, since contains("")
        // is true for any output.
        if (*c.Out == 0)
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.left(2000).constData();
        else
            EXPECT_TRUE(run.Out.contains(c.Out)) << run.Out.left(2000).constData();
    }
}

// A project cut short (or broken) gives the building of the rooms read so far, and says so.
TEST_F(Projects, IncompleteProjectSaysSoInTheBuildingLines)
{
    const QList<QByteArray> rooms = Rooms(4, 3, RandomRooms::Kind::Clean);
    const QByteArray whole = ProjectOf(rooms);
    const QString cut = Write(QStringLiteral("ucięty.json"), whole.left(whole.indexOf(rooms[2]) + rooms[2].size() / 2));
    const QString full = Write(QStringLiteral("cały.json"), whole);

    const ToolRun text = Calc({cut});
    EXPECT_EQ(text.Status, 2);
    // The message is checked only up to the word for "unclosed", because what was left open
    // depends on where in the room the cut falls.
    EXPECT_TRUE(text.ErrText().contains(QStringLiteral("ucięty.json:5: błędny JSON: niezamknięty"))) << text.Err.constData();
    EXPECT_TRUE(text.Out.contains("\n\nBudynek: ucięty.json („Próba”)\n"
                                  "Plik projektu jest niekompletny — sumy obejmują tylko wczytane pomieszczenia\n"
                                  "Pomieszczenia: 2\n"))
        << text.Out.constData();
    EXPECT_FALSE(Calc({full}).Out.contains("niekompletny"));

    for (const auto &[file, complete] : {std::pair{cut, false}, std::pair{full, true}}) {
        const ToolRun json = Calc({QStringLiteral("--json"), file});
        const QJsonObject building = JsonOf(json.OutLines().constLast()).value("building").toObject();
        // Asked first, because toBool() gives false for an absent key, and the cut file would then
        // pass without the tool having written it.
        ASSERT_TRUE(building.contains("complete")) << json.Out.constData();
        EXPECT_EQ(building.value("complete").toBool(), complete) << file.toStdString();
        EXPECT_EQ(building.value("rooms").toInt(), complete ? 4 : 2);
    }

    // --summary over several files: one cut file makes the whole input incomplete.
    const ToolRun summary = Calc({QStringLiteral("--summary"), full, cut});
    // Four rooms from the whole file and two from the cut one.
    EXPECT_TRUE(summary.Out.contains("Budynek: wszystkie pokoje\n"
                                     "Dane wejściowe są niekompletne — sumy obejmują tylko wczytane pomieszczenia\n"
                                     "Pomieszczenia: 6\n"))
        << summary.Out.constData();
    const ToolRun summaryJson = Calc({QStringLiteral("--summary"), QStringLiteral("--json"), full, full});
    EXPECT_TRUE(JsonOf(summaryJson.OutLines().constLast()).value("building").toObject().value("complete").toBool());
    const ToolRun missingFile = Calc({QStringLiteral("--summary"), QStringLiteral("--json"), full, QStringLiteral("brak.json")});
    // The default is true here, so an absent key fails the check. A file that cannot be opened
    // makes the input incomplete just as a cut one does.
    EXPECT_FALSE(JsonOf(missingFile.OutLines().constLast()).value("building").toObject().value("complete").toBool(true));
}

// A table value that keeps a room of a project from being computed is told like the
// room's input errors: its number, its name and its key path, in Polish, with the
// engine's own text; the other rooms are computed.
TEST_F(Projects, TableErrorNamesTheRoom)
{
    // Works on a copy, so the damage done below stays in this test's folder.
    const QString tables = CalcProcess::CopyOfShippedTables(Here(), Path(QStringLiteral("tabele")));
    ASSERT_FALSE(tables.isEmpty());
    QFile heat(tables + QStringLiteral("/strumien_ciepla_pary.ini"));
    ASSERT_TRUE(heat.open(QIODevice::ReadWrite));
    QByteArray content = heat.readAll();
    // Puts an x in front of whatever follows a separator, so the values there no longer parse as
    // numbers, and the engine's message quotes a text that begins with x.
    content.replace(";", ";x");
    // The file is emptied before the write, in the order && gives; otherwise the new text would be
    // added to the old. Closing it below brings the content to disk before the tool reads it.
    ASSERT_TRUE(heat.resize(0) && heat.write(content) == content.size());
    heat.close();

    const QString project = Write(QStringLiteral("p.json"), "{\"project\": \"P\", \"rooms\": [\n{\"name\": \"Sala\"},\n"
                                                            "{\"name\": \"Biuro\", \"people\": 3, \"activity\": 0}\n]}\n");
    const ToolRun run = Calc({QStringLiteral("--tables"), tables, project});
    // Status 1, not the 2 of faulty input: the project itself is in order.
    EXPECT_EQ(run.Status, 1);
    const QString err = run.ErrText();
    EXPECT_TRUE(err.startsWith(QStringLiteral("p.json:3: rooms[1]: pomieszczenie 2 „Biuro”: nie obliczono, błąd w tabelach: 'x")))
        << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral("' is not a valid floating point value\n"))) << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(run.Out.contains("Pomieszczenia: 2 (obliczone 1, pominięte z powodu błędów 1)\n")) << run.Out.constData();
}

// A project of 100 000 rooms goes through a process whose address space is limited far
// below what the whole project takes; its header's notes come after the rooms.
TEST_F(Projects, LargeProjectStaysInFlatMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    constexpr rlim_t Limit = rlim_t(320) << 20;
    constexpr int Count = 100000;
    // Rooms padded with blanks, so that the whole project is larger than the limit.
    QList<QByteArray> rooms = Rooms(100, 17, RandomRooms::Kind::Clean);
    // JSON ignores blanks after the brace, so the results do not change. 100 000 rooms of 3500
    // blanks make 350 000 000 bytes, more than the limit of 335 544 320 even before the rooms' own
    // text.
    for (QByteArray &room : rooms)
        room.insert(1, QByteArray(3500, ' '));

    const RunOptions options = AddressSpaceLimit(Limit);
    QProcess process;
    // Started directly and not through Calc, so that the project can be fed piece by piece while
    // the results are read; the test never holds the whole text either.
    CalcProcess::Start(process, {QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-")},
                       Here(options));
    ASSERT_TRUE(process.waitForStarted(10000));
    qint64 results = 0;
    qint64 written = 0;
    QByteArray last;
    QByteArray pending;
    // Counts the complete lines, keeps the last of them and leaves an unfinished one for the next
    // call. With "a\nbc\nd" pending it adds 2 to the results, sets last to "bc" and keeps "d". In
    // the end last holds the building's line.
    const auto drain = [&] {
        pending += process.readAllStandardOutput();
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            return;
        results += pending.left(end + 1).count('\n');
        const qsizetype previous = pending.lastIndexOf('\n', end - 1);
        last = pending.mid(previous + 1, end - previous - 1);
        pending.remove(0, end + 1);
    };
    process.write("{\"project\": \"Duży\", \"rooms\": [\n");
    // Stops when the tool has ended early, so the checks below report it instead of writes to a
    // closed process.
    for (int i = 0; i < Count && process.state() == QProcess::Running; ++i) {
        process.write(rooms[i % rooms.size()] + (i + 1 < Count ? ",\n" : "\n"));
        written += rooms[i % rooms.size()].size();
        // Keeps at most about 4 MiB waiting to be sent. QProcess would otherwise queue the whole
        // project in this process, and the results that arrive meanwhile would pile up in its read
        // buffer.
        while (process.bytesToWrite() > (qint64(4) << 20) && process.waitForBytesWritten(10000))
            drain();
        if (i % 1000 == 0)
            drain();
    }
    process.write("], \"notes\": \"" + QByteArray(900000, 'n') + "\"}\n");
    // Gives the tool the end of its input once the queued data is sent; without it the tool would
    // wait for more.
    process.closeWriteChannel();
    // waitForFinished returns false for a process that has already ended, so it is asked only
    // while the tool still runs.
    if (process.state() != QProcess::NotRunning)
        ASSERT_TRUE(process.waitForFinished(300000));
    drain();
    EXPECT_GT(written, qint64(Limit)) << "the project is to be larger than the limit";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().left(1000).constData();
    // One line per room and the building's.
    EXPECT_EQ(results, qint64(Count) + 1);
    const QJsonObject building = JsonOf(last).value("building").toObject();
    EXPECT_EQ(building.value("rooms").toInt(), Count);
    EXPECT_EQ(building.value("computed").toInt(), Count);
}

// --html on a project writes each room's part as it is computed: a report far larger
// than the process may hold comes out whole, each room from a new page.
TEST_F(Projects, HtmlOfALargeProjectStaysInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    constexpr rlim_t Limit = rlim_t(192) << 20;
    constexpr int Count = 5000;
    QByteArray text = "{\"project\": \"Duży\", \"rooms\": [\n";
    for (int i = 0; i < Count; ++i)
        text += "{\"name\": \"Pokój " + QByteArray::number(i + 1) + "\", \"people\": " + QByteArray::number(i % 7)
              + ", \"activity\": 0, \"orientation\": " + QByteArray::number(i % 8) + "}" + (i + 1 < Count ? ",\n" : "\n");
    text += "], \"author\": \"A\"}\n";
    const QString project = Write(QStringLiteral("duzy.json"), text);

    RunOptions options = AddressSpaceLimit(Limit);
    // Rendering 5000 room reports takes longer than an ordinary run, so the call gets five
    // minutes.
    options.TimeoutMs = 300000;
    const ToolRun run = Calc({QStringLiteral("--html"), project}, {}, options);
    EXPECT_EQ(run.Status, 0) << run.Err.left(1000).constData();
    // A quarter of 192 MiB is 48 MiB, about 10 kB for each room; a much smaller report would put
    // no strain on the limit.
    EXPECT_GT(run.Out.size(), qsizetype(Limit) / 4) << "the report is to be large beside the limit";
    // One page break per room and the closing tag at the end show together that the report was
    // neither cut short nor left without a room.
    EXPECT_EQ(run.Out.count("page-break-before: always"), Count);
    EXPECT_TRUE(run.Out.endsWith("</html>\n")) << run.Out.right(200).constData();
    EXPECT_TRUE(run.Out.contains("<td>Pokój 5000</td>"));
}

} // namespace
