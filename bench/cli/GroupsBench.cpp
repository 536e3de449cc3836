// groups_bench: the CPU time of ternovia-calc --summary on a project of many rooms on storeys
// and systems, against the same project without them.
//
//   groups_bench [--rooms N] [--storeys S] [--systems Y] [--runs R] [--jobs J]
//
// Writes two projects of N varied rooms (default 5000): one whose rooms stand on S storeys
// (default 20, N/S rooms each, in order) and are served by Y systems (default 10, drawn at
// random), and the same rooms without those keys. Runs `ternovia-calc --summary --jobs J`
// (default 1) R times (default 7) on each, alternately, and prints the median user + system
// CPU time of each and their ratio.
#include "RandomRooms.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The CPU seconds of one run of the tool, its output thrown away; negative when it failed.
double CpuOfRun(const std::vector<std::string> &arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int rooms = 5000, storeys = 20, systems = 10, runs = 7, jobs = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option(argv[i]);
        const int value = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--rooms")
            rooms = value;
        else if (option == "--storeys")
            storeys = value;
        else if (option == "--systems")
            systems = value;
        else if (option == "--runs")
            runs = value;
        else if (option == "--jobs")
            jobs = value;
        else {
            std::fprintf(stderr, "usage: groups_bench [--rooms N] [--storeys S] [--systems Y] [--runs R] [--jobs J]\n");
            return 2;
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid() || setenv("TMPDIR", dir.path().toLocal8Bit().constData(), 1) != 0) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    std::mt19937 rng(5000);
    QByteArray grouped = "{\"project\": \"Hotel\",\n\"rooms\": [\n";
    QByteArray plain = grouped;
    for (int i = 0; i < rooms; ++i) {
        const QByteArray room = RandomRooms::Room(rng, RandomRooms::Kind::Clean).trimmed();
        const QByteArray keys = "\"storey\": \"Piętro " + QByteArray::number(i * storeys / rooms) + "\", \"system\": \"Centrala N"
                              + QByteArray::number(int(rng() % unsigned(systems)) + 1) + "\", ";
        const QByteArray separator = i + 1 < rooms ? ",\n" : "\n";
        grouped += "{" + keys + room.mid(1) + separator;
        plain += room + separator;
    }
    grouped += "]}\n";
    plain += "]}\n";
    const QString groupedPath = dir.filePath(QStringLiteral("grouped.json"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.json"));
    for (const auto &[path, text] : {std::pair{groupedPath, grouped}, std::pair{plainPath, plain}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const auto arguments = [&](const QString &path) {
        return std::vector<std::string>{TERNOVIA_CALC_PATH, "--summary", "--jobs", std::to_string(jobs), path.toStdString()};
    };
    std::vector<double> withGroups, without;
    CpuOfRun(arguments(plainPath));  // the tables written, the files in the page cache
    for (int run = 0; run < runs; ++run) {
        const double a = CpuOfRun(arguments(plainPath));
        const double b = CpuOfRun(arguments(groupedPath));
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "ternovia-calc failed\n");
            return 1;
        }
        without.push_back(a);
        withGroups.push_back(b);
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("ternovia-calc --summary --jobs %d, %d rooms, %d runs each (load average %.1f)\n", jobs, rooms, runs, load[0]);
    std::printf("  without storeys and systems: CPU median %.3f s\n", Median(without));
    std::printf("  on %d storeys and %d systems: CPU median %.3f s\n", storeys, systems, Median(withGroups));
    std::printf("  ratio: %.3f\n", Median(withGroups) / Median(without));
    return 0;
}
