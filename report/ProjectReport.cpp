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
bool Summed(const RoomResult *result)
{
    return result && result->Run && result->Run->Details.Hourly;
}

void AddTo(BuildingLoad &building, const ProjectFile::ProjectRoom &room, const RoomResult *result)
{
    if (Summed(result))
        building.AddRoom(room.Room, *result->Run, room.Placement.Multiplier);
    else
        building.AddFailedRoom();
}

void AddTo(BuildingGroups &groups, const ProjectFile::ProjectRoom &room, const RoomResult *result)
{
    if (Summed(result))
        groups.AddRoom(room.Placement, room.Room, *result->Run);
    else
        groups.AddFailedRoom(room.Placement);
}

} // namespace

BuildingLoad BuildingOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results)
{
    BuildingLoad building(project.SupplyDeltaT10);
    for (std::size_t i = 0; i < project.Rooms.size(); ++i)
        AddTo(building, project.Rooms[i], i < results.size() ? &results[i] : nullptr);
    return building;
}

BuildingGroups GroupsOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results)
{
    BuildingGroups groups(project.SupplyDeltaT10);
    for (std::size_t i = 0; i < project.Rooms.size(); ++i)
        AddTo(groups, project.Rooms[i], i < results.size() ? &results[i] : nullptr);
    return groups;
}

const QStringList &GroupTitles()
{
    static const QStringList titles{QStringLiteral("Pomieszczenia"), QStringLiteral("Liczba"),
                                    QStringLiteral("Suma pomieszczeń [W]"), QStringLiteral("Obciążenie jednoczesne [W]"),
                                    QStringLiteral("Godzina"), QStringLiteral("Jawne [W]"), QStringLiteral("Utajone [W]"),
                                    QStringLiteral("Powierzchnia [m²]"), QStringLiteral("W/m²"),
                                    QStringLiteral("Przepływ [m³/h]"), QStringLiteral("Suma przepływów [m³/h]")};
    return titles;
}

QStringList GroupCells(const BuildingLoad &b)
{
    return {b.LeftOut() == 0 ? QString::number(b.Rooms()) : QStringLiteral("%1 (obliczone %2)").arg(b.Rooms()).arg(b.Computed()),
            QString::number(b.Count()),
            QString::number(b.SumOfRooms()),
            QString::number(b.Coincident()),
            QString::number(b.CoincidentHour()),
            QString::number(b.Sensible()),
            QString::number(b.Latent()),
            RoomReport::Fixed4Text(b.FloorArea()),
            RoomReport::IntensityText(b.PerFloorArea(), QString()).trimmed(),
            QString::number(b.Airflow()),
            QString::number(b.SumOfAirflows())};
}

