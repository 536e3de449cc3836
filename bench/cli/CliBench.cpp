// cli_bench: times a batch of varied rooms (JSON Lines) through ternovia-calc, with one job and with all.
//
//   cli_bench [--rooms N] [--runs R] [--format json|csv|text] [--jobs LIST] [--pipe] [--keep FILE] [--tool PATH]
//   cli_bench --instructions N [--tool PATH]
//
// Writes N varied rooms (default 100000) to a file and gives it to the built tool as its
// standard input, R times (default 5) for each job count of LIST (default "1,all": one
// job, and one per core), and prints rooms per second (wall clock, median and best), the
// CPU time and the peak resident memory of the tool (VmHWM of /proc/PID/status, read
// every 5 ms while it runs). The job counts take turns run by run, so that a change of
// the machine's load meets them all alike.
//
// While it is timed the tool has the machine to itself: it reads its rooms from the file
// and writes to /dev/null, and a timed run counts when it ends with status 0 and nothing
// on standard error (a room refused or warned about would say so there). Before the
// timed runs, one run of each job count has its output read and its lines counted, to
// show that every room came out. With --pipe the rooms go instead through a pipe, a
// megabyte at a time, and every run's output is read and counted, as in a pipeline: the
// benchmark's own reading and writing then take processor time beside the tool, which on
// a machine of two cores leaves two jobs less than two cores.
//
// For each job count J above one it also runs J processes of one job at once, each on
// N/J of the rooms: the same work on as many cores with nothing shared between the
// processes. When J jobs cost more CPU than one job, and J processes cost as much more,
// the cost is the machine's (cores that share a cache or a physical core, a clock that
// drops under load), not the hand-off between the tool's threads.
// --keep also writes the rooms to FILE (for profiling the tool on the same batch).
// --tool measures another build of ternovia-calc instead of this build's.
//
// --instructions N counts instead the instructions the tool executes per room, which the
// load of the machine does not change: it runs `valgrind --tool=callgrind` on the tool
// with one job, for --csv, --json and the text form, on files of N and of 3N of the rooms,
// and divides the difference by 2N, so that the start (the tables) drops out.
#include "RandomRooms.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::string Tool = TERNOVIA_CALC_PATH;

struct RunResult
{
    bool Ok = false;
    double Wall = 0;  // seconds
    double Cpu = 0;   // user + system seconds of the tool
    long PeakKb = 0;  // its peak resident set
    long long Results = 0;
    std::string Errors;
};

// The distinct rooms of the batch; a larger batch repeats them.
std::vector<QByteArray> MakeRooms(long long count)
{
    std::mt19937 rng(20240601);
    std::vector<QByteArray> rooms;
    for (long long i = 0; i < std::min<long long>(count, 20000); ++i)
        rooms.push_back(RandomRooms::Room(rng, RandomRooms::Kind::Clean));
    return rooms;
}

// How a run's rooms go in and its results come out.
struct Feed
{
    std::string File;                    // the rooms, read from this file as standard input
    const QByteArray *Bytes = nullptr;   // or, when set, written to a pipe a megabyte at a time
    bool CountLines = true;              // read the output and count its results; else /dev/null
};

