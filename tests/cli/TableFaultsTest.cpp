// Damaged reference tables through ternovia-calc --tables: each of the ten tables
// missing, empty, with garbage for its numbers, cut in the middle of a line, with a
// huge line, replaced by binary junk, or with a folder in its place. Whatever the
// damage, the tool must neither crash nor hang: it gives the engine's error for the
// table, or the result the lookups' documented rules give for what is left.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CalcProcess.h"

#include <unistd.h>

namespace {

enum class Fault { Missing, Empty, GarbageNumber, CutMidLine, HugeLine, BinaryJunk, Folder };

const char *FaultName(Fault f)
{
    switch (f) {
    case Fault::Missing: return "Missing";
    case Fault::Empty: return "Empty";
    case Fault::GarbageNumber: return "GarbageNumber";
    case Fault::CutMidLine: return "CutMidLine";
    case Fault::HugeLine: return "HugeLine";
    case Fault::BinaryJunk: return "BinaryJunk";
    case Fault::Folder: return "Folder";
    }
    return "";
}

// What the run gives.
enum class Outcome {
    Shipped,           // the result on the shipped tables
    TypedTemperatures, // a result with the typed summer and winter (no town or zone found)
    TypedSummer,       // a result with the typed summer and the table's winter (summer lines gone)
    ZeroTemperatures,  // a result with temperatures that read as 0 (summer held at its minimum, 20)
    NoPeople,          // a result without the people's gain (no line for the indoor temperature)
    NoSun,             // a result without radiation (no line for any orientation)
    Changed,           // a result from what is left of the table, different from the shipped one
    NumberError,       // status 1: "'<text>' is not a valid floating point value"
    LineMissing,       // status 1: a line the lookup takes by position is not there
    OpenError,         // status 1: "Cannot open file "<path>". <reason>"
};

struct TableDamage
{
    const char *Name;     // as carried inside the program
    const char *File;
    int FirstValueField;  // fields before it are names and keys, which garbage leaves alone
    // Outcomes of the damage to the content; a missing table or a folder in its place
    // gives the open error, unless no lookup reads the table at all.
    Outcome Empty, GarbageNumber, CutMidLine, HugeLine, BinaryJunk;
    bool Read = true;
};

using O = Outcome;
const TableDamage Tables[] = {
    {"M_S", "miasta_strefy.ini", 1, O::TypedTemperatures, O::TypedTemperatures, O::Shipped, O::Shipped, O::TypedTemperatures},
    {"S_C_P", "strumien_ciepla_pary.ini", 1, O::NoPeople, O::NumberError, O::Shipped, O::Shipped, O::NoPeople},
    {"T_Z", "temp_zewnetrzne.ini", 2, O::TypedTemperatures, O::ZeroTemperatures, O::TypedSummer, O::Shipped, O::TypedTemperatures},
    {"W_1", "wspolczynnik_1.ini", 1, O::LineMissing, O::NumberError, O::Shipped, O::Shipped, O::NumberError},
    {"W_3", "wspolczynnik_3.ini", 1, O::LineMissing, O::NumberError, O::NumberError, O::NumberError, O::NumberError},
    {"W_A", "wspolczynnik_akumulacji.ini", 3, O::Changed, O::NumberError, O::Changed, O::Shipped, O::Changed},
    {"W_I", "wspolczynnik_ic.ini", 2, O::NoSun, O::NumberError, O::Changed, O::Shipped, O::NoSun},
    {"W_N", "wspolczynnik_natezenia_promieniowania.ini", 3, O::Shipped, O::Shipped, O::Shipped, O::Shipped, O::Shipped, false},
    {"W_P_O", "wspolczynnik_przenikania_okna.ini", 1, O::LineMissing, O::NumberError, O::Shipped, O::Shipped, O::NumberError},
    {"W_P_S", "wspolczynnik_przenikania_sciany.ini", 1, O::Shipped, O::Shipped, O::Shipped, O::Shipped, O::Shipped, false},
};

Outcome Expected(const TableDamage &t, Fault f)
{
    switch (f) {
    case Fault::Missing:
    case Fault::Folder: return t.Read ? O::OpenError : O::Shipped;
    case Fault::Empty: return t.Empty;
    case Fault::GarbageNumber: return t.GarbageNumber;
    case Fault::CutMidLine: return t.CutMidLine;
    case Fault::HugeLine: return t.HugeLine;
    case Fault::BinaryJunk: return t.BinaryJunk;
    }
    return O::Shipped;
}

// A room that reads all eight tables the calculation uses: a town whose temperatures
// differ from the typed ones, people with an activity, and a framed window in an
// outside wall.
const QByteArray Room = R"({"town": "Gdańsk", "summer": 35, "winter": 0, "activity": 0,
                            "walls": [{"situation": 1, "window": {"count": 1, "frame": 0}}, {}, {}, {}]})";

