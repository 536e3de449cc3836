// ternovia-calc: runs the calculation of "Oblicz" on room files from the command line.
#include "cli/CheckTables.h"
#include "cli/Report.h"
#include "roomfile/RoomFile.h"

#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/TableSet.h"
#include "data/TempFolder.h"
#include "data/uDataModule.h"
#include "report/RoomReport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

// Exit statuses. A table that cannot be read (or results that cannot be written)
// outranks bad input: when both happen in one run the status is ExitTables.
constexpr int ExitOk = 0;
constexpr int ExitTables = 1;
constexpr int ExitInput = 2;

const char HelpText[] =
    "Użycie: ternovia-calc [opcje] POKÓJ.json [POKÓJ.json ...]\n"
    "        ternovia-calc [opcje] -     (pokoje ze standardowego wejścia)\n"
    "\n"
    "Oblicza zyski ciepła pomieszczenia klimatyzowanego tak samo jak przycisk\n"
    "\"Oblicz\" programu Ternovia, dla pokoi opisanych w plikach JSON.\n"
    "Plik z jednym obiektem JSON to jeden pokój; plik z jednym obiektem w każdym\n"
    "wierszu (JSON Lines) to seria pokoi. Pominięte klucze mają wartości startowe\n"
    "programu; --example wypisuje pokój ze wszystkimi kluczami. Pozycję listy podaje\n"
    "się indeksem albo dokładnym tekstem pozycji (np. \"obszary przemysłowe\").\n"
    "\n"
    "Opcje:\n"
    "  --json           jeden obiekt JSON na pokój, w jednym wierszu\n"
    "  --csv            jeden wiersz CSV na pokój: plik, suma, jedenaście składników\n"
    "  --html           raport jednego pokoju jako dokument HTML: dane wejściowe, składniki,\n"
    "                   przegrody, sumy godzinowe nasłonecznienia i uwagi\n"
    "  --tables FOLDER  czyta tabele z FOLDERU i niczego nie zapisuje\n"
    "  --check-tables FOLDER\n"
    "                   sprawdza tabele w FOLDERZE tak, jak czyta je obliczenie, i wypisuje\n"
    "                   po jednej uwadze w wierszu (plik:wiersz: co jest nie tak); kod 0,\n"
    "                   gdy nie ma uwag, 1, gdy są; nie łączy się z plikami pokoi\n"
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
    "pozostałe pokoje są obliczane.\n"
    "\n"
    "Kod wyjścia:\n"
    "  0  wszystkie pokoje obliczone\n"
    "  2  błędne dane wejściowe (plik, JSON, klucz lub wartość) albo błędne wywołanie\n"
    "  1  nie można odczytać lub zapisać tabeli (tekst błędu z obliczeń) albo zapisać\n"
    "     wyników; ma pierwszeństwo przed kodem 2, gdy wystąpią oba\n";

class Output
{
public:
    Output() { m_buffer.reserve(1 << 16); }
    ~Output() { Flush(); }

    void Write(const QByteArray &bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 16))
            Flush();
    }

    void Flush()
    {
        if (!m_buffer.isEmpty()) {
            std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
            m_buffer.clear();
        }
        std::fflush(stdout);
    }

    // Whether everything written so far reached standard output (a full disk or a
    // closed pipe must not pass for a complete set of results).
    bool Delivered()
    {
        Flush();
        return !std::ferror(stdout);
    }

    // One error line; what was printed before it goes out first.
    void Error(const QString &text)
    {
        Flush();
        const QByteArray line = text.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }

private:
    QByteArray m_buffer;
};

