// FileMessages: the texts and the error box that the room's and the project's file handling share.
#pragma once

#include "roomfile/RoomFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A name or path in Polish quotation marks: „name”.
QString Quoted(const QString &text);

// The problems of a room, one "• key path: what is wrong; what is allowed" per line,
// in ternovia-calc's words.
QString ProblemLines(const std::vector<RoomFile::Problem> &problems);

// Writes the content to the file as a whole; when that fails, the error box says which
// file, why, and whether the file on disk stayed as it was. Returns whether it was written.
bool SaveFileOrSayWhy(const QString &path, const QByteArray &content);
