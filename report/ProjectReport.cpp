// ProjectReport: the project's first page (rooms, building, hours) followed by each room's own report.
#include "report/ProjectReport.h"

#include "report/RoomReport.h"
#include "report/XhtmlDocument.h"

#include <QTemporaryFile>

#include <algorithm>

namespace ProjectReport {

namespace {

const QChar Dash(0x2014);
constexpr std::int64_t BarLength = 50;  // characters of the longest bar of the hourly chart

// The project report's own rules beside the shared look: the bars of the hourly chart, and
// the rooms' table, whose numbers (with their units) stay on one line, so that the
// names and the headings, which break between words, have the room.
const char OwnRules[] =
    "td.bar { color: #5b7bc0; font-size: 7pt; }\n"
    "td.bar.peak { color: #e08a00; background-color: transparent; }\n"
    "table.rooms td.num { white-space: nowrap; }\n";

// The project report's document: a number cell takes the class "num" unless another is given.
class Document : public Xhtml::Document
{
public:
    using Xhtml::Document::Document;
    void Cell(const char *name, const QString &text, bool number = false, const char *cssClass = nullptr)
    {
        Xhtml::Document::Cell(name, text, number, cssClass ? cssClass : number ? "num" : nullptr);
    }
    void Row(const QString &heading, const QString &value, bool number = true, const char *rowClass = nullptr)
    {
        Start("tr", rowClass);
        Element("th", heading);
        Cell("td", value, number);
        End();
    }
};

QString Watts(std::int64_t w)
{
    return QString::number(w);
}

QString PerArea(std::int64_t load, Fixed4 area)
{
    return RoomReport::IntensityText(PerAreaOf(load, area), QStringLiteral("W/m²"));
}

QString RoomName(int number, const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Pomieszczenie %1").arg(number) : name;
}

// The body of a room's own report, its first heading starting a new page.
QString RoomBody(const QString &html)
{
    const qsizetype begin = html.indexOf(QLatin1String("<body>"));
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    if (begin < 0 || end < begin)
        return QString();
    QString body = html.mid(begin + 6, end - begin - 6);
    const qsizetype h1 = body.indexOf(QLatin1String("<h1>"));
    if (h1 >= 0)
        body.replace(h1, 4, QStringLiteral("<h1 style=\"page-break-before: always\">"));
    return body;
}

} // namespace

namespace {

// A room goes into the building's sums when it was computed at every hour.
void AddTo(BuildingLoad &building, const ProjectFile::ProjectRoom &room, const RoomResult *result)
{
    if (result && result->Run && result->Run->Details.Hourly)
        building.AddRoom(room.Room, *result->Run, room.Placement.Multiplier);
    else
        building.AddFailedRoom();
}

} // namespace

BuildingLoad BuildingOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results)
{
    BuildingLoad building(project.SupplyDeltaT10);
    for (std::size_t i = 0; i < project.Rooms.size(); ++i)
        AddTo(building, project.Rooms[i], i < results.size() ? &results[i] : nullptr);
    return building;
}

