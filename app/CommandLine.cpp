// The desktop program's command line: --help and --version.
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

const char HelpText[] =
    "Użycie: ternovia [opcje]\n"
    "\n"
    "Ternovia oblicza zyski ciepła pomieszczenia klimatyzowanego w godzinie\n"
    "szczytowego nasłonecznienia. To program okienkowy; bez ekranu graficznego\n"
    "te same obliczenia wykonuje ternovia-calc (ternovia-calc --help).\n"
    "\n"
    "Opcje:\n"
    "  -h, --help       wyświetla tę pomoc\n"
    "  -v, --version    wyświetla wersję programu\n"
    "\n"
    "Program przyjmuje też standardowe opcje Qt (np. -platform, -style).\n";

} // namespace

std::optional<int> AnswerInfoOptions(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's options are single-dash words: "-reverse" must not read as -r -e -v ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    parser.parse(args); // options that are not ours are not refused here

    const char *text = parser.isSet(help) ? HelpText
                     : parser.isSet(version) ? "ternovia " TERNOVIA_VERSION "\n"
                                             : nullptr;
    if (!text)
        return std::nullopt;
    std::fputs(text, stdout);
    // A full disk or a closed pipe must not pass for a printed answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