QString LargestLoadCell(const RoomRunResult &run)
{
    if (!run.Details.Hourly || run.Details.Hourly->LargestHour == run.Details.Peak.PeakHour)
        return QString();
    return QStringLiteral("%1 (godz. %2)").arg(run.Details.Hourly->Largest()).arg(run.Details.Hourly->LargestHour);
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

// The row of room `number` (from 1) in the rooms' table; true when it shows a largest
// load apart from the load.
bool RoomRow(Document &d, std::size_t number, const ProjectFile::ProjectRoom &room, const RoomResult *result)
{
    bool largestShown = false;
    d.Start("tr");
    d.Cell("td", QString::number(number), true);
    const QString name = RoomName(int(number), room.Name);
    d.Cell("td", room.Placement.Multiplier == 1 ? name : name + QStringLiteral(" (× %1)").arg(room.Placement.Multiplier));
    if (result && result->Run) {
        const RoomRunResult &run = *result->Run;
        const Fixed4 area = FloorAreaOf(room.Room);
        d.Cell("td", RoomReport::Fixed4Text(area), true);
        // The largest hourly load where it comes at another hour, in the load's own cell,
        // marked: a column of its own would leave the table too narrow for the page.
        const QString largest = LargestLoadCell(run);
        if (largest.isEmpty())
            d.Cell("td", Watts(run.TotalGain), true);
        else
            d.Cell("td", QStringLiteral("%1 (maks. %2, godz. %3)").arg(run.TotalGain).arg(run.Details.Hourly->Largest()).arg(run.Details.Hourly->LargestHour),
                   true, "largest");
        largestShown = !largest.isEmpty();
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
    return largestShown;
}

// The page of the storeys and systems: a table of each kind there is, every group's
// figures with the building's under them, and what each figure sizes.
void GroupsPage(Document &d, const BuildingGroups &groups)
{
    const BuildingLoad &building = groups.Building();
    d.Start("h1");
    d.Writer().writeAttribute(QStringLiteral("style"), QStringLiteral("page-break-before: always"));
    d.Writer().writeCharacters(QStringLiteral("Kondygnacje i układy"));
    d.End();
    d.StartTable();
    d.Row(QStringLiteral("Różnica temperatur nawiewu (ΔT)"),
          QStringLiteral("%1,%2 K").arg(building.DeltaT10() / 10).arg(building.DeltaT10() % 10));
    d.End();
    const auto table = [&d, &building](const QString &heading, const QString &first,
                                       const std::vector<BuildingGroups::Group> &list) {
        if (list.empty())
            return;
        d.Element("h2", heading);
        d.StartTable(true);
        d.Start("tr");
        d.Element("th", first);
        for (const char *title : {"Pomieszczenia / z krotnością", "Suma pomieszczeń [W]", "Obciążenie jednoczesne [W]",
                                  "Jawne / utajone [W]", "Powierzchnia [m²]", "W/m²", "Przepływ / suma przepływów [m³/h]"})
            d.Element("th", QString::fromUtf8(title));
        d.End();
        // The window's figures, those that belong together in a cell of their own so that
        // the table fits a page's width without breaking a number.
        const auto row = [&d](const QString &name, const BuildingLoad &load, const char *rowClass) {
            const QStringList c = GroupCells(load);
            const QString slash = QStringLiteral(" / ");
            d.Start("tr", rowClass);
            d.Cell("td", name);
            for (const QString &cell : {c[0] + slash + c[1], c[2], c[3] + QStringLiteral(" (godz. %1)").arg(c[4]),
                                        c[5] + slash + c[6], c[7], c[8], c[9] + slash + c[10]})
                d.Cell("td", cell, true);
            d.End();
        };
        for (const BuildingGroups::Group &g : list)
            row(g.Name, g.Load, nullptr);
        row(QStringLiteral("Budynek"), building, "total");
        d.End();
    };
    table(QStringLiteral("Kondygnacje"), QStringLiteral("Kondygnacja"), groups.Storeys());
    table(QStringLiteral("Układy"), QStringLiteral("Układ"), groups.Systems());
    d.Element("p", QStringLiteral("Obciążenie jednoczesne kondygnacji, układu i budynku to największa z piętnastu "
                                  "godzinowych sum obciążeń ich pomieszczeń, a pomieszczenie o krotności N liczy się "
                                  "N razy (z krotnością). Na obciążenie jednoczesne układu i jego przepływ dobiera się "
                                  "chłodnicę i wentylator układu, na obciążenie jednoczesne budynku — źródło chłodu. "
                                  "Suma przepływów dodaje przepływy pomieszczeń, każdy w najgorszej godzinie "
                                  "pomieszczenia: na nie dobiera się urządzenia w pomieszczeniach. Przepływ usuwa "
                                  "jawną część obciążenia powietrzem nawiewanym o podanej różnicy temperatur."));
}

// From the end of the rooms' table to the end of the first page: the building and its
// hours, the page of storeys and systems when there are any, and the place of the
// rooms' own reports (the comment "rooms").
void FinishFirstPage(Document &d, const BuildingGroups &groups, bool largestShown)
{
    const BuildingLoad &building = groups.Building();
    QXmlStreamWriter &w = d.Writer();
    d.End();  // the rooms' table
    if (largestShown)
        d.Element("p", QStringLiteral("maks.: największe z piętnastu godzinowych obciążeń pomieszczenia i jego godzina, "
                                      "podane przy obciążeniu tam, gdzie wypada poza godziną szczytu nasłonecznienia, "
                                      "dla której podano obciążenie; urządzenie pomieszczenia dobiera się na większe "
                                      "z nich."));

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

    if (!groups.Storeys().empty() || !groups.Systems().empty())
        GroupsPage(d, groups);

    // Each room's own report follows from a new page; it is put in place afterwards.
    w.writeComment(QStringLiteral("rooms"));
    d.EndPage();
}

const QString RoomsPlace = QStringLiteral("<!--rooms-->");

} // namespace

QString Html(const ProjectFile::Project &project, const std::vector<RoomResult> &results, const QDate &date, Pages pages)
{
    const BuildingGroups groups = GroupsOf(project, results);
    QString out;
    Document d(&out);
    StartFirstPage(d, project, date);
    bool largestShown = false;
    for (std::size_t i = 0; i < project.Rooms.size(); ++i)
        largestShown |= RoomRow(d, i + 1, project.Rooms[i], i < results.size() ? &results[i] : nullptr);
    FinishFirstPage(d, groups, largestShown);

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

Writer::Writer(const QDate &date, int deltaT10) : m_date(date), m_spool(std::make_unique<Spool>()), m_groups(deltaT10)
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
    AddTo(m_groups, room, &result);
    m_spool->Row.resize(0);
    m_largestShown |= RoomRow(m_spool->RowWriter, m_rooms, room, &result);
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
    m_groups.SetDeltaT10(header.SupplyDeltaT10);
    FinishFirstPage(d, m_groups, m_largestShown);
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
