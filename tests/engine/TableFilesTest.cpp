// Tests of how the table files are replaced at start-up and which temporary folder receives them.
#include "TestSupport.h"
#include "tests/FileSizeLimit.h"

#include "data/EngineError.h"
#include "data/TempFolder.h"
#include "data/uDataModule.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Shipped(TableId id)
{
    return LoadEmbeddedData(QStringLiteral("DUPA"), QString::fromLatin1(InfoOf(id).EmbeddedName));
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct stat LinkStat(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// A folder that an earlier start filled with tables that differ from the shipped ones.
class EarlierTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const TableInfo &t : AllTables)
            Write(t.Id, Earlier(t.Id));
    }

    QString Folder() const { return m_dir.path(); }
    QString PathOf(TableId id) const { return Folder() + QLatin1Char('/') + QLatin1String(InfoOf(id).FileName); }
    static QByteArray Earlier(TableId id) { return QByteArray("earlier ") + InfoOf(id).FileName + "\r\n"; }

    void Write(TableId id, const QByteArray &bytes) const
    {
        QFile f(PathOf(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Extracts into the folder; the error text, empty when there was none.
    QString Extract() const
    {
        const QString folder = Folder();
        try {
            TDataM([folder] { return TempFolderInfo{folder, {}}; }).DataModuleCreate();
            return {};
        } catch (const EngineError &e) {
            return e.message();
        }
    }

    // Every name in the folder, hidden ones included (a leftover temporary file would be hidden).
    QStringList Names() const
    {
        return QDir(Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

// A write that fails leaves every table as it was before it (the earlier tables are
// written, the failing one and those after it keep the earlier start's bytes) and no
// temporary file behind; the error names the table.
TEST_F(EarlierTables, FailedWriteKeepsEveryFileWholeAndLeavesNoTemporaryFile)
{
    // A folder in place of the third table: the new file cannot take its name.
    ASSERT_TRUE(QFile::remove(PathOf(TableId::T_Z)));
    ASSERT_TRUE(QDir(Folder()).mkdir(QLatin1String(InfoOf(TableId::T_Z).FileName)));
    QStringList expectedNames = Names();
    EXPECT_EQ(Extract(), QStringLiteral("Cannot create file \"%1\". Is a directory").arg(PathOf(TableId::T_Z)));
    EXPECT_EQ(ReadFile(PathOf(TableId::M_S)), Shipped(TableId::M_S));
    EXPECT_EQ(ReadFile(PathOf(TableId::S_C_P)), Shipped(TableId::S_C_P));
    for (TableId later : {TableId::W_1, TableId::W_A, TableId::W_P_S})
        EXPECT_EQ(ReadFile(PathOf(later)), Earlier(later)) << InfoOf(later).FileName;
    EXPECT_EQ(Names(), expectedNames);
}

// A kill during a table's write leaves its new file behind. The next start removes
// those that are older than a minute; a younger one may be the write of a program
// running beside it, and nothing that is not such a file is touched.
TEST_F(EarlierTables, LeftoversOfKilledWritesAreRemovedOnceAMinuteOld)
{
    const struct { const char *name; bool old; bool removed; } cases[] = {
        {".miasta_strefy.ini.a1B2c3", true, true},
        {".wspolczynnik_ic.ini.ZZZZZZ", true, true},
        {".miasta_strefy.ini.x9Y8z7", false, false},       // perhaps being written now
        {".miasta_strefy.ini.a1B2c", true, false},         // not a name the writer makes
        {".miasta_strefy.ini.a1B2c3d", true, false},
        {".miasta_strefy.ini.a1-2c3", true, false},
        {".inna_tabela.ini.a1B2c3", true, false},
        {"miasta_strefy.ini.a1B2c3", true, false},
        {"notatki.txt", true, false},
    };
    const QDateTime twoMinutesAgo = QDateTime::currentDateTime().addSecs(-120);
    for (const auto &c : cases) {
        QFile f(Folder() + QLatin1Char('/') + QLatin1String(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("part of a table");
        ASSERT_TRUE(f.flush());  // written before the time is set, not when closed
        if (c.old)
            ASSERT_TRUE(f.setFileTime(twoMinutesAgo, QFileDevice::FileModificationTime)) << c.name;
    }
    // A folder of such a name is not a leftover either.
    const QString folderLeftover = QStringLiteral(".temp_zewnetrzne.ini.Q1w2E3");
    ASSERT_TRUE(QDir(Folder()).mkdir(folderLeftover));

    EXPECT_EQ(Extract(), QString());
    const QStringList names = Names();
    for (const auto &c : cases)
        EXPECT_EQ(names.contains(QLatin1String(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(names.contains(folderLeftover));
    for (const TableInfo &t : AllTables)
        EXPECT_EQ(ReadFile(PathOf(t.Id)), Shipped(t.Id)) << t.FileName;
}

TEST_F(EarlierTables, WriteCutShortByAFullDiskKeepsTheEarlierFile)
{
    // The file size limit stands in for a full disk: the first table's write stops at
    // 100 bytes with an error, as it would when the disk fills up.
    const QStringList expectedNames = Names();
    QString error;
    {
        const FileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        error = Extract();
    }

    EXPECT_EQ(error, QStringLiteral("Stream write error: \"%1\". File too large").arg(PathOf(TableId::M_S)));
    for (const TableInfo &t : AllTables)
        EXPECT_EQ(ReadFile(PathOf(t.Id)), Earlier(t.Id)) << t.FileName;
    EXPECT_EQ(Names(), expectedNames);
}

// Whatever stands in place of a table is replaced by a plain file of the shipped bytes:
// a link's target is not written through and a FIFO does not stop the start.
TEST_F(EarlierTables, LinksAndFifosInPlaceOfATableAreReplacedNotWrittenThrough)
{
    QTemporaryDir outside;
    const QString symlinkTarget = outside.path() + QStringLiteral("/symlink-target");
    const QString hardlinkTarget = outside.path() + QStringLiteral("/hardlink-target");
    for (const QString &path : {symlinkTarget, hardlinkTarget}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::remove(PathOf(TableId::M_S)));
    ASSERT_TRUE(QFile::link(symlinkTarget, PathOf(TableId::M_S)));
    // The hard link lives in the table folder so that both names are on one file system.
    const QString inside = Folder() + QStringLiteral("/other-name");
    ASSERT_TRUE(QFile::copy(hardlinkTarget, inside));
    ASSERT_TRUE(QFile::remove(PathOf(TableId::T_Z)));
    ASSERT_EQ(::link(QFile::encodeName(inside).constData(), QFile::encodeName(PathOf(TableId::T_Z)).constData()), 0);
    ASSERT_TRUE(QFile::remove(PathOf(TableId::W_I)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(PathOf(TableId::W_I)).constData(), 0600), 0);
    // Held open for reading and writing, the FIFO can never block whatever opens it:
    // a writer that wrongly writes into it fails this test instead of hanging it.
    const int fifo = ::open(QFile::encodeName(PathOf(TableId::W_I)).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifo, 0);

    EXPECT_EQ(Extract(), QString());
    ::close(fifo);

    EXPECT_EQ(ReadFile(symlinkTarget), QByteArray("keep me"));
    EXPECT_EQ(ReadFile(inside), QByteArray("keep me"));
    for (TableId id : {TableId::M_S, TableId::T_Z, TableId::W_I}) {
        const struct stat st = LinkStat(PathOf(id));
        if (!S_ISREG(st.st_mode)) {
            ADD_FAILURE() << InfoOf(id).FileName << " is not a plain file";
            continue;  // reading a FIFO left in place would wait for ever
        }
        EXPECT_EQ(st.st_nlink, 1u) << InfoOf(id).FileName;
        EXPECT_EQ(ReadFile(PathOf(id)), Shipped(id)) << InfoOf(id).FileName;
    }
}

TEST_F(EarlierTables, ShippedTablesAreKeptAndEditedOnesRestoredAtEveryStart)
{
    ASSERT_EQ(Extract(), QString());
    const ino_t kept = LinkStat(PathOf(TableId::W_1)).st_ino;
    const ino_t edited = LinkStat(PathOf(TableId::W_3)).st_ino;
    Write(TableId::W_3, Shipped(TableId::W_3) + "0,1");

    ASSERT_EQ(Extract(), QString());
    EXPECT_EQ(LinkStat(PathOf(TableId::W_1)).st_ino, kept);      // already shipped: not rewritten
    EXPECT_NE(LinkStat(PathOf(TableId::W_3)).st_ino, edited);    // replaced, not rewritten in place
    for (const TableInfo &t : AllTables)
        EXPECT_EQ(ReadFile(PathOf(t.Id)), Shipped(t.Id)) << t.FileName;
}

// TMPDIR as the C library's temporary files take it: only an absolute path to an
// existing folder counts; anything else means /tmp, never the root or the current folder.
TEST(TempFolder, TmpdirThatIsNotAnExistingAbsoluteFolderFallsBackToTmp)
{
    QTemporaryDir base;
    const QString file = base.path() + QStringLiteral("/plain-file");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray saved = qgetenv("TMPDIR");
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const struct { const char *what; std::optional<QString> tmpdir; QString expected; } cases[] = {
        {"unset", std::nullopt, QStringLiteral("/tmp")},
        {"empty", QString(), QStringLiteral("/tmp")},
        {"missing folder", base.path() + QStringLiteral("/gone"), QStringLiteral("/tmp")},
        {"relative path of an existing folder", QStringLiteral("."), QStringLiteral("/tmp")},
        {"a file, not a folder", file, QStringLiteral("/tmp")},
        {"existing folder with a trailing separator", base.path() + QLatin1Char('/'), base.path()},
    };
    for (const auto &c : cases) {
        if (c.tmpdir)
            qputenv("TMPDIR", QFile::encodeName(*c.tmpdir));
        else
            qunsetenv("TMPDIR");
        EXPECT_EQ(SystemTempFolder(), c.expected) << c.what;
    }
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
}

} // namespace
