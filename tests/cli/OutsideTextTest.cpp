// Tests of ternovia-calc with hostile and foreign text from outside: file names, --stdin-name and room names.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CalcProcess.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

using CalcProcess::ToolRun;

class OutsideText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("tmp")));
    }

    // QTemporaryDir cannot remove a file whose name is not UTF-8: those go first.
    void TearDown() override
    {
        for (const QByteArray &name : m_named)
            ::unlink((QFile::encodeName(m_dir.path()) + '/' + name).constData());
    }

    CalcProcess::RunOptions Options() const
    {
        CalcProcess::RunOptions options;
        options.TmpDir = m_dir.path() + QStringLiteral("/tmp");
        options.WorkDir = m_dir.path();
        return options;
    }

    ToolRun Calc(const QStringList &args, const QByteArray &input = {}) const
    {
        return CalcProcess::Run(args, input, Options());
    }

    // Writes a file whose name is the given bytes, in the test's folder.
    void WriteNamed(const QByteArray &name, const QByteArray &content)
    {
        m_named << name;
        const QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
    }

    // The tool started by a shell, with its last argument made of bytes by printf
    // (QProcess would pass every argument as UTF-8).
    ToolRun CalcWithBytes(const QStringList &args, const QString &printfBytes) const
    {
        QProcess process;
        process.setProcessEnvironment(CalcProcess::Environment(Options()));
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"),
                                                             QStringLiteral("last=$(printf '%1'); exec \"$@\" \"$last\"").arg(printfBytes),
                                                             QStringLiteral("sh"), QStringLiteral(TERNOVIA_CALC_PATH)}
                                                     + args);
        return CalcProcess::Finish(process, 60000);
    }

    QTemporaryDir m_dir;
    QList<QByteArray> m_named;
};

// Bytes that a terminal acts on: C0 controls but the line feed, DEL, and C1 (in UTF-8).
bool HasControls(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n') || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

// A file name and --stdin-name holding escape sequences reach neither standard output
// nor standard error raw, in any form; results and messages show them escaped.
TEST_F(OutsideText, FileNamesAndStdinNameAreShownEscapedInEveryForm)
{
    const QString title = QStringLiteral("ok\x1b]0;pwned\x07.json");
    QFile room(m_dir.path() + QLatin1Char('/') + title);
    ASSERT_TRUE(room.open(QIODevice::WriteOnly));
    room.write("{\"activity\": 0}");
    room.close();
    const QString missing = QStringLiteral("brak\x1b[2J\u009b1m\x7f.json");
    const QString stdinName = QStringLiteral("wej\x1b[31m\tście");
    const QByteArray titleShown = "ok\\u001b]0;pwned\\u0007.json";
    const QByteArray stdinShown = "wej\\u001b[31m\\tście";

    struct Case
    {
        const char *Form;
        QByteArray Out;  // parts of standard output
    };
    const Case cases[] = {
        {"", "Pokój: " + titleShown + "\n"},
        {"--csv", "\n" + titleShown + ",3544,"},
        {"--json", "{\"file\":\"ok\\u001b]0;pwned\\u0007.json\",\"line\":1,"},
    };
    for (const Case &c : cases) {
        QStringList args{QStringLiteral("--stdin-name"), stdinName, title, missing, QStringLiteral("-")};
        if (*c.Form)
            args.prepend(QString::fromUtf8(c.Form));
        const ToolRun run = Calc(args, "{\"length\": 500}\n");
        SCOPED_TRACE(c.Form);
        EXPECT_EQ(run.Status, 2);
        EXPECT_FALSE(HasControls(run.Out)) << run.Out.constData();
        EXPECT_FALSE(HasControls(run.Err)) << run.Err.constData();
        EXPECT_TRUE(run.Out.contains(c.Out)) << run.Out.constData();
        EXPECT_EQ(run.Err, "brak\\u001b[2J\\u009b1m\\u007f.json: plik nie istnieje\n" + stdinShown
                               + ": length: wartość 500 jest poza zakresem; dozwolone: liczba od 0 do 100, "
                                 "najwyżej 2 miejsca po przecinku\n");
    }
    // JSON keeps the file's real name: its own escapes are undone by any reader.
    const ToolRun json = Calc({QStringLiteral("--json"), title});
    ASSERT_EQ(json.Status, 0) << json.Err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(json.Out).object().value(QStringLiteral("file")).toString(), title);
}

// A project's file name, in the building's lines and in a message about its header.
TEST_F(OutsideText, ProjectFileNameIsShownEscapedInTheBuildingAndItsMessages)
{
    const QString title = QStringLiteral("bud\x1b]0;pwned\x07.json");
    QFile project(m_dir.path() + QLatin1Char('/') + title);
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("{\"project\": 12, \"rooms\": [{\"name\": \"A\"}]}");
    project.close();
    const ToolRun run = Calc({title});
    EXPECT_EQ(run.Status, 2);
    EXPECT_FALSE(HasControls(run.Out)) << run.Out.constData();
    EXPECT_FALSE(HasControls(run.Err)) << run.Err.constData();
    EXPECT_TRUE(run.Out.contains("Budynek: bud\\u001b]0;pwned\\u0007.json")) << run.Out.constData();
    EXPECT_TRUE(run.Err.startsWith("bud\\u001b]0;pwned\\u0007.json: project: ")) << run.Err.constData();
}

