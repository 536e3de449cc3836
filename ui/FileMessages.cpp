// FileMessages: the texts and the error box that the room's and the project's file handling share.
#include "ui/FileMessages.h"

#include "ui/ErrorReporting.h"

#include <QFileInfo>
#include <QStringList>

QString Quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("”");
}

QString ProblemLines(const std::vector<RoomFile::Problem> &problems)
{
    QStringList lines;
    for (const RoomFile::Problem &p : problems)
        lines << QStringLiteral("• ") + (p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
    return lines.join(QLatin1Char('\n'));
}

bool SaveFileOrSayWhy(const QString &path, const QByteArray &content)
{
    const bool existed = QFileInfo::exists(path);
    const QString why = RoomFile::SaveRoomFile(path, content);
    if (why.isEmpty())
        return true;
    ShowErrorBox(QStringLiteral("Nie zapisano pliku %1: %2\n%3")
                     .arg(Quoted(path), why,
                          existed ? QStringLiteral("Plik na dysku pozostał taki, jaki był.") : QStringLiteral("Plik nie powstał.")));
    return false;
}
