// The desktop program opening a project of many rooms: read, every room computed at every hour, the Projekt window with the building's figures painted.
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
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// A project of `rooms` varied rooms, each named, as the program writes it.
QByteArray ProjectText(int rooms, const ParsedTables &tables)
{
    // The fixed seed makes repeated starts with the same room count measure the same project.
    std::mt19937 rng(19);
    ProjectFile::Project project;
    project.Name = QStringLiteral("Budynek testowy");
    // Counts accepted rooms rather than draws, so a refused room is replaced by a later one and
    // the project still reaches the requested size.
    while (int(project.Rooms.size()) < rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(RandomRooms::Room(rng, RandomRooms::Kind::Clean), tables);
        if (room.ok())
            project.Rooms.push_back({room.Room, QStringLiteral("Pomieszczenie %1").arg(project.Rooms.size() + 1)});
    }
    return ProjectFile::WriteProject(project);
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: for 10 runs that is v[5], the sixth smallest.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Needs at least one time, since the minimum and maximum are dereferenced; main keeps runs at 1 or
// more.
void Report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-58s median %7.1f ms   min %7.1f ms   max %7.1f ms\n", what, Median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    // Without a display the windows are drawn off screen; with one (Xvfb, say) on it.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // atoi gives 0 for text that is no number, and max raises that to 1, as it does for negative
    // values.
    const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    // The tables and the settings in a folder of the benchmark's own.
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Has to come before the forms are created, because a new path does not reach QSettings
    // objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/config"));
    int errors = 0;
    // Reported errors do not stop the timing; they are counted, and any of them turns the exit
    // status into 1 at the end.
    SetErrorBoxHook([&errors](const QString &text) {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    });
    TernoviaCreateForms();
    Form1->show();
    QApplication::processEvents();

    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    const QString path = tmp.path() + QStringLiteral("/budynek.json");
    {
        // The inner block ends the file's life, which flushes and closes it before the first
        // opening reads it.
        const ParsedTables parsed(tables, ParsedTables::Use::ManyRooms);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(ProjectText(rooms, parsed)) < 0)
            return 1;
    }
    auto *document = Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument"));

    std::vector<double> whole, read, compute;
    for (int run = 0; run < runs; ++run) {
        // From the second run on, the project of the run before is closed first, outside the timed
        // part.
        if (document->IsOpen()) {
            document->Close();
            RoomDocument->ShowNewRoom();
            QApplication::processEvents();
        }
        QElapsedTimer timer;
        timer.start();
        if (!RoomDocument->OpenFile(path))
            return 1;
        // The window and its figures painted, and what the opening queued handled.
        document->Window()->repaint();
        QApplication::processEvents();
        whole.push_back(timer.nsecsElapsed() / 1e6);

        // The parts on their own: reading the file, and computing the rooms.
        timer.restart();
        // The parts are repeated after the whole rather than cut out of it, so the two figures
        // need not add up to it.
        TableSet fresh = Form1->JvComputerInfoEx1->Tables();
        const ProjectFile::ParsedProject parsed = ProjectFile::ReadProjectFile(path, fresh);
        read.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // The timer is already running here, so turning the tables into numbers counts as
        // computing.
        TableSet again = Form1->JvComputerInfoEx1->Tables();
        const ParsedTables many(again, ParsedTables::Use::ManyRooms);
        BuildingLoad building;
        for (const ProjectFile::ProjectRoom &room : parsed.Value.Rooms)
            building.AddRoom(room.Room, RunRoom(room.Room, many, RunHours::Every));
        compute.push_back(timer.nsecsElapsed() / 1e6);
        // The rooms computed here must give exactly the coincident load the document holds;
        // otherwise the benchmark stops without printing times.
        if (building.Coincident() != document->Building().Coincident())
            return 1;
    }
    // Both labels belong to the window left open by the last run, so they are read before the
    // forms are destroyed.
    const QLabel *computed = document->Window()->findChild<QLabel *>(QStringLiteral("BuildingComputed"));
    const QLabel *coincident = document->Window()->findChild<QLabel *>(QStringLiteral("BuildingCoincident"));
    std::printf("Project of %d rooms, %d runs; the window shows %s rooms computed, coincident load %s\n", rooms, runs,
                qPrintable(computed->text()), qPrintable(coincident->text()));
    Report("open, compute every room at every hour, show (whole)", whole);
    Report("  of which: reading and checking the file", read);
    Report("  of which: computing every room at every hour", compute);
    TernoviaDestroyForms();
    return errors == 0 ? 0 : 1;
}
