// Tests of ternovia-calc: the built tool run as a process on room files, as a user runs it.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../TestNames.h"
#include "CalcProcess.h"
#include "XhtmlTables.h"

#include <cmath>

#include <unistd.h>

namespace {

using CalcProcess::ToolRun;

// Each test gets its own folder for room files and its own TMPDIR, so the tool's
// table folder ($TMPDIR/ternovia-<uid>) never lands in the real temporary folder.
class Cli : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs the tool
    // without its own folder. The tmp subfolder is made here because Options() hands its path to
    // every run started through Calc().
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("tmp")));
    }

    QString TmpDir() const { return m_dir.path() + QStringLiteral("/tmp"); }
    // This is a path and no proof that the folder exists. A run without --tables fills it; tests
    // that pass --tables check that it stays absent.
    QString TableFolder() const { return CalcProcess::TableFolderIn(TmpDir()); }

    // Puts the bytes into the test's folder unchanged and returns the full path, which tests later
    // compare with the start of the tool's error lines. A second call with the same name replaces
    // the content. The QFile is closed when the method returns, so the data is on disk before a
    // tool run is started on it.
    QString Write(const QString &name, const QByteArray &content) const
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // Both paths lie inside m_dir, so whatever a run leaves in its TMPDIR or working folder goes
    // away together with the test.
    CalcProcess::RunOptions Options() const
    {
        CalcProcess::RunOptions options;
        options.TmpDir = TmpDir();
        options.WorkDir = m_dir.path();
        return options;
    }

    // One call is one fresh process, so nothing carries over between runs except files in the
    // test's folder. The input is the tool's standard input, which it reads where the arguments
    // say "-".
    ToolRun Calc(const QStringList &args, const QByteArray &input = {}) const
    {
        return CalcProcess::Run(args, input, Options());
    }

    // One room through --json; the parsed object (empty on failure).
    QJsonObject JsonOf(const QByteArray &room, ToolRun *runOut = nullptr) const
    {
        // The room goes in through "-", so its "file" is "<stdin>" and its "line" is 1 in every
        // object made here. Tests that compare two whole objects rely on this: two files of
        // different names would differ in "file" even for the same room.
        const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("-")}, room);
        if (runOut)
            *runOut = run;
        // An EXPECT, because googletest's ASSERT macros return without a value and do not compile
        // in a method that returns one. After a failed run the method goes on and hands back what
        // could be parsed, so callers that compare two results must rule out two empty objects
        // themselves.
        EXPECT_EQ(run.Status, 0) << room.constData() << "\n" << run.Err.constData();
        return QJsonDocument::fromJson(run.Out).object();
    }

    // A copy of the shipped tables in a folder of its own, for --tables.
    QString CopyOfTables() const
    {
        // The copy is made with the same Options(), so with the same TMPDIR as the test's other
        // runs. A test that wants to see the tool's own table folder untouched has to remove that
        // folder after this call.
        const QString copy = CalcProcess::CopyOfShippedTables(Options(), m_dir.path() + QStringLiteral("/tables"));
        EXPECT_FALSE(copy.isEmpty());
        // Ten files is the full set of tables. A partial copy would otherwise show up later as a
        // puzzling table error in the test that uses it.
        EXPECT_EQ(QDir(copy).entryList(QDir::Files).size(), 10);
        return copy;
    }

    // Owns the folder: QTemporaryDir deletes it with its content when the fixture is destroyed.
    // googletest builds a new fixture object for each test, so no two tests share files.
    QTemporaryDir m_dir;
};

// The two whole runs of the desktop program: the default room, and the same room
// with the activity "Odpoczynek na siedząco".
struct WholeRunCase
{
    // The room as JSON text in UTF-8, passed on byte for byte.
    const char *Room;
    // Whole watts. Total is both Sensible + Latent and the sum of the terms: with the activity
    // chosen 3488 + 56 = 3544, which is also the 3362 W of the default room plus 182 W of people.
    int Total;
    int People;
    // The exact gain as written in the JSON, with its four decimals, as opposed to People in whole
    // watts: 182.3088 here goes with 182 there. It is text so that the written digits themselves
    // can be compared.
    const char *PeopleGain;
    int Sensible;
    int Latent;
};

// googletest finds this overload by the argument's type and uses it to print the parameter.
// Without it the struct would be printed as raw bytes, pointers included, which say nothing and
// change between runs.
void PrintTo(const WholeRunCase &c, std::ostream *os) { *os << c.Room; }

// The parameter comes in through WithParamInterface because Cli is already a ::testing::Test.
// TestWithParam would bring a second Test base class.
class WholeRun : public Cli, public ::testing::WithParamInterface<WholeRunCase>
{
};

