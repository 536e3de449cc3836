// CalcProcess: the built ternovia-calc run as a process with a TMPDIR of the test's own, and what it gave.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <unistd.h>

#ifndef TERNOVIA_CALC_PATH
#error "the test target defines TERNOVIA_CALC_PATH, the path of the built ternovia-calc"
#endif

namespace CalcProcess {

struct ToolRun
{
    bool Finished = false;  // ended by its own exit within the time, neither killed nor crashed
    int Status = -1;
    QByteArray Out;
    QByteArray Err;

    QString ErrText() const { return QString::fromUtf8(Err); }
    QList<QByteArray> OutLines() const
    {
        QList<QByteArray> lines = Out.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

struct RunOptions
{
    bool Merged = false;            // standard error into standard output, in the order written
    QString StdinFile;              // standard input from this file
    std::function<void()> InChild;  // run in the child before the tool starts
    int TimeoutMs = 60000;
    // The tool's TMPDIR, so that its table folder never lands in the real temporary
    // folder, and its working folder (this process's when empty).
    QString TmpDir;
    QString WorkDir;
    // The tool's XDG_RUNTIME_DIR; when empty it has none, so that a test never writes
    // into the real one.
    QString RuntimeDir;
};

// This process's environment with the test's TMPDIR, for the tool or a shell that starts it.
// An empty TMPDIR would send the tool's table folder into the real temporary folder.
inline QProcessEnvironment Environment(const RunOptions &options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), options.TmpDir);
    if (options.RuntimeDir.isEmpty())
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), options.RuntimeDir);
    return env;
}

// The folder the tool writes the shipped tables into under the given TMPDIR.
inline QString TableFolderIn(const QString &tmpDir)
{
    return tmpDir + QStringLiteral("/ternovia-") + QString::number(::geteuid());
}

// Starts the tool; a run without a TMPDIR of the test's own is a failure and is not started.
inline void Start(QProcess &process, const QStringList &args, const RunOptions &options)
{
    if (options.TmpDir.isEmpty()) {
        ADD_FAILURE() << "ternovia-calc is to run with a TMPDIR of the test's own, not the real temporary folder";
        return;
    }
    process.setProcessEnvironment(Environment(options));
    if (!options.WorkDir.isEmpty())
        process.setWorkingDirectory(options.WorkDir);
    if (options.Merged)
        process.setProcessChannelMode(QProcess::MergedChannels);
    if (!options.StdinFile.isEmpty())
        process.setStandardInputFile(options.StdinFile);
    if (options.InChild)
        process.setChildProcessModifier(options.InChild);
    process.start(QStringLiteral(TERNOVIA_CALC_PATH), args);
}

inline ToolRun Finish(QProcess &process, int timeoutMs)
{
    ToolRun run;
    if (!process.waitForFinished(timeoutMs)) {
        ADD_FAILURE() << "ternovia-calc did not finish";
        process.kill();
        process.waitForFinished();
        return run;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    run.Finished = process.exitStatus() == QProcess::NormalExit;
    run.Status = process.exitCode();
    run.Out = process.readAllStandardOutput();
    if (process.processChannelMode() != QProcess::MergedChannels)
        run.Err = process.readAllStandardError();
    return run;
}

// Runs the tool to its end with input on standard input (unless it reads a file there).
inline ToolRun Run(const QStringList &args, const QByteArray &input, const RunOptions &options)
{
    QProcess process;
    Start(process, args, options);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "ternovia-calc did not start";
        return {};
    }
    if (options.StdinFile.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    return Finish(process, options.TimeoutMs);
}

// Copies the shipped tables into the folder `copy` (made if missing), for --tables. The tool
// writes them out into its table folder under options.TmpDir first unless that folder
// already holds them. Gives `copy`, or an empty string after a failure.
inline QString CopyOfShippedTables(const RunOptions &options, const QString &copy)
{
    const QDir source(TableFolderIn(options.TmpDir));
    if (source.entryList(QDir::Files).isEmpty()) {
        const ToolRun extract = Run({QStringLiteral("-")}, "{}", options);
        if (extract.Status != 0) {
            ADD_FAILURE() << "writing out the shipped tables: status " << extract.Status << "\n" << extract.Err.constData();
            return {};
        }
    }
    const QStringList names = source.entryList(QDir::Files);
    if (names.isEmpty() || !QDir().mkpath(copy)) {
        ADD_FAILURE() << "no shipped tables in " << source.path().toStdString() << " or no folder " << copy.toStdString();
        return {};
    }
    for (const QString &name : names) {
        if (!QFile::copy(source.filePath(name), copy + QLatin1Char('/') + name)) {
            ADD_FAILURE() << "cannot copy " << name.toStdString() << " into " << copy.toStdString();
            return {};
        }
    }
    return copy;
}

// A test with a folder of its own for the files it writes, holding the tool's TMPDIR
// ("tmp"); the tool runs in that folder.
class ToolFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("tmp")));
    }

    QString Path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Writes the file into the test's folder; its whole path.
    QString WriteFile(const QString &name, const QByteArray &content) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return file.fileName();
    }

    // The tool in this test's folder, with this test's TMPDIR.
    RunOptions Here(RunOptions options = {}) const
    {
        options.TmpDir = Path(QStringLiteral("tmp"));
        options.WorkDir = m_dir.path();
        return options;
    }

    ToolRun Calc(const QStringList &args, const QByteArray &input = {}, RunOptions options = {}) const
    {
        return CalcProcess::Run(args, input, Here(std::move(options)));
    }

    QTemporaryDir m_dir;
};

} // namespace CalcProcess
