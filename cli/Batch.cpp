// Batch: rooms read in bounded parts, computed by a pool of threads, and written in input order.
#include "cli/Batch.h"

#include "cli/Output.h"
#include "cli/ProjectBatch.h"
#include "cli/Report.h"

#include "calc/RoomRun.h"
#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "model/FieldTexts.h"
#include "calc/Building.h"
#include "report/ProjectReport.h"
#include "model/PolishPlural.h"
#include "model/TownNames.h"
#include "report/RoomReport.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/ProjectStream.h"
#include "roomfile/RoomFile.h"
#include "roomfile/RoomStream.h"

#include <QDate>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Batch {

namespace {

// A job is a run of rooms of one file, handed to one thread: large enough that the
// threads rarely wait for each other, small enough that the jobs in flight stay a few
// megabytes whatever the size of the input.
constexpr std::size_t JobRooms = 256;
constexpr qsizetype JobBytes = qsizetype(256) << 10;
// How far into a file the reader looks for the key "rooms" of a project.
constexpr qsizetype ProjectLookAhead = qsizetype(4) << 20;

void Raise(int &status, int code)
{
    if (status == ExitOk || code == ExitTables)
        status = code;
}

struct Job
{
    struct Piece
    {
        qint64 Line = 0;
        qsizetype Begin = 0;
        qsizetype Size = 0;
        QString Problem;
        int Number = 0;          // a room of a project: its number from 1
        qint64 Column = 0;       // and the column where its object starts
        bool NotARoom = false;   // a fault of a project's structure, not a room
    };
    // Error lines to write once the results before them (up to At in Out) are out.
    struct Note
    {
        qsizetype At;
        QByteArray Lines;
    };

    const QString *Label = nullptr;
    QByteArray Texts;  // the rooms' texts, back to back
    std::vector<Piece> Pieces;

    QByteArray Out;
    QByteArray FileJson;  // --json: the file's name as a JSON string, made for the job's first result
    std::vector<Note> Notes;
    qsizetype FirstReport = -1;  // text form: where the first report starts, after its blank line
    int Status = ExitOk;
    bool Done = false;

    bool Project = false;    // the rooms of a project file
    bool Building = false;   // the rooms' hourly loads are added up (a project, or --summary)
    int DeltaT10 = DefaultSupplyDeltaT10;  // the supply air's ΔT of the rooms' airflows
    RoomFile::DesignData Design;  // a project's design data, for what its rooms lack
    BuildingGroups Load;     // the rooms of this job, computed or not
    bool ProjectEnd = false;  // the end of a project file: the building's lines follow
    bool Cut = false;         // the reading of a file stopped before its end in this job
    ProjectFile::Project Header;  // with ProjectEnd: the project's name, author and notes
    // --html on a project: the rooms with their runs.
    std::vector<std::pair<ProjectFile::ProjectRoom, ProjectReport::RoomResult>> HtmlRooms;

