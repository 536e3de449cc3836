// Tests of ternovia-calc on batches: several threads, where each result came from, warnings, hard input, memory.
#include "../TestNames.h"
#include "CalcProcess.h"
#include "RandomRooms.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The most bytes the tool takes for one room.
constexpr qsizetype MaxRoomBytes = qsizetype(1) << 20;

using CalcProcess::RunOptions;
using CalcProcess::ToolRun;

// Each test has its own folder for room files and its own TMPDIR.
class Batch : public CalcProcess::ToolFolder
{
protected:
    QString Write(const QString &name, const QByteArray &content) const { return WriteFile(name, content); }

    void Start(QProcess &process, const QStringList &args, const RunOptions &options = {}) const
    {
        CalcProcess::Start(process, args, Here(options));
    }

    static ToolRun Finish(QProcess &process, int timeoutMs) { return CalcProcess::Finish(process, timeoutMs); }

    // A batch of varied rooms: good ones, refused ones, ones with warnings.
    static QByteArray MixedBatch(int rooms, unsigned seed)
    {
        std::mt19937 rng(seed);
        QByteArray batch;
        for (int i = 0; i < rooms; ++i)
            batch += RandomRooms::Room(rng, RandomRooms::Kind::Mixed);
        return batch;
    }

    // A copy of the shipped tables with one accumulation factor that does not convert.
    QString BrokenTables() const
    {
        const QString copy = CalcProcess::CopyOfShippedTables(Here({}), Path(QStringLiteral("broken")));
        EXPECT_FALSE(copy.isEmpty());
        QFile factors(copy + QStringLiteral("/wspolczynnik_akumulacji.ini"));
        EXPECT_TRUE(factors.open(QIODevice::ReadOnly));
        QByteArray bytes = factors.readAll();
        factors.close();
        EXPECT_TRUE(bytes.contains("KC;ZALUZJE_WEW;SW;0,74;0,77"));
        bytes.replace("KC;ZALUZJE_WEW;SW;0,74;0,77", "KC;ZALUZJE_WEW;SW;0,74;0,7x");
        EXPECT_TRUE(factors.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(factors.write(bytes), bytes.size());
        return copy;
    }
};

// Threads change nothing of what is written: results, messages, their order among
// each other, and the status, whatever the form and whatever the tables.
TEST_F(Batch, JobsGiveTheOutputOfOneJob)
{
    const QString batch = Write(QStringLiteral("seria.jsonl"), MixedBatch(3000, 11));
    const QString broken = BrokenTables();
    for (const QString &tables : {QString(), broken}) {
        for (const char *form : {"", "--json", "--csv"}) {
            QStringList args;
            if (*form)
                args << QString::fromLatin1(form);
            if (!tables.isEmpty())
                args << QStringLiteral("--tables") << tables;
            args << batch;
            const ToolRun one = Calc(QStringList{QStringLiteral("--jobs"), QStringLiteral("1")} + args, {}, {true});
            // The batch is to show something of every kind.
            EXPECT_TRUE(one.Out.contains(": uwaga: summer: "));
            EXPECT_TRUE(one.Out.contains(": klucz podany więcej niż raz"));
            EXPECT_TRUE(one.Out.contains(": błędny JSON"));
            EXPECT_EQ(one.Out.contains("'0,7x' is not a valid floating point value"), !tables.isEmpty());
            // The keys of the split and of the hourly loads are among what must not differ.
            if (QByteArrayView(form) == "--json")
                EXPECT_TRUE(one.Out.contains("\"sensible\":") && one.Out.contains("\"latent\":") && one.Out.contains("\"hourlyTotals\":["));
            if (QByteArrayView(form) == "--csv")
                EXPECT_TRUE(one.Out.startsWith("file,") && one.Out.contains(",name,sensible,latent,storey,system,multiplier,airflow,largest,largestHour\n"));
            EXPECT_EQ(one.Status, tables.isEmpty() ? 2 : 1);
            for (const char *jobs : {"2", "5"}) {
                const ToolRun many = Calc(QStringList{QStringLiteral("-j"), QString::fromLatin1(jobs)} + args, {}, {true});
                EXPECT_EQ(many.Status, one.Status) << form << " --jobs " << jobs;
                EXPECT_TRUE(many.Out == one.Out) << form << " --jobs " << jobs << " differs from --jobs 1, tables "
                                                 << tables.toStdString();
            }
        }
    }
}

TEST_F(Batch, ResultsSayWhereTheyCameFrom)
{
    // Names are written whole in JSON, also with characters beyond the 16-bit range
    // and with the characters JSON escapes.
    const QByteArray rooms = "{\"name\": \"Pok\u00f3j \u2600\U0001F642 \\\"A\\\" \\\\ 1\"}\n\n{}\n{\"length\": 200}\n{\"activity\": 0}\n";
    const ToolRun json = Calc({QStringLiteral("--json"), QStringLiteral("-")}, rooms);
    EXPECT_EQ(json.Status, 2);
    const QList<QByteArray> lines = json.Out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << json.Out.constData();
    const struct { int Line; const char *Name; } expected[] = {{1, "Pok\u00f3j \u2600\U0001F642 \"A\" \\ 1"}, {3, nullptr}, {5, nullptr}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(o["file"].toString(), QStringLiteral("<stdin>"));
        EXPECT_EQ(o["line"].toInt(), expected[i].Line);
        EXPECT_EQ(o.contains(QStringLiteral("name")), expected[i].Name != nullptr);
        if (expected[i].Name)
            EXPECT_EQ(o["name"].toString().toStdString(), expected[i].Name);
    }
    EXPECT_TRUE(json.ErrText().startsWith(QStringLiteral("<stdin>:4: length: "))) << json.Err.constData();

    // A file that is one room: line 1; in CSV and text, the name after the numbers.
    const QString single = Write(QStringLiteral("pokoj.json"), "{\n  \"name\": \"Biuro, 1\"\n}\n");
    const QJsonObject one = QJsonDocument::fromJson(Calc({QStringLiteral("--json"), single}).Out).object();
    EXPECT_EQ(one["file"].toString(), single);
    EXPECT_EQ(one["line"].toInt(), 1);
    const QString sunny = Write(QStringLiteral("pok\u00f3j \u2600\U0001F642.json"), "{}\n");
    EXPECT_EQ(QJsonDocument::fromJson(Calc({QStringLiteral("--json"), sunny}).Out).object()["file"].toString().toStdString(),
              sunny.toStdString());
    const QList<QByteArray> csv = Calc({QStringLiteral("--csv"), single}).Out.split('\n');
    ASSERT_GE(csv.size(), 2);
    EXPECT_TRUE(csv[0].endsWith(",people,name,sensible,latent,storey,system,multiplier,airflow,largest,largestHour")) << csv[0].constData();
    EXPECT_EQ(csv[1], single.toUtf8() + ",3362,244,203,325,153,637,0,0,600,1200,0,0,\"Biuro, 1\",3362,0,,,1,1255,3362,5");
    EXPECT_TRUE(Calc({single}).Out.startsWith("Pokój: " + single.toUtf8() + "\nNazwa: Biuro, 1\n"));

    // A piece of a larger batch on standard input, named and numbered as in the whole.
    const ToolRun piece = Calc({QStringLiteral("--json"), QStringLiteral("--stdin-name"), QStringLiteral("seria.jsonl"),
                                QStringLiteral("--first-line"), QStringLiteral("101"), QStringLiteral("-")},
                               "{}\n");
    const QJsonObject o = QJsonDocument::fromJson(piece.Out).object();
    EXPECT_EQ(o["file"].toString(), QStringLiteral("seria.jsonl"));
    EXPECT_EQ(o["line"].toInt(), 101);
}

// On varied rooms the load at the peak hour is the total, the split adds up to it, and
// a room without an activity has no people in its latent part; CSV carries the same
// split, the airflow and the largest load with its hour.
TEST_F(Batch, HourlyLoadsAndTheSplitHoldTogether)
{
    std::mt19937 rng(29);
    QList<QByteArray> rooms;
    for (int i = 0; i < 400; ++i)
        rooms << RandomRooms::Room(rng, RandomRooms::Kind::Clean);
    const QByteArray batch = rooms.join();
    const ToolRun json = Calc({QStringLiteral("--json"), QStringLiteral("-")}, batch);
    ASSERT_EQ(json.Status, 0) << json.Err.constData();
    const ToolRun csv = Calc({QStringLiteral("--csv"), QStringLiteral("-")}, batch);
    ASSERT_EQ(csv.Status, 0) << csv.Err.constData();
    const QList<QByteArray> results = json.Out.trimmed().split('\n');
    QList<QByteArray> csvLines = csv.Out.trimmed().split('\n');
    ASSERT_EQ(results.size(), rooms.size());
    ASSERT_EQ(csvLines.size(), rooms.size() + 1);
    EXPECT_EQ(csvLines.takeFirst(),
              "file,total,wall1,wall2,wall3,wall4,roof,floor,moisture,devices,lighting,ventilation,people,name,sensible,latent,"
              "storey,system,multiplier,airflow,largest,largestHour");

    int withoutActivity = 0;
    int largestElsewhere = 0;
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        SCOPED_TRACE(rooms[i].toStdString());
        const QJsonObject o = QJsonDocument::fromJson(results[i]).object();
        const QJsonArray loads = o["hourlyTotals"].toArray();
        ASSERT_EQ(loads.size(), 15);
        const int total = o["total"].toInt();
        const int peakHour = o["peakHour"].toInt();
        ASSERT_TRUE(peakHour >= 1 && peakHour <= 15);
        EXPECT_EQ(loads[peakHour - 1].toInt(), total);
        int largest = total;
        for (const QJsonValue &v : loads)
            largest = std::max(largest, v.toInt());
        largestElsewhere += largest > total;
        EXPECT_EQ(o["sensible"].toInt() + o["latent"].toInt(), total);
        // The room's largest load, and the airflow that removes its sensible part with
        // air 8 K cooler than the room: 3600 · S / (1,2 · 1005 · 8), rounded up.
        EXPECT_EQ(o["largest"].toInt(), largest);
        EXPECT_EQ(loads[o["largestHour"].toInt() - 1].toInt(), largest);
        const qint64 sensible = largest - o["latent"].toInt();
        const qint64 airflow = sensible <= 0 ? 0 : (sensible * 3600 * 10 + 12 * 1005 * 8 - 1) / (12 * 1005 * 8);
        EXPECT_EQ(o["airflow"].toInteger(), airflow);

        const QJsonObject room = QJsonDocument::fromJson(rooms[i]).object();
        if (room["activity"].toInt() < 0) {
            ++withoutActivity;
            EXPECT_EQ(o["latent"].toInt(), o["terms"]["moisture"].toInt());
            EXPECT_EQ(o["terms"]["people"].toInt(), 0);
        }
        const QList<QByteArray> fields = csvLines[i].split(',');
        ASSERT_GE(fields.size(), 22);
        EXPECT_EQ(fields[fields.size() - 8].toInt(), o["sensible"].toInt());
        EXPECT_EQ(fields[fields.size() - 7].toInt(), o["latent"].toInt());
        EXPECT_EQ(fields[fields.size() - 4].toInt(), 1) << "multiplier";
        EXPECT_EQ(fields[fields.size() - 3].toLongLong(), airflow);
        // The largest load and its hour, also where it is the hour of peak sun.
        EXPECT_EQ(fields[fields.size() - 2].toInt(), largest);
        EXPECT_EQ(fields[fields.size() - 1].toInt(), o["largestHour"].toInt());
    }
    // The batch is to hold rooms of both kinds.
    EXPECT_GT(withoutActivity, 0);
    EXPECT_GT(largestElsewhere, 0);
}

