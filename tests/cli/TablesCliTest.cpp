// Tests of ternovia-calc and its table folder: programs started side by side, files that
// are not tables, and the table check.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CalcProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using CalcProcess::ToolRun;

// A room with a window in every wall and in the roof and an activity, so that a run
// reads every table the calculation uses.
const QByteArray WindowedRoom = R"({"activity": 2, "walls": [
    {"situation": 1, "window": {"count": 2, "frame": 0, "shading": 1}},
    {"situation": 1, "window": {"count": 2, "frame": 0, "shading": 1}},
    {"situation": 1, "window": {"count": 2, "frame": 0, "shading": 1}},
    {"situation": 1, "window": {"count": 2, "frame": 0, "shading": 1}}],
  "ceiling": {"situation": 1, "window": {"count": 1, "frame": 3}}})";

class TableFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("tmp")));
        m_room = m_dir.path() + QStringLiteral("/room.json");
        QFile room(m_room);
        ASSERT_TRUE(room.open(QIODevice::WriteOnly));
        room.write(WindowedRoom);
    }

    QString TmpDir() const { return m_dir.path() + QStringLiteral("/tmp"); }
    QString PrivateFolder() const { return CalcProcess::TableFolderIn(TmpDir()); }

    CalcProcess::RunOptions Options(int timeoutMs = 60000) const
    {
        CalcProcess::RunOptions options;
        options.TmpDir = TmpDir();
        options.TimeoutMs = timeoutMs;
        return options;
    }

    // Runs the tool; a run that does not end within the time is killed and reported.
    ToolRun Calc(const QStringList &args, int timeoutMs = 60000) const
    {
        return CalcProcess::Run(args, {}, Options(timeoutMs));
    }

    // A copy of the shipped tables in a folder of its own.
    QString CopyOfTables(const QString &name = QStringLiteral("tables")) const
    {
        const QString copy = CalcProcess::CopyOfShippedTables(Options(), m_dir.path() + QLatin1Char('/') + name);
        EXPECT_FALSE(copy.isEmpty());
        return copy;
    }

    QTemporaryDir m_dir;
    QString m_room;
};

// Several programs started at the same moment on one folder that each of them must
// fill: every one computes exactly what a lone run computes. Each process waits in
// its shell until the test opens the FIFO that all of them are opening, which
// releases them together.
TEST_F(TableFolder, ProgramsStartedTogetherGiveTheOutputOfALoneRun)
{
    const ToolRun lone = Calc({QStringLiteral("--json"), m_room});
    ASSERT_EQ(lone.Status, 0) << lone.Err.constData();
    ASSERT_FALSE(lone.Out.isEmpty());

    const QString gate = m_dir.path() + QStringLiteral("/gate");
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    constexpr int programs = 6;
    constexpr int rounds = 12;
    int wrong = 0;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(QDir(PrivateFolder()).removeRecursively());  // every program has tables to write
        std::vector<std::unique_ptr<QProcess>> started;
        for (int i = 0; i < programs; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(CalcProcess::Environment(Options()));
            process->start(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; exec \"$2\" --json \"$3\""), QStringLiteral("sh"),
                            gate, QStringLiteral(TERNOVIA_CALC_PATH), m_room});
            ASSERT_TRUE(process->waitForStarted(10000));
            started.push_back(std::move(process));
        }
        ::usleep(50000);  // let the shells reach the gate
        // Opened for reading and writing, the FIFO opens at once; a shell that comes
        // later still passes, since the gate stays open until all have finished.
        const int open = ::open(QFile::encodeName(gate).constData(), O_RDWR);
        ASSERT_GE(open, 0);
        for (auto &process : started) {
            const ToolRun run = CalcProcess::Finish(*process, 60000);
            EXPECT_TRUE(run.Finished);
            if (run.Status != 0 || run.Out != lone.Out || !run.Err.isEmpty()) {
                ++wrong;
                ADD_FAILURE() << "round " << round << ": status " << run.Status << "\n"
                              << run.Out.constData() << run.Err.constData();
            }
        }
        ::close(open);
    }
    EXPECT_EQ(wrong, 0) << "of " << programs * rounds << " runs";
}

