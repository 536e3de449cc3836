// The desktop program's command line: --help, --version and the room file to open.
#include "app/CommandLine.h"

#include "roomfile/RoomFile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

const char HelpText[] =
    "Użycie: ternovia [opcje] [POKÓJ.json]\n"
    "\n"
    "Ternovia oblicza zyski ciepła pomieszczenia klimatyzowanego w godzinie\n"
    "szczytowego nasłonecznienia. To program okienkowy; bez ekranu graficznego\n"
    "te same obliczenia wykonuje ternovia-calc (ternovia-calc --help).\n"
    "\n"
    "Podany plik pokoju (jak z menu Plik, Otwórz) program otwiera przy starcie.\n"
    "\n"
    "Opcje:\n"
    "  -h, --help       wyświetla tę pomoc\n"
    "  -v, --version    wyświetla wersję programu\n"
    "\n"
    "Program przyjmuje też standardowe opcje Qt (np. -platform, -style).\n";

const char UsageLine[] = "Użycie: ternovia [opcje] [POKÓJ.json] (ternovia --help wyświetla pomoc)\n";

// The options QApplication and its platform plugins take out of the command line, with
// a value or without one; they are accepted with one dash or two.
const char *const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "geometry", "title", "icon", "session", "style", "stylesheet", "display", "name",
    "visual", "qmljsdebugger"};
const char *const QtFlagOptions[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "qdevel", "qdebug"};

// Our options, on a parser that refuses nothing: other options are Qt's.
struct Parser
{
    Parser()
    {
        // Qt's options are single-dash words: "-reverse" must not read as -r -e -v ...
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version});
    }
    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
    const QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")}};
};

// The argument that gave an option name, as typed ("--bogus", "-x=1" gives "-x").
QString TypedOption(const QStringList &args, const QString &name)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--"))
            break;
        const qsizetype dashes = arg.startsWith(QLatin1String("--")) ? 2 : arg.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (dashes && arg.mid(dashes).section(QLatin1Char('='), 0, 0) == name)
            return arg.left(dashes) + name;
    }
    return QStringLiteral("--") + name;
}

// Refuses what neither we nor Qt take: the message and the usage line on standard
// error. Empty when the command line is fine.
QString CommandLineError(const QStringList &args)
{
    Parser p;
    for (const char *name : QtOptionsWithValue)
        p.parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("x")));
    for (const char *name : QtFlagOptions)
        p.parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    if (p.parser.parse(args))
        return QString();
    if (!p.parser.unknownOptionNames().isEmpty())
        return QStringLiteral("nieznana opcja ") + TypedOption(args, p.parser.unknownOptionNames().first());
    // Only an option given last can lack its value.
    return QStringLiteral("opcja %1 wymaga wartości").arg(args.constLast());
}

} // namespace

std::optional<int> AnswerInfoOptions(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Parser p;
    p.parser.parse(args); // options that are not ours are not refused here

    const char *text = p.parser.isSet(p.help) ? HelpText
                     : p.parser.isSet(p.version) ? "ternovia " TERNOVIA_VERSION "\n"
                                                 : nullptr;
    if (!text) {
        const QString error = CommandLineError(args);
        if (error.isEmpty())
            return std::nullopt;
        std::fprintf(stderr, "ternovia: %s\n%s", error.toLocal8Bit().constData(), UsageLine);
        std::fflush(stderr);
        return 2;
    }
    std::fputs(text, stdout);
    // A full disk or a closed pipe must not pass for a printed answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

QString RoomFileArgument(const QStringList &arguments, QStringList *ignored)
{
    Parser p;
    p.parser.parse(arguments);
    QStringList files = p.parser.positionalArguments();
    if (files.isEmpty())
        return QString();
    const QString first = files.takeFirst();
    if (ignored)
        *ignored = files;
    return first;
}

QStringList ArgumentsFromBytes(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments << RoomFile::FileNameFromBytes(argv[i]);
    return arguments;
}