// A batch cut into pieces, each computed on its own with its name and first line, gives
// back the very results and messages of one run over the whole: so a batch can be
// shared out among processes or machines (GNU parallel --pipe, a cluster's streaming
// jobs) and put together again.
TEST_F(Batch, PiecesOfABatchGiveTheResultsOfOneRun)
{
    const QByteArray rooms = MixedBatch(2000, 23);
    const QString whole = Write(QStringLiteral("seria.jsonl"), rooms);
    const ToolRun one = Calc({QStringLiteral("--json"), whole});
    ASSERT_EQ(one.Status, 2);
    const QList<QByteArray> lines = rooms.split('\n');
    QByteArray out, err;
    int status = 0;
    constexpr int Piece = 333;
    for (int first = 0; first < 2000; first += Piece) {
        const QByteArray chunk = lines.mid(first, Piece).join('\n') + '\n';
        const ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("--stdin-name"), whole, QStringLiteral("--first-line"),
                                  QString::number(first + 1), QStringLiteral("-")},
                                 chunk);
        out += run.Out;
        err += run.Err;
        status = std::max(status, run.Status);
    }
    EXPECT_EQ(status, one.Status);
    EXPECT_TRUE(out == one.Out) << "results differ";
    EXPECT_TRUE(err == one.Err) << "messages differ";
}