    // Empties the job for the next rooms; its buffers keep their memory.
    void Clear()
    {
        Label = nullptr;
        Texts.resize(0);
        Pieces.clear();
        Out.resize(0);
        FileJson.clear();
        Notes.clear();
        FirstReport = -1;
        Status = ExitOk;
        Done = false;
        Project = false;
        Building = false;
        DeltaT10 = DefaultSupplyDeltaT10;
        Design = RoomFile::DesignData();
        Load = BuildingGroups();
        ProjectEnd = false;
        Cut = false;
        Header = ProjectFile::Project();
        HtmlRooms.clear();
    }
};

// Where a temperature of the file was replaced by the town's, or stands because the
// town table gives none: said on standard error, the room is still computed. The texts
// are made only when a warning is due, which few rooms of a batch need.
template <typename Line>
void AddWarnings(const RoomFile::ParsedRoom &room, const RoomRunResult &result, const ParsedTables &tables, const Line &line)
{
    const MainWindowValues &m = room.Room.Main;
    // "* INNA MIEJSCOWOŚĆ *" is how the list says that the temperatures are given by hand.
    if (m.TownIndex == 0)
        return;
    const struct
    {
        const char *Key;
        const char *Season;
        bool Given;
        long double Typed;
        long double Used;
        bool FromTown;
    } temperatures[] = {
        {"summer", "lata", room.SummerGiven, m.SummerTemp, result.SummerTemp, result.Climate.SummerTemp.has_value()},
        {"winter", "zimy", room.WinterGiven, m.WinterTemp, result.WinterTemp, result.Climate.WinterTemp.has_value()},
    };
    for (const auto &t : temperatures) {
        QString text;
        if (t.FromTown && t.Given && t.Used != t.Typed) {
            text = QStringLiteral("miejscowość %1 ma w tabeli temperaturę %2 %3 °C; obliczenie przyjmuje ją zamiast %4 z pliku")
                       .arg(RoomFile::QuotedValue(m.TownName), QLatin1String(t.Season),
                            FieldTexts::NumberText(double(t.Used)), FieldTexts::NumberText(double(t.Typed)));
        } else if (!t.FromTown) {
            text = QStringLiteral("tabela miejscowości nie daje temperatury %1 dla %2; obliczenie przyjmuje %3 °C %4")
                       .arg(QLatin1String(t.Season), RoomFile::QuotedValue(m.TownName), FieldTexts::NumberText(double(t.Used)),
                            t.Given ? QStringLiteral("z pliku") : QStringLiteral("(wartość domyślna)"));
            // A misspelt town: the one of the table it most likely means.
            const QString question = TownNames::SuggestionQuestion(TownNames::ListedTowns(tables), m.TownName);
            if (!question.isEmpty())
                text += QStringLiteral("; ") + question;
        }
        if (!text.isEmpty())
            line(QStringLiteral("uwaga: ") + QLatin1String(t.Key) + QStringLiteral(": ") + text);
    }
}

// What a room that a table keeps from being computed is told with: the engine's own text.
QString TableProblem(const QString &engineText)
{
    return QStringLiteral("nie obliczono, błąd w tabelach: ") + engineText;
}

// Computes the rooms of jobs; any number of threads may share one.
class Computer
{
public:
    Computer(const ParsedTables &tables, const Options &options) : m_tables(tables), m_options(options) {}