// The breakdown is matched by patterns and not as one text, so column widths may change without
// breaking the test, while names, values and the order of the lines from the total on are fixed.
TEST_P(WholeRun, TextBreakdownNamesWallsByOrientationAndGivesTheTotal)
{
    const WholeRunCase c = GetParam();
    const QString file = Write(QStringLiteral("room.json"), c.Room);
    const ToolRun run = Calc({file});
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_TRUE(run.Err.isEmpty());
    const QString text = QString::fromUtf8(run.Out);
    EXPECT_TRUE(text.contains(QStringLiteral("lato 30 °C, zima -16 °C"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nasłonecznienia: 5"))) << text.toStdString();
    // These are regular expressions: the brackets are escaped, and " +" stands for one or more
    // spaces of column padding, not for a plus sign. The last entry spans four lines joined by
    // line breaks, so the total and its split must follow each other directly. The factor is
    // sensible over total with a decimal comma: 3362 / 3362 gives 1,00 and 3488 / 3544 = 0.984
    // gives 0,98.
    const QStringList expected{QStringLiteral("ściana 1 \\(Pn-Wsch\\) +244 W"), QStringLiteral("ściana 2 \\(Pd-Wsch\\) +203 W"),
                               QStringLiteral("ściana 3 \\(Pd-Zach\\) +325 W"), QStringLiteral("ściana 4 \\(Pn-Zach\\) +153 W"),
                               QStringLiteral("sufit +637 W"), QStringLiteral("podłoga +0 W"),
                               QStringLiteral("urządzenia +600 W"), QStringLiteral("oświetlenie +1200 W"),
                               QStringLiteral("ludzie +%1 W").arg(c.People),
                               QStringLiteral("Razem +%1 W\n").arg(c.Total)
                                   + QStringLiteral("  ciepło jawne +%1 W\n").arg(c.Sensible)
                                   + QStringLiteral("  ciepło utajone +%1 W\n").arg(c.Latent)
                                   + QStringLiteral("  wsp. ciepła jawnego +%1\n").arg(c.Sensible == c.Total ? "1,00" : "0,98")};
    for (const QString &pattern : expected)
        EXPECT_TRUE(QRegularExpression(pattern).match(text).hasMatch()) << pattern.toStdString() << "\n" << text.toStdString();
}

// Compares the parsed object for structure and the raw output for decimals, since parsing turns
// 2883.0000 and 2883 into the same number.
TEST_P(WholeRun, JsonHasExactlyTheDocumentedKeysAndExactDecimals)
{
    const WholeRunCase c = GetParam();
    ToolRun run;
    const QJsonObject o = JsonOf(c.Room, &run);
    ASSERT_EQ(run.OutLines().size(), 1);

    QStringList keys = o.keys();
    keys.sort();
    // The whole key list is compared, so a key added to the output fails here just as a lost one
    // does, and this list has to be extended with it.
    EXPECT_EQ(keys, (QStringList{"airChanges", "airflow", "file", "gains", "hourlySums", "hourlyTotals", "largest", "largestHour",
                                 "latent", "line", "multiplier", "notes", "peakHour", "peakSum", "sensible", "storey", "summer",
                                 "surfaces", "system", "terms", "total", "winter"}));
    EXPECT_EQ(o["file"].toString(), QStringLiteral("<stdin>"));
    EXPECT_EQ(o["line"].toInt(), 1);
    EXPECT_EQ(o["total"].toInt(), c.Total);
    EXPECT_EQ(o["peakHour"].toInt(), 5);
    // The fifteen sums the peak search compared, in hour order; the peak is their largest.
    const QJsonArray sums = o["hourlySums"].toArray();
    ASSERT_EQ(sums.size(), 15);
    // Hours count from 1 and array positions from 0, so the peak hour 5 is at index 4.
    EXPECT_EQ(sums[4].toDouble(), o["peakSum"].toDouble());
    for (const QJsonValue &v : sums)
        EXPECT_LE(v.toDouble(), o["peakSum"].toDouble());
    EXPECT_EQ(o["summer"].toInt(), 30);
    EXPECT_EQ(o["winter"].toInt(), -16);
    // The default of -1 matters for latent, where 0 is an expected value: a missing key would read
    // as 0 with a plain toInt() and pass.
    EXPECT_EQ(o["sensible"].toInt(-1), c.Sensible);
    EXPECT_EQ(o["latent"].toInt(-1), c.Latent);
    // The load at each hour in whole watts; at the peak hour it is the total. The default
    // room's largest load is at the peak hour.
    const QJsonArray loads = o["hourlyTotals"].toArray();
    ASSERT_EQ(loads.size(), 15);
    for (int hour = 1; hour <= 15; ++hour) {
        // toInt() gives 0 for a missing entry or one with a fraction, and 0 would slip through the
        // "less than the total" test below. This line and the next make sure that each load is a
        // number and a whole one.
        EXPECT_TRUE(loads[hour - 1].isDouble()) << hour;
        EXPECT_EQ(loads[hour - 1].toDouble(), std::floor(loads[hour - 1].toDouble())) << hour;
        if (hour == 5)
            EXPECT_EQ(loads[hour - 1].toInt(), c.Total);
        else
            EXPECT_LT(loads[hour - 1].toInt(), c.Total) << hour;
    }

    const QJsonObject terms = o["terms"].toObject();
    const QStringList termKeys{"wall1", "wall2", "wall3", "wall4", "roof", "floor",
                               "moisture", "devices", "lighting", "ventilation", "people"};
    // In the order of termKeys. The fixed values add up to 244 + 203 + 325 + 153 + 637 + 600 +
    // 1200 = 3362; people adds nothing or 182.
    const int expected[] = {244, 203, 325, 153, 637, 0, 0, 600, 1200, 0, c.People};
    // The loop looks up the eleven known keys, so a twelfth term would go unseen without this
    // count.
    EXPECT_EQ(terms.size(), termKeys.size());
    int sum = 0;
    for (int i = 0; i < termKeys.size(); ++i) {
        // The default of -99999 tells a missing term from one that is 0 W, as roof moisture or
        // ventilation terms may be.
        EXPECT_EQ(terms[termKeys[i]].toInt(-99999), expected[i]) << termKeys[i].toStdString();
        sum += terms[termKeys[i]].toInt();
    }
    // The terms are whole watts, and they must add up to the total exactly, with no watt lost or
    // gained by rounding.
    EXPECT_EQ(sum, c.Total);

    const QJsonArray surfaces = o["surfaces"].toArray();
    ASSERT_EQ(surfaces.size(), 6);
    // The surfaces come as the four walls, then the roof, then the floor. The walls go round the
    // room in steps of a quarter turn, starting from the orientation of wall 1.
    const QStringList orientations{"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach", "dach", "podloga"};
    for (int i = 0; i < 6; ++i) {
        QStringList surfaceKeys = surfaces[i].toObject().keys();
        surfaceKeys.sort();
        EXPECT_EQ(surfaceKeys, (QStringList{"kind", "name", "orientation", "surfaceGain", "windowCount", "windowGain"}));
        EXPECT_EQ(surfaces[i]["orientation"].toString(), orientations[i]);
    }
    // The floor has no kind in the default room, and -1 is written for it. A missing key would
    // read as 0 and fail.
    EXPECT_EQ(surfaces[5]["kind"].toInt(), -1);
    QStringList gainKeys = o["gains"].toObject().keys();
    gainKeys.sort();
    EXPECT_EQ(gainKeys, (QStringList{"devices", "lighting", "moisture", "people", "ventilation"}));

    // Fixed4 values go out as written text with four decimals, not through a double.
    EXPECT_TRUE(run.Out.contains("\"peakSum\":2883.0000"));
    // The numbers of the peak search in hour order; the fifth, 2883.0000, is the peakSum checked
    // above. The commas between them are part of the searched text, so neither an extra space nor
    // another number format passes.
    EXPECT_TRUE(run.Out.contains("\"hourlySums\":[877.0000,1881.0000,2599.0000,2854.0000,2883.0000,2626.0000,2183.0000,"
                                 "1900.0000,1491.0000,1334.0000,1167.0000,960.0000,719.0000,463.0000,193.0000]"));
    // The exact gain behind a whole-watt term: 244.0071 appears as 244 in wall1, and 324.5460 in
    // the next line as 325 in wall3.
    EXPECT_TRUE(run.Out.contains("\"surfaceGain\":244.0071"));
    EXPECT_TRUE(run.Out.contains("\"surfaceGain\":324.5460"));
    // "people" is a key of both terms and gains. The four decimals tie this search to the gains:
    // the term is written as 182 and cannot match 182.3088.
    EXPECT_TRUE(run.Out.contains(QByteArray("\"people\":") + c.PeopleGain));
    EXPECT_TRUE(run.Out.contains("\"lighting\":1200.0000"));
}

// The second and third rooms choose the same activity, once by index and once by its text, and so
// expect the same numbers. The last argument names the tests after their rooms; googletest
// requires names that are unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DesktopExamples, WholeRun,
                         ::testing::Values(WholeRunCase{"{}", 3362, 0, "0.0000", 3362, 0},
                                           WholeRunCase{"{\"activity\": 0}", 3544, 182, "182.3088", 3488, 56},
                                           WholeRunCase{"{\"activity\": \"Odpoczynek na siedząco\"}", 3544, 182, "182.3088", 3488, 56}),
                         [](const auto &info) { return CaseName(info.param.Room); });

// The example is held to two things: it names every key of a room, and the values it gives are the
// ones that apply when a key is left out.
TEST_F(Cli, ExampleIsCompleteAndComputesTheDefaultRoom)
{
    const ToolRun example = Calc({QStringLiteral("--example")});
    ASSERT_EQ(example.Status, 0);
    const QJsonObject room = QJsonDocument::fromJson(example.Out).object();
    EXPECT_EQ(room.size(), 26) << example.Out.constData();
    EXPECT_EQ(room["multiplier"].toInt(), 1);
    EXPECT_EQ(room["storey"].toString(), QString());
    ASSERT_EQ(room["walls"].toArray().size(), 4);
    // A wall's window has one key more than the ceiling's below. "mass" is accepted for a wall's
    // window and refused as an unknown key for the ceiling's.
    EXPECT_EQ(room["walls"][0]["window"].toObject().size(), 8);
    EXPECT_EQ(room["ceiling"]["window"].toObject().size(), 7);

    ToolRun run;
    // The example's bytes go back in as they came out, so this also proves that the tool accepts
    // its own example.
    const QJsonObject fromExample = JsonOf(example.Out, &run);
    const QJsonObject fromEmpty = JsonOf("{}");
    EXPECT_EQ(fromExample["total"].toInt(), 3362);
    // Whole objects are compared, hourly values and notes included. Two failed runs would give two
    // equal empty objects, but the total checked just before excludes that.
    EXPECT_EQ(fromExample, fromEmpty);
}

// Design temperatures: the town's replace the typed ones whenever its lookup gives one.
struct TownCase
{
    // Summer and Winter are the temperatures that the result must show, not the typed ones, which
    // stand in the room text itself.
    const char *Room;
    int Summer;
    int Winter;
};

void PrintTo(const TownCase &c, std::ostream *os) { *os << c.Room; }

class Towns : public Cli, public ::testing::WithParamInterface<TownCase>
{
};

// The typed values in the rooms differ from those the town tables give, so the result shows which
// of the two was used for each season.
TEST_P(Towns, TownTemperaturesReplaceTypedOnesWhereTheLookupGivesThem)
{
    const QJsonObject o = JsonOf(GetParam().Room);
    // 0 is an expected winter temperature, so a missing key has to read as something else; -999
    // matches no case.
    EXPECT_EQ(o["summer"].toInt(-999), GetParam().Summer) << GetParam().Room;
    EXPECT_EQ(o["winter"].toInt(-999), GetParam().Winter) << GetParam().Room;
}

// Summer and winter are looked up separately, so one can be replaced while the other stays as
// typed: "Gdań" gets 28 from its summer zone and keeps the typed 0 for winter. "Berlin" is not
// listed and keeps both, with an indoor temperature equal to the summer one, which is still
// allowed. "ków" shows that part of a name can be enough to get values.
INSTANTIATE_TEST_SUITE_P(
    Lookup, Towns,
    ::testing::Values(TownCase{"{\"town\": \"Zakopane\", \"summer\": 35, \"winter\": 0}", 30, -26},
                      TownCase{"{\"town\": \"Gdańsk\", \"summer\": 35, \"winter\": 0}", 28, -16},
                      // Typed "Gdań": the winter zone reads a letter (no value), the summer zone 1.
                      TownCase{"{\"town\": \"Gdań\", \"summer\": 35, \"winter\": 0}", 28, 0},
                      TownCase{"{\"town\": \"* INNA MIEJSCOWOŚĆ *\", \"summer\": 35, \"winter\": 0}", 35, 0},
                      TownCase{"{\"town\": \"Berlin\", \"summer\": 21, \"indoor\": 21, \"winter\": 5}", 21, 5},
                      TownCase{"{\"town\": \"ków\", \"summer\": 35, \"winter\": 0}", 30, -20},
                      // A town given by its index in the main window's list.
                      TownCase{"{\"town\": 49, \"summer\": 35, \"winter\": 0}", 30, -26},
                      TownCase{"{\"town\": 0, \"summer\": 35, \"winter\": 0}", 35, 0}),
    [](const auto &info) { return CaseName(info.param.Room); });

// The Towns cases check the temperatures that are reported; this one checks that the replaced
// value is the one calculated with. With the typed 35 °C replaced by the town's value the default
// total of 3362 W comes back, while 35 °C left standing gives more.
TEST_F(Cli, TownSummerTemperatureReachesTheCalculation)
{
    const QJsonObject typed = JsonOf("{\"town\": \"* INNA MIEJSCOWOŚĆ *\", \"summer\": 35}");
    const QJsonObject listed = JsonOf("{\"town\": \"Kwidzyn\", \"summer\": 35}");
    EXPECT_EQ(listed["total"].toInt(), 3362);
    EXPECT_GT(typed["total"].toInt(), 3362);
}

// A list value given by its entry text and by its index must describe the same room,
// and a different one from the default room (so the value is not ignored).
struct ListCase
{
    // Both members are pieces of a JSON object without its outer braces. A leading W is a mark for
    // the test and no JSON: it sends the keys into the window of wall 1 and is cut off before
    // parsing.
    const char *ByText;
    const char *ByIndex;
};

void PrintTo(const ListCase &c, std::ostream *os) { *os << c.ByText << " / " << c.ByIndex; }

class ListValues : public Cli, public ::testing::WithParamInterface<ListCase>
{
};

// Three rooms are computed for each case: by text, by index and with nothing added. The first two
// must agree in everything, and the first must differ from the third.
TEST_P(ListValues, TextAndIndexGiveTheSameResult)
{
    // Windows in wall 1 and the roof, so that every window list counts. The value under
    // test takes the place of the one given here (a file may give a key only once).
    const auto room = [&](const char *extra) {
        // A frame and a shading are chosen from the start. Windows without a frame give 0 W, so a
        // change of glass or glazing would otherwise have no effect on the result.
        QJsonObject window{{"count", 2}, {"frame", 0}, {"shading", 0}};
        QJsonObject top{{"ceiling", QJsonObject{{"situation", 1}, {"window", QJsonObject{{"count", 1}, {"frame", 0}, {"shading", 0}}}}}};
        const QByteArray e(extra);
        // Window keys go into wall 1's window, the others at the top level.
        const bool windowKey = e.startsWith("W");
        // Wraps the piece in braces and parses it. W"frame": 3 becomes {"frame": 3} and takes the
        // place of frame 0 in the window; an empty piece becomes {}, which changes nothing and
        // yields the plain room.
        const QJsonObject given = QJsonDocument::fromJson("{" + (windowKey ? e.mid(1) : e) + "}").object();
        // The reference picks the object to change. Insertion into a QJsonObject copies the value,
        // so the window must be complete before it is put into the walls below.
        QJsonObject &target = windowKey ? window : top;
        for (auto it = given.begin(); it != given.end(); ++it)
            target.insert(it.key(), it.value());
        // A case that brings its own "walls" keeps them as given. Otherwise all four walls are
        // written out, since the tool refuses an array of any other length.
        if (!top.contains(QStringLiteral("walls")))
            top.insert(QStringLiteral("walls"), QJsonArray{QJsonObject{{"situation", 1}, {"window", window}}, QJsonObject{}, QJsonObject{}, QJsonObject{}});
        return QJsonDocument(top).toJson();
    };
    const QJsonObject byText = JsonOf(room(GetParam().ByText));
    const QJsonObject byIndex = JsonOf(room(GetParam().ByIndex));
    const QJsonObject plain = JsonOf(room(""));
    // Two refused rooms would both come back as empty objects and count as equal; this keeps that
    // from passing.
    ASSERT_FALSE(byText.isEmpty());
    EXPECT_EQ(byText, byIndex);
    // A value read but not used would give equal results by text and by index too, so equality
    // alone does not show that it counts.
    EXPECT_NE(byText, plain) << "the value changed nothing: " << GetParam().ByText;
}

// Where a pair carries a second key, such as "activity" beside "roomType", it is the same on both
// sides and does not cause a difference between them. The glass entry needs the delimiter
// R"j(...)j" because its text contains a closing bracket followed by a quote, which would end a
// plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListValues,
    ::testing::Values(ListCase{R"("surroundings": "obszary przemysłowe")", R"("surroundings": 2)"},
                      ListCase{R"("activity": "Taniec")", R"("activity": 7)"},
                      ListCase{R"("roomType": "Kina, teatry", "activity": 0)", R"("roomType": 4, "activity": 0)"},
                      ListCase{R"("orientation": "Pd-Wsch")", R"("orientation": 2)"},
                      ListCase{R"("floor": {"situation": "Pomieszczenie"})", R"("floor": {"situation": 3})"},
                      ListCase{R"("ceilingFloorThickness": "450", "floor": {"situation": 3})", R"("ceilingFloorThickness": 2, "floor": {"situation": 3})"},
                      ListCase{R"("walls": [{}, {"situation": "Ściana wewn.", "thickness": "500"}, {}, {}])",
                               R"("walls": [{}, {"situation": 2, "thickness": 3}, {}, {}])"},
                      ListCase{R"(W"frame": "Metalowe")", R"(W"frame": 3)"},
                      ListCase{R"(W"shading": "Rolety zew. zamknięte jasne")", R"(W"shading": 5)"},
                      ListCase{R"(W"glazing": "Oszklone podwójnie")", R"(W"glazing": 1)"},
                      ListCase{R"j(W"glass": "specjalne (pochłaniające ciepło)")j", R"(W"glass": 2)"},
                      ListCase{R"(W"mass": ">=150")", R"(W"mass": 2)"}),
    [](const auto &info) { return CaseName(info.param.ByText); });

TEST_F(Cli, CeilingListByText)
{
    EXPECT_EQ(JsonOf(R"({"ceiling": {"situation": "Pomieszczenie klimatyzowane"}})"),
              JsonOf(R"({"ceiling": {"situation": 2}})"));
    // 3362 W is the total of the default room. A different total shows that the ceiling entry
    // counts, which the equality above would not show if both forms were ignored.
    EXPECT_NE(JsonOf(R"({"ceiling": {"situation": 2}})")["total"].toInt(), 3362);
}

// Bad input: status 2, the file and key path named with what is allowed, nothing on stdout.
struct BadCase
{
    // Written to the file as it stands; it may be broken JSON or nothing at all.
    const char *Room;
    const char *Path;     // expected "path: " in the error line (empty: the room as a whole)
    const char *Message;  // expected part of the error text
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.Room; }

// A case is named by its room; a problem of the room as a whole also by its message.
std::string BadCaseName(const ::testing::TestParamInfo<BadCase> &info)
{
    const BadCase &c = info.param;
    // Path is a C string, so *c.Path is its first character and is 0 when the path is empty. Only
    // then is the message added: the case with the empty room has no text of its own to make a
    // name from.
    return CaseName(c.Room) + (*c.Path ? std::string() : "_" + CaseName(c.Message));
}

class BadInput : public Cli, public ::testing::WithParamInterface<BadCase>
{
};

// One room in a file of its own, so the error starts with the file name and a colon with no line
// number between them, unlike the file:line form of a batch.
TEST_P(BadInput, IsRefusedWithTheKeyPathAndNothingOnStdout)
{
    const BadCase c = GetParam();
    const QString file = Write(QStringLiteral("bad.json"), c.Room);
    const ToolRun run = Calc({QStringLiteral("--json"), file});
    EXPECT_EQ(run.Status, 2) << c.Room;
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.constData();
    const QString err = run.ErrText();
    // Path already ends in ": ", so the whole key path must match and not just its beginning. With
    // an empty path this comes down to the file name, and the message alone identifies the
    // problem.
    EXPECT_TRUE(err.startsWith(file + QStringLiteral(": ") + QString::fromUtf8(c.Path))) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.Message))) << err.toStdString();
}

