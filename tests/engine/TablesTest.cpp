// Tests of the shipped tables, their extraction into TempFolder and the private folder checks.
#include "TestSupport.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "data/TempFolder.h"
#include "data/uDataModule.h"
#include "model/RoomRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the expected bytes from the source tree under the table's EmbeddedName, so the tests
// compare the embedded and the extracted tables with a copy that passed through neither
// LoadEmbeddedData nor TDataM. A file that won't open records a failure and yields an empty array,
// and the calling test runs on.
QByteArray ShippedBytes(TableId id)
{
    QFile f(QStringLiteral(TERNOVIA_SOURCE_DIR "/data/tables/") + QLatin1String(InfoOf(id).EmbeddedName));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

// The empty second member is the Problem text, so the folder counts as usable without going
// through CheckPrivateFolder.
TempFolderInfo At(const QString &path)
{
    return TempFolderInfo{path, {}};
}

} // namespace

// The line count can't show whether the last line is ended, because SplitLines makes no extra line
// from a final CR LF. Hence the separate flag for each table.
TEST(ShippedTables, LineCountsAndLastLineEnds)
{
    const struct { TableId id; int lines; bool lastLineEnded; } cases[] = {
        {TableId::M_S, 52, true}, {TableId::S_C_P, 42, true}, {TableId::T_Z, 7, true},
        {TableId::W_1, 4, false}, {TableId::W_3, 5, false}, {TableId::W_A, 18, true},
        {TableId::W_I, 27, true}, {TableId::W_N, 27, false}, {TableId::W_P_O, 4, false},
        {TableId::W_P_S, 5, true},
    };
    for (const auto &c : cases) {
        // Asking in lower case also exercises the case-blind name match for each table.
        const QByteArray bytes = LoadEmbeddedData(QStringLiteral("DUPA"), QString::fromLatin1(InfoOf(c.id).EmbeddedName).toLower());
        EXPECT_EQ(bytes, ShippedBytes(c.id)) << InfoOf(c.id).FileName;
        EXPECT_EQ(TableReader::SplitLines(bytes).size(), c.lines) << InfoOf(c.id).FileName;
        EXPECT_EQ(bytes.endsWith("\r\n"), c.lastLineEnded) << InfoOf(c.id).FileName;
        // CR LF only: no lone CR or LF anywhere
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n")) << InfoOf(c.id).FileName;
        // Equal counts mean that each LF belongs to a pair: "a\r\nb\n" would count two LF against
        // one CR LF and fail.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << InfoOf(c.id).FileName;
    }
}

// Pins details of single lines that a parser depends on and that the line counts above would not
// notice.
TEST(ShippedTables, FormatDetails)
{
    const auto lines = [](TableId id) {
        return TableReader::SplitLines(LoadEmbeddedData(QStringLiteral("DUPA"), QLatin1String(InfoOf(id).EmbeddedName)));
    };
    // FieldCursor::Next returns only a field with a ';' after it, so the closing ';' keeps the
    // last hourly value readable that way.
    for (const QByteArray &line : lines(TableId::W_I))
        EXPECT_TRUE(line.endsWith(';')) << line.constData();
    // Two key fields come first, then 15 values, so the value for hour h is field h + 2.
    EXPECT_EQ(lines(TableId::W_I).first(), QByteArray("N;3;171;190;108;105;122;135;142;145;142;135;122;105;108;190;171;"));
    EXPECT_EQ(lines(TableId::W_A)[8], QByteArray("KR;ZALUZJE_WEW;;0,96;0,98;1"));
    // The lines are raw Windows-1250 bytes, so the expected text is encoded first; as UTF-8 its
    // Polish letters would take two bytes each and never match.
    EXPECT_EQ(lines(TableId::M_S).first(), TableReader::EncodeTableText(QStringLiteral("*INNA MIEJSCOWOŚĆ*;0;0")));
    EXPECT_EQ(lines(TableId::W_P_S).first(), TableReader::EncodeTableText(QStringLiteral("Ściana zewnętrzna;0,30")));
}

