// The desktop program's command line: --help, --version and the room file to open.
#include "app/CommandLine.h"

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
    if (!text)
        return std::nullopt;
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