// Most values lie one step outside their range. Others are inside it and fail for another reason:
// 8.125 m has a third decimal and an indoor temperature of 22.5 is not whole. A number in quotes
// is refused as text and not converted.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadInput,
    ::testing::Values(
        BadCase{R"({"length": 100.01})", "length: ", "od 0 do 100"},
        BadCase{R"({"length": 8.125})", "length: ", "za dużo miejsc po przecinku"},
        BadCase{R"({"height": 50.5})", "height: ", "od 0 do 50"},
        BadCase{R"({"summer": 19})", "summer: ", "liczba całkowita od 20 do 40"},
        BadCase{R"({"winter": -31})", "winter: ", "od -30 do 100"},
        BadCase{R"({"indoor": 22.5})", "indoor: ", "nie jest liczbą całkowitą"},
        BadCase{R"({"people": 1001})", "people: ", "od 0 do 1000"},
        BadCase{R"({"airFlow": 1000000})", "airFlow: ", "od 0 do 999999"},
        BadCase{R"({"lightingSimultaneity": 101})", "lightingSimultaneity: ", "od 0 do 100"},
        BadCase{R"({"devices": -1})", "devices: ", "od 0 do 99999"},
        BadCase{R"({"lighting": "2000"})", "lighting: ", "oczekiwano liczby, podano tekst"},
        BadCase{R"({"moisture": null})", "moisture: ", "oczekiwano liczby, podano null"}),
    BadCaseName);

