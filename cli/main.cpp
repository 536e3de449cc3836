// ternovia-calc: runs the calculation of "Oblicz" on room files from the command line.
#include "cli/Batch.h"
#include "cli/CheckTables.h"
#include "cli/GbxmlCommand.h"
#include "cli/Output.h"
#include "cli/Report.h"
#include "model/FieldTexts.h"
#include "roomfile/RoomFile.h"

#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "data/TempFolder.h"
#include "data/uDataModule.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <thread>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/stat.h>

namespace {

using Batch::ExitInput;
using Batch::ExitOk;
using Batch::ExitTables;

// The option objects in main carry no descriptions, so this text is where an option is explained
// to the user. A new option, limit or exit status has to be added here by hand, since nothing ties
// these lines to the constants and checks below.
const char HelpText[] =
    "Użycie: ternovia-calc [opcje] POKÓJ.json [POKÓJ.json ...]\n"
    "        ternovia-calc [opcje] PROJEKT.json\n"
    "        ternovia-calc [opcje] -     (pokoje ze standardowego wejścia)\n"
    "\n"
    "Oblicza zyski ciepła pomieszczenia klimatyzowanego tak samo jak przycisk\n"
    "\"Oblicz\" programu Ternovia, dla pokoi opisanych w plikach JSON (UTF-8).\n"
    "Plik z jednym obiektem JSON to jeden pokój; plik z jednym obiektem w każdym\n"
    "wierszu (JSON Lines) to seria pokoi. Pominięte klucze mają wartości startowe\n"
    "programu; --example wypisuje pokój ze wszystkimi kluczami. Pozycję listy podaje\n"
    "się indeksem albo dokładnym tekstem pozycji (np. \"obszary przemysłowe\").\n"
    "Pliki są czytane na bieżąco, więc seria może mieć dowolnie wiele pokoi; jeden\n"
    "pokój może mieć najwyżej 1 MiB.\n"
    "\n"
    "Plik projektu to jeden obiekt JSON z kluczami project (nazwa projektu, do 200\n"
    "znaków), author i notes (tekst, nieobowiązkowe) oraz rooms: tablicą pokoi w\n"
    "formacie pliku pokoju. Plik z kluczem rooms jest projektem. Pokoje projektu są\n"
    "liczone jak seria: każdy daje to samo, co jako osobny plik. Po nich następują\n"
    "wiersze budynku: liczba pokoi (i pominiętych z powodu błędów), suma obciążeń\n"
    "pokoi, obciążenie jednoczesne (największa z 15 godzinowych sum obciążeń pokoi) i\n"
    "jego godzina, część jawna i utajona, powierzchnia podłóg (długość × szerokość) i\n"
    "obciążenie na 1 m² podłogi. Błąd pokoju projektu podaje jego numer, nazwę i\n"
    "ścieżkę klucza (np. rooms[3].walls[1].window.height); pozostałe pokoje są liczone.\n"
    "Gdy czytanie pliku skończy się przed jego końcem (plik ucięty albo błędny), wiersze\n"
    "budynku obejmują tylko wczytane pokoje i mówią to zaraz pod wierszem \"Budynek:\".\n"
    "\n"
    "Kondygnacje i układy: pokój może mieć klucze storey (kondygnacja) i system\n"
    "(układ klimatyzacji, który go obsługuje), tekst do 100 znaków, oraz multiplier\n"
    "(krotność, liczba całkowita od 1 do 1000: pokój stoi za tyle jednakowych pokoi i\n"
    "tyle razy wchodzi do sum). Projekt może mieć klucz supplyDeltaT: różnica\n"
    "temperatur powietrza nawiewanego w K, od 1 do 20, jedno miejsce po przecinku,\n"
    "domyślnie 8; stoi przed rooms. Projekt może mieć dane projektowe, klucz design:\n"
    "obiekt z dowolnymi z kluczy town, summer, winter, indoor i surroundings (jak w\n"
    "pokoju); pokój, któremu brak takiego klucza, bierze go z design. design stoi\n"
    "przed rooms. Przed wierszami budynku są wtedy takie same wiersze\n"
    "każdej kondygnacji, a po nich każdego układu, w kolejności pierwszego wystąpienia.\n"
    "Co czym dobierać:\n"
    "  - urządzenie końcowe pokoju (klimakonwektor, skrzynka VAV, nawiewniki): przepływ\n"
    "    pokoju (airflow, z największego obciążenia jawnego pokoju w 15 godzinach) i\n"
    "    jego największe obciążenie (largest, largestHour);\n"
    "  - wentylator i chłodnicę układu: obciążenie jednoczesne układu (coincident) i\n"
    "    jego przepływ (airflow, z jawnej części obciążenia jednoczesnego);\n"
    "  - źródło chłodu (agregat) budynku: obciążenie jednoczesne budynku.\n"
    "Suma obciążeń pokoi (sumOfRooms) i suma ich przepływów (sumOfAirflows) są\n"
    "większe lub równe: pokoje nie mają szczytu w tej samej godzinie. Przepływ to\n"
    "3600 · jawne / (1,2 · 1005 · ΔT) m³/h, zaokrąglony w górę; wymiany (airChanges)\n"
    "to przepływ pokoju przez jego kubaturę, na godzinę.\n"
    "\n"
    "Opcje:\n"
    "  --json           jeden obiekt JSON na pokój, w jednym wierszu: plik (file),\n"
    "                   wiersz (line), nazwa pokoju (name, gdy jest), wyniki, w tym\n"
    "                   ciepło jawne i utajone (sensible, latent) i obciążenie\n"
    "                   w każdej z 15 godzin (hourlyTotals), w watach, oraz uwagi\n"
    "                   (notes) o zerach z niewybranych pozycji list, które bez --json\n"
    "                   stoją pod wierszem \"Razem\"; w projekcie także numer pokoju\n"
    "                   (room); każdy pokój ma storey, system, multiplier, largest i\n"
    "                   largestHour (największe obciążenie w 15 godzinach i jego\n"
    "                   godzina), airflow [m³/h] i airChanges [1/h]; na końcu wiersze\n"
    "                   {\"storey\": {\"name\": ..., ...}} i {\"system\": {...}} oraz\n"
    "                   {\"building\": {...}} z kluczami rooms, computed, sumOfRooms,\n"
    "                   coincident, coincidentHour, hourlyTotals, sensible, latent,\n"
    "                   floorArea, perFloorArea, count (pokoje z krotnością), airflow i\n"
    "                   sumOfAirflows; budynek także supplyDeltaT i complete (false,\n"
    "                   gdy plik nie został wczytany do końca)\n"
    "  --csv            jeden wiersz CSV na pokój: plik, suma, jedenaście składników,\n"
    "                   nazwa pokoju, ciepło jawne i utajone, kondygnacja, układ,\n"
    "                   krotność, przepływ, największe obciążenie i jego godzina\n"
    "                   (largest, largestHour; także w projekcie: bez wierszy budynku)\n"
    "  --html           raport jednego pokoju jako dokument HTML: dane wejściowe, składniki,\n"
    "                   ciepło jawne i utajone, przegrody, sumy godzinowe nasłonecznienia,\n"
    "                   obciążenie w każdej godzinie i uwagi; dla projektu raport\n"
    "                   projektu: pierwsza strona z tabelą pokoi (z największym\n"
    "                   obciążeniem pokoju, gdy wypada w innej godzinie niż szczyt),\n"
    "                   budynkiem i jego obciążeniem w godzinach, strona kondygnacji\n"
    "                   i układów (gdy są), potem raport każdego pokoju\n"
    "  --summary        wiersze kondygnacji, układów i budynku dla wszystkich pokoi\n"
    "                   serii (tekst lub --json), raz, na końcu; nie łączy się z --csv\n"
    "                   ani z --html\n"
    "  --supply-delta-t K\n"
    "                   różnica temperatur powietrza nawiewanego w K dla przepływów\n"
    "                   (od 1 do 20, jedno miejsce po przecinku; domyślnie 8); klucz\n"
    "                   supplyDeltaT projektu ma pierwszeństwo przed tą opcją\n"
    "  -j, --jobs N     liczy pokoje w N wątkach (domyślnie tylu, ile jest rdzeni);\n"
    "                   wyniki i komunikaty zawsze w kolejności pokoi na wejściu\n"
    "  --stdin-name NAZWA\n"
    "                   nazwa standardowego wejścia w wynikach i komunikatach\n"
    "                   (domyślnie <stdin>)\n"
    "  --first-line N   standardowe wejście to JSON Lines, a jego pierwszy wiersz ma\n"
    "                   numer N (dla części serii podzielonej np. przez GNU parallel)\n"
    "  --tables FOLDER  czyta tabele z FOLDERU i niczego nie zapisuje\n"
    "  --check-tables FOLDER\n"
    "                   sprawdza tabele w FOLDERZE tak, jak czyta je obliczenie, i wypisuje\n"
    "                   po jednej uwadze w wierszu (plik:wiersz: co jest nie tak); kod 0,\n"
    "                   gdy nie ma uwag, 1, gdy są; nie łączy się z plikami pokoi\n"
    "  --from-gbxml PLIK\n"
    "                   tworzy projekt z przestrzeni modelu budynku w formacie gbXML\n"
    "                   (- czyta standardowe wejście): każda przestrzeń klimatyzowana to\n"
    "                   jeden pokój; projekt trafia na standardowe wyjście, a raport\n"
    "                   importu (każde przybliżenie i każdy pominięty element) na\n"
    "                   standardowe wyjście błędów; kod 0, gdy powstały wszystkie pokoje,\n"
    "                   2, gdy któraś przestrzeń nie dała pokoju albo plik ma błędne\n"
    "                   wartości, 1, gdy pliku nie można odczytać; np.\n"
    "                   ternovia-calc --from-gbxml dom.xml | ternovia-calc --summary -\n"
    "  -o, --output PLIK\n"
    "                   z --from-gbxml: zapisuje projekt do PLIKU (w całości albo wcale)\n"
    "  --example        wypisuje domyślny pokój jako kompletny plik JSON\n"
    "  -h, --help       wyświetla tę pomoc\n"
    "  -v, --version    wyświetla wersję programu\n"
    "\n"
    "Bez --tables program zapisuje swoje wbudowane tabele do folderu tymczasowego\n"
    "($TMPDIR/ternovia-<uid>; gdy TMPDIR nie jest bezwzględną ścieżką istniejącego\n"
    "folderu, /tmp/ternovia-<uid>) i czyta je stamtąd. Programy uruchomione naraz\n"
    "mogą dzielić ten folder: tabela jest zawsze zastępowana w całości.\n"
    "\n"
    "Błędy trafiają na standardowe wyjście błędów, po jednym w wierszu: plik (i numer\n"
    "wiersza w JSON Lines), ścieżka klucza (np. walls[2].window.height) i to, co jest\n"
    "dozwolone. Dla pokoju z błędem nic nie jest wypisywane na standardowe wyjście;\n"
    "pozostałe pokoje są obliczane. Gdy temperatura lata lub zimy z miejscowości\n"
    "zastępuje podaną w pliku albo tabela nie daje jej dla podanej miejscowości,\n"
    "program pisze tam uwagę (\"uwaga: ...\") i liczy dalej; dla nazwy podobnej do\n"
    "miejscowości z tabeli dodaje \"czy chodziło o „...”?\".\n"
    "\n"
    "Kod wyjścia:\n"
    "  0  wszystkie pokoje obliczone\n"
    "  2  błędne dane wejściowe (plik, JSON, klucz lub wartość) albo błędne wywołanie\n"
    "  1  nie można odczytać lub zapisać tabeli (tekst błędu z obliczeń) albo zapisać\n"
    "     wyników; ma pierwszeństwo przed kodem 2, gdy wystąpią oba\n";

// What was written reached standard output; otherwise says so and gives status 1.
int Delivered(Output &out, const char *what, int status = ExitOk)
{
    // The caller's status survives only when the output arrived. A failed write replaces it with
    // 1, even when it was 2 for bad input, which is the precedence the help text promises.
    if (out.Delivered())
        return status;
    out.Error(QStringLiteral("ternovia-calc: nie można zapisać %1 na standardowe wyjście").arg(QString::fromUtf8(what)));
    return ExitTables;
}

// Upper limit for the number given to --jobs. The default taken from CoreCount is not compared
// with it.
constexpr int MaxJobs = 256;
// 2^53 is 9007199254740992. Up to it each whole number has an exact double, so a first line number
// within the limit keeps its value in a JSON reader that holds numbers as doubles. It also leaves
// qint64 ample room to count on from there.
constexpr qint64 MaxFirstLine = qint64(1) << 53;

// The cores this process may run on.
int CoreCount()
{
    // The affinity mask counts the cores granted to this process, not those of the machine:
    // started under taskset with two cores on a machine of sixteen, it gives 2. Pid 0 means the
    // caller. The call can fail when the kernel's mask is larger than cpu_set_t, and then the
    // count below is used.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    // hardware_concurrency may return 0 when the number is unknown; max turns that into one
    // thread, so the result is at least 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// --check-tables: one line per finding on standard output, status 1 when there is any.
int CheckTablesIn(QString folder, Output &out)
{
    // Cuts trailing slashes so that messages show one form of the name: "tabele//" becomes
    // "tabele". The size test keeps "/" itself, which would otherwise become an empty name. The
    // folder is a by-value copy, so the caller's string stays as it was.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The folder by the very bytes it was named with.
    struct stat st {};
    // stat follows symbolic links, so a link that leads to a folder is accepted as one.
    const int found = ::stat(RoomFile::FileNameBytes(folder).constData(), &st);
    // Taken before any further library call can overwrite errno. It has a meaning only when found
    // is not 0, which is why the choice of message below tests found first.
    const int error = errno;
    // Three cases are told apart: the name exists but is something else than a folder, the name
    // does not exist, and any other failure, which gets the system's own text. ENOTDIR counts as
    // missing because it means that an earlier part of the path is not a folder.
    if (found != 0 || !S_ISDIR(st.st_mode)) {
        const QString why = found == 0                               ? QStringLiteral("to nie jest folder")
                          : error == ENOENT || error == ENOTDIR      ? QStringLiteral("folder nie istnieje")
                                                                     : QString::fromLocal8Bit(std::strerror(error));
        // Both values go into one arg call, which replaces the markers in a single pass. With two
        // chained calls, a folder name containing "%2" would itself be taken for a marker.
        out.Error(QStringLiteral("ternovia-calc: %1: %2").arg(RoomFile::Escaped(folder), why));
        // A folder that can't be examined is a wrong call, status 2, which keeps it apart from
        // status 1 for tables with findings.
        return ExitInput;
    }
    const QList<CheckTables::Finding> findings = CheckTables::Check(folder);
    for (const CheckTables::Finding &f : findings) {
        // A finding with a line number gives "folder/file:12", and one whose Line is 0 gives
        // "folder/file" alone. The number is formatted separately and then joined, so a percent
        // sign in the path is not read as a marker.
        const QString where = RoomFile::Escaped(QDir(folder).filePath(f.FileName)) + (f.Line > 0 ? QStringLiteral(":%1").arg(f.Line) : QString());
        // Joined with + for the same reason: the finding's text may hold percent signs and must
        // come out unchanged.
        out.Write((where + QStringLiteral(": ") + f.Text + QLatin1Char('\n')).toUtf8());
    }
    // Without findings one line still says so, which lets a reader tell a finished check from one
    // that printed nothing.
    if (findings.isEmpty())
        out.Write(QStringLiteral("%1: tabele bez uwag\n").arg(RoomFile::Escaped(folder)).toUtf8());
    // Findings give status 1 although the check itself worked, so a script can test the status
    // alone. Output that can't be written also gives 1.
    return Delivered(out, "uwag", findings.isEmpty() ? ExitOk : ExitTables);
}

} // namespace

// The order here matters: arguments are parsed, the modes that need no rooms return, the remaining
// options are checked, and only then are the tables prepared and the rooms run. A call refused by
// one of these checks therefore ends before the built-in tables are written to the temporary
// folder.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ternovia-calc"));
    // TERNOVIA_VERSION has to be a macro that expands to a plain string literal: QStringLiteral
    // needs one here, and the --version branch joins it to its neighbours at compile time.
    QCoreApplication::setApplicationVersion(QStringLiteral(TERNOVIA_VERSION));

