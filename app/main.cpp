// The desktop program's entry: checks for a display, creates the windows in order and runs the loop.
#include "app/CommandLine.h"
#include "app/FirstPaintProbe.h"
#include "app/FontWarmUp.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/Globals.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

namespace {

// Says that there is no display to be had and names ternovia-calc; the reason goes in
// brackets under the first line, in Polish and in English.
void PrintNoDisplayHint(const char *argv0, const std::string &reasonPl, const std::string &reasonEn)
{
    const std::string tool = CalcToolPath(argv0);
    std::fprintf(stderr,
        "Ternovia: program okienkowy potrzebuje ekranu graficznego, a nie ma go tutaj\n"
        "(%2$s).\n"
        "Bez ekranu obliczenia wykonuje program wiersza poleceń ternovia-calc:\n"
        "    %1$s --example > pokoj.json\n"
        "    %1$s pokoj.json\n"
        "    %1$s --help\n"
        "\n"
        "Ternovia: the desktop program needs a graphical display, and there is none here\n"
        "(%3$s).\n"
        "Without a display, use the command-line tool ternovia-calc:\n"
        "    %1$s --example > room.json\n"
        "    %1$s room.json\n"
        "    %1$s --help\n",
        tool.c_str(), reasonPl.c_str(), reasonEn.c_str());
    std::fflush(stderr);
}

// While the application connects to the display, Qt's messages are held back. When the
// display named in the environment cannot be reached (DISPLAY set, no server there),
// Qt ends the program with a fatal message about platform plugins that tells the user
// nothing: the plain hint and status 1 take its place. Once connected, the held
// messages go out as usual.
const char *g_argv0 = nullptr;
QtMessageHandler g_previousHandler = nullptr;
struct HeldMessage
{
    QtMsgType Type;
    std::string Category;
    QString Text;
};
std::vector<HeldMessage> g_held;

void HoldWhileConnecting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::string display;
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            if (HasEnv(name))
                display += std::string(display.empty() ? "" : ", ") + name + "=" + std::getenv(name);
        }
        PrintNoDisplayHint(g_argv0, "nie można połączyć się z ekranem: " + display,
                           "cannot connect to the display: " + display);
        std::_Exit(1);
    }
    g_held.push_back({type, context.category ? context.category : "", text});
}

void ReleaseHeldMessages()
{
    qInstallMessageHandler(g_previousHandler);
    for (const HeldMessage &m : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.Category.c_str());
        qt_message_output(m.Type, context, m.Text);
    }
    g_held.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerInfoOptions(argc, argv))
        return *status;
    g_argv0 = argc > 0 ? argv[0] : nullptr;
    if (!DisplayAvailable()) {
        PrintNoDisplayHint(g_argv0, "nie ustawiono DISPLAY ani WAYLAND_DISPLAY", "neither DISPLAY nor WAYLAND_DISPLAY is set");
        return 1;
    }
    FontWarmUp fonts;
    g_previousHandler = qInstallMessageHandler(HoldWhileConnecting);
    QApplication app(argc, argv);
    ReleaseHeldMessages();
    QApplication::setApplicationName(QStringLiteral("Ternovia"));
    // "ternovia pokoj.json" (the desktop's "open with") opens the room once the window is up.
    QStringList ignored;
    // QApplication has taken its own options out of argc and argv.
    const QString roomFile = RoomFileArgument(ArgumentsFromBytes(argc, argv), &ignored);
    for (const QString &other : ignored)
        std::fprintf(stderr, "ternovia: otwiera się jeden plik pokoju; pominięto %s\n", qPrintable(other));
    fonts.Wait();
    TernoviaStart([roomFile] {
        if (!roomFile.isEmpty())
            RunGuarded([&roomFile] { RoomDocument->OpenFile(roomFile); });
    });
    WatchFirstPaint(Form1);
    const int rc = app.exec();
    TernoviaDestroyForms();
    return rc;
}