// The CSV name column: control characters escaped, and a cell a spreadsheet would
// take for a formula led by a '.
TEST_F(OutsideText, CsvNameCellIsEscapedAndNeverAFormula)
{
    struct Case
    {
        const char *NameJson;  // the "name" value as written in the room file
        const char *Cell;      // the name's cell of the CSV line, before the split
    };
    const Case cases[] = {
        {R"j("Biuro 2")j", "Biuro 2"},
        {R"j("=HYPERLINK(\"http://x\",\"y\")")j", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {R"j("+48 58 000")j", "'+48 58 000"},
        {R"j("-2+3")j", "'-2+3"},
        {R"j("@SUM(A1:A9)")j", "'@SUM(A1:A9)"},
        {R"j("a=b, -c")j", "\"a=b, -c\""},
        {R"j("\u0000\u001b[31m\u0007\u007f\u0085")j", "\\u0000\\u001b[31m\\u0007\\u007f\\u0085"},
        {R"j("\tx\r\n")j", "\\tx\\r\\n"},
        {R"j("ß \ud83c\udf21")j", "ß \xF0\x9F\x8C\xA1"},
    };
    QByteArray batch;
    for (const Case &c : cases)
        batch += QByteArray("{\"name\": ") + c.NameJson + "}\n";
    const ToolRun run = Calc({QStringLiteral("--csv"), QStringLiteral("-")}, batch);
    ASSERT_EQ(run.Status, 0) << run.Err.constData();
    EXPECT_FALSE(HasControls(run.Out)) << run.Out.constData();
    const QList<QByteArray> lines = run.OutLines();
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)) + 1) << run.Out.constData();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QByteArray prefix = "<stdin>:" + QByteArray::number(qulonglong(i + 1)) + ",3362,244,203,325,153,637,0,0,600,1200,0,0,";
        EXPECT_EQ(lines[qsizetype(i) + 1], prefix + cases[i].Cell + ",3362,0,,,1,1255,3362,5") << cases[i].NameJson;
    }
}

// A file named in Windows-1250 (not UTF-8) is opened by the bytes it was named with,
// and shown with those bytes escaped.
TEST_F(OutsideText, FileNamedInAnotherEncodingOpensAndIsShownEscaped)
{
    WriteNamed("pok\xf3j.json", "{\"people\": 2, \"activity\": 0}");
    struct Case
    {
        const char *Form;
        const char *Out;
    };
    const Case cases[] = {
        {"--json", "{\"file\":\"pok\\\\xf3j.json\",\"line\":1,\"storey\":\"\",\"system\":\"\",\"multiplier\":1,\"total\":3544,"},
        {"--csv", "\npok\\xf3j.json,3544,"},
        {"--jobs", "Pokój: pok\\xf3j.json\n"},  // the text form; --jobs takes the next argument
    };
    for (const Case &c : cases) {
        QStringList args{QString::fromUtf8(c.Form)};
        if (args[0] == QLatin1String("--jobs"))
            args << QStringLiteral("1");
        const ToolRun run = CalcWithBytes(args, QStringLiteral("pok\\363j.json"));
        EXPECT_EQ(run.Status, 0) << c.Form << ": " << run.Err.constData();
        EXPECT_TRUE(run.Out.contains(c.Out)) << c.Form << ": " << run.Out.constData();
    }
    // One that does not exist is named the same way in the message.
    const ToolRun missing = CalcWithBytes({}, QStringLiteral("brak\\377.json"));
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "brak\\xff.json: plik nie istnieje\n");
}

// A tables folder named in another encoding than UTF-8 is read by the bytes it was named
// with, for --tables and --check-tables alike, and shown with those bytes escaped.
TEST_F(OutsideText, TablesFolderNamedInAnotherEncodingIsReadByItsBytes)
{
    const QString copy = CalcProcess::CopyOfShippedTables(Options(), m_dir.path() + QStringLiteral("/tabele"));
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray folder = QFile::encodeName(m_dir.path()) + "/tab\xf3";
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), folder.constData()), 0);
    WriteNamed("pokoj.json", "{\"people\": 2, \"activity\": 0}");

    const ToolRun computed = CalcWithBytes({QStringLiteral("--json"), QStringLiteral("pokoj.json"), QStringLiteral("--tables")},
                                           QStringLiteral("tab\\363"));
    EXPECT_EQ(computed.Status, 0) << computed.Err.constData();
    EXPECT_TRUE(computed.Out.startsWith("{\"file\":\"pokoj.json\",\"line\":1,")) << computed.Out.constData();
    EXPECT_TRUE(computed.Out.contains(",\"total\":3544,")) << computed.Out.constData();
    const ToolRun checked = CalcWithBytes({QStringLiteral("--check-tables")}, QStringLiteral("tab\\363"));
    EXPECT_EQ(checked.Status, 0) << checked.Err.constData();
    EXPECT_EQ(checked.Out, "tab\\xf3: tabele bez uwag\n");

    // One that does not exist is named with its bytes escaped.
    const ToolRun missing = CalcWithBytes({QStringLiteral("pokoj.json"), QStringLiteral("--tables")}, QStringLiteral("brak\\363"));
    EXPECT_EQ(missing.Status, 1);
    EXPECT_TRUE(missing.Err.startsWith("pokoj.json: Cannot open file \"brak\\xf3/")) << missing.Err.constData();
    const ToolRun notChecked = CalcWithBytes({QStringLiteral("--check-tables")}, QStringLiteral("brak\\363"));
    EXPECT_EQ(notChecked.Status, 2);
    EXPECT_EQ(notChecked.Err, "ternovia-calc: brak\\xf3: folder nie istnieje\n");

    // Back under a name the temporary folder can remove.
    ASSERT_EQ(::rename(folder.constData(), QFile::encodeName(copy).constData()), 0);
}

} // namespace