    // Results and messages of the whole run go through this one object, so the question at the end
    // whether the output was delivered covers what main, the batch and the other commands wrote to
    // it.
    Output out;
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption htmlOption(QStringLiteral("html"));
    const QCommandLineOption summaryOption(QStringLiteral("summary"));
    // An option takes a value only when it has a value name, here "N"; those built from names
    // alone are switches. The empty string in between is the description, unused because --help
    // prints HelpText.
    const QCommandLineOption jobsOption(QStringList{QStringLiteral("j"), QStringLiteral("jobs")}, QString(), QStringLiteral("N"));
    const QCommandLineOption stdinNameOption(QStringLiteral("stdin-name"), QString(), QStringLiteral("NAZWA"));
    const QCommandLineOption firstLineOption(QStringLiteral("first-line"), QString(), QStringLiteral("N"));
    const QCommandLineOption deltaTOption(QStringLiteral("supply-delta-t"), QString(), QStringLiteral("K"));
    const QCommandLineOption tablesOption(QStringLiteral("tables"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption checkOption(QStringLiteral("check-tables"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption exampleOption(QStringLiteral("example"));
    const QCommandLineOption gbxmlOption(QStringLiteral("from-gbxml"), QString(), QStringLiteral("PLIK"));
    const QCommandLineOption outputOption(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("PLIK"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    // An option must be in this list to be recognised. The parser treats one that was only
    // constructed as unknown on the command line, and isSet reports it as not set.
    parser.addOptions({jsonOption, csvOption, htmlOption, summaryOption, jobsOption, stdinNameOption, firstLineOption, deltaTOption,
                       tablesOption, checkOption, exampleOption, helpOption, versionOption, gbxmlOption, outputOption});
    parser.addPositionalArgument(QStringLiteral("pliki"), QString());

    // The arguments as given, byte for byte: a file named in another encoding than
    // UTF-8 must still open (QCoreApplication::arguments() would replace its bytes).
    QStringList arguments;
    // Starts at 0 because parse expects the program's name as the first element and skips it.
    // Without it the first real argument would be lost.
    for (int i = 0; i < argc; ++i)
        arguments << RoomFile::FileNameFromBytes(argv[i]);

    const QString hint = QStringLiteral(" (ternovia-calc --help wyświetla pomoc)");
    // Prints the message with the hint and hands back status 2, so that a refusal is a single
    // return statement in main.
    const auto usage = [&](const QString &text) {
        out.Error(QStringLiteral("ternovia-calc: ") + text + hint);
        return ExitInput;
    };
    // parse only reports failure, whereas QCommandLineParser::process would print its own message
    // and end the program. An unknown option is reported before a missing value, and only the
    // first unknown one is named.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            // The parser gives names without dashes, so they are put back by length: "x" is shown
            // as "-x" and "foo" as "--foo".
            return usage(QStringLiteral("nieznana opcja %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                                                  RoomFile::Escaped(name)));
        }
        // Only an option given last can lack its value.
        const QString last = arguments.constLast();
        // The groups below differ only in what they say is missing: a folder, a number, a name or
        // a file. A new option with a value needs a place in one of them, or its user gets the
        // parser's general text.
        if (last == QLatin1String("--tables") || last == QLatin1String("--check-tables"))
            return usage(QStringLiteral("opcja %1 wymaga nazwy folderu").arg(last));
        if (last == QLatin1String("-j") || last == QLatin1String("--jobs") || last == QLatin1String("--first-line")
            || last == QLatin1String("--supply-delta-t"))
            return usage(QStringLiteral("opcja %1 wymaga liczby").arg(last));
        if (last == QLatin1String("--stdin-name"))
            return usage(QStringLiteral("opcja %1 wymaga nazwy").arg(last));
        if (last == QLatin1String("--from-gbxml") || last == QLatin1String("-o") || last == QLatin1String("--output"))
            return usage(QStringLiteral("opcja %1 wymaga nazwy pliku").arg(last));
        // What remains is, for example, a switch given a value, as in "--json=1". The text is then
        // the parser's own.
        return usage(RoomFile::Escaped(parser.errorText()));
    }
    // Help, version and example are answered before the combinations are checked, so "--help
    // --json --csv" prints the help. An unknown option or a missing value has already been refused
    // above.
    if (parser.isSet(helpOption)) {
        out.Write(QByteArrayView(HelpText));
        return Delivered(out, "pomocy");
    }
    if (parser.isSet(versionOption)) {
        out.Write(QByteArrayView("ternovia-calc " TERNOVIA_VERSION "\n"));
        return Delivered(out, "wersji");
    }
    if (parser.isSet(exampleOption)) {
        out.Write(RoomFile::ExampleRoom());
        return Delivered(out, "przykładowego pokoju");
    }
    // An empty folder name would mean the root folder's tables.
    for (const QCommandLineOption *option : {&tablesOption, &checkOption}) {
        // "--tables=" passes the parser with an empty value, so the test for a missing value above
        // doesn't catch it.
        if (parser.isSet(*option) && parser.value(*option).isEmpty())
            return usage(QStringLiteral("opcja --%1 wymaga nazwy folderu").arg(option->names().constFirst()));
    }
    if (parser.isSet(gbxmlOption)) {
        for (const QCommandLineOption *option : {&jsonOption, &csvOption, &htmlOption, &summaryOption, &jobsOption, &stdinNameOption,
                                                 &firstLineOption, &tablesOption, &checkOption}) {
            // The test for room files is the same in each pass, so a file name beside --from-gbxml
            // is refused in the first one.
            if (parser.isSet(*option) || !parser.positionalArguments().isEmpty())
                return usage(QStringLiteral("opcja --from-gbxml działa sama (z -o); nie łączy się z plikami pokoi ani z innymi opcjami"));
        }
        // value returns an empty string both for an absent -o and for an empty one. isSet tells
        // them apart: the absent one is allowed, the empty one refused.
        if (parser.value(gbxmlOption).isEmpty() || (parser.isSet(outputOption) && parser.value(outputOption).isEmpty()))
            return usage(QStringLiteral("opcje --from-gbxml i -o wymagają nazwy pliku"));
        // The output name is empty here only when -o was not given. The command's status becomes
        // the exit status as it is, without passing through Delivered in this function.
        return GbxmlCommand::Run(parser.value(gbxmlOption), parser.value(outputOption), out);
    }
    // Reached only without --from-gbxml, because that branch has returned by now.
    if (parser.isSet(outputOption))
        return usage(QStringLiteral("opcja -o działa tylko z --from-gbxml"));
    if (parser.isSet(checkOption)) {
        for (const QCommandLineOption *option :
             {&jsonOption, &csvOption, &htmlOption, &summaryOption, &jobsOption, &stdinNameOption, &firstLineOption, &deltaTOption,
              &tablesOption}) {
            if (parser.isSet(*option) || !parser.positionalArguments().isEmpty())
                return usage(QStringLiteral("opcja --check-tables działa sama; nie łączy się z plikami pokoi ani z innymi opcjami"));
        }
        return CheckTablesIn(parser.value(checkOption), out);
    }
    // Adds the switches as 0 or 1: a sum of 0 means text, 1 means the chosen form, and 2 or 3 is
    // refused.
    if (int(parser.isSet(jsonOption)) + int(parser.isSet(csvOption)) + int(parser.isSet(htmlOption)) > 1)
        return usage(QStringLiteral("opcje --json, --csv i --html wykluczają się; dozwolona jedna z nich"));

    if (parser.isSet(summaryOption) && (parser.isSet(csvOption) || parser.isSet(htmlOption)))
        return usage(QStringLiteral("opcja --summary działa z tekstem i z --json; nie łączy się z --csv ani z --html"));

    Batch::Options options;
    options.Summary = parser.isSet(summaryOption);
    // At most one of the three is set after the check above, so the order of these tests doesn't
    // affect the result.
    options.Form = parser.isSet(jsonOption)   ? Batch::Format::Json
                 : parser.isSet(csvOption)    ? Batch::Format::Csv
                 : parser.isSet(htmlOption)   ? Batch::Format::Html
                                              : Batch::Format::Text;
    options.Jobs = CoreCount();
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        // toInt clears ok for text such as "4x" or a number too large for int. "0" and "300" do
        // convert and are refused by the range, which is 1 to 256.
        const int jobs = parser.value(jobsOption).toInt(&ok);
        if (!ok || jobs < 1 || jobs > MaxJobs)
            return usage(QStringLiteral("opcja --jobs: %1 nie jest liczbą wątków; dozwolone: liczba całkowita od 1 do %2")
                             .arg(RoomFile::QuotedValue(parser.value(jobsOption))).arg(MaxJobs));
        options.Jobs = jobs;
    }
    if (parser.isSet(deltaTOption)) {
        // Written as in a file or with a decimal comma, as the windows take it.
        const QString given = parser.value(deltaTOption);
        bool ok = false;
        const double value = QString(given).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        qint64 scaled = 0;
        // NumberProblem runs only on text that is a number, and its result goes to scaled. scaled
        // is used only when the problem text is empty.
        const QString problem = ok ? RoomFile::NumberProblem(value, Fields::SupplyDeltaT, scaled)
                                   : FieldTexts::Refused(QStringLiteral("%1 nie jest liczbą").arg(RoomFile::QuotedValue(given)),
                                                         FieldTexts::AllowedRange(Fields::SupplyDeltaT, Fields::SupplyDeltaT.Max));
        if (!problem.isEmpty())
            return usage(QStringLiteral("opcja --supply-delta-t: ") + problem);
        options.DeltaT10 = int(scaled);
    }
    // A lone "-" is a positional argument to the parser, so standard input stands in this list
    // like a file and keeps its place among the others.
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return usage(QStringLiteral("nie podano pliku pokoju; podaj plik JSON lub - dla standardowego wejścia"));
    // Only the number of files can be judged here. How many rooms a single file holds is not known
    // until it is read.
    if (options.Form == Batch::Format::Html && files.size() > 1)
        return usage(Batch::OneRoomOnly);
    // Without "-" these two options would have no effect, so the call is refused rather than run
    // with them ignored.
    if ((parser.isSet(stdinNameOption) || parser.isSet(firstLineOption)) && !files.contains(QStringLiteral("-")))
        return usage(QStringLiteral("opcje --stdin-name i --first-line dotyczą standardowego wejścia; podaj - wśród plików"));
    if (parser.isSet(stdinNameOption)) {
        options.StdinName = parser.value(stdinNameOption);
        if (options.StdinName.isEmpty())
            return usage(QStringLiteral("opcja --stdin-name wymaga nazwy"));
    }
    if (parser.isSet(firstLineOption)) {
        bool ok = false;
        // The value is stored before it is checked, which does no harm to the run: a refused one
        // returns from main before options is used. A number beyond qint64 clears ok.
        options.FirstLine = parser.value(firstLineOption).toLongLong(&ok);
        if (!ok || options.FirstLine < 1 || options.FirstLine > MaxFirstLine)
            return usage(QStringLiteral("opcja --first-line: %1 nie jest numerem wiersza; dozwolone: liczba całkowita od 1 do %2")
                             .arg(RoomFile::QuotedValue(parser.value(firstLineOption))).arg(MaxFirstLine));
    }

    // One table set for the whole run, read once into numbers: every room sees the
    // tables as they were at the start.
    std::unique_ptr<TableSet> tables;
    if (parser.isSet(tablesOption)) {
        // This branch skips DataModuleCreate, so the built-in tables are not extracted and the
        // named folder is only read, as the help says.
        tables = std::make_unique<TableSet>(parser.value(tablesOption));
    } else {
        try {
            // Writes the built-in tables out before the folder is read below. Only this call
            // stands inside the try block, so an EngineError raised later is not handled here.
            TDataM().DataModuleCreate();
        } catch (const EngineError &e) {
            // Computing from whatever an earlier run left in the folder could give
            // results from other tables: stop instead.
            out.Error(e.message());
            return ExitTables;
        }
        // The folder's problem text, if there is one, is handed to the table set together with the
        // path; main doesn't act on it itself.
        const TempFolderInfo folder = ResolveTempFolder();
        tables = std::make_unique<TableSet>(folder.Path, folder.Problem);
    }
    // Declared after tables and so destroyed before it, which keeps the table set alive for as
    // long as the parsed numbers exist. The batch gets it as a constant object.
    const ParsedTables parsed(*tables, ParsedTables::Use::ManyRooms);

    // Written once, ahead of the first room, however many files follow. It stands after the
    // extraction of the tables, so a run stopped there leaves standard output empty.
    if (options.Form == Batch::Format::Csv)
        out.Write(Report::CsvHeader());
    // Arguments are evaluated before the call, so the batch has finished before Delivered asks
    // about the output. A batch that ended with 0 or 2 still gives 1 when its results could not be
    // written.
    return Delivered(out, "wyników", Batch::Run(files, parsed, options, out));
}
