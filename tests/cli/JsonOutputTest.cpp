// Tests of ternovia-calc --json on thousands of varied rooms against the output kept in tests/cli/expected.
//
// The expected files hold the tool's whole standard output, one result per line, so that a
// change shows in a review (and in git diff) as the lines it touches, and a failure names
// the first line and column that differ. They were written by the tool itself; when a
// change of the results is intended, run this test with TERNOVIA_WRITE_EXPECTED=1 to write
// them anew, and review the difference before committing it.
#include "CalcProcess.h"
#include "RandomRooms.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using CalcProcess::ToolRun;

#ifndef TERNOVIA_SOURCE_DIR
#error "the test target defines TERNOVIA_SOURCE_DIR"
#endif

QString ExpectedPath(const char *name)
{
    return QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/cli/expected/") + QLatin1String(name);
}

// Varied rooms (refused ones, ones with warnings, names that need escaping among them);
// some stand on a storey, are served by a system or count more than once. A project's
// rooms are all JSON: a room that is not would end the reading of the project.
QList<QByteArray> Rooms(int count, unsigned seed, bool allJson)
{
    std::mt19937 rng(seed);
    QList<QByteArray> rooms;
    for (int i = 0; i < count; ++i) {
        QByteArray room = RandomRooms::Room(rng, RandomRooms::Kind::Mixed).chopped(1);
        if (allJson && !room.endsWith('}')) {
            --i;
            continue;
        }
        QByteArray keys;
        // C0 and C1 controls and backslashes; a character beyond the 16-bit range beside one.
        if (i % 9 == 0)
            keys += "\"storey\":\"Piętro \\u0085\\u0001 \\\\ " + QByteArray::number(i % 7) + "\",";
        else if (i % 9 == 3)
            keys += "\"storey\":\"Piętro 🙂\\u009f " + QByteArray::number(i % 7) + "\",";
        else if (i % 3 == 0)
            keys += "\"storey\":\"Piętro " + QByteArray::number(i % 7) + "\",";
        if (i % 4 == 1)
            keys += "\"system\":\"Centrala \\\"N" + QByteArray::number(i % 5) + "\\\"\",";
        if (i % 5 == 2)
            keys += "\"multiplier\":" + QByteArray::number(i % 4 + 1) + ",";
        rooms << room.insert(1, keys);
    }
    return rooms;
}

// Where two outputs first differ: the line's number, the column, and both lines around it.
std::string FirstDifference(const QByteArray &expected, const QByteArray &got)
{
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
    const qsizetype at = mismatch.first - expected.begin();
    const qsizetype lineStart = at == 0 ? 0 : expected.lastIndexOf('\n', at - 1) + 1;
    const qsizetype line = expected.first(lineStart).count('\n') + 1;
    const auto around = [&](const QByteArray &bytes) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype from = std::max(lineStart, at - 60);
        return bytes.sliced(from, std::min<qsizetype>((end < 0 ? bytes.size() : end) - from, 160)).toStdString();
    };
    return "first difference at line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1)
         + " (byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + " expected, "
         + std::to_string(got.size()) + " written)\n  expected: …" + around(expected) + "\n  written:  …" + around(got);
}

class JsonOutput : public CalcProcess::ToolFolder
{
protected:
    // Runs the tool with each job count on the file and compares its standard output
    // with the expected file (or writes that file when asked to).
    void Check(const QStringList &args, const char *expectedName, int status)
    {
        const QString path = ExpectedPath(expectedName);
        for (const char *jobs : {"1", "2"}) {
            const ToolRun run = Calc(QStringList{QStringLiteral("--jobs"), QLatin1String(jobs)} + args);
            EXPECT_EQ(run.Status, status) << "--jobs " << jobs << "\n" << run.Err.left(2000).constData();
            if (qEnvironmentVariableIsSet("TERNOVIA_WRITE_EXPECTED")) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
                file.write(run.Out);
                return;
            }
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray expected = file.readAll();
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_TRUE(run.Out == expected) << "--jobs " << jobs << ": " << FirstDifference(expected, run.Out);
        }
    }
};

// Each room's line, byte for byte: keys, escaped names and file names, whole and
// four-decimal numbers, hourly loads, airflows, notes; the refused rooms leave no line.
TEST_F(JsonOutput, RoomsOfABatch)
{
    const QList<QByteArray> rooms = Rooms(2000, 30, false);
    WriteFile(QStringLiteral("seria \"❄\".jsonl"), rooms.join('\n') + '\n');
    Check({QStringLiteral("--json"), QStringLiteral("seria \"❄\".jsonl")}, "batch.jsonl", 2);
}

// A project's rooms with the lines of its storeys, systems and building after them,
// with a ΔT of the supply air of its own.
TEST_F(JsonOutput, ProjectWithItsSummary)
{
    const QByteArray project = "{\"project\": \"Próba \\\"B\\\"\", \"supplyDeltaT\": 10,\n\"rooms\": [\n" + Rooms(600, 31, true).join(",\n")
                             + "\n],\n\"author\": \"T\"}\n";
    WriteFile(QStringLiteral("projekt.json"), project);
    Check({QStringLiteral("--json"), QStringLiteral("--summary"), QStringLiteral("projekt.json")}, "project-summary.jsonl", 2);
}

} // namespace
