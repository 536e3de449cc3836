// The desktop program's entry: checks for a display, creates the windows in order and runs the loop.
#include "app/CommandLine.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/Globals.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool HasEnv(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v;
}

// Without a display Qt would abort with a message about platform plugins that tells
// the user nothing; say what is missing and what to use instead.
bool DisplayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY") || HasEnv("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

// The command-line tool is built beside the program; name it by the path that works
// from here, so the hint can be run as it stands.
std::string CalcToolPath(const char *argv0)
{
    const std::string self = argv0 ? argv0 : "";
    const std::string::size_type slash = self.rfind('/');
    return slash == std::string::npos ? std::string("ternovia-calc") : self.substr(0, slash + 1) + "ternovia-calc";
}

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerInfoOptions(argc, argv))
        return *status;
    if (!DisplayAvailable()) {
        const std::string tool = CalcToolPath(argc > 0 ? argv[0] : nullptr);
        std::fprintf(stderr,
            "Ternovia: program okienkowy potrzebuje ekranu graficznego, a nie ma go tutaj\n"
            "(nie ustawiono DISPLAY ani WAYLAND_DISPLAY).\n"
            "Bez ekranu obliczenia wykonuje program wiersza poleceń ternovia-calc:\n"
            "    %1$s --example > pokoj.json\n"
            "    %1$s pokoj.json\n"
            "    %1$s --help\n"
            "\n"
            "Ternovia: the desktop program needs a graphical display, and there is none here\n"
            "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Without a display, use the command-line tool ternovia-calc:\n"
            "    %1$s --example > room.json\n"
            "    %1$s room.json\n"
            "    %1$s --help\n",
            tool.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ternovia"));
    TernoviaCreateForms();
    Form1->show();
    // "ternovia pokoj.json" (the desktop's "open with") opens the room once the window is up.
    QStringList ignored;
    const QString roomFile = RoomFileArgument(QCoreApplication::arguments(), &ignored);
    for (const QString &other : ignored)
        std::fprintf(stderr, "ternovia: otwiera się jeden plik pokoju; pominięto %s\n", qPrintable(other));
    if (!roomFile.isEmpty())
        QTimer::singleShot(0, Form1, [roomFile] { RunGuarded([&roomFile] { RoomDocument->OpenFile(roomFile); }); });
    const int rc = app.exec();
    TernoviaDestroyForms();
    return rc;
}
