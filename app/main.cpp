// The desktop program's entry: checks for a display, creates the windows in order and runs the loop.
#include "ui/Application.h"
#include "ui/Globals.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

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

int main(int argc, char *argv[])
{
    if (!DisplayAvailable()) {
        std::fputs(
            "Ternovia: program okienkowy potrzebuje ekranu graficznego, a nie ma go tutaj\n"
            "(nie ustawiono DISPLAY ani WAYLAND_DISPLAY).\n"
            "Bez ekranu obliczenia wykonuje program wiersza poleceń ternovia-calc:\n"
            "    ternovia-calc --example > pokoj.json\n"
            "    ternovia-calc pokoj.json\n"
            "    ternovia-calc --help\n"
            "\n"
            "Ternovia: the desktop program needs a graphical display, and there is none here\n"
            "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Without a display, use the command-line tool ternovia-calc:\n"
            "    ternovia-calc --example > room.json\n"
            "    ternovia-calc room.json\n"
            "    ternovia-calc --help\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ternovia"));
    TernoviaCreateForms();
    Form1->show();
    const int rc = app.exec();
    TernoviaDestroyForms();
    return rc;
}
