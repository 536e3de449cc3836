// The desktop program's command line: what is answered before any window or display, and the room file to open.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Answers --help and --version on standard output, without a display or a
// QApplication, and refuses an option that neither the program nor Qt takes (Qt's own
// options such as -platform or -reverse are left to QApplication): the error and a
// usage line on standard error, status 2. Returns the exit status when the program
// should stop there, and nothing when it should go on.
std::optional<int> AnswerInfoOptions(int argc, char *argv[]);

// The room file to open at start, from the program's arguments once QApplication has
// taken its own options out of them: the first argument that is not an option, empty
// when there is none. The ones after it go into ignored, for a note.
QString RoomFileArgument(const QStringList &arguments, QStringList *ignored = nullptr);

// The program's arguments as given, byte for byte (as ternovia-calc takes them): a
// file named in another encoding than UTF-8 keeps its bytes (RoomFile::FileNameFromBytes)
// and opens, where QCoreApplication::arguments() would replace them.
QStringList ArgumentsFromBytes(int argc, char *argv[]);