// Where the town's temperature replaces one of the file, or the town table gives none
// so that the file's (or the start value) stands: a warning, and the room is computed.
struct WarningCase
{
    const char *Room;
    QStringList Warnings;
};

class Warnings : public Batch, public ::testing::WithParamInterface<WarningCase>
{
};

TEST_P(Warnings, ReplacedOrStandingTemperaturesAreSaid)
{
    const ToolRun run = Calc({QStringLiteral("--csv"), QStringLiteral("-")}, GetParam().Room);
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_EQ(run.Out.count('\n'), 2) << "the room is computed";
    const QStringList expected = GetParam().Warnings;
    QStringList warnings = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(warnings, expected) << GetParam().Room;
}

INSTANTIATE_TEST_SUITE_P(
    Towns, Warnings,
    ::testing::Values(
        WarningCase{R"({"town": "Zakopane", "summer": 35, "winter": -26})",
                    {"<stdin>: uwaga: summer: miejscowość \"Zakopane\" ma w tabeli temperaturę lata 30 °C; obliczenie "
                     "przyjmuje ją zamiast 35 z pliku"}},
        WarningCase{R"({"town": "Zakopane", "summer": 30, "winter": 0})",
                    {"<stdin>: uwaga: winter: miejscowość \"Zakopane\" ma w tabeli temperaturę zimy -26 °C; obliczenie "
                     "przyjmuje ją zamiast 0 z pliku"}},
        // The values the town gives anyway, or none given: nothing is replaced.
        WarningCase{R"({"town": "Zakopane", "summer": 30, "winter": -26})", {}},
        WarningCase{R"({"town": "Zakopane"})", {}},
        WarningCase{R"({"town": "Berlin", "summer": 24, "winter": 5})",
                    {"<stdin>: uwaga: summer: tabela miejscowości nie daje temperatury lata dla \"Berlin\"; obliczenie "
                     "przyjmuje 24 °C z pliku",
                     "<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"Berlin\"; obliczenie "
                     "przyjmuje 5 °C z pliku"}},
        WarningCase{R"({"town": "Berlin"})",
                    {"<stdin>: uwaga: summer: tabela miejscowości nie daje temperatury lata dla \"Berlin\"; obliczenie "
                     "przyjmuje 30 °C (wartość domyślna)",
                     "<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"Berlin\"; obliczenie "
                     "przyjmuje -16 °C (wartość domyślna)"}},
        // "Gdań" is found inside "Gdańsk": a summer value, but no winter one.
        // The town it begins is suggested.
        WarningCase{R"({"town": "Gdań", "summer": 28})",
                    {"<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"Gdań\"; obliczenie "
                     "przyjmuje -16 °C (wartość domyślna); czy chodziło o „Gdańsk”?"}},
        // A town spelt otherwise than in the table is computed as before, with the file's
        // temperatures, and the table's spelling is suggested.
        WarningCase{R"({"town": "gdansk", "summer": 33, "winter": -7})",
                    {"<stdin>: uwaga: summer: tabela miejscowości nie daje temperatury lata dla \"gdansk\"; obliczenie "
                     "przyjmuje 33 °C z pliku; czy chodziło o „Gdańsk”?",
                     "<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"gdansk\"; obliczenie "
                     "przyjmuje -7 °C z pliku; czy chodziło o „Gdańsk”?"}},
        WarningCase{R"({"town": "Gdańsk ", "summer": 33})",
                    {"<stdin>: uwaga: summer: tabela miejscowości nie daje temperatury lata dla \"Gdańsk \"; obliczenie "
                     "przyjmuje 33 °C z pliku; czy chodziło o „Gdańsk”?",
                     "<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"Gdańsk \"; obliczenie "
                     "przyjmuje -16 °C (wartość domyślna); czy chodziło o „Gdańsk”?"}},
        // Two letters swapped: the nearest town.
        WarningCase{R"({"town": "Wrcoław", "summer": 30, "winter": -18})",
                    {"<stdin>: uwaga: summer: tabela miejscowości nie daje temperatury lata dla \"Wrcoław\"; obliczenie "
                     "przyjmuje 30 °C z pliku; czy chodziło o „Wrocław”?",
                     "<stdin>: uwaga: winter: tabela miejscowości nie daje temperatury zimy dla \"Wrcoław\"; obliczenie "
                     "przyjmuje -18 °C z pliku; czy chodziło o „Wrocław”?"}},
        // The list's own entry for giving the temperatures by hand.
        WarningCase{R"({"town": "* INNA MIEJSCOWOŚĆ *", "summer": 35, "winter": 0})", {}}),
    [](const auto &info) { return CaseName(info.param.Room); });