    void Compute(Job &job) const
    {
        // A copy of the file's name of this thread's own: the rooms' copies of it then
        // count their references where no other thread does.
        const QString label(job.Label->constData(), job.Label->size());
        for (const Job::Piece &piece : job.Pieces) {
            // "file:line", made only for the rooms whose output or messages name it.
            const auto where = [&] {
                return piece.Line > 0 ? label + QLatin1Char(':') + QString::number(piece.Line) : label;
            };
            QByteArray lines;
            // Messages name the file with control characters and undecodable bytes escaped.
            const auto line = [&](const QString &text) {
                lines += (RoomFile::Escaped(where()) + QStringLiteral(": ") + text).toUtf8() + '\n';
            };
            if (piece.NotARoom) {
                line(piece.Problem);
                Raise(job.Status, ExitInput);
            } else {
                ComputeOne(job, piece, label, where, lines, line);
            }
            if (!lines.isEmpty())
                job.Notes.push_back({job.Out.size(), lines});
        }
    }

private:
    template <typename Where, typename Line>
    void ComputeOne(Job &job, const Job::Piece &piece, const QString &label, const Where &where, QByteArray &lines,
                    const Line &line) const
    {
        RoomFile::RoomText text;
        text.Line = piece.Line;
        text.Text = QByteArrayView(job.Texts).sliced(piece.Begin, piece.Size);
        text.Problem = piece.Problem;
        const RoomFile::ParsedRoom room = piece.Number > 0
            ? ProjectFile::ParseRoomPiece(text.Text, piece.Line, piece.Column, piece.Problem, m_tables, job.Design)
            : RoomFile::RoomOf(text, m_tables);
        const bool projectHtml = job.Project && m_options.Form == Format::Html;
        // A table error of a project's room names the room as its input errors do. The
        // engine's text may hold the tables' folder: its name is shown escaped, as file
        // names are.
        const auto tableLine = [&](const QString &engineText) {
            const QString text = RoomFile::Escaped(engineText);
            if (piece.Number == 0)
                return line(text);
            const RoomFile::Problem p = ProjectFile::RoomProblem(piece.Number, room.Name, {QString(), TableProblem(text)});
            line(p.Path + QStringLiteral(": ") + p.Text);
        };
        // A room that is not computed is counted and left out of the building's sums;
        // --html on a project lists it with why.
        const auto failed = [&](const QString &why) {
            if (job.Building)
                job.Load.AddFailedRoom(room.Placement);
            if (projectHtml)
                job.HtmlRooms.push_back({{room.Room, room.Name, room.Placement}, {std::nullopt, why}});
        };
        if (!room.TableError.isEmpty()) {
            tableLine(room.TableError);
            Raise(job.Status, ExitTables);
            failed(room.TableError);
            return;
        }
        if (!room.ok()) {
            for (RoomFile::Problem p : room.Problems) {
                if (piece.Number > 0)
                    p = ProjectFile::RoomProblem(piece.Number, room.Name, p);
                line(p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
            }
            Raise(job.Status, ExitInput);
            const RoomFile::Problem &first = room.Problems.front();
            failed(first.Path.isEmpty() ? first.Text : first.Path + QStringLiteral(": ") + first.Text);
            return;
        }
        try {
            // The load at every hour goes into the JSON, the HTML report and the building.
            // The room's airflow (JSON and CSV) comes from its worst hour.
            const bool everyHour = job.Building || projectHtml || m_options.Form != Format::Text;
            const RoomRunResult result = RunRoom(room.Room, m_tables, everyHour ? RunHours::Every : RunHours::Peak);
            if (job.Building)
                job.Load.AddRoom(room.Placement, room.Room, result);
            AddWarnings(room, result, m_tables, line);
            if (!lines.isEmpty()) {
                job.Notes.push_back({job.Out.size(), lines});
                lines.clear();
            }
            switch (m_options.Form) {
            case Format::Json:
                if (job.FileJson.isEmpty())
                    job.FileJson = Report::JsonFileName(label);
                Report::AppendJson(job.Out, {job.FileJson, piece.Line > 0 ? piece.Line : 1, room.Name, piece.Number}, room.Room,
                                   result, {room.Placement, job.DeltaT10});
                break;
            case Format::Csv:
                job.Out += Report::Csv(where(), room.Name, room.Room, result, {room.Placement, job.DeltaT10});
                break;
            case Format::Html:
                if (projectHtml)
                    job.HtmlRooms.push_back({{room.Room, room.Name, room.Placement}, {result, QString()}});
                else
                    job.Out += RoomReport::Html({room.Room, result, room.Name}, QDate::currentDate()).toUtf8();
                break;
            case Format::Text:
                // Reports are parted by a blank line; the very first one has none.
                if (job.FirstReport < 0)
                    job.FirstReport = job.Out.size();
                job.Out += '\n';
                job.Out += Report::Text(piece.Number > 0 ? where() + QStringLiteral(", nr %1").arg(piece.Number) : where(),
                                        room.Name, room.Room, result, room.Placement);
                break;
            }
        } catch (const EngineError &e) {
            tableLine(e.message());
            Raise(job.Status, ExitTables);
            failed(e.message());
        }
    }

    const ParsedTables &m_tables;
    const Options &m_options;
};

// Writes a computed job: its results, with its error lines where they belong.
void WriteJob(const Job &job, Output &out, bool &printed)
{
    const QByteArrayView results(job.Out);
    qsizetype at = 0;
    const auto upTo = [&](qsizetype end) {
        if (!printed && job.FirstReport >= at && job.FirstReport < end) {
            out.Write(results.sliced(at, job.FirstReport - at));
            at = job.FirstReport + 1;  // the blank line before the very first report
        }
        out.Write(results.sliced(at, end - at));
        at = end;
    };
    for (const Job::Note &note : job.Notes) {
        upTo(note.At);
        out.Errors(note.Lines);
    }
    upTo(results.size());
    out.FlushErrors();  // messages show at the latest when their job is written
    if (job.FirstReport >= 0)
        printed = true;
}

// The building's figures as the jobs are written, in input order: each project's, and
// with --summary those of every room of the batch.
class Buildings
{
public:
    explicit Buildings(const Options &options) : m_options(options), m_file(options.DeltaT10), m_all(options.DeltaT10) {}

