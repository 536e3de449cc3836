// Start-up benchmark: the desktop program's first paint against an empty window of the same size and title.
//
// Each program is started with TERNOVIA_FIRST_PAINT_PROBE set, on the display of the
// environment (DISPLAY, or QT_QPA_PLATFORM), and ends itself once its window's first
// paint has been handed to the display, reporting its CPU time and threads at that
// moment. The wall time runs from just before the start to that report. The two
// programs take turns, so that both meet the same load on the machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    std::string program = TERNOVIA_PROGRAM_PATH;
    std::string empty = EMPTY_WINDOW_PATH;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];  // another build of ternovia, to compare
        } else {
            std::fprintf(stderr, "Usage: %s [--runs N] [--program PATH]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "No display: run under Xvfb (DISPLAY=:N) or with QT_QPA_PLATFORM=offscreen.\n");
        return 1;
    }

    // One start of each first, not counted: the same files in the cache for both.
    const std::string size = StartOnce({program}).Size;
    StartOnce({empty, size});
    std::vector<Run> main, blank;
    for (int i = 0; i < runs; ++i) {
        if (i % 2) {
            blank.push_back(StartOnce({empty, size}));
            main.push_back(StartOnce({program}));
        } else {
            main.push_back(StartOnce({program}));
            blank.push_back(StartOnce({empty, size}));
        }
    }
    const Summary m = Summarise(main), b = Summarise(blank);
    std::printf("first paint of %s and of an empty window, %d starts each, window %s\n"
                "(medians; wall range in brackets)\n", program.c_str(), runs, size.c_str());
    std::printf("  %-14s wall %7.1f ms [%.1f-%.1f]  CPU %6.1f ms  threads %d\n", "the program", m.Wall, m.WallMin,
                m.WallMax, m.Cpu, m.Threads);
    std::printf("  %-14s wall %7.1f ms [%.1f-%.1f]  CPU %6.1f ms  threads %d\n", "empty window", b.Wall, b.WallMin,
                b.WallMax, b.Cpu, b.Threads);
    std::printf("ratio: wall %.2f, CPU %.2f\n", m.Wall / b.Wall, b.Cpu > 0 ? m.Cpu / b.Cpu : 0.0);
    return 0;
}
