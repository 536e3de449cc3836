// FileMessages: the texts and the error box that the room's and the project's file handling share.
#include "ui/FileMessages.h"

#include "roomfile/FileSave.h"
#include "ui/ErrorReporting.h"
#include "ui/FileDialogs.h"

#include <QFileInfo>
#include <QStringList>

// Turns the outcome of file checks and writes into Polish texts and simple answers for the caller.
// CheckChangedOnDisk only decides and writes nothing, while SaveFileOrSayWhy writes without
// comparing stamps, so the check has to come before the write. A failed write is reported here,
// and the caller gets just false.
QString Quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("”");
}

QString ProblemLines(const std::vector<RoomFile::Problem> &problems)
{
    QStringList lines;
    // A problem without a path shows its text alone, with no colon; an empty list gives an empty
    // string.
    for (const RoomFile::Problem &p : problems)
        lines << QStringLiteral("• ") + (p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
    return lines.join(QLatin1Char('\n'));
}

bool SaveFileOrSayWhy(const QString &path, const QByteArray &content)
{
    // Read before Replace, because the message below tells what was on disk before the attempt.
    const bool existed = FileSave::StampOf(path).Exists;
    const QString why = FileSave::Replace(path, content);
    if (why.isEmpty())
        return true;
    // One arg() call fills all three places in a single pass, so a "%2" inside the path stays as
    // it is.
    ShowErrorBox(QStringLiteral("Nie zapisano pliku %1: %2\n%3")
                     .arg(Quoted(path), why,
                          existed ? QStringLiteral("Plik na dysku pozostał taki, jaki był.") : QStringLiteral("Plik nie powstał.")));
    return false;
}

SaveOverDisk CheckChangedOnDisk(QWidget *parent, const QString &path, const FileSave::Stamp &known)
{
    const FileSave::Stamp now = FileSave::StampOf(path);
    // A file gone from the disk loses nothing by being written again.
    if (!known.Exists || !now.Exists || now == known)
        return SaveOverDisk::Write;
    const QString question = QStringLiteral("Plik %1 zmienił się na dysku, odkąd został tu otwarty lub zapisany "
                                            "(zapisał go inny program?). Zastąpienie go usunie tamte zmiany.\n"
                                            "Zastąpić plik, zapisać pod inną nazwą, czy nie zapisywać?")
                                 .arg(Quoted(QFileInfo(path).fileName()));
    switch (AskChangedOnDisk(parent, question)) {
    case ChangedOnDiskAnswer::Overwrite:
        return SaveOverDisk::Write;
    case ChangedOnDiskAnswer::SaveAs:
        return SaveOverDisk::SaveAs;
    // Leaves the switch for the return below, so a value outside the enum also ends as Cancel.
    case ChangedOnDiskAnswer::Cancel:
        break;
    }
    return SaveOverDisk::Cancel;
}