    void Take(const Job &job, Output &out, bool &printed)
    {
        if (job.Building) {
            // The summary's fan airflows take the rooms' ΔT when they all have one.
            if (!m_allDeltaT10)
                m_allDeltaT10 = job.DeltaT10;
            else if (*m_allDeltaT10 != job.DeltaT10)
                m_mixed = true;
            m_file.Add(job.Load);
            m_all.Add(job.Load);
        }
        if (job.Cut) {
            m_fileComplete = false;
            m_allComplete = false;
        }
        if (job.ProjectEnd) {
            m_file.SetDeltaT10(job.DeltaT10);
            if (!m_options.Summary)
                Write(ProjectBatch::ProjectLabel(*job.Label, job.Header.Name), m_file,
                      m_fileComplete ? QString() : ProjectBatch::ProjectCut, out, printed);
            m_file = BuildingGroups(m_options.DeltaT10);
            m_fileComplete = true;
        }
    }

    void Finish(Output &out, bool &printed)
    {
        if (!m_options.Summary)
            return;
        if (m_mixed) {
            out.Error(QStringLiteral("ternovia-calc: uwaga: pokoje serii mają różne ΔT nawiewu (supplyDeltaT projektów); "
                                     "przepływy budynku, kondygnacji i układów przyjmują %1 K")
                          .arg(FieldTexts::ScaledText(m_options.DeltaT10, 1)));
        } else if (m_allDeltaT10) {
            m_all.SetDeltaT10(*m_allDeltaT10);
        }
        Write(QStringLiteral("wszystkie pokoje"), m_all, m_allComplete ? QString() : ProjectBatch::InputCut, out, printed);
    }

private:
    // incomplete: empty when every file the building covers was read to its end, else
    // the line that says it was not.
    void Write(const QString &label, const BuildingGroups &groups, const QString &incomplete, Output &out, bool &printed)
    {
        switch (m_options.Form) {
        case Format::Text:
            if (printed)
                out.Write("\n");
            out.Write(ProjectBatch::Text(label, groups, incomplete));
            printed = true;
            break;
        case Format::Json:
            out.Write(ProjectBatch::Json(groups, incomplete.isEmpty()));
            break;
        case Format::Csv:
        case Format::Html:
            break;
        }
    }

    const Options &m_options;
    BuildingGroups m_file;
    BuildingGroups m_all;
    std::optional<int> m_allDeltaT10;
    bool m_mixed = false;
    bool m_fileComplete = true;
    bool m_allComplete = true;
};

// Cuts the files into jobs, reading each a bounded part at a time.
class Reader
{
public:
    // Called with the job being filled and the file descriptor before a read that would
    // wait for input (a pipe or a terminal with nothing in it yet): the rooms read so
    // far are then written out unless input comes first; the rooms handed on are taken
    // out of the job, which is filled further.
    using BeforeWait = std::function<void(Job &filling, int fd)>;

    Reader(const QStringList &files, const Options &options) : m_files(files), m_options(options)
    {
        for (const QString &file : files)
            m_labels.push_back(file == QLatin1String("-") ? options.StdinName : file);
    }
    ~Reader() { Close(); }