// -1 means "no choice" and is allowed for some lists only: surroundings takes it, while
// orientation, glazing and a wall's situation do not. A plain number is read as an index and not
// as the text of an entry, so thickness 150 is refused although the entries look like numbers.
INSTANTIATE_TEST_SUITE_P(
    Lists, BadInput,
    ::testing::Values(
        BadCase{R"({"surroundings": 3})", "surroundings: ", "\"obszary przemysłowe\""},
        BadCase{R"({"surroundings": -2})", "surroundings: ", "-1 (brak wyboru)"},
        BadCase{R"({"orientation": -1})", "orientation: ", "indeks od 0 do 7 albo"},
        BadCase{R"({"roomType": "Biuro"})", "roomType: ", "\"Biura\""},
        BadCase{R"({"activity": 1.5})", "activity: ", "indeks od 0 do 7"},
        BadCase{R"({"walls": [{}, {}, {"thickness": 150}, {}]})", "walls[2].thickness: ", "\"450\""},
        BadCase{R"({"walls": [{"window": {"glazing": -1}}, {}, {}, {}]})", "walls[0].window.glazing: ", "indeks od 0 do 3"},
        BadCase{R"({"walls": [{"situation": -1}, {}, {}, {}]})", "walls[0].situation: ", "Ściana zewn. z oknem"},
        BadCase{R"({"ceiling": {"situation": "Dach"}})", "ceiling.situation: ", "Płaski dach z oknem"},
        BadCase{R"({"floor": {"situation": 4}})", "floor.situation: ", "Piwnica"},
        BadCase{R"({"town": true})", "town: ", "oczekiwano nazwy miejscowości"},
        // A summer temperature that no town value replaces stands: indoor may not exceed it.
        BadCase{R"({"town": "Berlin", "summer": 24, "indoor": 26})", "indoor: ", "wyższa od summer (24)"},
        BadCase{R"({"name": 12})", "name: ", "dowolny tekst do 200 znaków"}),
    BadCaseName);

// Window limits come from the room: height up to the room's 2.5 m, width up to the 8 m length for
// wall 1 and the 5 m width for wall 4. The area cases are one window too many at the start size of
// 1.5 × 1.5 m: 9 × 2.25 = 20.25 m² against 20 m², and 6 × 2.25 = 13.5 m² against 12.5 m². Width 0
// beside count 10001 keeps the area at zero, so the count alone is wrong.
INSTANTIATE_TEST_SUITE_P(
    Windows, BadInput,
    ::testing::Values(
        BadCase{R"({"walls": [{}, {}, {"window": {"height": 2.51}}, {}]})", "walls[2].window.height: ", "od 0 do 2,5 (wysokość pomieszczenia)"},
        BadCase{R"({"walls": [{"window": {"width": 8.01}}, {}, {}, {}]})", "walls[0].window.width: ", "od 0 do 8 (długość pomieszczenia)"},
        BadCase{R"({"walls": [{}, {}, {}, {"window": {"width": 5.01}}]})", "walls[3].window.width: ", "od 0 do 5 (szerokość pomieszczenia)"},
        // The limits follow the room's own dimensions, not the defaults.
        BadCase{R"({"length": 6, "walls": [{"window": {"width": 7}}, {}, {}, {}]})", "walls[0].window.width: ", "od 0 do 6"},
        BadCase{R"({"ceiling": {"window": {"height": 5.5}}})", "ceiling.window.height: ", "od 0 do 5 (szerokość pomieszczenia)"},
        BadCase{R"({"ceiling": {"window": {"width": 9}}})", "ceiling.window.width: ", "od 0 do 8 (długość pomieszczenia)"},
        BadCase{R"({"walls": [{"window": {"count": 10001, "width": 0}}, {}, {}, {}]})", "walls[0].window.count: ", "od 0 do 10000"},
        BadCase{R"({"walls": [{"window": {"count": 1.5}}, {}, {}, {}]})", "walls[0].window.count: ", "nie jest liczbą całkowitą"},
        BadCase{R"({"walls": [{"window": {"width": 1.505}}, {}, {}, {}]})", "walls[0].window.width: ", "za dużo miejsc po przecinku"},
        BadCase{R"({"walls": [{"situation": 1, "window": {"count": 9}}, {}, {}, {}]})", "walls[0].window: ",
                "Powierzchnia okien większa od ściany (ściana 1"},
        // A hidden panel (wall without windows) keeps its warning in force.
        BadCase{R"({"walls": [{}, {}, {}, {"situation": 0, "window": {"count": 6}}]})", "walls[3].window: ",
                "Powierzchnia okien większa od ściany (ściana 4"},
        BadCase{R"({"ceiling": {"situation": 1, "window": {"count": 11, "width": 2, "height": 2}}})", "ceiling.window: ",
                "Powierzchnia okien większa od ściany (dach"},
        // A start-value size counts once the panel has windows.
        BadCase{R"({"height": 1.2, "walls": [{}, {"situation": 1, "window": {"count": 1}}, {}, {}]})", "walls[1].window.height: ",
                "wartość domyślna 1,5 jest poza zakresem"},
        BadCase{R"({"ceiling": {"window": {"mass": 1}}})", "ceiling.window.mass: ", "nieznany klucz"}),
    BadCaseName);

