// The project window opening a project of many rooms on storeys and systems, timed until every group's row is shown.
//
//   groups_window_bench [--rooms N] [--storeys S] [--systems Y] [--runs R]
//
// Writes a project of N varied rooms (default 5000) on S storeys (default 20, N/S rooms
// each, in order) served by Y systems (default 10, drawn at random), opens it R times
// (default 5) as "Otwórz…" does, each time until the storeys' and systems' tables hold
// every group, and prints the median wall and CPU time (the process's, every thread) of
// one opening; then the same for the same rooms without storeys and systems.
#include "RandomRooms.h"

#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "roomfile/ProjectFile.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectWindow.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The project as the program writes it; with groups, each room on its storey and system
// (drawnSystems: how many systems the rooms were given).
QByteArray ProjectText(int rooms, int storeys, int systems, bool grouped, const ParsedTables &tables, int &drawnSystems)
{
    QSet<int> drawn;
    std::mt19937 rng(5000);
    std::mt19937 placing(26);
    ProjectFile::Project project;
    project.Name = QStringLiteral("Hotel");
    while (int(project.Rooms.size()) < rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), tables);
        if (!room.ok())
            continue;
        const int i = int(project.Rooms.size());
        RoomPlacement placement;
        if (grouped) {
            placement.Storey = QStringLiteral("Piętro %1").arg(i * storeys / rooms);
            const int system = int(placing() % unsigned(systems)) + 1;
            drawn.insert(system);
            placement.System = QStringLiteral("Centrala N%1").arg(system);
        }
        project.Rooms.push_back({room.Room, QStringLiteral("Pokój %1").arg(i + 1), placement});
    }
    drawnSystems = int(drawn.size());
    return ProjectFile::WriteProject(project);
}

struct Times
{
    std::vector<double> Wall, Cpu;
};

// Opens the file `runs` times, each until the window shows `storeys` and `systems` rows;
// empty times when an opening fails or the groups do not come.
Times Open(const QString &path, int runs, int storeys, int systems)
{
    auto *document = Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument"));
    Times times;
    for (int run = 0; run < runs; ++run) {
        if (document->IsOpen()) {
            document->Close();
            RoomDocument->ShowNewRoom();
            QApplication::processEvents();
        }
        QElapsedTimer timer;
        const double cpu = CpuMs();
        timer.start();
        if (!RoomDocument->OpenFile(path))
            return {};
        TProjectWindow *window = document->Window();
        auto *storeyTable = window->findChild<QTableWidget *>(QStringLiteral("ProjectStoreys"));
        auto *systemTable = window->findChild<QTableWidget *>(QStringLiteral("ProjectSystems"));
        const auto shown = [&] {
            const auto filled = [](QTableWidget *t, int rows) {
                return rows == 0 ? !t->isVisible()
                                 : t->isVisible() && t->rowCount() == rows && t->item(rows - 1, t->columnCount() - 1)
                                       && !t->item(rows - 1, t->columnCount() - 1)->text().isEmpty();
            };
            return filled(storeyTable, storeys) && filled(systemTable, systems);
        };
        // The window painted with what the opening queued handled, and again until the groups are in.
        do {
            window->repaint();
            QApplication::processEvents();
        } while (!shown() && timer.elapsed() < 60000);
        if (!shown()) {
            std::fprintf(stderr, "shown: storeys %d rows (visible %d), systems %d rows (visible %d); expected %d and %d\n",
                         storeyTable->rowCount(), int(storeyTable->isVisible()), systemTable->rowCount(),
                         int(systemTable->isVisible()), storeys, systems);
            return {};
        }
        times.Wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        times.Cpu.push_back(CpuMs() - cpu);
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int rooms = 5000, storeys = 20, systems = 10, runs = 5;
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
        else {
            std::fprintf(stderr, "usage: groups_window_bench [--rooms N] [--storeys S] [--systems Y] [--runs R]\n");
            return 2;
        }
    }
    storeys = std::min(storeys, rooms);

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/config"));
    int errors = 0;
    SetErrorBoxHook([&errors](const QString &text) {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    });
    TernoviaCreateForms();
    Form1->show();
    QApplication::processEvents();

    const QString grouped = tmp.path() + QStringLiteral("/hotel.json");
    const QString plain = tmp.path() + QStringLiteral("/hotel-bez-grup.json");
    int drawnSystems = 0;
    int unused = 0;
    {
        TableSet tables = Form1->JvComputerInfoEx1->Tables();
        const ParsedTables parsed(tables, ParsedTables::Use::ManyRooms);
        for (const auto &[path, withGroups] : {std::pair{grouped, true}, std::pair{plain, false}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(ProjectText(rooms, storeys, systems, withGroups, parsed, withGroups ? drawnSystems : unused)) < 0)
                return 1;
        }
    }
    const Times withGroups = Open(grouped, runs, storeys, drawnSystems);
    const Times without = Open(plain, runs, 0, 0);
    if (withGroups.Wall.empty() || without.Wall.empty()) {
        std::fprintf(stderr, "the project did not open with its groups shown\n");
        return 1;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("Project window, %d rooms on %d storeys and %d systems, opened until every group is shown, %d runs "
                "(load average %.1f): median %.0f ms wall, %.0f ms CPU; without storeys and systems: %.0f ms wall, %.0f ms CPU\n",
                rooms, storeys, drawnSystems, runs, load[0], Median(withGroups.Wall), Median(withGroups.Cpu), Median(without.Wall),
                Median(without.Cpu));
    TernoviaDestroyForms();
    return errors == 0 ? 0 : 1;
}