// --check-tables: one line per finding on standard output, status 1 when there is any.
int CheckTablesIn(QString folder, Output &out)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QFileInfo info(folder);
    if (!info.isDir()) {
        out.Error(QStringLiteral("ternovia-calc: %1: %2").arg(folder, info.exists() ? QStringLiteral("to nie jest folder") : QStringLiteral("folder nie istnieje")));
        return ExitInput;
    }
    const QList<CheckTables::Finding> findings = CheckTables::Check(folder);
    for (const CheckTables::Finding &f : findings) {
        const QString where = QDir(folder).filePath(f.FileName) + (f.Line > 0 ? QStringLiteral(":%1").arg(f.Line) : QString());
        out.Write((where + QStringLiteral(": ") + f.Text + QLatin1Char('\n')).toUtf8());
    }
    if (findings.isEmpty())
        out.Write(QStringLiteral("%1: tabele bez uwag\n").arg(folder).toUtf8());
    if (!out.Delivered())
        return ExitTables;
    return findings.isEmpty() ? ExitOk : ExitTables;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ternovia-calc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERNOVIA_VERSION));

    Output out;
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption csvOption(QStringLiteral("csv"));
    const QCommandLineOption htmlOption(QStringLiteral("html"));
    const QCommandLineOption tablesOption(QStringLiteral("tables"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption checkOption(QStringLiteral("check-tables"), QString(), QStringLiteral("FOLDER"));
    const QCommandLineOption exampleOption(QStringLiteral("example"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({jsonOption, csvOption, htmlOption, tablesOption, checkOption, exampleOption, helpOption, versionOption});
    parser.addPositionalArgument(QStringLiteral("pliki"), QString());

    const QString hint = QStringLiteral(" (ternovia-calc --help wyświetla pomoc)");
    if (!parser.parse(QCoreApplication::arguments())) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().first();
            out.Error(QStringLiteral("ternovia-calc: nieznana opcja %1%2").arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name) + hint);
        } else {
            // Only an option given last can lack its value.
            const QString last = QCoreApplication::arguments().constLast();
            if (last == QLatin1String("--tables") || last == QLatin1String("--check-tables"))
                out.Error(QStringLiteral("ternovia-calc: opcja %1 wymaga nazwy folderu").arg(last) + hint);
            else
                out.Error(QStringLiteral("ternovia-calc: ") + parser.errorText() + hint);
        }
        return ExitInput;
    }
    if (parser.isSet(helpOption)) {
        out.Write(QByteArray(HelpText));
        return out.Delivered() ? ExitOk : ExitTables;
    }
    if (parser.isSet(versionOption)) {
        out.Write(QByteArrayLiteral("ternovia-calc " TERNOVIA_VERSION "\n"));
        return out.Delivered() ? ExitOk : ExitTables;
    }
    if (parser.isSet(exampleOption)) {
        out.Write(RoomFile::ExampleRoom());
        return out.Delivered() ? ExitOk : ExitTables;
    }
    if (parser.isSet(checkOption)) {
        if (!parser.positionalArguments().isEmpty() || parser.isSet(jsonOption) || parser.isSet(csvOption) || parser.isSet(htmlOption)
            || parser.isSet(tablesOption)) {
            out.Error(QStringLiteral("ternovia-calc: opcja --check-tables działa sama; nie łączy się z plikami pokoi ani z --json, --csv, --html i --tables") + hint);
            return ExitInput;
        }
        return CheckTablesIn(parser.value(checkOption), out);
    }
    if (int(parser.isSet(jsonOption)) + int(parser.isSet(csvOption)) + int(parser.isSet(htmlOption)) > 1) {
        out.Error(QStringLiteral("ternovia-calc: opcje --json, --csv i --html wykluczają się; dozwolona jedna z nich") + hint);
        return ExitInput;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        out.Error(QStringLiteral("ternovia-calc: nie podano pliku pokoju; podaj plik JSON lub - dla standardowego wejścia") + hint);
        return ExitInput;
    }
    const QString oneRoomOnly = QStringLiteral("ternovia-calc: --html wypisuje raport jednego pokoju; podaj jeden plik z jednym pokojem");
    if (parser.isSet(htmlOption) && files.size() > 1) {
        out.Error(oneRoomOnly + hint);
        return ExitInput;
    }

    int status = ExitOk;
    const auto fail = [&status](int code) {
        if (status == ExitOk || code == ExitTables)
            status = code;
    };

    // One table set for the whole run: every room sees the tables as they were at
    // the start, and each file is read once.
    std::unique_ptr<TableSet> tables;
    if (parser.isSet(tablesOption)) {
        tables = std::make_unique<TableSet>(parser.value(tablesOption));
    } else {
        try {
            TDataM().DataModuleCreate();
        } catch (const EngineError &e) {
            // Computing from whatever an earlier run left in the folder could give
            // results from other tables: stop instead.
            out.Error(e.message());
            return ExitTables;
        }
        const TempFolderInfo folder = ResolveTempFolder();
        tables = std::make_unique<TableSet>(folder.Path, folder.Problem);
    }

    enum class Format { Text, Json, Csv, Html };
    const Format format = parser.isSet(jsonOption) ? Format::Json
                        : parser.isSet(csvOption)  ? Format::Csv
                        : parser.isSet(htmlOption) ? Format::Html
                                                   : Format::Text;
    if (format == Format::Csv)
        out.Write(Report::CsvHeader());
    bool firstText = true;
    int rooms = 0;
    QByteArray report;  // --html: written once the file is known to hold one room

    for (const QString &file : files) {
        const bool fromStdin = file == QLatin1String("-");
        const QString label = fromStdin ? QStringLiteral("<stdin>") : file;
        QByteArray content;
        QFile input;
        const bool opened = fromStdin ? input.open(stdin, QIODevice::ReadOnly) : (input.setFileName(file), input.open(QIODevice::ReadOnly));
        if (!opened || (!fromStdin && QFileInfo(file).isDir())) {
            out.Error(label + QStringLiteral(": ") + (fromStdin ? QStringLiteral("nie można czytać standardowego wejścia") : RoomFile::ReadProblem(file)));
            fail(ExitInput);
            continue;
        }
        content = input.readAll();
        input.close();

        RoomFile::ForEachRoom(content, *tables, [&](int line, RoomFile::ParsedRoom &room) {
            const QString where = line > 0 ? label + QLatin1Char(':') + QString::number(line) : label;
            if (format == Format::Html && ++rooms > 1)
                return;
            if (!room.TableError.isEmpty()) {
                out.Error(where + QStringLiteral(": ") + room.TableError);
                fail(ExitTables);
                return;
            }
            if (!room.ok()) {
                for (const RoomFile::Problem &p : room.Problems)
                    out.Error(where + QStringLiteral(": ") + (p.Path.isEmpty() ? QString() : p.Path + QStringLiteral(": ")) + p.Text);
                fail(ExitInput);
                return;
            }
            try {
                const RoomRunResult result = RunRoom(room.Room, *tables);
                switch (format) {
                case Format::Json:
                    out.Write(Report::Json(result));
                    break;
                case Format::Csv:
                    out.Write(Report::Csv(where, result));
                    break;
                case Format::Html:
                    report = RoomReport::Html({room.Room, result, room.Name}, QDate::currentDate()).toUtf8();
                    break;
                case Format::Text:
                    if (!firstText)
                        out.Write(QByteArrayLiteral("\n"));
                    firstText = false;
                    out.Write(Report::Text(where, result));
                    break;
                }
            } catch (const EngineError &e) {
                out.Error(where + QStringLiteral(": ") + e.message());
                fail(ExitTables);
            }
        });
    }
    if (format == Format::Html) {
        if (rooms > 1) {
            out.Error(oneRoomOnly + QStringLiteral(" (%1: %2 pokoi)").arg(files.first()).arg(rooms));
            fail(ExitInput);
        } else {
            out.Write(report);
        }
    }
    if (!out.Delivered()) {
        out.Error(QStringLiteral("ternovia-calc: nie można zapisać wyników na standardowe wyjście"));
        fail(ExitTables);
    }
    return status;
}
