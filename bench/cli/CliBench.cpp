// cli_bench: times a batch of varied rooms (JSON Lines) through one run of ternovia-calc.
//
//   cli_bench [--rooms N] [--runs R] [--format json|csv|text] [--keep FILE]
//
// Writes N rooms (default 10000) into a private temporary folder, runs the tool on them
// R times (default 3) with TMPDIR pointing there, checks that every room was computed,
// and prints the wall-clock and CPU rates in rooms per second. --keep also writes the
// rooms to FILE (for profiling the tool on the same batch).
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const char *const Towns[] = {"Kwidzyn", "Zakopane", "Gdańsk", "Warszawa", "Kraków", "Suwałki", "Szczecin",
                             "* INNA MIEJSCOWOŚĆ *", "Berlin", "Gdań", "Łódź", "Wrocław"};
const char *const Surroundings[] = {"\"obszary wiejskie i nieuprzemysłowione\"", "\"obszary dużych miast\"",
                                    "\"obszary przemysłowe\"", "0", "1", "2", "-1"};

// One room with every part drawn at random, within the limits the tool accepts.
QByteArray RandomRoom(std::mt19937 &rng)
{
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    const int length = pick(200, 2000);  // hundredths of a metre
    const int width = pick(200, 1500);
    const int height = pick(220, 400);
    auto metres = [](int hundredths) { return QByteArray::number(hundredths / 100.0, 'f', 2); };

    QByteArray room = "{\"length\":" + metres(length) + ",\"width\":" + metres(width) + ",\"height\":" + metres(height);
    room += ",\"town\":\"" + QByteArray(Towns[pick(0, 11)]) + "\"";
    // Indoor at or below summer: a summer value the town does not replace holds it down.
    const int indoor = pick(18, 30);
    room += ",\"summer\":" + QByteArray::number(pick(std::max(20, indoor), 40)) + ",\"winter\":" + QByteArray::number(pick(-30, 10));
    room += ",\"indoor\":" + QByteArray::number(indoor);
    room += ",\"surroundings\":" + QByteArray(Surroundings[pick(0, 6)]);
    room += ",\"airFlow\":" + QByteArray::number(pick(0, 2000));
    room += ",\"lighting\":" + QByteArray::number(pick(0, 5000)) + ",\"lightingSimultaneity\":" + QByteArray::number(pick(0, 100));
    room += ",\"devices\":" + QByteArray::number(pick(0, 5000)) + ",\"devicesSimultaneity\":" + QByteArray::number(pick(0, 100));
    room += ",\"moisture\":" + QByteArray::number(pick(0, 500)) + ",\"people\":" + QByteArray::number(pick(0, 40));
    room += ",\"activity\":" + QByteArray::number(pick(-1, 7)) + ",\"roomType\":" + QByteArray::number(pick(-1, 4));
    room += ",\"orientation\":" + QByteArray::number(pick(0, 7));

    auto window = [&](bool wall, int wallWidth, int wallHeight) {
        const int w = pick(40, std::min(300, wallWidth));
        const int h = pick(40, std::min(250, wallHeight));
        const long long area = 1LL * wallWidth * wallHeight;
        const int maxCount = int(std::min<long long>(6, area / (1LL * w * h)));
        QByteArray text = "{\"count\":" + QByteArray::number(pick(0, maxCount)) + ",\"width\":" + metres(w)
                        + ",\"height\":" + metres(h);
        if (wall)
            text += ",\"mass\":" + QByteArray::number(pick(0, 2));
        text += ",\"shading\":" + QByteArray::number(pick(-1, 8)) + ",\"glazing\":" + QByteArray::number(pick(0, 3));
        text += ",\"frame\":" + QByteArray::number(pick(-1, 4)) + ",\"glass\":" + QByteArray::number(pick(0, 2)) + "}";
        return text;
    };
    room += ",\"walls\":[";
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            room += ',';
        const int wallWidth = i % 2 == 0 ? length : width;
        room += "{\"situation\":" + QByteArray::number(pick(0, 3)) + ",\"thickness\":" + QByteArray::number(pick(0, 3))
              + ",\"window\":" + window(true, wallWidth, height) + "}";
    }
    room += "],\"ceiling\":{\"situation\":" + QByteArray::number(pick(0, 3)) + ",\"window\":" + window(false, length, width) + "}";
    room += ",\"floor\":{\"situation\":" + QByteArray::number(pick(0, 3)) + "}";
    room += ",\"ceilingFloorThickness\":" + QByteArray::number(pick(0, 3)) + "}\n";
    return room;
}

double CpuSecondsOfChildren()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    int rooms = 10000;
    int runs = 3;
    QByteArray format = "json";
    QByteArray keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option(argv[i]);
        if (option == "--rooms")
            rooms = std::max(1, atoi(argv[i + 1]));
        else if (option == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));
        else if (option == "--format")
            format = argv[i + 1];
        else if (option == "--keep")
            keep = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: cli_bench [--rooms N] [--runs R] [--format json|csv|text] [--keep FILE]\n");
            return 2;
        }
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    std::mt19937 rng(20240601);
    QByteArray batch;
    for (int i = 0; i < rooms; ++i)
        batch += RandomRoom(rng);
    const QString batchPath = dir.path() + QStringLiteral("/rooms.jsonl");
    for (const QString &path : {batchPath, QString::fromLocal8Bit(keep)}) {
        if (path.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(batch) != batch.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    QStringList args;
    if (format != "text")
        args << QStringLiteral("--") + QString::fromLatin1(format);
    args << batchPath;
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), dir.path());
        process.setProcessEnvironment(env);
        const double cpuBefore = CpuSecondsOfChildren();
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(TERNOVIA_CALC_PATH), args);
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
            std::fprintf(stderr, "ternovia-calc did not finish\n");
            return 1;
        }
        wall.push_back(timer.nsecsElapsed() / 1e9);
        cpu.push_back(CpuSecondsOfChildren() - cpuBefore);
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        const qsizetype results = format == "text" ? out.count("\nRazem") + (out.startsWith("Razem") ? 1 : 0)
                                : out.count('\n') - (format == "csv" ? 1 : 0);
        if (process.exitCode() != 0 || results != rooms) {
            std::fprintf(stderr, "ternovia-calc: status %d, %lld of %d rooms computed\n%s", process.exitCode(),
                         static_cast<long long>(results), rooms, err.left(2000).constData());
            return 1;
        }
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const double bestWall = wall.front(), medianWall = wall[wall.size() / 2];
    const double bestCpu = cpu.front();
    std::printf("ternovia-calc --%s: %d rooms, %d runs\n", format.constData(), rooms, runs);
    std::printf("  wall clock: best %.3f s (%.0f rooms/s), median %.3f s (%.0f rooms/s)\n", bestWall, rooms / bestWall,
                medianWall, rooms / medianWall);
    std::printf("  CPU (user+system): best %.3f s (%.0f rooms/s)\n", bestCpu, rooms / bestCpu);
    return 0;
}
