// The project's full PDF report written off screen as "Raport PDF…" writes it, for a project of many varied rooms; one line of figures.
#include "ComputedProject.h"

#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "report/ProjectReport.h"
#include "report/RoomReport.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // A second argument keeps the PDF there (and the first room's own report beside it, "-pokoj.pdf").
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + QStringLiteral("/config"));
    SetErrorBoxHook([](const QString &text) { std::fprintf(stderr, "error: %s\n", qPrintable(text)); });
    TernoviaCreateForms();
    ApplyTernoviaLook();

    // Varied rooms, every one computed at every hour, as the project window holds them.
    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    const ParsedTables parsed(tables, ParsedTables::Use::ManyRooms);
    std::mt19937 rng(29);
    ComputedProject made = MakeComputedProject(rng, rooms, parsed);
    ProjectFile::Project &project = made.Project;
    project.Name = QStringLiteral("Budynek testowy");
    const std::vector<ProjectReport::RoomResult> &results = made.Results;

    const QString pdf = keep.isEmpty() ? tmp.path() + QStringLiteral("/raport.pdf") : keep;
    QElapsedTimer timer;
    timer.start();
    const QString html = ProjectReport::Html(project, results, QDate(2026, 1, 15));
    const QString problem = WriteReportPdf(html, pdf);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "error: %s\n", qPrintable(problem));
        return 1;
    }
    if (!keep.isEmpty()) {
        QString room = keep;
        room.replace(QRegularExpression(QStringLiteral("\\.pdf$")), QString());
        WriteReportPdf(RoomReport::Html({project.Rooms[0].Room, *results[0].Run, project.Rooms[0].Name}, QDate(2026, 1, 15)),
                       room + QStringLiteral("-pokoj.pdf"));
    }

    // The pages as a reader counts them.
    int pages = -1;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished(60000)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
        if (m.hasMatch())
            pages = m.captured(1).toInt();
    }
    std::printf("pdf %d rooms %d pages: %.0f ms\n", rooms, pages, ms);
    TernoviaDestroyForms();
    return 0;
}
