// ProjectReport: the project's first page (rooms, building, hours) followed by each room's own report.
#include "report/ProjectReport.h"

#include "report/RoomReport.h"
#include "report/XhtmlDocument.h"

#include <algorithm>

namespace ProjectReport {

namespace {

const QChar Dash(0x2014);
constexpr std::int64_t BarLength = 50;  // characters of the longest bar of the hourly chart

// The project report's own rules beside the shared look: the bars of the hourly chart.
const char OwnRules[] =
    "td.bar { color: #5b7bc0; font-size: 7pt; }\n"
    "td.bar.peak { color: #e08a00; background-color: transparent; }\n";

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
    if (area == 0)
        return QString(Dash);
    return RoomReport::IntensityText(double(static_cast<long double>(load) * 10000.0L / static_cast<long double>(area)),
                                     QStringLiteral("W/m²"));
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

BuildingLoad BuildingOf(const ProjectFile::Project &project, const std::vector<RoomResult> &results)
{
    BuildingLoad building;
    for (std::size_t i = 0; i < project.Rooms.size(); ++i) {
        if (i < results.size() && results[i].Run && results[i].Run->Details.Hourly)
            building.AddRoom(project.Rooms[i].Room, *results[i].Run);
        else
            building.AddFailedRoom();
    }
    return building;
}

QString Html(const ProjectFile::Project &project, const std::vector<RoomResult> &results, const QDate &date, Pages pages)
{
    const BuildingLoad building = BuildingOf(project, results);
    QString out;
    Document d(&out);
    QXmlStreamWriter &w = d.Writer();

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
    d.Start("tr");
    for (const char *heading : {"Nr", "Nazwa", "Powierzchnia [m²]", "Obciążenie [W]", "Jawne [W]", "Utajone [W]", "W/m²",
                                "Godzina szczytu"})
        d.Element("th", QString::fromUtf8(heading));
    d.End();
    for (std::size_t i = 0; i < project.Rooms.size(); ++i) {
        const ProjectFile::ProjectRoom &room = project.Rooms[i];
        const RoomResult *result = i < results.size() ? &results[i] : nullptr;
        d.Start("tr");
        d.Cell("td", QString::number(i + 1), true);
        d.Cell("td", RoomName(int(i) + 1, room.Name));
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
            d.Start("td");
            w.writeAttribute(QStringLiteral("colspan"), QStringLiteral("6"));
            w.writeCharacters(Xhtml::XmlSafe(QStringLiteral("nie obliczono") + (result && !result->Error.isEmpty()
                                                                              ? QStringLiteral(": ") + result->Error
                                                                              : QString())));
            d.End();
        }
        d.End();
    }
    d.End();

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

    QString rooms;
    for (std::size_t i = 0; pages == Pages::All && i < project.Rooms.size() && i < results.size(); ++i) {
        if (!results[i].Run)
            continue;
        rooms += RoomBody(RoomReport::Html({project.Rooms[i].Room, *results[i].Run, project.Rooms[i].Name}, date));
    }
    out.replace(QStringLiteral("<!--rooms-->"), rooms);
    return out;
}

} // namespace ProjectReport