// The last three cases concern the room as a whole and so have an empty path: a trailing comma, an
// array where an object belongs, and an empty file. The array messages also check the Polish
// plural, "3 elementów" against "1 elementu".
INSTANTIATE_TEST_SUITE_P(
    Structure, BadInput,
    ::testing::Values(
        BadCase{R"({"colour": "red"})", "colour: ", "nieznany klucz; dozwolone klucze: length"},
        BadCase{R"({"walls": [{}, {}, {}]})", "walls: ", "podano tablicę 3 elementów; dozwolone: tablica dokładnie 4"},
        BadCase{R"({"walls": [{"situation": 0}]})", "walls: ", "podano tablicę 1 elementu;"},
        BadCase{R"({"walls": {"situation": 1}})", "walls: ", "podano obiekt"},
        BadCase{R"({"walls": [{}, {}, 3, {}]})", "walls[2]: ", "oczekiwano obiektu"},
        BadCase{R"({"walls": [{"door": {}}, {}, {}, {}]})", "walls[0].door: ", "nieznany klucz"},
        BadCase{R"({"length": 8,})", "", "błędny JSON"},
        BadCase{R"([{"length": 8}])", "", "oczekiwano obiektu JSON"},
        BadCase{"", "", "brak opisu pokoju"}),
    BadCaseName);

// The three faults are of different kinds and depths: summer above 40, people below 0 and a window
// higher than the 2.5 m room. Checking must go on after the first of them, and no result may
// appear.
TEST_F(Cli, EveryProblemOfARoomIsReportedOnItsOwnLine)
{
    const QString file = Write(QStringLiteral("bad.json"), R"({"summer": 50, "people": -1, "walls": [{}, {"window": {"height": 3}}, {}, {}]})");
    const ToolRun run = Calc({file});
    EXPECT_EQ(run.Status, 2);
    // The error text ends with a line break, which would leave an empty last part; skipping empty
    // parts makes the count equal to the number of problems.
    const QStringList lines = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << run.Err.constData();
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(file + QStringLiteral(": "))) << line.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
}

// A room smaller than the start-value windows (1,5 m) is computed while those panels
// have no windows, as the dialog keeps a value above a lowered maximum.
TEST_F(Cli, StartValueWindowSizesDoNotLimitASmallRoom)
{
    // All three dimensions are below 1.5 m, so each start-size window would be too large for the
    // room. The counterpart is the refused 1.2 m high room among the window cases, where a wall
    // does have a window.
    const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("-")}, R"({"length": 1.2, "width": 1, "height": 1.4})");
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_EQ(run.OutLines().size(), 1);
}

// The dialog's area rule: equal passes, compared exactly. 5 × 2,12 m × 0,8 m is
// exactly the 8 m × 1,06 m wall, although in binary floating point the product of
// the windows comes out a hair larger than the wall.
TEST_F(Cli, WindowAreaEqualToTheWallPasses)
{
    // The first room stays under the limit with 8 × 2.25 = 18 m² of 20 m²; one more window is
    // refused elsewhere. The other two are exact matches: 10 × 4 = 40 m² on the 8 × 5 m ceiling,
    // and 5 × 2.12 × 0.8 = 8.48 m² on the 8 × 1.06 m wall.
    const char *rooms[] = {
        R"({"walls": [{"situation": 1, "window": {"count": 8}}, {}, {}, {}]})",
        R"({"ceiling": {"situation": 1, "window": {"count": 10, "width": 2, "height": 2}}})",
        R"({"height": 1.06, "walls": [{"situation": 1, "window": {"count": 5, "width": 2.12, "height": 0.8}}, {}, {}, {}]})",
    };
    for (const char *room : rooms) {
        const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("-")}, room);
        EXPECT_EQ(run.Status, 0) << room << "\n" << run.Err.constData();
        EXPECT_EQ(run.OutLines().size(), 1);
    }
}

// Good and bad rooms are mixed: each good one still gives its result on stdout, each bad one its
// error on stderr, and the status is 2 as soon as one is bad.
TEST_F(Cli, BatchComputesTheGoodRoomsAndNamesTheLineOfTheBadOne)
{
    const QString file = Write(QStringLiteral("rooms.jsonl"),
                               "{}\n"
                               "{\"length\": 200}\n"
                               "\r\n"
                               "{\"activity\": 0}\r\n"
                               "{\"people\": \n"
                               "{\"town\": \"Zakopane\"}\n");
    const ToolRun run = Calc({QStringLiteral("--json"), file});
    EXPECT_EQ(run.Status, 2);
    const QList<QByteArray> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3) << run.Out.constData();
    EXPECT_EQ(QJsonDocument::fromJson(lines[0])["total"].toInt(), 3362);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1])["total"].toInt(), 3544);
    EXPECT_EQ(QJsonDocument::fromJson(lines[2])["winter"].toInt(), -26);
    const QStringList errors = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 2) << run.Err.constData();
    EXPECT_TRUE(errors[0].startsWith(file + QStringLiteral(":2: length: "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].startsWith(file + QStringLiteral(":5: błędny JSON"))) << errors[1].toStdString();
}

// A syntax error in the very first line must not make the tool take the whole input for one broken
// room.
TEST_F(Cli, BatchWithABadFirstLineStillComputesTheRest)
{
    const ToolRun run = Calc({QStringLiteral("--csv"), QStringLiteral("-")}, "{\"length\": 8,,}\n{}\n{\"activity\": 0}\n");
    EXPECT_EQ(run.Status, 2);
    const QList<QByteArray> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3) << run.Out.constData();
    // The column order is fixed here in full, because people who read the CSV by position depend
    // on it.
    EXPECT_EQ(lines[0], "file,total,wall1,wall2,wall3,wall4,roof,floor,moisture,devices,lighting,ventilation,people,name,sensible,latent,"
              "storey,system,multiplier,airflow,largest,largestHour");
    // The good rooms keep the numbers of their input lines, 2 and 3, though they are the first and
    // second results. Name, storey and system are empty fields and still keep their places.
    EXPECT_EQ(lines[1], "<stdin>:2,3362,244,203,325,153,637,0,0,600,1200,0,0,,3362,0,,,1,1255,3362,5");
    EXPECT_EQ(lines[2], "<stdin>:3,3544,244,203,325,153,637,0,0,600,1200,0,182,,3488,56,,,1,1302,3544,5");
    EXPECT_TRUE(run.ErrText().startsWith(QStringLiteral("<stdin>:1: błędny JSON"))) << run.Err.constData();
}

TEST_F(Cli, PrettyPrintedRoomIsOneRoomAndItsSyntaxErrorIsReportedOnce)
{
    const QString good = Write(QStringLiteral("good.json"), "{\n  \"length\": 8,\n  \"walls\": [\n    {\"situation\": 0},\n    {},\n    {},\n    {}\n  ]\n}\n");
    // The room spans several lines, none of which is a room in itself; exactly one result shows
    // that it was read as a whole.
    const ToolRun ok = Calc({QStringLiteral("--json"), good});
    EXPECT_EQ(ok.Status, 0) << ok.Err.constData();
    EXPECT_EQ(ok.OutLines().size(), 1);

    // A missing comma in a pretty-printed file: one error with its line, not one per line.
    const QString bad = Write(QStringLiteral("bad.json"), "{\n  \"length\": 8\n  \"walls\": [\n    {\"situation\": 0},\n    {},\n    {},\n    {}\n  ]\n}\n");
    const ToolRun run = Calc({QStringLiteral("--json"), bad});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    const QStringList errors = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 1) << run.Err.constData();
    EXPECT_TRUE(errors[0].startsWith(bad + QStringLiteral(": błędny JSON"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("wiersz 3"))) << errors[0].toStdString();
}