namespace {

// The first page up to the heading row of the rooms' table.
void StartFirstPage(Document &d, const ProjectFile::Project &project, const QDate &date)
{
    d.StartPage(QStringLiteral("Projekt: ") + project.Name, OwnRules);
    d.Element("h1", QStringLiteral("Obciążenie chłodnicze budynku"));
    d.StartTable();
    d.Row(QStringLiteral("Projekt"), project.Name, false);
    if (!project.Author.isEmpty())
        d.Row(QStringLiteral("Autor"), project.Author, false);
    d.Row(QStringLiteral("Data"), date.toString(QStringLiteral("dd.MM.yyyy")), false);
    d.Row(QStringLiteral("Program"), QStringLiteral("Ternovia " TERNOVIA_VERSION), false);
    d.End();
    if (!project.Notes.isEmpty())
        d.Element("p", project.Notes);

    d.Element("h2", QStringLiteral("Pomieszczenia"));
    d.StartTable(true);
    d.Writer().writeAttribute(QStringLiteral("class"), QStringLiteral("rooms"));
    d.Start("tr");
    for (const char *heading : {"Nr", "Nazwa", "Powierzchnia [m²]", "Obciążenie [W]", "Jawne [W]", "Utajone [W]", "W/m²",
                                "Godzina szczytu"})
        d.Element("th", QString::fromUtf8(heading));
    d.End();
}

// The row of room `number` (from 1) in the rooms' table.
void RoomRow(Document &d, std::size_t number, const ProjectFile::ProjectRoom &room, const RoomResult *result)
{
    d.Start("tr");
    d.Cell("td", QString::number(number), true);
    d.Cell("td", RoomName(int(number), room.Name));
    if (result && result->Run) {
        const RoomRunResult &run = *result->Run;
        const Fixed4 area = FloorAreaOf(room.Room);
        d.Cell("td", RoomReport::Fixed4Text(area), true);
        d.Cell("td", Watts(run.TotalGain), true);
        d.Cell("td", Watts(run.Details.Sensible), true);
        d.Cell("td", Watts(run.Details.Latent), true);
        d.Cell("td", PerArea(run.TotalGain, area), true);
        d.Cell("td", QString::number(run.Details.Peak.PeakHour), true);
    } else {
        QXmlStreamWriter &w = d.Writer();
        d.Start("td");
        w.writeAttribute(QStringLiteral("colspan"), QStringLiteral("6"));
        w.writeCharacters(Xhtml::XmlSafe(QStringLiteral("nie obliczono") + (result && !result->Error.isEmpty()
                                                                          ? QStringLiteral(": ") + result->Error
                                                                          : QString())));
        d.End();
    }
    d.End();
}

// From the end of the rooms' table to the end of the first page: the building and its
// hours, and the place of the rooms' own reports (the comment "rooms").
void FinishFirstPage(Document &d, const BuildingLoad &building)
{
    QXmlStreamWriter &w = d.Writer();
    d.End();  // the rooms' table

    d.Element("h2", QStringLiteral("Budynek"));
    d.StartTable();
    d.Row(QStringLiteral("Pomieszczenia"),
          building.LeftOut() == 0 ? QString::number(building.Rooms())
                                  : QStringLiteral("%1 (obliczone %2, pominięte %3)")
                                        .arg(building.Rooms()).arg(building.Computed()).arg(building.LeftOut()));
    d.Row(QStringLiteral("Suma obciążeń pomieszczeń"), Watts(building.SumOfRooms()) + QStringLiteral(" W"));
    d.Row(QStringLiteral("Obciążenie jednoczesne"),
          Watts(building.Coincident()) + QStringLiteral(" W (") + RoomReport::PeakHourText(building.CoincidentHour())
              + QLatin1Char(')'),
          true, "total");
    d.Row(QStringLiteral("W tym jawne / utajone"),
          Watts(building.Sensible()) + QStringLiteral(" W / ") + Watts(building.Latent()) + QStringLiteral(" W"));
    d.Row(QStringLiteral("Powierzchnia podłóg"), RoomReport::Fixed4Text(building.FloorArea()) + QStringLiteral(" m²"));
    d.Row(QStringLiteral("Na 1 m² podłogi"), RoomReport::IntensityText(building.PerFloorArea(), QStringLiteral("W/m²")));
    d.End();
    d.Element("p", QStringLiteral("Obciążenie jednoczesne to największa z piętnastu godzinowych sum obciążeń "
                                  "obliczonych pomieszczeń (przy równych sumach późniejsza godzina); suma obciążeń "
                                  "pomieszczeń dodaje obciążenia każdego w jego własnej godzinie szczytu."));

    d.Element("h2", QStringLiteral("Obciążenie budynku w godzinach"));
    const auto &hourly = building.HourlyTotals();
    const std::int64_t largest = std::max<std::int64_t>(*std::max_element(hourly.begin(), hourly.end()), 1);
    const int coincidentHour = building.CoincidentHour();
    d.StartTable(true);
    d.Start("tr");
    d.Element("th", QStringLiteral("Godzina"));
    d.Element("th", QStringLiteral("Obciążenie [W]"));
    d.Start("th");
    w.writeAttribute(QStringLiteral("width"), QStringLiteral("70%"));
    d.End();
    d.End();
    for (int hour = 1; hour <= 15; ++hour) {
        const std::int64_t load = hourly[std::size_t(hour - 1)];
        const bool peak = hour == coincidentHour;
        d.Start("tr");
        d.Cell("td", QString::number(hour), true, peak ? "peak" : "num");
        d.Cell("td", Watts(load), true, peak ? "peak" : "num");
        // A bar as long as the load's share of the largest, drawn with block characters
        // so that it prints wherever the text does.
        const std::int64_t length = load > 0 ? std::max<std::int64_t>(1, (load * BarLength + largest / 2) / largest) : 0;
        d.Cell("td", QString(qsizetype(length), QChar(0x2588)), false, peak ? "bar peak" : "bar");
        d.End();
    }
    d.End();

    // Each room's own report follows from a new page; it is put in place afterwards.
    w.writeComment(QStringLiteral("rooms"));
    d.EndPage();
}

const QString RoomsPlace = QStringLiteral("<!--rooms-->");

} // namespace