QByteArray Damaged(const QByteArray &shipped, Fault fault, int firstValueField)
{
    switch (fault) {
    case Fault::Empty:
        return {};
    case Fault::GarbageNumber: {
        // Every value gets a letter in front: "0,56" -> "x0,56".
        QList<QByteArray> lines = shipped.split('\n');
        for (QByteArray &line : lines) {
            QList<QByteArray> fields = line.split(';');
            for (qsizetype i = firstValueField; i < fields.size(); ++i) {
                if (!fields[i].trimmed().isEmpty())
                    fields[i].prepend('x');
            }
            line = fields.join(';');
        }
        return lines.join('\n');
    }
    case Fault::CutMidLine:
        return shipped.left(shipped.size() / 2);
    case Fault::HugeLine: {
        // One line after the last one that makes the file as large as a table may be
        // (1 MiB; a larger one is refused before it is read).
        const QByteArray before = shipped + (shipped.endsWith('\n') ? "" : "\r\n");
        return before + QByteArray((1 << 20) - before.size() - 2, 'x') + "\r\n";
    }
    case Fault::BinaryJunk: {
        // Fixed pseudo-random bytes, line ends, ';' and NUL among them.
        QByteArray junk;
        quint32 x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            junk += char((x >> 16) & 0xff);
        }
        return junk;
    }
    default:
        return shipped;
    }
}

// ternovia-calc on the room, with its own TMPDIR.
CalcProcess::ToolRun Calc(const QStringList &args, const QString &tmpDir)
{
    CalcProcess::RunOptions options;
    options.TmpDir = tmpDir;
    return CalcProcess::Run(args, Room, options);
}

struct FaultCase
{
    const TableDamage *Table;
    Fault Kind;
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.Table->File << ' ' << FaultName(c.Kind); }

class TableFault : public ::testing::TestWithParam<FaultCase>
{
protected:
    // The shipped tables, as the tool writes them out, and the room's result on them.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        const QString tmp = s_dir->path() + QStringLiteral("/tmp");
        ASSERT_TRUE(QDir().mkpath(tmp));
        const CalcProcess::ToolRun extract = Calc({QStringLiteral("-")}, tmp);
        ASSERT_EQ(extract.Status, 0) << extract.Err.constData();
        s_tables = CalcProcess::TableFolderIn(tmp);
        const CalcProcess::ToolRun shipped = Calc({QStringLiteral("--json"), QStringLiteral("--tables"), s_tables, QStringLiteral("-")}, tmp);
        ASSERT_EQ(shipped.Status, 0) << shipped.Err.constData();
        s_shipped = new QJsonObject(QJsonDocument::fromJson(shipped.Out).object());
        ASSERT_GT((*s_shipped)[QStringLiteral("terms")][QStringLiteral("people")].toInt(), 0);
        ASSERT_EQ((*s_shipped)[QStringLiteral("summer")].toInt(), 28);
    }

    static void TearDownTestSuite()
    {
        delete s_shipped;
        delete s_dir;
    }

    static QTemporaryDir *s_dir;
    static QString s_tables;
    static QJsonObject *s_shipped;
};

QTemporaryDir *TableFault::s_dir = nullptr;
QString TableFault::s_tables;
QJsonObject *TableFault::s_shipped = nullptr;