TEST(EmbeddedData, NameIsMatchedWithoutRegardToCase)
{
    EXPECT_EQ(LoadEmbeddedData(QStringLiteral("DUPA"), QStringLiteral("w_p_o")), ShippedBytes(TableId::W_P_O));
    EXPECT_EQ(LoadEmbeddedData(QStringLiteral("DUPA"), QStringLiteral("W_p_O")), ShippedBytes(TableId::W_P_O));
    try {
        LoadEmbeddedData(QStringLiteral("DUPA"), QStringLiteral("w_x"));
        ADD_FAILURE();
    } catch (const EngineError &e) {
        // The message repeats the name as the caller spelt it.
        EXPECT_EQ(e.message(), QStringLiteral("Resource w_x not found"));
    }
}

TEST(DataModule, WritesEveryTableByteForByteAndTruncates)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // A longer file of the same name must come out truncated, not overwritten in place.
    {
        QFile f(folder + QStringLiteral("/wspolczynnik_1.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    TDataM([folder] { return At(folder); }).DataModuleCreate();
    for (const TableInfo &t : AllTables) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(t.FileName));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t.FileName;
        // A tail of the 5000 'x' bytes left in wspolczynnik_1.ini would show up here as a
        // difference.
        EXPECT_EQ(f.readAll(), ShippedBytes(t.Id)) << t.FileName;
    }
}

TEST(DataModule, StopsAtTheFirstFailureKeepingEarlierTables)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // A directory where wspolczynnik_1.ini (the fourth table) should go: creating it fails
    // even for root, so the test holds on CI too.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("wspolczynnik_1.ini")));
    try {
        TDataM([folder] { return At(folder); }).DataModuleCreate();
        ADD_FAILURE() << "no error";
    } catch (const EngineError &e) {
        // Only the start is compared, since the reason that follows comes from the failed open.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1/wspolczynnik_1.ini\". ").arg(folder)))
            << e.what();
    }
    for (const TableInfo &t : AllTables) {
        const bool before = t.Id == TableId::M_S || t.Id == TableId::S_C_P || t.Id == TableId::T_Z;
        const QString path = folder + QLatin1Char('/') + QLatin1String(t.FileName);
        // W_1 is left out because the directory made above bears its name: exists() would be true
        // for it although the table was not written.
        if (t.Id != TableId::W_1)
            EXPECT_EQ(QFileInfo::exists(path), before) << t.FileName;
    }
}

// After a failed extraction the lookups read whatever an earlier start left behind.
class LeftoverTables : public TablesFolder {};

TEST_F(LeftoverTables, CalculationUsesFilesFromAnEarlierStart)
{
    // The earlier start left a radiation table that the user edited (roof, key 4, hour 5: 651 -> 751).
    EditTable(TableId::W_I, "DACH;4;81;211;367;512;651;", "DACH;4;81;211;367;512;751;");
    // The file has to go before a directory can take its name. The failure then comes at the
    // fourth table, ahead of W_I, so the edited radiation table is not overwritten with the
    // shipped one.
    QFile::remove(PathOf(TableId::W_1));
    ASSERT_TRUE(QDir(Folder()).mkdir(QStringLiteral("wspolczynnik_1.ini")));
    const QString folder = Folder();
    EXPECT_THROW(TDataM([folder] { return At(folder); }).DataModuleCreate(), EngineError);

    TableSet tables(Folder());
    RoomRunResult result = RunRoom(RoomDescription{}, tables);
    // The roof's radiation at the peak hour is now 100 W/m2 higher: the leftover file was read.
    EXPECT_GT(result.TotalGain, 3362);
    // F4 gives the raw Fixed4 value, 29830000 for 2983, so this compares the peak sum to all four
    // decimals.
    EXPECT_EQ(result.Details.Peak.PeakSum, F4("2983"));
}

TEST(TempFolder, PrivateFolderIsCreatedWithOwnerOnlyAccess)
{
    QTemporaryDir base;
    const QString path = base.path() + QStringLiteral("/ternovia-test");
    const TempFolderInfo info = CheckPrivateFolder(path);
    EXPECT_TRUE(info.Problem.isEmpty()) << info.Problem.toStdString();
    struct stat st {};
    // lstat doesn't follow a symbolic link, so the checks below are about the path itself and not
    // about a link's target.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits and keeps the permissions; 0755, for example, would fail
    // because others could read the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempFolder, FollowsTmpdirAndNamesTheUser)
{
    QTemporaryDir base;
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(base.path()));
    const TempFolderInfo info = ResolveTempFolder();
    // TMPDIR belongs to the whole process, so it is put back straight after the call, before later
    // tests can see it. A null value means it was unset, which differs from set but empty.
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    // The effective user id ends the name, so user 1000 gets "ternovia-1000" and two users sharing
    // one TMPDIR don't collide.
    EXPECT_EQ(info.Path, base.path() + QStringLiteral("/ternovia-") + QString::number(::geteuid()));
    EXPECT_TRUE(info.Problem.isEmpty());
    EXPECT_TRUE(QFileInfo(info.Path).isDir());
}

