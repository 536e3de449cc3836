// FileMessages: the texts and the error box that the room's and the project's file handling share.
#pragma once

#include "roomfile/FileSave.h"
#include "roomfile/RoomFile.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A name or path in Polish quotation marks: „name”.
QString Quoted(const QString &text);

// The problems of a room, one "• key path: what is wrong; what is allowed" per line,
// in ternovia-calc's words.
QString ProblemLines(const std::vector<RoomFile::Problem> &problems);

// Writes the content to the file as a whole (FileSave::Replace, the one way the program
// writes a file); when that fails, the error box says which
// file, why, and whether the file on disk stayed as it was. Returns whether it was written.
bool SaveFileOrSayWhy(const QString &path, const QByteArray &content);

class QWidget;

// What saving over a document's own file may do when the file changed on disk since
// `known` (its stamp when it was opened or saved here).
enum class SaveOverDisk { Write, SaveAs, Cancel };
// Asks "Plik … zmienił się na dysku…" when the file at path is not as known (and still
// exists); Write when it is, or when the user chose to replace it.
SaveOverDisk CheckChangedOnDisk(QWidget *parent, const QString &path, const FileSave::Stamp &known);