    void SetBeforeWait(BeforeWait beforeWait) { m_beforeWait = std::move(beforeWait); }

    // The next job; false when every file has been read.
    bool Fill(Job &job)
    {
        m_filling = &job;
        const bool filled = FillInto(job);
        m_filling = nullptr;
        return filled;
    }

private:
    bool FillInto(Job &job)
    {
        job.Clear();
        for (;;) {
            if (m_project) {
                if (FillFromProject(job))
                    return true;
                continue;
            }
            if (!m_stream) {
                if (!job.Pieces.empty())
                    return true;  // a job holds the rooms of one file
                if (m_next == m_files.size())
                    return false;
                Open(m_next++, job);
                continue;
            }
            RoomFile::RoomText text;
            if (!m_stream->Next(text)) {
                Close();
                continue;
            }
            job.Label = &m_labels[std::size_t(m_next - 1)];
            job.Building = m_options.Summary;
            job.Cut = job.Cut || text.Stops;
            if (job.Pieces.empty()) {
                job.DeltaT10 = m_options.DeltaT10;
                job.Load = BuildingGroups(job.DeltaT10);
            }
            job.Pieces.push_back({text.Line, job.Texts.size(), text.Text.size(), text.Problem});
            job.Texts.append(text.Text);
            if (job.Pieces.size() >= JobRooms || job.Texts.size() >= JobBytes)
                return true;
        }
    }

    // Reads from fd; a read that would wait first hands what has been read on.
    RoomFile::RoomStream::Source Source(int fd)
    {
        RoomFile::RoomStream::Source read = RoomFile::RoomStream::FromDescriptor(fd);
        struct stat st {};
        if (!m_beforeWait || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)))
            return read;  // a regular file never keeps a read waiting
        return [this, fd, read](char *data, qint64 size) {
            pollfd ready{fd, POLLIN, 0};
            if (m_filling && ::poll(&ready, 1, 0) == 0)
                m_beforeWait(*m_filling, fd);
            return read(data, size);
        };
    }

private:
    // Takes the pieces of a project into the job; true when the job is to be computed.
    // The end of the project is a job of its own, with the project's header.
    bool FillFromProject(Job &job)
    {
        const QString *label = &m_labels[std::size_t(m_next - 1)];
        ProjectFile::Piece piece;
        for (;;) {
            if (!m_project->Next(piece)) {
                if (!job.Pieces.empty())
                    return true;
                m_header.Finish();
                job.Label = label;
                job.ProjectEnd = true;
                job.DeltaT10 = m_header.SupplyDeltaT10;
                job.Load = BuildingGroups(job.DeltaT10);
                job.Header.Name = m_header.Name;
                job.Header.Author = m_header.Author;
                job.Header.Notes = m_header.Notes;
                job.Header.SupplyDeltaT10 = m_header.SupplyDeltaT10;
                QByteArray lines;
                // The rooms' lines are out: a ΔT that comes after them can no longer set
                // their airflows (the project's lines take it, the rooms' took the one before).
                if (m_roomsDeltaT10 && *m_roomsDeltaT10 != m_header.SupplyDeltaT10) {
                    m_header.Problems.push_back({QStringLiteral("supplyDeltaT"),
                                                 QStringLiteral("klucz stoi po tablicy rooms, a przepływy pokoi wypisano już dla %1 K; "
                                                                "dozwolone: supplyDeltaT przed rooms (tak zapisuje go program)")
                                                     .arg(FieldTexts::ScaledText(*m_roomsDeltaT10, 1))});
                }
                for (const RoomFile::Problem &p : m_header.Problems)
                    lines += (RoomFile::Escaped(*label) + QStringLiteral(": ") + (p.Path.isEmpty() ? QString() : p.Path + QStringLiteral(": "))
                              + p.Text).toUtf8() + '\n';
                if (!lines.isEmpty()) {
                    job.Notes.push_back({0, lines});
                    job.Status = ExitInput;
                }
                Close();
                return true;
            }
            if (piece.What == ProjectFile::Piece::Kind::Header) {
                m_header.Add(piece);
                continue;
            }
            if (!m_roomsDeltaT10)
                m_roomsDeltaT10 = m_header.SupplyDeltaT10;
            if (job.Pieces.empty()) {
                job.DeltaT10 = *m_roomsDeltaT10;
                job.Load = BuildingGroups(job.DeltaT10);
                // The design data stand before the first room, or are refused.
                job.Design = m_header.Design;
            }
            job.Label = label;
            job.Project = true;
            job.Building = true;
            if (piece.What == ProjectFile::Piece::Kind::Problem) {
                // Nothing after a fault of the structure is read: the building lacks what follows.
                job.Cut = true;
                job.Pieces.push_back({piece.Line, job.Texts.size(), 0, piece.Problem, 0, 0, true});
                continue;
            }
            job.Pieces.push_back({piece.Line, job.Texts.size(), piece.Text.size(), piece.Problem, piece.Number, piece.Column});
            job.Texts.append(piece.Text);
            if (job.Pieces.size() >= JobRooms || job.Texts.size() >= JobBytes)
                return true;
        }
    }

