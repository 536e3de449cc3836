// GbxmlCommand: the import's project on standard output or into a file, its report on standard error.
#include "cli/GbxmlCommand.h"

#include "cli/Batch.h"
#include "cli/Output.h"
#include "import/GbxmlImport.h"
#include "model/PolishPlural.h"
#include "roomfile/FileSave.h"
#include "roomfile/RoomFile.h"

#include <QFile>

#include <cstdio>

namespace GbxmlCommand {

// Turns one import into a project file and a report, in a fixed order: read, stop on a reading
// error, write the project, then report. The project travels by a single route, either through the
// output buffer or into the named file, and each failure on the way ends the run with its own
// message. The report is sent only once the project is stored, so it never announces rooms that
// were not delivered.
int Run(const QString &file, const QString &outputPath, Output &out)
{
    const QString shown = file == QLatin1String("-") ? QStringLiteral("<stdin>") : RoomFile::Escaped(file);
    GbxmlImport::Result result;
    if (file == QLatin1String("-")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            out.Error(QStringLiteral("ternovia-calc: %1: nie można czytać standardowego wejścia").arg(shown));
            return Batch::ExitTables;
        }
        result = GbxmlImport::Import(input);
    } else {
        result = GbxmlImport::ImportFile(file);
    }
    if (!result.Error.isEmpty()) {
        out.Error(QStringLiteral("ternovia-calc: %1: %2").arg(shown, result.Error));
        return Batch::ExitTables;
    }

    const QByteArray project = ProjectFile::WriteProject(result.Project);
    if (outputPath.isEmpty()) {
        out.Write(project);
        // Write may only have filled the buffer, so a full disk or closed pipe shows up after the
        // flush that Delivered makes.
        if (!out.Delivered()) {
            out.Error(QStringLiteral("ternovia-calc: nie można zapisać projektu na standardowe wyjście"));
            return Batch::ExitTables;
        }
    } else {
        // An empty text back means success; anything else is the reason, shown after the path.
        const QString problem = FileSave::Replace(outputPath, project);
        if (!problem.isEmpty()) {
            out.Error(QStringLiteral("ternovia-calc: %1: %2").arg(RoomFile::Escaped(outputPath), problem));
            return Batch::ExitTables;
        }
    }

    QString report = QStringLiteral("%1: utworzono %2\n")
                         .arg(shown, PolishPlural::Count(qint64(result.Project.Rooms.size()), QStringLiteral("pomieszczenie"),
                                                         QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń")));
    report += GbxmlImport::ReportText(result.Findings);
    if (!result.NotImported.isEmpty())
        report += QStringLiteral("nie utworzono pomieszczeń z przestrzeni: %1\n").arg(result.NotImported.join(QStringLiteral(", ")));
    out.Errors(report.toUtf8());
    out.FlushErrors();
    // By now the project is written even when the import found errors; the exit code alone tells a
    // caller that it is partial or doubtful.
    return result.HasErrors() ? Batch::ExitInput : Batch::ExitOk;
}

} // namespace GbxmlCommand