TEST(TempFolder, UnsafeFoldersAreRefusedAndNothingIsWritten)
{
    QTemporaryDir base;
    const QString target = base.path() + QStringLiteral("/victim");
    ASSERT_TRUE(QDir().mkdir(target));

    const QString link = base.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    const QString shared = base.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    // The umask usually takes write access for others away from a new folder, so the mode is set
    // explicitly to make the case real.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString plainFile = base.path() + QStringLiteral("/file");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const struct { QString path; const char *reason; } cases[] = {
        {link, "jest dowiązaniem symbolicznym"}, {shared, "inni użytkownicy mogą w nim zapisywać"},
        {plainFile, "to nie jest folder"},
    };
    for (const auto &c : cases) {
        // CheckPrivateFolder reports a refusal in Problem and does not throw. The error comes only
        // when DataModuleCreate or Lines needs the folder.
        const TempFolderInfo info = CheckPrivateFolder(c.path);
        EXPECT_TRUE(info.Problem.contains(QString::fromUtf8(c.reason))) << info.Problem.toStdString();
        try {
            TDataM([info] { return info; }).DataModuleCreate();
            ADD_FAILURE() << "wrote into " << c.path.toStdString();
        } catch (const EngineError &e) {
            // The refusal already stops the first table, so the error names miasta_strefy.ini
            // together with the reason.
            EXPECT_TRUE(e.message().contains(c.path + QStringLiteral("/miasta_strefy.ini"))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.what();
        }
        // Reading from a refused folder fails with the same reason.
        TableSet tables(info.Path, info.Problem);
        EXPECT_THROW(tables.Lines(TableId::M_S), EngineError);
    }
    // The link points at this folder, so a table written through the link would have landed here.
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST(TableSet, MissingFileGivesTheOpenError)
{
    QTemporaryDir dir;
    TableSet tables(dir.path());
    try {
        // Constructing a TableSet for an empty folder succeeds; the error arises when a table's
        // lines are asked for.
        tables.Lines(TableId::W_I);
        ADD_FAILURE();
    } catch (const EngineError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1/wspolczynnik_ic.ini\". No such file or directory").arg(dir.path()));
    }
}

// A table may take up to MaxTableBytes; a larger file is refused by its size, before
// it is read, and at start-up it is replaced like any other wrong table.
TEST(TableSet, TableLargerThanTheLimitIsRefusedByItsSize)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/wspolczynnik_ic.ini");
    // Opening truncates the file and resize then extends it with zero bytes, so nothing of the
    // previous case remains. False means that the open or the resize failed.
    const auto sized = [&path](qint64 size) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size);
    };
    // An empty error marks a size that must be accepted. The limit is 1048576 bytes, so 1048577 is
    // the smallest size refused.
    const struct { qint64 size; QString error; } cases[] = {
        {MaxTableBytes, QString()},
        {MaxTableBytes + 1, QStringLiteral("Cannot open file \"%1\". File too large (1048577 B > 1048576 B)").arg(path)},
        {qint64(1) << 30, QStringLiteral("Cannot open file \"%1\". File too large (1073741824 B > 1048576 B)").arg(path)},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(sized(c.size)) << c.size;  // sparse: the large one takes no room
        TableSet tables(dir.path());
        try {
            EXPECT_EQ(tables.Lines(TableId::W_I).size(), 1) << c.size;  // zero bytes, no line end
            // Reached only if Lines did not throw, so a case that expects an error fails here. An
            // unexpected error at the limit fails in the handler, where its message differs from
            // the empty text.
            EXPECT_TRUE(c.error.isEmpty()) << c.size;
        } catch (const EngineError &e) {
            EXPECT_EQ(e.message(), c.error) << c.size;
        }
    }
    // The file is still 1 GiB from the last case, so the extraction has to shrink it to the
    // shipped size.
    TDataM([&dir] { return At(dir.path()); }).DataModuleCreate();
    EXPECT_EQ(QFileInfo(path).size(), ShippedBytes(TableId::W_I).size());
}