// A FIFO, a device, a folder or a file far larger than any table where a table should
// be is refused with the open error at once, by the calculation and by the table check alike.
TEST_F(TableFolder, FilesThatAreNotTablesGiveTheOpenErrorAtOnce)
{
    const struct { const char *what; const char *reason; } cases[] = {
        {"fifo", "Not a regular file"}, {"device", "Not a regular file"}, {"folder", "Is a directory"},
        {"huge", "File too large (1073741824 B > 1048576 B)"},
    };
    for (const auto &c : cases) {
        const QString tables = CopyOfTables(QLatin1String(c.what));
        const QString path = tables + QStringLiteral("/wspolczynnik_ic.ini");
        ASSERT_TRUE(QFile::remove(path));
        const QByteArray native = QFile::encodeName(path);
        if (QLatin1String(c.what) == QLatin1String("fifo"))
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        else if (QLatin1String(c.what) == QLatin1String("device"))
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (QLatin1String(c.what) == QLatin1String("huge")) {
            QFile huge(path);  // sparse: 1 GiB that takes no room
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
        }
        else
            ASSERT_TRUE(QDir().mkdir(path));
        const QString error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, QLatin1String(c.reason));

        const ToolRun run = Calc({QStringLiteral("--tables"), tables, m_room}, 10000);
        ASSERT_TRUE(run.Finished) << c.what << ": still waiting after 10 s";
        EXPECT_EQ(run.Status, 1) << c.what;
        EXPECT_EQ(QString::fromUtf8(run.Err), m_room + QStringLiteral(": ") + error + QLatin1Char('\n')) << c.what;

        const ToolRun check = Calc({QStringLiteral("--check-tables"), tables}, 10000);
        ASSERT_TRUE(check.Finished) << c.what << ": check still waiting after 10 s";
        EXPECT_EQ(check.Status, 1) << c.what;
        EXPECT_EQ(QString::fromUtf8(check.Out), path + QStringLiteral(": ") + error + QLatin1Char('\n')) << c.what;
    }
}