// Runs the tool once on the rooms of feed, with its standard input and output as feed
// says. Runs may go on side by side: the pipes are closed in every other child.
RunResult RunOnce(const Feed &feed, const std::vector<std::string> &arguments, bool reportLines)
{
    RunResult result;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2];
    if ((feed.Bytes && pipe2(in, O_CLOEXEC) != 0) || (feed.CountLines && pipe2(out, O_CLOEXEC) != 0)
        || pipe2(err, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (feed.Bytes)
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, feed.File.c_str(), O_RDONLY, 0);
    if (feed.CountLines)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        if (fd >= 0)
            posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    const auto closeIfOpen = [](int fd) {
        if (fd >= 0)
            close(fd);
    };
    closeIfOpen(in[0]);
    closeIfOpen(out[1]);
    close(err[1]);
    if (spawned != 0) {
        closeIfOpen(in[1]);
        closeIfOpen(out[0]);
        close(err[0]);
        return result;
    }
    std::thread feeder([&] {
        if (!feed.Bytes)
            return;
        const QByteArray &bytes = *feed.Bytes;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = write(in[1], bytes.constData() + done, size_t(std::min<qsizetype>(bytes.size() - done, 1 << 20)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        close(in[1]);
    });
    // The tool's peak resident set, read from /proc while it runs (the rusage of a child
    // started from this large process would count this process's memory as well).
    std::atomic<bool> running{true};
    std::thread watcher([&] {
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        while (running) {
            if (FILE *f = std::fopen(status.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, f)) {
                    long kb = 0;
                    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                        result.PeakKb = std::max(result.PeakKb, kb);
                }
                std::fclose(f);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::thread errors([&] {
        char buffer[4096];
        for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
            if (result.Errors.size() < 2000)
                result.Errors.append(buffer, size_t(n));
        }
    });
    // Lines of JSON and CSV; text reports by their closing "Razem" line.
    std::vector<char> buffer(1 << 16);
    char before = '\n';
    for (ssize_t n; feed.CountLines && (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        const char *begin = buffer.data();
        const char *end = begin + n;
        if (!reportLines) {
            result.Results += std::count(begin, end, '\n');
            continue;
        }
        if (before == '\n' && *begin == 'R')
            ++result.Results;
        for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))) && ++p < end;) {
            if (*p == 'R')
                ++result.Results;
        }
        before = end[-1];
    }
    feeder.join();
    errors.join();
    closeIfOpen(out[0]);
    close(err[0]);
    int status = 0;
    rusage usage{};
    const pid_t waited = wait4(pid, &status, 0, &usage);
    running = false;
    watcher.join();
    if (waited != pid)
        return result;
    result.Wall = timer.nsecsElapsed() / 1e9;
    result.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// The instructions of one run of the tool under callgrind on the file; -1 on failure.
long long Instructions(const std::string &format, const std::string &file)
{
    std::vector<std::string> arguments{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                       Tool, "--jobs", "1"};
    if (format != "text")
        arguments.push_back("--" + format);
    arguments.push_back(file);
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(err[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(err[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "valgrind on ternovia-calc failed (is valgrind installed?)\n%s", text.substr(0, 2000).c_str());
        return -1;
    }
    const std::string::size_type at = text.find("Collected : ");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 12);
}

// --instructions: per room, by the difference between two batches.
int CountInstructions(const std::vector<QByteArray> &distinct, long long rooms, const QString &folder)
{
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
        files[k] = (folder + QStringLiteral("/rooms-%1.jsonl").arg(k)).toStdString();
        QFile file(QString::fromStdString(files[k]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (long long i = 0; i < rooms * (k == 0 ? 1 : 3); ++i)
            file.write(distinct[std::size_t(i % (long long)distinct.size())]);
    }
    std::printf("ternovia-calc, instructions per room (callgrind, one job, %lld and %lld varied rooms from a file):\n", rooms,
                rooms * 3);
    for (const char *format : {"csv", "json", "text"}) {
        const long long small = Instructions(format, files[0]);
        const long long large = Instructions(format, files[1]);
        if (small < 0 || large < 0)
            return 1;
        std::printf("  %-5s %9.0f (runs of %lld and %lld instructions)\n", format, double(large - small) / double(2 * rooms),
                    small, large);
        std::fflush(stdout);
    }
    return 0;
}

int Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
}

double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char **argv)
{
    long long rooms = 100000;
    int runs = 5;
    std::string format = "json";
    std::string jobsList = "1,all";
    QByteArray keep;
    long long instructions = 0;
    bool throughPipe = false;
    for (int i = 1; i < argc; i += 2) {
        std::string option(argv[i]);
        if (option == "--pipe") {
            throughPipe = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            option.clear();
        if (option == "--instructions")
            instructions = std::max(1LL, atoll(argv[i + 1]));
        else if (option == "--rooms")
            rooms = std::max(1LL, atoll(argv[i + 1]));
        else if (option == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));
        else if (option == "--format")
            format = argv[i + 1];
        else if (option == "--jobs")
            jobsList = argv[i + 1];
        else if (option == "--keep")
            keep = argv[i + 1];
        else if (option == "--tool")
            Tool = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: cli_bench [--rooms N] [--runs R] [--format json|csv|text] [--jobs LIST] [--pipe] [--keep FILE] "
                                 "[--tool PATH]\n"
                                 "       cli_bench --instructions N [--tool PATH]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);

    // The tool writes its tables into a private folder of the run.
    QTemporaryDir dir;
    if (!dir.isValid() || setenv("TMPDIR", dir.path().toLocal8Bit().constData(), 1) != 0) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    if (instructions > 0)
        return CountInstructions(MakeRooms(instructions * 3), instructions, dir.path());
    const std::vector<QByteArray> distinct = MakeRooms(rooms);
    // The batch, and rooms first .. first + count - 1 of it as a file of their own.
    const auto batch = [&distinct](long long first, long long count) {
        QByteArray bytes;
        for (long long i = first; i < first + count; ++i)
            bytes += distinct[std::size_t(i % (long long)distinct.size())];
        return bytes;
    };
    const auto written = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path.toStdString();
    };
    const QByteArray all = batch(0, rooms);
    if (!keep.isEmpty())
        written(QString::fromLocal8Bit(keep), all);
    const std::string allFile = written(dir.filePath(QStringLiteral("rooms.jsonl")), all);

    std::vector<int> jobCounts;
    for (const QByteArray &item : QByteArray::fromStdString(jobsList).split(','))
        jobCounts.push_back(item == "all" ? Cores() : std::max(1, item.toInt()));

    std::printf("%s, %s: %lld rooms through standard input (%s), %d runs each; %d cores, load average %.1f\n", Tool.c_str(),
                format.c_str(), rooms, throughPipe ? "a pipe, output counted" : "a file, output to /dev/null", runs, Cores(),
                LoadAverage());
    const auto argumentsFor = [&](int jobs) {
        std::vector<std::string> arguments{Tool, "--jobs", std::to_string(jobs)};
        if (format != "text")
            arguments.push_back("--" + format);
        arguments.push_back("-");
        return arguments;
    };
    const auto checked = [&](const RunResult &r, long long count, const char *what, int jobs, const Feed &feed) {
        const long long expected = count + (format == "csv" ? 1 : 0);
        if (!r.Ok || (feed.CountLines && r.Results != expected) || !r.Errors.empty()) {
            std::fprintf(stderr, "ternovia-calc %s %d: %lld of %lld lines\n%s", what, jobs, r.Results, expected, r.Errors.c_str());
            std::exit(1);
        }
        return r;
    };
    struct Measured
    {
        std::vector<double> Wall, Cpu;
        long PeakKb = 0;
        std::vector<double> ProcessesWall, ProcessesCpu;  // J processes of one job at once
    };
    // Each job count's input: the whole batch, and its parts for processes of one job.
    struct Inputs
    {
        Feed Whole;
        std::vector<QByteArray> PartBytes;
        std::vector<Feed> Parts;
        std::vector<long long> PartRooms;
    };
    std::vector<Inputs> inputs(jobCounts.size());
    for (std::size_t k = 0; k < jobCounts.size(); ++k) {
        const int jobs = jobCounts[k];
        Inputs &in = inputs[k];
        in.Whole = throughPipe ? Feed{{}, &all, true} : Feed{allFile, nullptr, false};
        if (jobs == 1)
            continue;
        in.PartBytes.reserve(std::size_t(jobs));
        for (int p = 0; p < jobs; ++p) {
            const long long first = rooms * p / jobs;
            const long long count = rooms * (p + 1) / jobs - first;
            in.PartRooms.push_back(count);
            if (throughPipe) {
                in.PartBytes.push_back(batch(first, count));
            } else {
                const QString name = QStringLiteral("rooms-%1-of-%2.jsonl").arg(p + 1).arg(jobs);
                in.Parts.push_back(Feed{written(dir.filePath(name), batch(first, count)), nullptr, false});
            }
        }
        for (const QByteArray &bytes : in.PartBytes)
            in.Parts.push_back(Feed{{}, &bytes, true});
    }
    // Every room comes out: each job count once with its output read and counted.
    if (!throughPipe) {
        for (std::size_t k = 0; k < jobCounts.size(); ++k) {
            const Feed counted{allFile, nullptr, true};
            checked(RunOnce(counted, argumentsFor(jobCounts[k]), format == "text"), rooms, "--jobs", jobCounts[k], counted);
        }
    }
    std::vector<Measured> measured(jobCounts.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < jobCounts.size(); ++k) {
            const int jobs = jobCounts[k];
            const Inputs &in = inputs[k];
            const RunResult r = checked(RunOnce(in.Whole, argumentsFor(jobs), format == "text"), rooms, "--jobs", jobs, in.Whole);
            measured[k].Wall.push_back(r.Wall);
            measured[k].Cpu.push_back(r.Cpu);
            measured[k].PeakKb = std::max(measured[k].PeakKb, r.PeakKb);
            if (jobs == 1)
                continue;
            std::vector<RunResult> parts(static_cast<std::size_t>(jobs));
            std::vector<std::thread> threads;
            QElapsedTimer timer;
            timer.start();
            for (int p = 0; p < jobs; ++p) {
                threads.emplace_back([&, p] {
                    parts[std::size_t(p)] = RunOnce(in.Parts[std::size_t(p)], argumentsFor(1), format == "text");
                });
            }
            for (std::thread &t : threads)
                t.join();
            double cpu = 0;
            for (int p = 0; p < jobs; ++p)
                cpu += checked(parts[std::size_t(p)], in.PartRooms[std::size_t(p)], "processes of one job:", jobs, in.Parts[std::size_t(p)]).Cpu;
            measured[k].ProcessesWall.push_back(timer.nsecsElapsed() / 1e9);
            measured[k].ProcessesCpu.push_back(cpu);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (std::size_t k = 0; k < jobCounts.size(); ++k) {
        const Measured &m = measured[k];
        const double wall = median(m.Wall);
        std::printf("  --jobs %d: median %.3f s (%.0f rooms/s), best %.3f s (%.0f rooms/s); CPU median %.3f s; "
                    "peak RSS %.1f MB\n",
                    jobCounts[k], wall, double(rooms) / wall, *std::min_element(m.Wall.begin(), m.Wall.end()),
                    double(rooms) / *std::min_element(m.Wall.begin(), m.Wall.end()), median(m.Cpu), double(m.PeakKb) / 1024);
        if (!m.ProcessesWall.empty())
            std::printf("  %d processes of one job at once, %lld rooms each: median %.3f s; CPU median %.3f s\n", jobCounts[k],
                        rooms / jobCounts[k], median(m.ProcessesWall), median(m.ProcessesCpu));
    }
    if (jobCounts.size() > 1) {
        const Measured &a = measured.front(), &b = measured.back();
        std::printf("  --jobs %d over --jobs %d (medians): speed-up %.2f, CPU %.2f\n", jobCounts.back(), jobCounts.front(),
                    median(a.Wall) / median(b.Wall), median(b.Cpu) / median(a.Cpu));
        if (jobCounts.front() == 1 && !b.ProcessesWall.empty())
            std::printf("  %d processes of one job over one (medians): speed-up %.2f, CPU %.2f\n", jobCounts.back(),
                        median(a.Wall) / median(b.ProcessesWall), median(b.ProcessesCpu) / median(a.Cpu));
    }
    std::printf("  load average at the end: %.1f\n", LoadAverage());
    return 0;
}