// The missing file stands between two good ones, so the second result proves that the run goes on
// after it. Its name is reported as typed, and the status is 2, the same as for bad input.
TEST_F(Cli, SeveralFilesAndAMissingOne)
{
    const QString a = Write(QStringLiteral("a.json"), "{}");
    const QString b = Write(QStringLiteral("b.json"), "{\"activity\": 0}");
    const ToolRun run = Calc({QStringLiteral("--csv"), a, QStringLiteral("missing.json"), b});
    EXPECT_EQ(run.Status, 2);
    const QList<QByteArray> lines = run.OutLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(a.toUtf8() + ",3362,"));
    EXPECT_TRUE(lines[2].startsWith(b.toUtf8() + ",3544,"));
    EXPECT_TRUE(run.ErrText().startsWith(QStringLiteral("missing.json: plik nie istnieje"))) << run.Err.constData();
}

// Without --tables the tool writes its tables out under TMPDIR; the full count of ten shows that
// the set is complete and that nothing else lies beside it.
TEST_F(Cli, DefaultModeWritesTheTablesIntoThePrivateTempFolder)
{
    const ToolRun run = Calc({QStringLiteral("-")}, "{}");
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    const QDir folder(TableFolder());
    EXPECT_TRUE(folder.exists(QStringLiteral("miasta_strefy.ini")));
    EXPECT_TRUE(folder.exists(QStringLiteral("wspolczynnik_przenikania_sciany.ini")));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 10);
}

TEST_F(Cli, TablesOptionReadsTheGivenFolderAndWritesNothing)
{
    const QString tables = CopyOfTables();
    // Making the copy may already have filled the tool's own folder under the same TMPDIR. It has
    // to be gone before the run, or the check at the end could not tell whether --tables extracted
    // anything.
    QDir(TableFolder()).removeRecursively();

    // An edited table takes effect: Zakopane's winter zone now gives -25.
    QFile climate(tables + QStringLiteral("/temp_zewnetrzne.ini"));
    ASSERT_TRUE(climate.open(QIODevice::ReadOnly));
    QByteArray bytes = climate.readAll();
    climate.close();
    // QByteArray::replace does nothing when the text is not found. If the shipped line ever
    // changes, the test stops here and not later with a confusing temperature.
    ASSERT_TRUE(bytes.contains("zima;5;-26"));
    bytes.replace("zima;5;-26", "zima;5;-25");
    ASSERT_TRUE(climate.open(QIODevice::WriteOnly | QIODevice::Truncate));
    climate.write(bytes);
    climate.close();

    // Every file of the given folder, name and content, before the run.
    const auto contentsOf = [](const QString &folder) {
        QMap<QString, QByteArray> contents;
        const QDir dir(folder);
        // Hidden files are listed too, so a temporary or lock file left behind by the run would be
        // noticed. The map is sorted by name, which makes two listings comparable whatever order
        // the folder gives.
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            contents.insert(name, file.readAll());
        }
        return contents;
    };
    const QMap<QString, QByteArray> before = contentsOf(tables);
    // Confirms that the edit reached the disk, so the comparison after the run starts from the
    // edited table.
    ASSERT_EQ(before.value(QStringLiteral("temp_zewnetrzne.ini")), bytes);

    const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("--tables"), tables, QStringLiteral("-")},
                         "{\"town\": \"Zakopane\"}");
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    // The shipped table gives -26 for this town, so -25 can only come from the given folder.
    EXPECT_EQ(QJsonDocument::fromJson(run.Out)["winter"].toInt(), -25);
    // An absent folder, and not merely an empty one, is expected here.
    EXPECT_FALSE(QDir(TableFolder()).exists()) << "--tables must not extract the tables";
    const QMap<QString, QByteArray> after = contentsOf(tables);
    EXPECT_EQ(after.keys(), before.keys()) << "--tables must not add or remove files in the folder";
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " was rewritten";
}

// A table that cannot be read as numbers is a failure of the installation and not of the room:
// status 1, in contrast to 2 for bad input, with the conversion's own message passed on.
TEST_F(Cli, MalformedTableNumberGivesStatus1AndTheEngineText)
{
    const QString tables = CopyOfTables();
    // A number typed with a point instead of the decimal comma, in every radiation value.
    QFile radiation(tables + QStringLiteral("/wspolczynnik_ic.ini"));
    ASSERT_TRUE(radiation.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = radiation.readAll().split('\n');
    radiation.close();
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split(';');
        // The first two fields identify the line and must stay, or the lookup would fail to find
        // it and give another error. The last field is left alone as well. The empty piece after
        // the final line break has a single field, so the loop skips it and the join restores the
        // file's ending.
        for (int i = 2; i < fields.size() - 1; ++i)
            fields[i] = "1.5";
        line = fields.join(';');
    }
    ASSERT_TRUE(radiation.open(QIODevice::WriteOnly | QIODevice::Truncate));
    radiation.write(lines.join('\n'));
    radiation.close();

    const QString file = Write(QStringLiteral("room.json"), "{}");
    const ToolRun run = Calc({QStringLiteral("--tables"), tables, file});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.constData();
    // The whole error text is compared: one line, though every value in the table is wrong,
    // because the room stops at the first one it reads.
    EXPECT_EQ(run.ErrText(), file + QStringLiteral(": '1.5' is not a valid floating point value\n"));

    // In a batch with bad input as well, the table failure decides the status.
    const ToolRun batch = Calc({QStringLiteral("--tables"), tables, QStringLiteral("-")}, "{\"length\": -1}\n{}\n");
    EXPECT_EQ(batch.Status, 1);
    EXPECT_TRUE(batch.Out.isEmpty());
    EXPECT_TRUE(batch.ErrText().contains(QStringLiteral("<stdin>:1: length: ")));
    EXPECT_TRUE(batch.ErrText().contains(QStringLiteral("<stdin>:2: '1.5' is not a valid floating point value")));
}

// A value that only another hour than the peak reads: the forms that give the load at
// every hour (--json, --html) or the airflow of the room's worst hour (--csv) stop on it
// like on any table error; text, which needs the peak hour alone, computes the room as
// before.
TEST_F(Cli, ATableValueReadOnlyAtAnotherHourStopsTheHourlyForms)
{
    const QString tables = CopyOfTables();
    QFile radiation(tables + QStringLiteral("/wspolczynnik_ic.ini"));
    ASSERT_TRUE(radiation.open(QIODevice::ReadOnly));
    QByteArray bytes = radiation.readAll();
    radiation.close();
    const qsizetype at = bytes.indexOf("DACH;4;");  // hour 1 of the line a ceiling below an unconditioned room reads
    // Without this check an indexOf result of -1 would make the next line overwrite bytes at a
    // wrong place.
    ASSERT_GE(at, 0);
    // "DACH;4;" is 7 bytes long, so at + 7 is the first byte of the value for hour 1. The length
    // runs up to the next semicolon, so just this one value is replaced, however many digits it
    // has.
    bytes.replace(at + 7, bytes.indexOf(';', at + 7) - (at + 7), "x1");
    ASSERT_TRUE(radiation.open(QIODevice::WriteOnly | QIODevice::Truncate));
    radiation.write(bytes);
    radiation.close();

    const QString file = Write(QStringLiteral("room.json"), "{\"ceiling\": {\"situation\": 3}}");
    // Computed with the shipped tables, since JsonOf() passes no --tables. It gives the total that
    // the text form must still reach with the damaged copy.
    const QJsonObject good = JsonOf("{\"ceiling\": {\"situation\": 3}}");
    // The test rests on this: if the peak were at hour 1, the text form would read the damaged
    // value as well.
    ASSERT_NE(good["peakHour"].toInt(), 1);
    const struct
    {
        const char *Form;
        int Status;
    } forms[] = {{"--json", 1}, {"--html", 1}, {"--csv", 1}, {"", 0}};
    for (const auto &f : forms) {
        QStringList args{QStringLiteral("--tables"), tables, file};
        // The empty form stands for text output, which has no option of its own; an empty argument
        // must not be passed in its place.
        if (*f.Form)
            args.prepend(QString::fromLatin1(f.Form));
        const ToolRun run = Calc(args);
        EXPECT_EQ(run.Status, f.Status) << f.Form;
        if (f.Status == 0) {
            EXPECT_TRUE(run.Err.isEmpty()) << f.Form << run.Err.constData();
            EXPECT_TRUE(run.Out.contains(QByteArray::number(good["total"].toInt()))) << f.Form;
        } else {
            // Nothing of the room; CSV's header stands alone.
            EXPECT_EQ(run.Out, QByteArrayView(f.Form) == "--csv" ? QByteArray("file,total,wall1,wall2,wall3,wall4,roof,floor,moisture,devices,lighting,ventilation,"
                                                                           "people,name,sensible,latent,storey,system,multiplier,airflow,largest,largestHour\n")
                                                              : QByteArray()) << f.Form;
            EXPECT_EQ(run.ErrText(), file + QStringLiteral(": 'x1' is not a valid floating point value\n")) << f.Form;
        }
    }
}