    // Reads the file as a project when its top-level object has "rooms", else as rooms.
    void StartReading(int fd, RoomFile::RoomStream::Form form, qint64 firstLine)
    {
        m_fd = fd;
        const RoomFile::RoomStream::Source source = Source(fd);
        if (form == RoomFile::RoomStream::Form::JsonLines) {
            m_stream = std::make_unique<RoomFile::RoomStream>(source, form, firstLine);
            return;
        }
        QByteArray prefix;
        const bool project = ProjectFile::LooksLikeProject(source, prefix, ProjectLookAhead);
        if (project) {
            m_project = std::make_unique<ProjectFile::ProjectStream>(ProjectFile::Replay(std::move(prefix), source));
            m_header = ProjectFile::HeaderReader();
            m_header.SupplyDeltaT10 = m_options.DeltaT10;  // the project's own key replaces it
            m_roomsDeltaT10.reset();
        } else {
            m_stream = std::make_unique<RoomFile::RoomStream>(ProjectFile::Replay(std::move(prefix), source), form, firstLine);
        }
    }

    void Open(qsizetype index, Job &job)
    {
        const QString &file = m_files[index];
        job.Label = &m_labels[std::size_t(index)];
        const auto refuse = [&](const QString &problem) {
            job.Pieces.push_back({0, job.Texts.size(), 0, problem});
            job.Cut = true;
        };
        if (file == QLatin1String("-")) {
            if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {
                refuse(QStringLiteral("nie można czytać standardowego wejścia"));
                return;
            }
            const bool lines = m_options.FirstLine > 0;
            StartReading(STDIN_FILENO, lines ? RoomFile::RoomStream::Form::JsonLines : RoomFile::RoomStream::Form::Detect,
                         lines ? m_options.FirstLine : 1);
            return;
        }
        QString problem;
        const int fd = RoomFile::OpenRoomFile(file, problem, RoomFile::FileKinds::Any);
        if (fd < 0) {
            refuse(problem);
            return;
        }
        StartReading(fd, RoomFile::RoomStream::Form::Detect, 1);
    }

    void Close()
    {
        m_stream.reset();
        m_project.reset();
        if (m_fd > STDIN_FILENO)
            ::close(m_fd);
        m_fd = -1;
    }

    const QStringList &m_files;
    const Options &m_options;
    std::vector<QString> m_labels;
    qsizetype m_next = 0;
    int m_fd = -1;
    std::unique_ptr<RoomFile::RoomStream> m_stream;
    BeforeWait m_beforeWait;
    Job *m_filling = nullptr;
    std::unique_ptr<ProjectFile::ProjectStream> m_project;
    ProjectFile::HeaderReader m_header;
    std::optional<int> m_roomsDeltaT10;  // the ΔT the project's rooms are computed with
};

