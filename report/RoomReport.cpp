// RoomReport: names, notes, the tab-separated breakdown and the HTML report of a computed room.
#include "report/RoomReport.h"

#include "model/FieldTexts.h"
#include "report/XhtmlDocument.h"

#include "model/FieldLimits.h"
#include "model/ListEntries.h"

#include <QRegularExpression>

#include <cmath>

namespace RoomReport {

namespace {

// Turns a computed room into Polish text in two forms, an XHTML document and a tab-separated
// breakdown. Both read the user's inputs from data.Room and the figures from data.Result, and pass
// them through small helpers that fix the rounding, the decimal comma and what stands in for a
// value that does not apply. Html runs one Document from StartPage to EndPage, and the helpers
// that take the Document append their sections at the point where they are called. Surfaces and
// terms share one numbering, walls 0 to 3, roof 4 and floor 5, so TermName labels both. The hourly
// loads are optional and are tested before use. Nothing is kept between calls.
const QChar Dash(0x2014);  // shown where a value does not apply

// A number with the given decimals and a decimal comma, as the windows show it.
QString Number(long double value, int decimals)
{
    // QString::number ignores the system locale and writes a point, so the swap to a comma at the
    // end gives the same text on every machine.
    QString text = QString::number(static_cast<double>(value), 'f', decimals);
    // A small negative value rounded to zero is shown as "0", not "-0".
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    // With one decimal, -0.04 is formatted as "-0.0", loses its sign above because no digit from 1
    // to 9 is left, and comes out as "0,0"; -0.06 becomes "-0,1" and keeps it.
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Takes the decimals from the field's own limits, so a change of precision there reaches the
// report without an edit here.
QString FieldText(long double value, const FieldLimits &field)
{
    return Number(value, field.Decimals);
}

// A list entry by its index, or what no selection means.
QString Entry(const QStringList &entries, int index, const QString &none = QStringLiteral("nie wybrano"))
{
    // An index of -1 and one past the end of the list are treated alike, so an index that does not
    // fit the list cannot read outside it.
    return index >= 0 && index < entries.size() ? entries[index] : none;
}

// Tells whether one of the frames 0 to 4 is set. The bounds are written out here and not taken
// from ListEntries::Frames(), so a change in the number of frames has to be made here too.
// ZeroNotes uses it to explain windows that give 0 W.
bool HasFrame(const TSciana &surface)
{
    return surface.Window.FrameIndex >= 0 && surface.Window.FrameIndex <= 4;
}

// A name between FSI and PDI (first-strong isolate, pop directional isolate).
QString Isolated(const QString &name)
{
    // The closing character must always follow the name: without it the isolation would run on
    // into the text after it. Used directly where no element can be placed, as in the page title.
    return QChar(0x2068) + name + QChar(0x2069);
}

// The room report's document: the shared writer with its header rows, rows and name rows.
class Document : public Xhtml::Document
{
public:
    using Xhtml::Document::Document;

    // Header cells; widths (percent of the table, 0 for none) guide the printed layout.
    void HeaderRow(const QStringList &cells, const QList<int> &widths = {})
    {
        // End takes no name and closes the element opened last, so every Start in these methods
        // needs its own End, in reverse order.
        Start("tr");
        for (qsizetype i = 0; i < cells.size(); ++i) {
            Start("th");
            // QList::value gives 0 past the end, so a missing or shorter widths list leaves those
            // columns without a width instead of failing. The attribute has to be written before
            // the cell's text, while the start tag is still open.
            if (widths.value(i) > 0)
                m_w.writeAttribute(QStringLiteral("width"), QStringLiteral("%1%").arg(widths[i]));
            m_w.writeCharacters(Xhtml::XmlSafe(cells[i]));
            End();
        }
        End();
    }

    // A row: a heading cell, then value cells; numeric cells are aligned right.
    void Row(const QString &heading, const QStringList &cells, const QList<bool> &numeric = {},
             const char *rowClass = nullptr)
    {
        Start("tr", rowClass);
        Element("th", heading);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Flags may be fewer than cells; a cell without one counts as text. That is why rows
            // of plain inputs pass no list at all.
            const bool number = numeric.value(i);
            Cell("td", cells[i], number, number ? "num" : nullptr);
        }
        End();
    }

    // A row of one name from outside (the room's, a typed town): isolated, so that
    // bidirectional controls in it (U+202E, say) reorder nothing outside it. Browsers
    // isolate <bdi>; the program's printing and PDF, which do not know the element,
    // isolate by the characters FSI and PDI around the name.
    void NameRow(const QString &heading, const QString &name)
    {
        Start("tr");
        Element("th", heading);
        Start("td");
        Element("bdi", Isolated(name));
        End();
        End();
    }
};

// The description of a surface's windows as the user entered them.
QString WindowsText(const TSciana &record, const WindowPanelInputs &panel, bool wall)
{
    // Without windows the panel may still hold sizes and choices, but they take no part in the
    // result, so only the dash is shown. The count comes from the computed record, the rest from
    // what was entered in the panel.
    if (record.WindowCount <= 0)
        return QString(Dash);
    QStringList parts;
    parts << QStringLiteral("%1 × %2 m × %3 m")
                 .arg(record.WindowCount)
                 .arg(FieldText(panel.WinWidth, Fields::WindowSize), FieldText(panel.WinHeight, Fields::WindowSize));
    parts << Entry(ListEntries::Glazings(), panel.GlazingChoice) + QStringLiteral(", ")
                 + Entry(ListEntries::Glasses(), panel.GlassChoice);
    parts << QStringLiteral("rama: ") + Entry(ListEntries::Frames(), panel.FrameChoice);
    // A missing shading choice gets its own wording, since it is calculated as "Brak", while the
    // other lists simply say that nothing was chosen.
    parts << QStringLiteral("ochrona: ")
                 + Entry(ListEntries::Shadings(), panel.ShadingChoice, QStringLiteral("nie wybrano (liczona jak „Brak”)"));
    // The mass is listed for walls only; the roof is passed with wall = false and its text ends at
    // the shading.
    if (wall)
        parts << QStringLiteral("masa przegrody: ") + Entry(ListEntries::Masses(), panel.MassChoice);
    return parts.join(QStringLiteral("; "));
}

// Writes the inputs section into a document already open, leaving it at the same depth. Most
// values come from the room's description; the two design temperatures and the surfaces' records
// come from the run, so they show what was really calculated with.
void WriteInputs(Document &d, const ReportData &data)
{
    const MainWindowValues &m = data.Room.Main;
    const RoomDataInputs &e = data.Room.Envelope;
    const RoomState &state = data.Result.State;

    d.Element("h2", QStringLiteral("Dane wejściowe"));
    d.Element("h3", QStringLiteral("Pomieszczenie"));
    d.StartTable();
    d.Row(QStringLiteral("Długość"), {FieldText(e.RoomLength, Fields::RoomLength) + QStringLiteral(" m")});
    d.Row(QStringLiteral("Szerokość"), {FieldText(e.RoomWidth, Fields::RoomWidth) + QStringLiteral(" m")});
    d.Row(QStringLiteral("Wysokość"), {FieldText(e.RoomHeight, Fields::RoomHeight) + QStringLiteral(" m")});
    // Area and volume are multiplied from the unrounded dimensions and rounded only for display,
    // so they can differ slightly from a product of the figures printed above.
    d.Row(QStringLiteral("Powierzchnia podłogi"), {Number(e.RoomLength * e.RoomWidth, 2) + QStringLiteral(" m²")});
    d.Row(QStringLiteral("Kubatura"), {Number(e.RoomLength * e.RoomWidth * e.RoomHeight, 2) + QStringLiteral(" m³")});
    d.Row(QStringLiteral("Położenie ściany 1"), {Entry(ListEntries::Orientations(), data.Room.OrientationIndex)});
    d.End();

    d.Element("h3", QStringLiteral("Klimat"));
    d.StartTable(true);
    // The town can be typed by the user, so it goes through NameRow; the entries of fixed lists
    // below need no isolation.
    d.NameRow(QStringLiteral("Miejscowość"), m.TownName);
    d.Row(QStringLiteral("Miejsce ulokowania"), {Entry(ListEntries::Surroundings(), m.SurroundingsIndex)});
    // The temperature used by the run is followed by its origin in brackets, either the climate
    // table or a manual entry.
    d.Row(QStringLiteral("Temperatura obliczeniowa lata"),
          {TemperatureText(data.Result.SummerTemp) + QStringLiteral(" (") + SummerSourceText(data) + QLatin1Char(')')});
    d.Row(QStringLiteral("Temperatura obliczeniowa zimy"),
          {TemperatureText(data.Result.WinterTemp) + QStringLiteral(" (") + WinterSourceText(data) + QLatin1Char(')')});
    d.Row(QStringLiteral("Temperatura wewnętrzna"), {TemperatureText(m.IndoorTemp)});
    d.End();

    d.Element("h3", QStringLiteral("Inne zyski ciepła"));
    d.StartTable();
    d.Row(QStringLiteral("Wymiana powietrza"), {FieldText(m.AirFlow, Fields::AirFlow) + QStringLiteral(" m³/h")});
    d.Row(QStringLiteral("Oświetlenie"), {FieldText(m.LightingPower, Fields::LightingPower) + QStringLiteral(" W, współczynnik jednoczesności ")
                                          + FieldText(m.LightingSimultaneity, Fields::Simultaneity) + QStringLiteral(" %")});
    d.Row(QStringLiteral("Urządzenia"), {FieldText(m.DevicePower, Fields::DevicePower) + QStringLiteral(" W, współczynnik jednoczesności ")
                                         + FieldText(m.DeviceSimultaneity, Fields::Simultaneity) + QStringLiteral(" %")});
    d.Row(QStringLiteral("Zyski wilgoci"), {FieldText(m.MoistureLoad, Fields::MoistureLoad) + QStringLiteral(" W")});
    d.Row(QStringLiteral("Liczba osób"), {FieldText(m.PeopleCount, Fields::PeopleCount)});
    d.Row(QStringLiteral("Rodzaj aktywności"), {Entry(ListEntries::Activities(), m.ActivityIndex)});
    d.Row(QStringLiteral("Rodzaj pomieszczenia"), {Entry(ListEntries::RoomTypes(), m.RoomTypeIndex)});
    d.End();

    d.Element("h3", QStringLiteral("Ściany, sufit i podłoga"));
    d.StartTable(true);
    // Widths set, as in the surfaces' table, so that a part of the table continued on
    // the next printed page has the same columns.
    d.HeaderRow({QStringLiteral("Przegroda"), QStringLiteral("Wybór"), QStringLiteral("Grubość [mm]"), QStringLiteral("Okna")},
                {22, 24, 12, 42});
    // The same index picks the wall's name, its choices and its computed record, so the three
    // arrays must keep the same wall order.
    for (int i = 0; i < 4; ++i) {
        d.Row(TermName(i, state),
              {Entry(ListEntries::WallSituations(), e.WallChoice[i]), Entry(ListEntries::Thicknesses(), e.WallThickness[i]),
               WindowsText(state.Walls[i], e.WallWindows[i], true)});
    }
    // Ceiling and floor share one thickness choice, so the text is formed once and shown in both
    // rows.
    const QString ceilingFloorThickness = Entry(ListEntries::Thicknesses(), e.CeilingFloorThickness);
    d.Row(TermName(4, state), {Entry(ListEntries::Ceilings(), e.CeilingChoice), ceilingFloorThickness,
                                   WindowsText(state.Roof, e.RoofWindow, false)});
    d.Row(TermName(5, state), {Entry(ListEntries::Floors(), e.FloorChoice), ceilingFloorThickness, QString(Dash)});
    d.End();
}

// The load at each hour, the peak sun's hour and the largest load's hour marked.
void WriteHourlyLoads(Document &d, const ReportData &data)
{
    // There are three outcomes: no loads and no error leaves the section out, heading included; an
    // error without loads gives the heading and the reason; loads give the full table.
    const RoomRunResult &r = data.Result;
    if (!r.Details.Hourly && data.HourlyError.isEmpty())
        return;
    d.Element("h2", QStringLiteral("Obciążenie w godzinach"));
    if (!r.Details.Hourly) {
        d.Element("p", QStringLiteral("Obciążeń w pozostałych godzinach nie obliczono: ") + data.HourlyError);
        return;
    }
    const HourlyLoads &hours = *r.Details.Hourly;
    const int peakHour = r.Details.Peak.PeakHour;
    d.Element("p", QStringLiteral("Obciążenie pomieszczenia w każdej z 15 godzin, liczone tak jak wynik, z tą godziną "
                                  "w miejscu godziny szczytu nasłonecznienia. Wynik to obciążenie w godzinie szczytu (%1).")
                      .arg(PeakHourText(peakHour)));
    // Gives the class of a cell for an hour. The peak is tested first, so an hour that is both the
    // peak and the largest is marked as the peak. Other hours get the caller's plain class: none
    // for a heading cell, "num" for a value.
    const auto mark = [&](int hour, const char *plain) -> const char * {
        if (hour == peakHour)
            return "peak";
        return hour == hours.LargestHour ? "largest" : plain;
    };
    d.StartTable();
    // The hours are split 8 and 7 to fit the page width. Both ends of a pair are included, and
    // hours count from 1 here and in Total.
    for (const auto [first, last] : {std::pair(1, 8), std::pair(9, 15)}) {
        d.Start("tr");
        d.Cell("th", QStringLiteral("Godzina"), false);
        for (int hour = first; hour <= last; ++hour)
            d.Cell("th", QString::number(hour), true, mark(hour, nullptr));
        d.End();
        d.Start("tr");
        d.Cell("th", QStringLiteral("Obciążenie [W]"), false);
        for (int hour = first; hour <= last; ++hour)
            d.Cell("td", QString::number(hours.Total(hour)), true, mark(hour, "num"));
        d.End();
    }
    d.End();
    // The loads exist at this point, so an empty text can only mean that the largest load falls on
    // the peak hour, and the sentence used in its place says so.
    const QString largest = LargestLoadText(r);
    d.Element("p", largest.isEmpty() ? QStringLiteral("Największe obciążenie godzinowe przypada na godzinę szczytu.") : largest);
}

} // namespace

// Names a term of the sum, and equally a surface by its index. Walls are numbered from 1 for the
// reader and carry their orientation from the state, so term 0 becomes "Ściana 1" with the
// orientation in brackets. An unknown term gives an empty string.
QString TermName(int term, const RoomState &state)
{
    if (term >= TermWall1 && term <= TermWall4)
        return QStringLiteral("Ściana %1 (%2)").arg(term + 1).arg(state.Walls[term].Orientation);
    switch (term) {
    case TermRoof: return QStringLiteral("Sufit");
    case TermFloor: return QStringLiteral("Podłoga");
    case TermMoisture: return QStringLiteral("Zyski wilgoci");
    case TermDevices: return QStringLiteral("Urządzenia");
    case TermLighting: return QStringLiteral("Oświetlenie");
    case TermVentilation: return QStringLiteral("Wentylacja");
    case TermPeople: return QStringLiteral("Ludzie");
    default: return QString();
    }
}

// The surface index matters only for an exposed surface, where 4 means the flat roof and anything
// else a wall. A kind without a wording is shown by its number, so it stays visible in the report.
QString SurfaceKindText(int surface, std::int32_t kind)
{
    switch (kind) {
    case skExposed:
        return surface == 4 ? QStringLiteral("płaski dach, nasłoneczniony") : QStringLiteral("zewnętrzna, nasłoneczniona");
    case skUnconditioned: return QStringLiteral("przy pomieszczeniu nieklimatyzowanym");
    case skFloorUnconditioned: return QStringLiteral("nad pomieszczeniem nieklimatyzowanym");
    case skCeilingUnconditioned: return QStringLiteral("pod pomieszczeniem nieklimatyzowanym");
    case skConditioned: return QStringLiteral("bez zysku ciepła");
    default: return QStringLiteral("rodzaj %1").arg(kind);
    }
}

// The count is cast before multiplying, so the product is formed in Fixed4 and not in the type of
// the count. A raw gain of 1250000 for 3 windows gives 3750000, still with four decimals.
Fixed4 AllWindowsGain(const TSciana &surface)
{
    // The run has already formed this product for the total (and stopped had it overflowed).
    return static_cast<Fixed4>(surface.WindowCount) * surface.WindowGain;
}

// The value is passed on as a raw integer with four decimal places, so it never goes through
// floating point.
QString Fixed4Text(Fixed4 raw)
{
    return FieldTexts::ScaledText(raw, 4);
}

// With a total of zero or less a percentage has no useful meaning, and the text is empty.
// Otherwise 250 of 2000 gives "12,5". Multiplying by a long double first avoids both integer
// overflow and integer division. Each share is rounded alone, so a column need not add up to
// exactly 100,0.
QString ShareText(std::int64_t part, std::int64_t total)
{
    if (total <= 0)
        return QString();
    return Number(100.0L * part / total, 1);
}

QString PeakHourText(int hour)
{
    return QStringLiteral("godzina %1 z 15").arg(hour);
}

// Gives sensible over total to two decimals, rounding half to even. For 2345 of 2800, whole is 0,
// rest is 234500, hundredths is 83 and left is 2100; twice that exceeds 2800, so the result is
// "0,84". A total of zero or less gives the dash.
QString SensibleHeatRatioText(std::int64_t sensible, std::int64_t total)
{
    if (total <= 0)
        return QString(Dash);
    // Hundredths of the ratio in whole numbers, so that the rounding is exact: the whole
    // part, then the remainder (smaller than the total) scaled by 100.
    const std::int64_t whole = sensible / total;
    // Splitting off the whole part first keeps the scaling by 100 on a number smaller than the
    // total. C++ division truncates toward zero, so the remainder keeps the sign of sensible.
    const std::int64_t rest = (sensible % total) * 100;
    std::int64_t hundredths = whole * 100 + rest / total;
    const std::int64_t left = rest % total;  // same sign as sensible
    const std::int64_t twice = 2 * (left < 0 ? -left : left);
    // An exact half goes to the even neighbour: 1 of 8 is 12 and a half hundredths and stays
    // "0,12", while 3 of 8 is 37 and a half and becomes "0,38". The step goes away from zero,
    // hence -1 for a negative value.
    if (twice > total || (twice == total && hundredths % 2 != 0))
        hundredths += sensible < 0 ? -1 : 1;
    // The sign is written apart from the digits: -12 / 100 is 0 in whole numbers, so "-0,12" would
    // otherwise lose its minus. The padding to two digits turns 105 into "1,05" and not "1,5".
    const std::int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    return (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char(',')
         + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

// Empty in two different cases, when the run has no hourly loads and when the largest load falls
// on the peak hour. A caller that must tell them apart has to test Hourly itself, as
// WriteHourlyLoads does.
QString LargestLoadText(const RoomRunResult &result)
{
    if (!result.Details.Hourly)
        return QString();
    const HourlyLoads &hours = *result.Details.Hourly;
    const int peak = result.Details.Peak.PeakHour;
    if (hours.LargestHour == peak)
        return QString();
    return QStringLiteral("Wynik %1 W dotyczy godziny %2, godziny szczytu nasłonecznienia, jak przewiduje metoda "
                          "obliczeń. Największe obciążenie godzinowe wynosi %3 W, w godzinie %4.")
        .arg(result.TotalGain)
        .arg(peak)
        .arg(hours.Largest())
        .arg(hours.LargestHour);
}

// Whole degrees are shown without decimals and others with one: 30 gives "30 °C" and 30.5 gives
// "30,5 °C".
QString TemperatureText(long double value)
{
    return Number(value, value == std::floor(value) ? 0 : 1) + QStringLiteral(" °C");
}

// The load per floor area is kept as a LoadPerArea formed from the total in whole watts, and the
// load per volume as a plain double. That is why IntensityText has two overloads.
LoadIntensity IntensityOf(const ReportData &data)
{
    const RoomDataInputs &e = data.Room.Envelope;
    const long double area = e.RoomLength * e.RoomWidth;
    const long double volume = area * e.RoomHeight;
    const long double total = static_cast<long double>(data.Result.TotalGain);
    LoadIntensity r;
    r.PerFloorArea = PerAreaOf(data.Result.TotalGain, FloorAreaOf(data.Room));
    // A room with any dimension at zero has no volume to divide by; the field then stays unset and
    // is shown as the dash.
    if (volume > 0)
        r.PerVolume = static_cast<double>(total / volume);
    return r;
}

QString IntensityText(std::optional<double> value, const QString &unit)
{
    return value ? Number(*value, 1) + QLatin1Char(' ') + unit : QString(Dash);
}

// Takes the value as whole tenths from Scaled, so no floating-point rounding happens here: 840
// gives "84,0". The sign is handled apart from the digits, so that -5 gives "-0,5" although its
// whole part is 0.
QString IntensityText(std::optional<LoadPerArea> value, const QString &unit)
{
    if (!value)
        return QString(Dash);
    // One decimal always, as the other figures of the kind: "84,0 W/m²".
    const std::int64_t tenths = value->Scaled(1);
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2,%3 ").arg(tenths < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 10).arg(magnitude % 10) + unit;
}

namespace {

// Words the origin of a design temperature. A value from the table names the town and, when known,
// the zone; a manual one says whether another town was chosen, which is index 0 of the list, or
// the tables have no value for the chosen town.
QString SourceText(const ReportData &data, bool fromTable, int zone, const QString &season)
{
    const QString town = data.Room.Main.TownName;
    if (fromTable) {
        QString text = QStringLiteral("z tabeli stref klimatycznych dla miejscowości „%1”").arg(town);
        // The zone is formatted on its own and then appended. A further arg on the joined text
        // would also replace a marker such as "%1" occurring in the town's name.
        if (zone > 0)
            text += QStringLiteral(", strefa %1 %2").arg(season).arg(zone);
        return text;
    }
    if (data.Room.Main.TownIndex == 0)
        return QStringLiteral("wpisana ręcznie: wybrano inną miejscowość");
    return QStringLiteral("wpisana ręcznie: tabele nie podają jej dla miejscowości „%1”").arg(town);
}

} // namespace

// The table is named as the source whenever the climate lookup gave a value for the season,
// without comparing it to the temperature used. Summer and winter are judged apart, so one can
// come from the table and the other be typed.
QString SummerSourceText(const ReportData &data)
{
    const ClimateLookupResult &c = data.Result.Climate;
    return SourceText(data, c.SummerTemp.has_value(), c.SummerZone, QStringLiteral("letnia"));
}

QString WinterSourceText(const ReportData &data)
{
    const ClimateLookupResult &c = data.Result.Climate;
    return SourceText(data, c.WinterTemp.has_value(), c.WinterZone, QStringLiteral("zimowa"));
}

QList<Note> ZeroNotes(const ReportData &data)
{
    return ZeroNotes(data.Room, data.Result);
}

// Explains zeros in the result that come from a choice not made, by testing the inputs again and
// not the computed gains. The order is fixed: people, then surfaces by index, then surroundings. A
// note that belongs to no surface carries -1.
QList<Note> ZeroNotes(const RoomDescription &room, const RoomRunResult &result)
{
    const MainWindowValues &m = room.Main;
    const RoomState &state = result.State;
    QList<Note> notes;
    const bool people = m.PeopleCount > 0;
    if (people && (m.ActivityIndex < 0 || m.ActivityIndex >= ListEntries::Activities().size())) {
        notes.append({NoteKind::ActivityNotChosen, -1,
                      QStringLiteral("Ludzie: 0 W, choć w pomieszczeniu jest %1 os., bo nie wybrano rodzaju aktywności. "
                                     "Bez niej obliczenie nie bierze ciepła od ludzi; wybierz pozycję listy "
                                     "„Rodzaj aktywności:”.")
                          .arg(FieldText(m.PeopleCount, Fields::PeopleCount))});
    }
    // Tested apart from the activity, so a room with people and neither choice made gets both
    // notes and the user can correct them together.
    if (people && (m.RoomTypeIndex < 0 || m.RoomTypeIndex >= ListEntries::RoomTypes().size())) {
        notes.append({NoteKind::RoomTypeNotChosen, -1,
                      QStringLiteral("Ludzie: 0 W, bo nie wybrano rodzaju pomieszczenia, a od niego zależy, jaką część "
                                     "ciepła ludzi się liczy; wybierz pozycję listy „Rodzaj pomieszczenia:”.")});
    }
    // Covers the four walls and the roof; the floor has no windows. A note is due only for the two
    // kinds tested here, and only when there are windows, since otherwise the missing frame is not
    // what makes the gain zero.
    for (int i = 0; i < 5; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        if (s.WindowCount > 0 && (s.Kind == skExposed || s.Kind == skCeilingUnconditioned) && !HasFrame(s)) {
            notes.append({NoteKind::FrameNotChosen, i,
                          QStringLiteral("%1: okna dają 0 W, bo nie wybrano ich ramy. Bez ramy okno nie przepuszcza "
                                         "w obliczeniu ani słońca, ani ciepła, choć jego powierzchnia jest odjęta od "
                                         "przegrody; wybierz ramę w oknie „Dane pomieszczenia”.")
                              .arg(TermName(i, state))});
        }
    }
    // Unlike the notes above, this one does not depend on people or windows, because without the
    // surroundings all the hourly sums are zero.
    if (m.SurroundingsIndex < 0 || m.SurroundingsIndex >= ListEntries::Surroundings().size()) {
        notes.append({NoteKind::SurroundingsNotChosen, -1,
                      QStringLiteral("Słońce nie daje zysku, bo nie wybrano miejsca ulokowania: tabela promieniowania "
                                     "nie ma wierszy bez niego, więc wszystkie sumy godzinowe wynoszą 0 i ani okna, ani "
                                     "przegrody nie dostają promieniowania; wybierz pozycję listy „Miejsce ulokowania”.")});
    }
    return notes;
}

// Builds up to three blocks separated by an empty line: the terms with their total, the sensible
// and latent split with the ratio, and the hours when they were computed. Numbers use the decimal
// comma, as in the HTML report.
QString BreakdownTsv(const ReportData &data)
{
    const RoomRunResult &r = data.Result;
    QString text = QStringLiteral("Składnik\tZysk [W]\tUdział [%]\n");
    for (int i = 0; i < TermCount; ++i) {
        text += TermName(i, r.State) + QLatin1Char('\t') + QString::number(r.Details.Terms[i]) + QLatin1Char('\t')
              + ShareText(r.Details.Terms[i], r.TotalGain) + QLatin1Char('\n');
    }
    // The total divided by itself gives "100,0", or an empty share when the total is not positive,
    // in line with the rows above.
    text += QStringLiteral("Razem\t") + QString::number(r.TotalGain) + QLatin1Char('\t')
          + ShareText(r.TotalGain, r.TotalGain) + QLatin1Char('\n');

    text += QStringLiteral("\nCiepło jawne\t") + QString::number(r.Details.Sensible) + QLatin1Char('\t')
          + ShareText(r.Details.Sensible, r.TotalGain) + QLatin1Char('\n');
    text += QStringLiteral("Ciepło utajone\t") + QString::number(r.Details.Latent) + QLatin1Char('\t')
          + ShareText(r.Details.Latent, r.TotalGain) + QLatin1Char('\n');
    text += QStringLiteral("Współczynnik ciepła jawnego\t") + SensibleHeatRatioText(r.Details.Sensible, r.TotalGain)
          + QLatin1Char('\n');

    if (r.Details.Hourly) {
        const HourlyLoads &hours = *r.Details.Hourly;
        text += QStringLiteral("\nGodzina\tObciążenie [W]\tUwagi\n");
        for (int hour = 1; hour <= 15; ++hour) {
            // One hour can carry both marks, joined with a semicolon so that they stay in one
            // column. Hours without a mark still get the last tab, which keeps three columns in
            // every row.
            QStringList marks;
            if (hour == r.Details.Peak.PeakHour)
                marks << QStringLiteral("szczyt nasłonecznienia, wynik");
            if (hour == hours.LargestHour)
                marks << QStringLiteral("największe obciążenie");
            text += QString::number(hour) + QLatin1Char('\t') + QString::number(hours.Total(hour)) + QLatin1Char('\t')
                  + marks.join(QStringLiteral("; ")) + QLatin1Char('\n');
        }
    }
    return text;
}

// Builds the whole document in memory and returns it. The date comes from the caller, not from the
// clock, so the same data and date give the same text.
QString Html(const ReportData &data, const QDate &date)
{
    const RoomRunResult &r = data.Result;
    const RoomState &state = r.State;
    QString out;
    Document d(&out);

    // A title can hold no markup, so the name is isolated by characters alone. A room without a
    // name gets a general title, and its name row is left out below.
    d.StartPage(data.RoomName.isEmpty() ? QStringLiteral("Zyski ciepła pomieszczenia")
                                        : QStringLiteral("Zyski ciepła: ") + Isolated(data.RoomName));
    d.Element("h1", QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego"));
    d.StartTable();
    if (!data.RoomName.isEmpty())
        d.NameRow(QStringLiteral("Pomieszczenie"), data.RoomName);
    d.Row(QStringLiteral("Data"), {date.toString(QStringLiteral("dd.MM.yyyy"))});
    // The version is joined to the name as adjacent string literals inside QStringLiteral, so the
    // macro must expand to a plain string literal.
    d.Row(QStringLiteral("Program"), {QStringLiteral("Ternovia " TERNOVIA_VERSION)});
    d.End();

    d.Element("p", QStringLiteral("Zyski ciepła razem: %1 W").arg(r.TotalGain), "total");
    const LoadIntensity intensity = IntensityOf(data);
    d.StartTable();
    d.Row(QStringLiteral("Na 1 m² podłogi"), {IntensityText(intensity.PerFloorArea, QStringLiteral("W/m²"))});
    d.Row(QStringLiteral("Na 1 m³ kubatury"), {IntensityText(intensity.PerVolume, QStringLiteral("W/m³"))});
    d.Row(QStringLiteral("Szczyt nasłonecznienia"), {PeakHourText(r.Details.Peak.PeakHour)});
    d.Row(QStringLiteral("Ciepło jawne"), {QStringLiteral("%1 W").arg(r.Details.Sensible)});
    d.Row(QStringLiteral("Ciepło utajone"), {QStringLiteral("%1 W").arg(r.Details.Latent)});
    d.Row(QStringLiteral("Współczynnik ciepła jawnego"), {SensibleHeatRatioText(r.Details.Sensible, r.TotalGain)});
    d.End();

    WriteInputs(d, data);

    d.Element("h2", QStringLiteral("Zyski ciepła"));
    d.StartTable();
    d.HeaderRow({QStringLiteral("Składnik"), QStringLiteral("Zysk [W]"), QStringLiteral("Udział [%]")});
    // The terms are written in the order of their numbers, the same as in BreakdownTsv, so both
    // outputs can be compared row by row.
    for (int i = 0; i < TermCount; ++i)
        d.Row(TermName(i, state), {QString::number(r.Details.Terms[i]), ShareText(r.Details.Terms[i], r.TotalGain)}, {true, true});
    d.Row(QStringLiteral("Razem"), {QString::number(r.TotalGain), ShareText(r.TotalGain, r.TotalGain)}, {true, true}, "total");
    d.End();
    d.Element("p", QStringLiteral("Każdy składnik jest zaokrąglony do pełnych watów osobno, zanim trafi do sumy."));

    d.Element("h2", QStringLiteral("Przegrody"));
    d.StartTable(true);
    d.HeaderRow({QStringLiteral("Przegroda"), QStringLiteral("Rodzaj"), QStringLiteral("Liczba okien"),
                 QStringLiteral("Zysk jednego okna [W]"), QStringLiteral("Zysk wszystkich okien [W]"),
                 QStringLiteral("Zysk przegrody bez okien [W]")},
                {22, 26, 9, 14, 14, 15});
    // The surface index also serves as the term number in TermName, so the first six terms must
    // stay in the order of the surfaces.
    for (int i = 0; i < SurfaceCount; ++i) {
        const TSciana &s = SurfaceAt(state, i);
        // Without windows both gain columns show the dash instead of a zero, which would look like
        // a computed gain; the count itself is still shown.
        const bool windows = s.WindowCount > 0;
        d.Row(TermName(i, state),
              {SurfaceKindText(i, s.Kind), QString::number(s.WindowCount), windows ? Fixed4Text(s.WindowGain) : QString(Dash),
               windows ? Fixed4Text(AllWindowsGain(s)) : QString(Dash), Fixed4Text(s.SurfaceGain)},
              {false, true, true, true, true});
    }
    d.End();

    d.Element("h2", QStringLiteral("Nasłonecznienie w godzinach"));
    d.Element("p", QStringLiteral("Suma promieniowania na ściany zewnętrzne i płaski dach w każdej z 15 godzin tabeli. "
                                  "Godzina szczytu (%1) to ta z największą sumą (przy równych sumach późniejsza); "
                                  "wszystkie okna i przegrody liczone są dla niej.")
                      .arg(PeakHourText(r.Details.Peak.PeakHour)));
    // A column per hour, the peak's marked; in two blocks (hours 1-8, 9-15) to fit a page.
    const int peakHour = r.Details.Peak.PeakHour;
    d.StartTable();
    for (const auto [first, last] : {std::pair(1, 8), std::pair(9, 15)}) {
        d.Start("tr");
        d.Cell("th", QStringLiteral("Godzina"), false);
        for (int hour = first; hour <= last; ++hour)
            d.Cell("th", QString::number(hour), true, hour == peakHour ? "peak" : nullptr);
        d.End();
        d.Start("tr");
        d.Cell("th", QStringLiteral("Suma"), false);
        // HourlySums is indexed from 0 while hours run from 1, so hour 1 reads element 0 and hour
        // 15 element 14.
        for (int hour = first; hour <= last; ++hour)
            d.Cell("td", Fixed4Text(r.Details.Peak.HourlySums[hour - 1]), true, hour == peakHour ? "peak" : "num");
        d.End();
    }
    d.End();

    WriteHourlyLoads(d, data);

    d.Element("h2", QStringLiteral("Uwagi"));
    const QList<Note> notes = ZeroNotes(data);
    if (notes.isEmpty()) {
        d.Element("p", QStringLiteral("Brak uwag."));
    } else {
        d.Start("ul");
        for (const Note &n : notes)
            d.Element("li", n.Text);
        d.End();
    }
    // The page has to be ended before the string is returned, since the document writes its
    // closing part into it here.
    d.EndPage();
    return out;
}

} // namespace RoomReport