// A result is written as soon as the tool would otherwise wait for more input, so a
// batch fed a room at a time (tail -f) gives each result while the input stays open.
TEST_F(Batch, ResultsComeOutBeforeTheToolWaitsForInput)
{
    struct Case
    {
        QStringList Args;
        QList<QByteArray> Parts;  // written one after the other, the input staying open
        QList<int> Results;       // the lines on standard output after each part
    };
    const QByteArray one = "{}\n", two = "{\"people\": 3}\n{\"people\": 4}\n";
    // Jobs of several threads in flight when the input runs dry.
    const QByteArray many = two.repeated(500);
    const Case cases[] = {
        {{"--json", "--jobs", "2", "-"}, {many, one, many}, {1000, 1001, 2001}},
        // A second line says that the input is JSON Lines and not one room.
        {{"--json", "--jobs", "1", "-"}, {two, one}, {2, 3}},
        {{"--json", "--jobs", "3", "-"}, {two, one, two}, {2, 3, 5}},
        {{"--json", "--jobs", "1", "--first-line", "1", "-"}, {one, two, one}, {1, 3, 4}},
        {{"--csv", "--jobs", "2", "--first-line", "1", "-"}, {one, two, one}, {2, 4, 5}},
        {{"--jobs", "2", "--first-line", "1", "-"}, {two}, {-1}},  // text: any output at all
    };
    for (const Case &c : cases) {
        const std::string name = c.Args.join(' ').toStdString();
        QProcess process;
        Start(process, c.Args);
        ASSERT_TRUE(process.waitForStarted(10000)) << name;
        QByteArray out;
        for (qsizetype i = 0; i < c.Parts.size(); ++i) {
            process.write(c.Parts[i]);
            ASSERT_TRUE(process.waitForBytesWritten(10000)) << name;
            const int expected = c.Results[i];
            const auto enough = [&] { return expected < 0 ? !out.isEmpty() : out.count('\n') >= expected; };
            QDeadlineTimer deadline(10000);
            while (!enough() && !deadline.hasExpired()) {
                process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
                out += process.readAllStandardOutput();
            }
            if (expected >= 0)
                EXPECT_EQ(out.count('\n'), expected) << name << ", part " << i << ": " << out.constData();
            else
                EXPECT_FALSE(out.isEmpty()) << name;
            EXPECT_EQ(process.state(), QProcess::Running) << name;
        }
        process.closeWriteChannel();
        const ToolRun run = Finish(process, 60000);
        EXPECT_EQ(run.Status, 0) << name << ": " << run.Err.constData();
    }
}