// A folder that does not exist counts as a table failure, status 1, although the room itself is
// fine.
TEST_F(Cli, MissingTableFolderGivesStatus1)
{
    const ToolRun run = Calc({QStringLiteral("--tables"), m_dir.path() + QStringLiteral("/none"), QStringLiteral("-")}, "{}");
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral("Cannot open file"))) << run.Err.constData();
}

TEST_F(Cli, ResultsThatCannotBeWrittenAreNotReportedAsSuccess)
{
    // /dev/full is a Linux device on which every write fails as if the disk were full. Systems
    // without it skip the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    // The process is started by hand because stdout must go to a device, whereas Calc() collects
    // it. TMPDIR therefore has to be set here again, or the tables would land in the real
    // temporary folder.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), TmpDir());
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TERNOVIA_CALC_PATH), {QStringLiteral("--json"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted(10000));
    process.write("{}\n{}\n");
    // Ends the tool's input. Without it the tool would go on waiting for more rooms on stdin, and
    // the wait below would run into its limit.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    // Both rooms are good and were computed; the status reports solely that their results were
    // lost.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("nie można zapisać wyników")));
}

// --html: the report of one room, carrying what --json gives for the same file.
TEST_F(Cli, HtmlReportCarriesWhatJsonGives)
{
    const QString file = Write(QStringLiteral("sala.json"),
                               "{\"name\": \"Sala <3> & \\\"B\\\"\", \"town\": \"Gda\u0144sk\", \"activity\": 2, \"people\": 4, \"orientation\": \"Pd\",\n"
                               " \"walls\": [{\"situation\": 1, \"window\": {\"count\": 2, \"frame\": 2}}, {\"situation\": 2}, {}, {}]}");
    const ToolRun jsonRun = Calc({QStringLiteral("--json"), file});
    ASSERT_EQ(jsonRun.Status, 0) << jsonRun.Err.constData();
    const QJsonObject o = QJsonDocument::fromJson(jsonRun.Out).object();

    const ToolRun run = Calc({QStringLiteral("--html"), file});
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_TRUE(run.Err.isEmpty());
    const XhtmlContent doc = ReadXhtml(QString::fromUtf8(run.Out));
    // ReadXhtml reports a parse error here; the checks below make sense only for a document that
    // was read to its end.
    ASSERT_TRUE(doc.Error.isEmpty()) << doc.Error.toStdString();
    EXPECT_TRUE(doc.Texts.contains(QStringLiteral("Zyski ciepła razem: %1 W").arg(o["total"].toInt())));
    // The room file's name heads the report, as typed, isolated between FSI and PDI.
    EXPECT_EQ(doc.TableStartingWith(QStringLiteral("Pomieszczenie")).value(0),
              (QStringList{"Pomieszczenie", QStringLiteral("\u2068Sala <3> & \"B\"\u2069")}));

    const QList<QStringList> terms = doc.TableStartingWith(QStringLiteral("Składnik"));
    // The heading row, the eleven terms and one further row. The heading is why the loop reads row
    // i + 1 for term i.
    ASSERT_EQ(terms.size(), 13);
    const QStringList keys{"wall1", "wall2", "wall3", "wall4", "roof", "floor", "moisture", "devices", "lighting", "ventilation", "people"};
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(terms[i + 1].value(1), QString::number(o["terms"][keys[i]].toInt())) << keys[i].toStdString();
    EXPECT_EQ(terms[1].value(0), QStringLiteral("Ściana 1 (Pd)"));
    // Comparing 0 with 0 would prove little about the people term, so the room must have a gain
    // from people.
    EXPECT_NE(o["terms"]["people"].toInt(), 0);

    const auto hours = doc.Hours();
    ASSERT_EQ(hours.size(), 15);
    const QJsonArray sums = o["hourlySums"].toArray();
    for (int hour = 1; hour <= 15; ++hour) {
        EXPECT_EQ(QString(hours.value(hour).Sum).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), sums[hour - 1].toDouble()) << hour;
        // Compares the mark for every hour, so a second marked hour fails as well as a missing
        // one.
        EXPECT_EQ(hours.value(hour).Peak, hour == o["peakHour"].toInt()) << hour;
    }

    // The load at each hour, the peak's marked; the split beside the total.
    const auto loads = doc.HourlyLoads();
    ASSERT_EQ(loads.size(), 15);
    const QJsonArray totals = o["hourlyTotals"].toArray();
    for (int hour = 1; hour <= 15; ++hour)
        EXPECT_EQ(loads.value(hour).Load, QString::number(totals[hour - 1].toInt())) << hour;
    EXPECT_EQ(loads.value(o["peakHour"].toInt()).Class, QStringLiteral("peak"));
    const QList<QStringList> summary = doc.TableStartingWith(QStringLiteral("Na 1 m² podłogi"));
    EXPECT_TRUE(summary.contains(QStringList{"Ciepło jawne", QStringLiteral("%1 W").arg(o["sensible"].toInt())}));
    EXPECT_TRUE(summary.contains(QStringList{"Ciepło utajone", QStringLiteral("%1 W").arg(o["latent"].toInt())}));
    // Makes sure that the latent line compared above was not simply zero on both sides.
    EXPECT_GT(o["latent"].toInt(), 0);

    const QList<QStringList> climate = doc.TableStartingWith(QStringLiteral("Miejscowość"));
    ASSERT_GE(climate.size(), 3);
    EXPECT_EQ(climate[0].value(1), QStringLiteral("\u2068Gdańsk\u2069"));
    // The note "z tabeli" after the value says that the temperature was taken from the town and
    // not typed.
    EXPECT_TRUE(climate[2].value(1).startsWith(QStringLiteral("%1 °C (z tabeli").arg(o["summer"].toInt()))) << climate[2].value(1).toStdString();
}

// Zeros that come from lists left unchosen: --json gives their notes (in the order and
// words of the report's "Uwagi"), the text form lists them under "Razem", and neither
// the total nor the CSV changes.
struct NotesCase
{
    // The room to compute, in all four output forms one after the other.
    const char *Room;
    int Total;
    std::vector<const char *> Notes;  // how each note starts, in order
};

void PrintTo(const NotesCase &c, std::ostream *os) { *os << c.Room; }

class ZeroNotes : public Cli, public ::testing::WithParamInterface<NotesCase>
{
};