// A FIFO planted in the private folder is replaced at start-up instead of stopping it.
TEST_F(TableFolder, FifoInThePrivateFolderIsReplacedAtStart)
{
    const ToolRun first = Calc({QStringLiteral("--json"), m_room});
    ASSERT_EQ(first.Status, 0);
    const QString path = PrivateFolder() + QStringLiteral("/miasta_strefy.ini");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    const ToolRun run = Calc({QStringLiteral("--json"), m_room}, 10000);
    ASSERT_TRUE(run.Finished) << "still waiting after 10 s";
    EXPECT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_EQ(run.Out, first.Out);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A private folder that another user has made first is still refused, but no longer
// stops the tool: it computes with a folder of its own making and says so once.
TEST_F(TableFolder, PrivateFolderTakenByAnotherUserIsLeftForOneOfOurOwn)
{
    const ToolRun lone = Calc({QStringLiteral("--json"), m_room});
    ASSERT_EQ(lone.Status, 0);
    ASSERT_TRUE(QDir(PrivateFolder()).removeRecursively());
    ASSERT_TRUE(QDir().mkdir(PrivateFolder()));
    const QByteArray taken = QFile::encodeName(PrivateFolder());
    ASSERT_EQ(::chmod(taken.constData(), 0700), 0);
    if (::chown(taken.constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "only root can give a folder to another user";

    const QString runtime = m_dir.path() + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkdir(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    for (const bool withRuntime : {false, true}) {
        CalcProcess::RunOptions options = Options();
        if (withRuntime)
            options.RuntimeDir = runtime;
        const ToolRun run = CalcProcess::Run({QStringLiteral("--json"), m_room}, {}, options);
        EXPECT_EQ(run.Status, 0) << withRuntime << ": " << run.Err.constData();
        EXPECT_EQ(run.Out, lone.Out) << withRuntime;
        const QStringList said = run.ErrText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(said.size(), 1) << withRuntime << ": " << run.Err.constData();
        const QString own = withRuntime ? runtime + QStringLiteral("/ternovia") : said[0].section(QStringLiteral(" w folderze "), 1).chopped(1);
        EXPECT_EQ(said[0], QStringLiteral("Ternovia: folder %1 należy do innego użytkownika; tabele są w folderze %2.")
                               .arg(PrivateFolder(), own));
        // The taken folder is not written to; the tool's own folder from mkdtemp goes
        // when it ends, the runtime folder's stays for the next run.
        EXPECT_TRUE(QDir(PrivateFolder()).isEmpty());
        EXPECT_EQ(QFileInfo(own).isDir(), withRuntime) << own.toStdString();
        if (!withRuntime)
            EXPECT_TRUE(own.startsWith(PrivateFolder() + QLatin1Char('-'))) << own.toStdString();
        else
            EXPECT_EQ(QDir(own).entryList(QDir::Files).size(), 10);
    }
}

TEST_F(TableFolder, CheckOfTheShippedTablesIsClean)
{
    const QString tables = CopyOfTables();
    const ToolRun run = Calc({QStringLiteral("--check-tables"), tables});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(QString::fromUtf8(run.Out), tables + QStringLiteral(": tabele bez uwag\n"));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
}

// One edit per copy, each giving exactly one finding that names the file and line.
TEST_F(TableFolder, CheckNamesFileAndLineOfEachBreak)
{
    struct Case
    {
        const char *file;
        QByteArray from, to;  // in the table's own code page
        const char *finding;   // after "<folder>/"
    };
    const Case cases[] = {
        {"wspolczynnik_ic.ini", "N;4;122;162;", "N;4;122;1.5;",
         "wspolczynnik_ic.ini:2: godzina 2: '1.5' is not a valid floating point value"},
        {"wspolczynnik_ic.ini", "N;4;122;162;109;112;129;143;151;154;151;143;129;112;109;162;122;\r\n", "",
         "wspolczynnik_ic.ini: brak wiersza N;4 (otoczenie „obszary dużych miast”): promieniowanie przyjmie 0, jakby nie było słońca"},
        // Key 2 is what a room with no surroundings chosen reads.
        {"wspolczynnik_ic.ini", "N;4;122;", "N;2;1x;1;1;1;1;1;1;1;1;1;1;1;1;1;1;\r\nN;4;122;",
         "wspolczynnik_ic.ini:2: godzina 1: '1x' is not a valid floating point value"},
        {"wspolczynnik_ic.ini", "DACH;5;", "DACH;50;",
         "wspolczynnik_ic.ini:27: pole otoczenia '50': obliczenie porównuje tylko jego początek i czyta ten wiersz dla otoczenia 5"},
        {"wspolczynnik_1.ini", "0,77;0,8\r\n", "0,77;0,8;0,9\r\n",
         "wspolczynnik_1.ini:1: wartość 10: '0,8;0,9' is not a valid floating point value"},
        {"strumien_ciepla_pary.ini", "22;79;", "22;,5;",
         "strumien_ciepla_pary.ini:15: aktywność „Odpoczynek na siedząco”: ',5' is not a valid floating point value"},
        {"temp_zewnetrzne.ini", "zima;5;-26", "zima;5;-26x",
         "temp_zewnetrzne.ini:5: temperatura '-26x' nie jest liczbą całkowitą: obliczenie przyjmie 0"},
        {"temp_zewnetrzne.ini", "zima;5;-26\r\n", "",
         "temp_zewnetrzne.ini: brak wiersza zima;5; (strefa miasta „Ełk”): temperatura tego miasta nie zostanie ustawiona"},
        {"wspolczynnik_akumulacji.ini", "KR;ZALUZJE_ZEW;", "KC;ZALUZJE_WEW;S;0,5;0,5;0,5\r\nKR;ZALUZJE_ZEW;",
         "wspolczynnik_akumulacji.ini:4: obliczenie pomija ten wiersz: dla KC;ZALUZJE_WEW;S bierze późniejszy wiersz 18"},
        {"wspolczynnik_3.ini", "0,68;0,8\r\n", "0,68\r\n",
         "wspolczynnik_3.ini:1: wiersz ma 8 wartości, a obliczenie potrzebuje 9, po jednej na każdą osłonę: brakująca zatrzyma obliczenie (List index out of bounds)"},
        {"wspolczynnik_przenikania_okna.ini", "5,1;5,6", "5,1;5,6;7",
         "wspolczynnik_przenikania_okna.ini:1: wartość 2: '5,6;7' is not a valid floating point value"},
        {"miasta_strefy.ini", QByteArray("Krak\xf3w;3;2"), QByteArray("Krak\xf3w;3;2;x"),
         "miasta_strefy.ini:22: tekst po strefie letniej jest pomijany"},
        // Numbers the calculation reads but rounds, or that no such table can sensibly hold.
        {"wspolczynnik_1.ini", "0,77;0,8\r\n", "0,77;1,00015\r\n",
         "wspolczynnik_1.ini:1: wartość 10: liczba '1,00015' ma więcej niż 4 miejsca po przecinku: obliczenie zaokrągli ją do 1,0002"},
        {"wspolczynnik_1.ini", "0,77;0,8\r\n", "5;5,0001\r\n",
         "wspolczynnik_1.ini:1: wartość 10: 5,0001 jest poza zakresem liczb tej tabeli (0…5): obliczenie użyje jej bez zmian"},
        {"wspolczynnik_3.ini", "0,68;0,8\r\n", "0,68;922337203685,4775\r\n",
         "wspolczynnik_3.ini:1: wartość 9: 922337203685,4775 jest poza zakresem liczb tej tabeli (0…5): obliczenie użyje jej bez zmian"},
        {"wspolczynnik_akumulacji.ini", "KC;ZALUZJE_WEW;NE;0,67;", "KC;ZALUZJE_WEW;NE;67;",
         "wspolczynnik_akumulacji.ini:1: masa „<=750”: 67 jest poza zakresem liczb tej tabeli (0…5): obliczenie użyje jej bez zmian"},
        {"wspolczynnik_ic.ini", "N;4;122;162;", "N;4;122;16200;",
         "wspolczynnik_ic.ini:2: godzina 2: 16200 jest poza zakresem liczb tej tabeli (0…2000): obliczenie użyje jej bez zmian"},
        {"strumien_ciepla_pary.ini", "22;79;", "22;2000,00001;",
         "strumien_ciepla_pary.ini:15: aktywność „Odpoczynek na siedząco”: liczba '2000,00001' ma więcej niż 4 miejsca po przecinku: "
         "obliczenie zaokrągli ją do 2000"},
        {"strumien_ciepla_pary.ini", "22;79;", "22;2001;",
         "strumien_ciepla_pary.ini:15: aktywność „Odpoczynek na siedząco”: 2001 jest poza zakresem liczb tej tabeli (0…2000): "
         "obliczenie użyje jej bez zmian"},
        {"wspolczynnik_przenikania_okna.ini", "5,1;5,6", "5,1;56",
         "wspolczynnik_przenikania_okna.ini:1: wartość 2: 56 jest poza zakresem liczb tej tabeli (0…20): obliczenie użyje jej bez zmian"},
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString tables = CopyOfTables(QStringLiteral("broken-%1").arg(index++));
        QFile file(tables + QLatin1Char('/') + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        ASSERT_TRUE(bytes.contains(c.from)) << c.finding;
        bytes.replace(bytes.indexOf(c.from), c.from.size(), c.to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        const ToolRun run = Calc({QStringLiteral("--check-tables"), tables});
        EXPECT_EQ(run.Status, 1) << c.finding;
        EXPECT_EQ(QString::fromUtf8(run.Out), tables + QLatin1Char('/') + QString::fromUtf8(c.finding) + QLatin1Char('\n'))
            << run.Out.constData();
    }
}

TEST_F(TableFolder, CheckCommandLineMistakes)
{
    const ToolRun help = Calc({QStringLiteral("--help")});
    EXPECT_TRUE(QString::fromUtf8(help.Out).contains(QStringLiteral("--check-tables FOLDER")));

    const QString tables = CopyOfTables();
    const struct { QStringList args; const char *message; } cases[] = {
        {{QStringLiteral("--check-tables")}, "opcja --check-tables wymaga nazwy folderu"},
        {{QStringLiteral("--check-tables"), tables, m_room}, "nie łączy się z plikami pokoi"},
        {{QStringLiteral("--json"), QStringLiteral("--check-tables"), tables}, "nie łączy się z plikami pokoi"},
        {{QStringLiteral("--check-tables"), m_dir.path() + QStringLiteral("/none")}, "folder nie istnieje"},
        {{QStringLiteral("--check-tables"), m_room}, "to nie jest folder"},
    };
    for (const auto &c : cases) {
        const ToolRun run = Calc(c.args);
        EXPECT_EQ(run.Status, 2) << c.message;
        EXPECT_TRUE(run.Out.isEmpty()) << c.message;
        EXPECT_TRUE(QString::fromUtf8(run.Err).contains(QString::fromUtf8(c.message))) << run.Err.constData();
    }
}

} // namespace