// Input that is no room file, or a room too large: refused with status 2 and a message
// naming the file (and line), without reading more of it than needed; the other rooms
// of a batch are still computed.
TEST_F(Batch, HardInputIsRefusedClearly)
{
    const QByteArray big(MaxRoomBytes + 100, 'x');
    struct Case
    {
        const char *Name;
        QByteArray Content;
        int Results;
        QString Message;
    };
    const Case cases[] = {
        {"utf16.json", QByteArray("\xFF\xFE{\0}\0", 6), 0, "utf16.json: plik wygląda na tekst w kodowaniu UTF-16 LE"},
        {"utf32.json", QByteArray("{\0\0\0}\0\0\0", 8), 0, "utf32.json: plik wygląda na tekst w kodowaniu UTF-32 LE"},
        {"long.jsonl", "{}\n{\"name\": \"" + big + "\"}\n{\"activity\": 0}\n", 2, "long.jsonl:2: pokój ma ponad 1 MiB"},
        {"long.json", "{\n  \"name\": \"" + big + "\"\n}\n", 0, "long.json: plik ma ponad 1 MiB i nie jest serią JSON Lines"},
        {"twice.json", "{\"length\": 200, \"length\": 8}", 0, "twice.json: length: klucz podany więcej niż raz"},
    };
    for (const Case &c : cases) {
        const QString file = Write(QString::fromLatin1(c.Name), c.Content);
        const ToolRun run = Calc({QStringLiteral("--json"), QString::fromLatin1(c.Name)});
        EXPECT_EQ(run.Status, 2) << c.Name;
        EXPECT_EQ(run.Out.count('\n'), c.Results) << c.Name;
        EXPECT_TRUE(run.ErrText().startsWith(c.Message)) << c.Name << ": " << run.Err.left(300).constData();
        EXPECT_LT(run.Err.size(), 1000) << c.Name << ": no value is echoed whole";
    }

    // Endless zero bytes, as a file and as standard input: refused, not read forever.
    for (const bool asFile : {true, false}) {
        const ToolRun run = Calc({QStringLiteral("--json"), asFile ? QStringLiteral("/dev/zero") : QStringLiteral("-")}, {},
                                 {false, asFile ? QString() : QStringLiteral("/dev/zero"), {}, 20000});
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.ErrText().startsWith((asFile ? QStringLiteral("/dev/zero") : QStringLiteral("<stdin>"))
                                             + QStringLiteral(":1: wiersz ma ponad 1 MiB i zawiera bajty zerowe")))
            << run.Err.constData();
    }
}