// Runs the same file through --json, --html, text and --csv. The notes read from the JSON serve as
// the reference for the report and the text, so the expected values need just the beginning of
// each note.
TEST_P(ZeroNotes, JsonAndTextNameTheZerosOfUnchosenLists)
{
    const NotesCase c = GetParam();
    const QString file = Write(QStringLiteral("pokoj.json"), c.Room);

    const ToolRun jsonRun = Calc({QStringLiteral("--json"), file});
    ASSERT_EQ(jsonRun.Status, 0) << jsonRun.Err.constData();
    const QJsonObject o = QJsonDocument::fromJson(jsonRun.Out).object();
    EXPECT_EQ(o["total"].toInt(), c.Total);
    // A missing key would read as an empty array and pass in the cases without notes, so the array
    // itself must be there.
    ASSERT_TRUE(o["notes"].isArray()) << jsonRun.Out.constData();
    QStringList notes;
    for (const QJsonValue &v : o["notes"].toArray())
        notes << v.toString();
    // Stops the test before the loop below could index past the end of a shorter list.
    ASSERT_EQ(notes.size(), qsizetype(c.Notes.size())) << jsonRun.Out.constData();
    for (std::size_t i = 0; i < c.Notes.size(); ++i)
        EXPECT_TRUE(notes[i].startsWith(QString::fromUtf8(c.Notes[i]))) << notes[i].toStdString();

    // The same words as the report's notes.
    const ToolRun html = Calc({QStringLiteral("--html"), file});
    ASSERT_EQ(html.Status, 0);
    const XhtmlContent doc = ReadXhtml(QString::fromUtf8(html.Out));
    for (const QString &note : notes)
        EXPECT_TRUE(doc.Texts.contains(note)) << note.toStdString();

    // Text: the total's line and its split in three lines, then "Uwagi:" and one
    // indented line per note; nothing more when there are none.
    const ToolRun textRun = Calc({file});
    ASSERT_EQ(textRun.Status, 0);
    QStringList lines = QString::fromUtf8(textRun.Out).split(QLatin1Char('\n'));
    // Splitting output that ends in a line break leaves an empty last piece. Taking it off checks
    // that the final line break is there and keeps it out of the comparison of the remaining
    // lines.
    ASSERT_EQ(lines.takeLast(), QString());
    // Finds the total by its value as well as its label, with any padding between them.
    const qsizetype total = lines.indexOf(QRegularExpression(QStringLiteral("^Razem +%1 W$").arg(c.Total)));
    ASSERT_GE(total, 0) << textRun.Out.constData();
    QStringList after = lines.mid(total + 1);
    // The next three checks index into this list, and so does the cut that leaves just the notes.
    ASSERT_GE(after.size(), 3) << textRun.Out.constData();
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("  ciepło jawne "))) << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("  ciepło utajone "))) << after[1].toStdString();
    EXPECT_TRUE(after[2].startsWith(QStringLiteral("  wsp. ciepła jawnego "))) << after[2].toStdString();
    after = after.mid(3);
    if (notes.isEmpty()) {
        // With no notes the output ends after the split, without an empty "Uwagi:" heading.
        EXPECT_EQ(after, QStringList());
    } else {
        ASSERT_FALSE(after.isEmpty());
        EXPECT_EQ(after.takeFirst(), QStringLiteral("Uwagi:"));
        QStringList expected;
        for (const QString &note : notes)
            expected << QStringLiteral("  ") + note;
        // The lists are compared whole, so order, indentation and the absence of further lines are
        // all checked.
        EXPECT_EQ(after, expected);
    }

    // CSV: the header, the eleven terms, the name and the split; no notes.
    const ToolRun csv = Calc({QStringLiteral("--csv"), file});
    ASSERT_EQ(csv.Status, 0);
    const QList<QByteArray> csvLines = csv.Out.split('\n');
    // The header, the one room and the empty piece after the final line break.
    ASSERT_EQ(csvLines.size(), 3);
    EXPECT_EQ(csvLines[0], "file,total,wall1,wall2,wall3,wall4,roof,floor,moisture,devices,lighting,ventilation,people,name,sensible,latent,"
              "storey,system,multiplier,airflow,largest,largestHour");
    // 22 fields match the 22 names in the header. Splitting at commas is enough because these
    // rooms have no name, storey or system text that could contain one.
    EXPECT_EQ(csvLines[1].split(',').size(), 22);
    EXPECT_EQ(csvLines[1].split(',').value(1), QByteArray::number(c.Total));
}

// A zero is noted when a list left unchosen causes it, not when nothing was there to count: with
// no people in the room there is no note. The two windows cover 2 × 2.25 = 4.5 m² of wall 2 and
// give nothing themselves, so the total falls from 3544 to 3471 W. The last room shows that people
// can have two notes at once, and that these come before the one on the sun.
INSTANTIATE_TEST_SUITE_P(
    UnchosenLists, ZeroNotes,
    ::testing::Values(
        NotesCase{"{}", 3362, {"Ludzie: 0 W, choć w pomieszczeniu jest 2 os., bo nie wybrano rodzaju aktywności."}},
        NotesCase{"{\"activity\": 0}", 3544, {}},
        NotesCase{"{\"people\": 0}", 3362, {}},
        // Two windows in wall 2 (Pd-Wsch) without a frame: 0 W from them, yet the wall loses their area.
        NotesCase{"{\"activity\": 0, \"walls\": [{}, {\"situation\": 1, \"window\": {\"count\": 2}}, {}, {}]}", 3471,
                  {"Ściana 2 (Pd-Wsch): okna dają 0 W, bo nie wybrano ich ramy."}},
        NotesCase{"{\"roomType\": -1, \"surroundings\": -1}", 2220,
                  {"Ludzie: 0 W, choć w pomieszczeniu jest 2 os.", "Ludzie: 0 W, bo nie wybrano rodzaju pomieszczenia",
                   "Słońce nie daje zysku, bo nie wybrano miejsca ulokowania"}}),
    [](const auto &info) { return CaseName(info.param.Room); });

// The report form takes exactly one room. Two good rooms are refused before any output, with their
// number in the message, and do not yield a report of the first.
TEST_F(Cli, HtmlReportIsOfOneGoodRoom)
{
    // Two rooms in one file: no report at all.
    ToolRun run = Calc({QStringLiteral("--html"), QStringLiteral("-")}, "{}\n{\"people\": 3}\n");
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral("raport jednego pokoju"))) << run.Err.constData();
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral(": 2 pokoje)"))) << run.Err.constData();

    // A room with bad input is reported as with every other form.
    run = Calc({QStringLiteral("--html"), QStringLiteral("-")}, "{\"length\": 120}");
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.ErrText().contains(QStringLiteral("length: wartość 120"))) << run.Err.constData();

    // One room in JSON Lines is one room.
    run = Calc({QStringLiteral("--html"), QStringLiteral("-")}, "\n{}\n");
    // The empty first line is not counted as a room, so the input passes as a single one.
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_TRUE(ReadXhtml(QString::fromUtf8(run.Out)).Texts.contains(QStringLiteral("Zyski ciepła razem: 3362 W")));
}

TEST_F(Cli, HelpVersionAndCommandLineMistakes)
{
    const ToolRun help = Calc({QStringLiteral("--help")});
    EXPECT_EQ(help.Status, 0);
    const QString text = QString::fromUtf8(help.Out);
    // These parts tie the help text to the options and JSON keys that the other tests use; they
    // are searched one by one, so the wording around them is free.
    for (const char *part : {"Użycie: ternovia-calc", "--json", "(notes)", "--csv", "--html", "--tables FOLDER", "--example",
                             "Kod wyjścia", "(sensible, latent)", "(hourlyTotals)", "ciepło jawne i utajone"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;

    const ToolRun version = Calc({QStringLiteral("--version")});
    EXPECT_EQ(version.Status, 0);
    // EXPECTED_VERSION must be a string literal defined by the build: the compiler joins it with
    // its neighbours. The whole output is compared, line break included.
    EXPECT_EQ(version.Out, QByteArray("ternovia-calc " EXPECTED_VERSION "\n"));

    // The arguments with a part of the message that they must produce.
    struct Mistake { QStringList Args; const char *Message; };
    const Mistake mistakes[] = {
        {{QStringLiteral("--bogus"), QStringLiteral("a.json")}, "nieznana opcja --bogus"},
        {{QStringLiteral("--json"), QStringLiteral("--csv"), QStringLiteral("-")}, "wykluczają się"},
        {{QStringLiteral("--html"), QStringLiteral("--json"), QStringLiteral("-")}, "wykluczają się"},
        {{QStringLiteral("--html"), QStringLiteral("-"), QStringLiteral("-")}, "raport jednego pokoju"},
        {{}, "nie podano pliku pokoju"},
        {{QStringLiteral("--tables")}, "wymaga nazwy folderu"},
    };
    for (const Mistake &m : mistakes) {
        // A good room waits on stdin in each case, so the refusal can come only from the
        // arguments. This matters most for the empty list: the tool asks for a file and does not
        // fall back to stdin.
        const ToolRun run = Calc(m.Args, "{}");
        // Mistakes on the command line share status 2 with bad rooms.
        EXPECT_EQ(run.Status, 2) << m.Message;
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.ErrText().contains(QString::fromUtf8(m.Message))) << run.Err.constData();
    }
}

} // namespace