// Several threads compute jobs; this one reads them and writes them out in order,
// keeping at most a few jobs per thread in flight.
class Pool
{
public:
    Pool(const Computer &computer, int threads) : m_limit(std::size_t(threads) * 2 + 2)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, &computer] { Work(computer); });
    }

    ~Pool()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    int Run(Reader &reader, Output &out, Buildings &buildings)
    {
        int status = ExitOk;
        bool printed = false;
        m_buildings = &buildings;
        // Before waiting for input, the rooms read so far go out. Reading goes on as soon
        // as input comes: a pipe that is empty for a moment (its writer a little slower
        // than this reader) must not make the threads finish every job in flight and then
        // wait idle for the next. The jobs in flight are written as they are done; once
        // none is left, the rooms being filled are handed on as a job of their own; the
        // read waits only when every room read so far is out.
        reader.SetBeforeWait([&](Job &filling, int fd) {
            for (;;) {
                while (WriteFirst(false, status, out, printed)) {
                }
                pollfd input{fd, POLLIN, 0};
                if (::poll(&input, 1, 0) > 0)
                    return;  // input, its end or an error of the input: the read does not wait
                if (m_inFlight.empty()) {
                    if (filling.Pieces.empty())
                        break;
                    const std::shared_ptr<Job> job = Spare();
                    std::swap(*job, filling);
                    filling.Clear();
                    Submit(job);
                }
                WaitForTheOldest(std::chrono::milliseconds(1));
            }
            out.Flush();
        });
        for (;;) {
            std::shared_ptr<Job> job = Spare();
            if (!reader.Fill(*job))
                break;
            Submit(job);
            while (WriteFirst(false, status, out, printed)) {
            }
            while (m_inFlight.size() >= m_limit)
                WriteFirst(true, status, out, printed);
        }
        while (!m_inFlight.empty())
            WriteFirst(true, status, out, printed);
        reader.SetBeforeWait({});
        buildings.Finish(out, printed);
        return status;
    }

private:
    void Submit(const std::shared_ptr<Job> &job)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_waiting.push_back(job);
            m_inFlight.push_back(job);
        }
        m_work.notify_one();
    }

    void Work(const Computer &computer)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_work.wait(lock, [this] { return !m_waiting.empty() || m_closing; });
            if (m_waiting.empty())
                return;
            const std::shared_ptr<Job> job = m_waiting.front();
            m_waiting.pop_front();
            lock.unlock();
            computer.Compute(*job);
            lock.lock();
            job->Done = true;
            m_done.notify_all();
        }
    }

    // Waits until the oldest job in flight is computed, for at most `most`.
    void WaitForTheOldest(std::chrono::milliseconds most)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait_for(lock, most, [this] { return m_inFlight.empty() || m_inFlight.front()->Done; });
    }

    // Writes the oldest job once it is computed (waiting for it when asked to).
    bool WriteFirst(bool wait, int &status, Output &out, bool &printed)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_inFlight.empty())
            return false;
        if (wait)
            m_done.wait(lock, [this] { return m_inFlight.front()->Done; });
        else if (!m_inFlight.front()->Done)
            return false;
        const std::shared_ptr<Job> job = m_inFlight.front();
        m_inFlight.pop_front();
        lock.unlock();
        Raise(status, job->Status);
        WriteJob(*job, out, printed);
        m_buildings->Take(*job, out, printed);
        m_spare.push_back(job);  // its buffers serve again
        return true;
    }

    std::shared_ptr<Job> Spare()
    {
        if (m_spare.empty())
            return std::make_shared<Job>();
        std::shared_ptr<Job> job = m_spare.back();
        m_spare.pop_back();
        return job;
    }

    const std::size_t m_limit;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Job>> m_waiting;   // not yet taken by a thread
    std::deque<std::shared_ptr<Job>> m_inFlight;  // not yet written, in input order
    std::vector<std::shared_ptr<Job>> m_spare;    // written, for reuse (this thread only)
    Buildings *m_buildings = nullptr;
    bool m_closing = false;
};