TEST_F(Batch, CommandLineMistakes)
{
    Write(QStringLiteral("pokoj.json"), "{}");
    struct Mistake
    {
        QStringList Args;
        const char *Message;
    };
    const Mistake mistakes[] = {
        {{QStringLiteral("--tables"), QString(), QStringLiteral("-")}, "opcja --tables wymaga nazwy folderu"},
        {{QStringLiteral("--check-tables"), QString()}, "opcja --check-tables wymaga nazwy folderu"},
        {{QStringLiteral("--jobs"), QStringLiteral("0"), QStringLiteral("-")}, "dozwolone: liczba całkowita od 1 do 256"},
        {{QStringLiteral("-j"), QStringLiteral("x"), QStringLiteral("-")}, "opcja --jobs: \"x\" nie jest liczbą wątków"},
        {{QStringLiteral("--jobs"), QStringLiteral("257"), QStringLiteral("-")}, "od 1 do 256"},
        {{QStringLiteral("--first-line"), QStringLiteral("0"), QStringLiteral("-")}, "nie jest numerem wiersza"},
        {{QStringLiteral("--stdin-name"), QStringLiteral("a"), QStringLiteral("pokoj.json")}, "dotyczą standardowego wejścia"},
        {{QStringLiteral("--stdin-name"), QString(), QStringLiteral("-")}, "opcja --stdin-name wymaga nazwy"},
        {{QStringLiteral("--jobs")}, "opcja --jobs wymaga liczby"},
        {{QStringLiteral("-j"), QStringLiteral("2"), QStringLiteral("--check-tables"), QStringLiteral(".")}, "działa sama"},
    };
    for (const Mistake &m : mistakes) {
        const ToolRun run = Calc(m.Args, "{}");
        EXPECT_EQ(run.Status, 2) << m.Message;
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.ErrText().contains(QString::fromUtf8(m.Message))) << m.Message << ": " << run.Err.constData();
    }
}

