// CalcProcess: the built ternovia-calc run as a process with a TMPDIR of the test's own, and what it gave.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

#ifndef TERNOVIA_CALC_PATH
#error "the test target defines TERNOVIA_CALC_PATH, the path of the built ternovia-calc"
#endif

namespace CalcProcess {

struct ToolRun
{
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
};

inline void Start(QProcess &process, const QStringList &args, const RunOptions &options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), options.TmpDir);
    process.setProcessEnvironment(env);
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

} // namespace CalcProcess