// --html: the first room's report and messages; the report is written only once the
// file has turned out to hold no other room. A project's report is written as its rooms
// are computed, each room's part kept in a temporary file until the end, where the
// building's totals are known.
int RunHtml(const Computer &computer, Reader &reader, const QString &file, Output &out)
{
    int status = ExitOk;
    qint64 rooms = 0;
    Job job;
    QByteArray report;
    std::optional<ProjectReport::Writer> project;
    bool broken = false;  // the project's structure is broken: no report
    ProjectFile::Project header;
    const QDate date = QDate::currentDate();
    while (reader.Fill(job)) {
        if (job.Project || job.ProjectEnd) {
            // A project: every room is computed, and the report covers them all.
            if (!project)
                project.emplace(date, job.DeltaT10);
            computer.Compute(job);
            Raise(status, job.Status);
            for (const Job::Note &note : job.Notes)
                out.Errors(note.Lines);
            for (const Job::Piece &piece : job.Pieces)
                broken = broken || piece.NotARoom;
            for (const auto &[room, result] : job.HtmlRooms) {
                if (!project->Add(room, result))
                    break;
            }
            if (job.ProjectEnd) {
                header.Name = job.Header.Name;
                header.Author = job.Header.Author;
                header.Notes = job.Header.Notes;
                header.SupplyDeltaT10 = job.Header.SupplyDeltaT10;
            }
            continue;
        }
        const qint64 before = rooms;
        rooms += qint64(job.Pieces.size());
        if (before > 0)
            continue;
        job.Pieces.resize(1);
        computer.Compute(job);
        Raise(status, job.Status);
        for (const Job::Note &note : job.Notes)
            out.Errors(note.Lines);
        report = job.Out;
    }
    if (project) {
        if (!broken && !project->Finish(header, [&out](QByteArrayView bytes) { out.Write(bytes); })) {
            out.Error(QStringLiteral("ternovia-calc: %1: nie można zapisać raportu w pliku tymczasowym: %2")
                          .arg(RoomFile::Escaped(file), project->Error()));
            Raise(status, ExitTables);
        }
        return status;
    }
    if (rooms > 1) {
        out.Error(QStringLiteral("ternovia-calc: ") + OneRoomOnly + QStringLiteral(" (%1: %2)").arg(RoomFile::Escaped(file), PolishPlural::Count(rooms, QStringLiteral("pokój"), QStringLiteral("pokoje"), QStringLiteral("pokoi"))));
        Raise(status, ExitInput);
    } else {
        out.Write(report);
    }
    return status;
}

} // namespace

const QString OneRoomOnly = QStringLiteral("--html wypisuje raport jednego pokoju albo jednego projektu; podaj jeden plik z jednym pokojem albo projekt");

int Run(const QStringList &files, const ParsedTables &tables, const Options &options, Output &out)
{
    const Computer computer(tables, options);
    Reader reader(files, options);
    if (options.Form == Format::Html)
        return RunHtml(computer, reader, files.value(0), out);
    Buildings buildings(options);
    if (options.Jobs <= 1) {
        // One job at a time on this thread: the same jobs, computed and written alike.
        int status = ExitOk;
        bool printed = false;
        const auto computeAndWrite = [&](Job &job) {
            computer.Compute(job);
            Raise(status, job.Status);
            WriteJob(job, out, printed);
            buildings.Take(job, out, printed);
        };
        // Before waiting for input, the rooms read so far go out.
        reader.SetBeforeWait([&](Job &filling, int) {
            if (!filling.Pieces.empty()) {
                computeAndWrite(filling);
                filling.Clear();
            }
            out.Flush();
        });
        Job job;
        while (reader.Fill(job))
            computeAndWrite(job);
        buildings.Finish(out, printed);
        return status;
    }
    Pool pool(computer, options.Jobs);
    return pool.Run(reader, out, buildings);
}

} // namespace Batch