// Help, version and example that cannot be written are failures like any other output.
TEST_F(Batch, OutputThatCannotBeWrittenIsAFailure)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    for (const char *option : {"--help", "--version", "--example"}) {
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        Start(process, {QString::fromLatin1(option)});
        const ToolRun run = Finish(process, 60000);
        EXPECT_EQ(run.Status, 1) << option;
        EXPECT_TRUE(run.ErrText().contains(QStringLiteral("nie można zapisać"))) << option << ": " << run.Err.constData();
    }
}

// A room of many thousands of faults gives its first few tens and one line with how
// many more, and memory stays flat: many such rooms on several threads go through a
// process whose data is limited to a small part of what their messages would take
// in full (RLIMIT_DATA counts the memory written to, not the address space the
// allocator of each thread reserves).
TEST_F(Batch, ManyErrorsOfARoomAreCountedNotKept)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps far more memory than the limit";
#endif
    constexpr rlim_t Limit = rlim_t(256) << 20;
    constexpr int Rooms = 12;
    constexpr int Keys = 90000;
    QByteArray room = "{";
    for (int i = 0; i < Keys; ++i)
        room += (i > 0 ? "," : "") + QStringLiteral("\"k%1\":0").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    room += "}\n";
    ASSERT_LT(room.size(), MaxRoomBytes);
    Write(QStringLiteral("bledy.jsonl"), room.repeated(Rooms));

    RunOptions options;
    options.InChild = [] {
        const rlimit limit{Limit, Limit};
        setrlimit(RLIMIT_DATA, &limit);
    };
    options.TimeoutMs = 120000;
    const ToolRun run = Calc({QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("bledy.jsonl")}, {}, options);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Status, 2) << run.Err.right(300).constData();
    EXPECT_TRUE(run.Out.isEmpty());
    const QStringList lines = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), Rooms * 31) << run.Err.right(300).constData();
    for (int r = 0; r < Rooms; ++r) {
        const QString where = QStringLiteral("bledy.jsonl:%1: ").arg(r + 1);
        EXPECT_TRUE(lines[r * 31].startsWith(where + QStringLiteral("k00000: nieznany klucz"))) << lines[r * 31].toStdString();
        EXPECT_EQ(lines[r * 31 + 30], where + QStringLiteral("dalszych błędów tego pokoju nie wypisano: %1").arg(Keys - 30));
    }
}

// Memory does not grow with the input: a few hundred megabytes of rooms (some of them
// long lines of blanks, which a reader holding its whole input keeps in full) go
// through a process whose address space is limited far below that.
TEST_F(Batch, MemoryStaysFlatUnderALimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    constexpr rlim_t Limit = rlim_t(320) << 20;
    constexpr int Padded = 4000;     // rooms of 100 kB each
    constexpr int Small = 30;        // small rooms after each of them
    const QByteArray padded = "{\"people\": 3," + QByteArray(100000, ' ') + "\"activity\": 2}\n";
    std::mt19937 rng(5);
    QByteArray small;
    for (int i = 0; i < Small; ++i)
        small += RandomRooms::Room(rng, RandomRooms::Kind::Clean);

    RunOptions options;
    options.InChild = [] {
        const rlimit limit{Limit, Limit};
        setrlimit(RLIMIT_AS, &limit);
    };
    QProcess process;
    Start(process, {QStringLiteral("--json"), QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-")}, options);
    ASSERT_TRUE(process.waitForStarted(10000));
    qint64 results = 0;
    const auto drain = [&] { results += process.readAllStandardOutput().count('\n'); };
    for (int i = 0; i < Padded && process.state() == QProcess::Running; ++i) {
        process.write(padded);
        process.write(small);
        while (process.bytesToWrite() > (qint64(4) << 20) && process.waitForBytesWritten(10000))
            drain();
        drain();
    }
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning)
        ASSERT_TRUE(process.waitForFinished(120000));
    drain();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().left(1000).constData();
    EXPECT_EQ(results, qint64(Padded) * (Small + 1));
}

} // namespace