TEST_P(TableFault, GivesTheEngineErrorOrTheDocumentedResult)
{
    const TableDamage &table = *GetParam().Table;
    const Fault fault = GetParam().Kind;

    // A copy of the shipped tables with the one table damaged.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CalcProcess::RunOptions shippedIn;
    shippedIn.TmpDir = s_dir->path() + QStringLiteral("/tmp");
    const QString folder = CalcProcess::CopyOfShippedTables(shippedIn, dir.path() + QStringLiteral("/tables"));
    ASSERT_FALSE(folder.isEmpty());
    const QString path = folder + QLatin1Char('/') + QLatin1String(table.File);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray shipped = file.readAll();
    file.close();
    ASSERT_TRUE(file.remove());
    if (fault == Fault::Folder) {
        ASSERT_TRUE(QDir().mkdir(path));
    } else if (fault != Fault::Missing) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = Damaged(shipped, fault, table.FirstValueField);
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
    }

    const CalcProcess::ToolRun run = Calc({QStringLiteral("--json"), QStringLiteral("--tables"), folder, QStringLiteral("-")},
                         dir.path());
    const QString err = QString::fromUtf8(run.Err);
    const Outcome expected = Expected(table, fault);
    if (expected == O::NumberError || expected == O::LineMissing || expected == O::OpenError) {
        EXPECT_EQ(run.Status, 1) << run.Out.constData();
        EXPECT_TRUE(run.Out.isEmpty());
        ASSERT_TRUE(err.startsWith(QStringLiteral("<stdin>: ")) && err.endsWith(QLatin1Char('\n')) && err.count(QLatin1Char('\n')) == 1)
            << err.left(300).toStdString();
        if (expected == O::NumberError)
            EXPECT_TRUE(err.startsWith(QStringLiteral("<stdin>: '")) && err.endsWith(QStringLiteral("' is not a valid floating point value\n")))
                << err.left(300).toStdString();
        else if (expected == O::LineMissing)
            EXPECT_EQ(err, QStringLiteral("<stdin>: List index out of bounds (0) in \"%1\"\n").arg(path));
        else
            EXPECT_TRUE(err.startsWith(QStringLiteral("<stdin>: Cannot open file \"%1\". ").arg(path))) << err.toStdString();
        return;
    }

    ASSERT_EQ(run.Status, 0) << err.left(300).toStdString();
    // The room gives summer and winter of its own: what is said of them is a warning
    // (the town's values replace them, or the table has none), never an error.
    for (const QString &line : err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("<stdin>: uwaga: "))) << line.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(run.Out).object();
    ASSERT_FALSE(result.isEmpty()) << run.Out.constData();
    const QJsonObject &normal = *s_shipped;
    switch (expected) {
    case O::Shipped:
        EXPECT_EQ(result, normal);
        break;
    case O::TypedTemperatures:
    case O::TypedSummer:
    case O::ZeroTemperatures:
        EXPECT_EQ(result["summer"].toInt(), expected == O::ZeroTemperatures ? 20 : 35);
        EXPECT_EQ(result["winter"].toInt(), expected == O::TypedSummer ? -16 : 0);
        EXPECT_NE(result["total"].toInt(), normal["total"].toInt());
        break;
    case O::NoPeople: {
        EXPECT_EQ(result["terms"]["people"].toInt(-1), 0);
        QJsonObject terms = result["terms"].toObject();
        terms["people"] = normal["terms"]["people"];
        EXPECT_EQ(terms, normal["terms"].toObject());  // nothing else changed
        break;
    }
    case O::NoSun:
        EXPECT_EQ(result["peakSum"].toDouble(-1), 0.0);
        EXPECT_EQ(result["peakHour"].toInt(), 15);
        break;
    default:  // Changed
        EXPECT_NE(result["total"].toInt(), normal["total"].toInt());
        break;
    }
}

std::vector<FaultCase> AllCases()
{
    std::vector<FaultCase> cases;
    for (const TableDamage &t : Tables) {
        for (Fault f : {Fault::Missing, Fault::Empty, Fault::GarbageNumber, Fault::CutMidLine, Fault::HugeLine,
                        Fault::BinaryJunk, Fault::Folder})
            cases.push_back({&t, f});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableFault, ::testing::ValuesIn(AllCases()),
                         [](const auto &info) {
                             return std::string(info.param.Table->Name) + "_" + FaultName(info.param.Kind);
                         });

} // namespace
