// Start-up benchmark: the desktop program's first paint against an empty window of the same size and title.
//
//   startup_bench [--runs N] [--pause MS] [--program PATH]
//
// Each program is started with TERNOVIA_FIRST_PAINT_PROBE set, on the display of the
// environment (DISPLAY, or QT_QPA_PLATFORM), and ends itself once its window's first
// paint has been handed to the display, reporting its CPU time and threads at that
// moment. The wall time runs from just before the start to that report. The two
// programs take turns (each pair in the other order than the one before), so that both
// meet the same load on the machine.
//
// After a program ends, the display server still works on the window it leaves (some
// tens of milliseconds of its CPU): a start made in that time waits for it, and both
// programs would gain the same delay, which makes their ratio look better than it is.
// So each start waits first: MS milliseconds (default 300), and then, on an X display
// whose server is found by its lock file, until that server has used no CPU for 50 ms.
// The report gives the medians of each program and the median of the ratios of the
// pairs, each start of the program against the empty window started next to it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fstream>
#include <sstream>
#include <thread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct Run
{
    double WallMs = 0;
    double CpuMs = 0;
    int Threads = 0;
    std::string Size;
};

// Starts the program with the probe, reads its report; exits with a message on failure.
Run StartOnce(const std::vector<std::string> &command)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    std::string probe = "TERNOVIA_FIRST_PAINT_PROBE=1";
    env.push_back(probe.data());
    env.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    std::string line;
    char buffer[256];
    pollfd wait{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 30000) > 0) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, size_t(n));
    }
    const auto end = std::chrono::steady_clock::now();
    close(out[0]);
    if (line.find('\n') == std::string::npos)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    Run run;
    long cpu = -1;
    int threads = 0;
    char size[32] = "";
    if (std::sscanf(line.c_str(), "first-paint cpu_ms=%ld threads=%d size=%31s", &cpu, &threads, size) != 3) {
        std::fprintf(stderr, "%s gave no first-paint report (is there a display?): %s\n", argv[0], line.c_str());
        std::exit(1);
    }
    run.WallMs = std::chrono::duration<double, std::milli>(end - start).count();
    run.CpuMs = double(cpu);
    run.Threads = threads;
    run.Size = size;
    return run;
}

// The CPU time in clock ticks that the process has used, or -1 when it cannot be read.
long long CpuTicks(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in brackets and may hold spaces.
    const std::string::size_type close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = -1, stime = -1;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// The X server of DISPLAY (":N" or ":N.S"), found by the pid in its lock file; 0 when
// there is none to be found (another kind of display, or a server elsewhere).
long DisplayServer()
{
    const char *display = std::getenv("DISPLAY");
    if (!display || display[0] != ':')
        return 0;
    const int number = std::atoi(display + 1);
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = 0;
    lock >> pid;
    return pid > 0 && CpuTicks(pid) >= 0 ? pid : 0;
}

// Waits pauseMs, then (with a server to watch) until the server has used no CPU for 50 ms,
// for two seconds at most; gives how long it waited.
double Settle(long server, int pauseMs)
{
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (server > 0) {
        long long before = CpuTicks(server);
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long long now = CpuTicks(server);
            if (now == before)
                break;
            before = now;
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary
{
    double Wall, WallMin, WallMax, Cpu;
    int Threads;
};

Summary Summarise(const std::vector<Run> &runs)
{
    std::vector<double> wall, cpu;
    int threads = 0;
    for (const Run &r : runs) {
        wall.push_back(r.WallMs);
        cpu.push_back(r.CpuMs);
        threads = std::max(threads, r.Threads);
    }
    return {Median(wall), *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
            Median(cpu), threads};
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 15;
    int pauseMs = 300;
    std::string program = TERNOVIA_PROGRAM_PATH;
    std::string empty = EMPTY_WINDOW_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--pause") == 0 && i + 1 < argc) {
            pauseMs = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];  // another build of ternovia, to compare
        } else {
            std::fprintf(stderr, "Usage: %s [--runs N] [--pause MS] [--program PATH]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "No display: run under Xvfb (DISPLAY=:N) or with QT_QPA_PLATFORM=offscreen.\n");
        return 1;
    }

    const long server = DisplayServer();
    double load[1] = {-1};
    getloadavg(load, 1);
    const double loadBefore = load[0];
    // One start of each first, not counted: the same files in the cache for both.
    Settle(server, pauseMs);
    const std::string size = StartOnce({program}).Size;
    Settle(server, pauseMs);
    StartOnce({empty, size});
    std::vector<Run> main, blank;
    std::vector<double> ratios, waits;
    const auto start = [&](std::vector<Run> &runsOf, const std::vector<std::string> &command) {
        waits.push_back(Settle(server, pauseMs));
        runsOf.push_back(StartOnce(command));
    };
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            start(blank, {empty, size});
            start(main, {program});
        } else {
            start(main, {program});
            start(blank, {empty, size});
        }
        ratios.push_back(main.back().WallMs / blank.back().WallMs);
    }
    getloadavg(load, 1);
    const Summary m = Summarise(main), b = Summarise(blank);
    std::printf("first paint of %s and of an empty window, %d starts each, window %s\n"
                "each start after a pause of %d ms%s (median wait %.0f ms); load average %.1f before, %.1f after\n"
                "(medians; wall range in brackets)\n",
                program.c_str(), runs, size.c_str(), pauseMs,
                server > 0 ? " and until the X server was idle for 50 ms" : " (no X server found to watch)", Median(waits),
                loadBefore, load[0]);
    std::printf("  %-14s wall %7.1f ms [%.1f-%.1f]  CPU %6.1f ms  threads %d\n", "the program", m.Wall, m.WallMin,
                m.WallMax, m.Cpu, m.Threads);
    std::printf("  %-14s wall %7.1f ms [%.1f-%.1f]  CPU %6.1f ms  threads %d\n", "empty window", b.Wall, b.WallMin,
                b.WallMax, b.Cpu, b.Threads);
    std::printf("ratio: wall %.2f (medians), %.2f (median of the %d pairs' ratios, range %.2f-%.2f); CPU %.2f\n",
                m.Wall / b.Wall, Median(ratios), runs, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), b.Cpu > 0 ? m.Cpu / b.Cpu : 0.0);
    return 0;
}