QString Html(const ProjectFile::Project &project, const std::vector<RoomResult> &results, const QDate &date, Pages pages)
{
    const BuildingLoad building = BuildingOf(project, results);
    QString out;
    Document d(&out);
    StartFirstPage(d, project, date);
    for (std::size_t i = 0; i < project.Rooms.size(); ++i)
        RoomRow(d, i + 1, project.Rooms[i], i < results.size() ? &results[i] : nullptr);
    FinishFirstPage(d, building);

    QString rooms;
    for (std::size_t i = 0; pages == Pages::All && i < project.Rooms.size() && i < results.size(); ++i) {
        if (!results[i].Run)
            continue;
        rooms += RoomBody(RoomReport::Html({project.Rooms[i].Room, *results[i].Run, project.Rooms[i].Name}, date));
    }
    out.replace(RoomsPlace, rooms);
    return out;
}

// The rows and the rooms' reports wait in temporary files: the rows are written by a
// writer of their own, nested as deep as the rows of the whole document, so that they
// come out byte for byte as Html writes them.
struct Writer::Spool
{
    QTemporaryFile Rows;
    QTemporaryFile Pages;
    QString Row;
    Document RowWriter{&Row};
};

Writer::Writer(const QDate &date) : m_date(date), m_spool(std::make_unique<Spool>())
{
    for (QTemporaryFile *file : {&m_spool->Rows, &m_spool->Pages}) {
        if (m_error.isEmpty() && !file->open())
            m_error = file->errorString();
    }
    Document &d = m_spool->RowWriter;
    d.Start("html");
    d.Start("body");
    d.Start("table");
    d.Start("tr");
    d.End();
}

Writer::~Writer() = default;

bool Writer::Spooled(QTemporaryFile &file, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (m_error.isEmpty() && file.write(bytes) != bytes.size())
        m_error = file.errorString();
    return m_error.isEmpty();
}

bool Writer::Add(const ProjectFile::ProjectRoom &room, const RoomResult &result)
{
    if (!m_error.isEmpty())
        return false;
    ++m_rooms;
    AddTo(m_building, room, &result);
    m_spool->Row.resize(0);
    RoomRow(m_spool->RowWriter, m_rooms, room, &result);
    if (!Spooled(m_spool->Rows, m_spool->Row))
        return false;
    if (result.Run)
        return Spooled(m_spool->Pages, RoomBody(RoomReport::Html({room.Room, *result.Run, room.Name}, m_date)));
    return true;
}

bool Writer::Finish(const ProjectFile::Project &header, const std::function<void(QByteArrayView)> &out)
{
    if (!m_error.isEmpty())
        return false;
    QString page;
    Document d(&page);
    StartFirstPage(d, header, m_date);
    // The line break the writer starts with goes now, so that the places stay where they are.
    while (page.startsWith(QLatin1Char('\n')))
        page.remove(0, 1);
    const qsizetype rowsAt = page.size();
    m_building.SetDeltaT10(header.SupplyDeltaT10);
    FinishFirstPage(d, m_building);
    const qsizetype pagesAt = page.indexOf(RoomsPlace, rowsAt);

    const auto copy = [&](QTemporaryFile &file) {
        if (!file.flush() || !file.seek(0)) {
            m_error = file.errorString();
            return false;
        }
        QByteArray chunk(qsizetype(64) << 10, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n < 0) {
                m_error = file.errorString();
                return false;
            }
            if (n == 0)
                return true;
            out(QByteArrayView(chunk.constData(), qsizetype(n)));
        }
    };
    out(page.first(rowsAt).toUtf8());
    if (!copy(m_spool->Rows))
        return false;
    out(page.sliced(rowsAt, pagesAt - rowsAt).toUtf8());
    if (!copy(m_spool->Pages))
        return false;
    out(page.sliced(pagesAt + RoomsPlace.size()).toUtf8());
    return true;
}

} // namespace ProjectReport
