// ProjectBatch: the building's, storeys' and systems' figures written for ternovia-calc.
#include "cli/ProjectBatch.h"

#include "cli/Report.h"
#include "model/FieldTexts.h"
#include "report/RoomReport.h"
#include "roomfile/RoomFile.h"

namespace ProjectBatch {

namespace {

// Formats the load figures of storeys, systems and the whole building, as Polish text or as JSON
// lines. Both forms walk the groups in the same order and finish with the building, so the last
// block or line is the overall result. Text builds every block with one helper, while JSON shares
// two appending helpers between the group lines and the building's line. Nothing is computed here
// beyond formatting: the sums come ready from BuildingLoad.
QByteArray Fixed4Json(Fixed4 raw)
{
    // Fixed4ToChars returns the length it wrote, which the byte array takes, so no terminating
    // zero is needed.
    char buf[26];
    return QByteArray(buf, Fixed4ToChars(raw, buf));
}

// The difference is held in tenths of a kelvin: 85 stands for 8.5 K.
QString DeltaTText(int deltaT10)
{
    return FieldTexts::ScaledText(deltaT10, 1);
}

// The figures of one group as text lines, under the heading line. The building's lines
// are those it always had, followed by the rooms' count when a multiplier makes it differ,
// and the airflows.
QString GroupText(const QString &heading, const BuildingLoad &b)
{
    QString text = heading;
    text += QStringLiteral("Pomieszczenia: %1").arg(b.Rooms());
    if (b.LeftOut() > 0)
        text += QStringLiteral(" (obliczone %1, pominięte z powodu błędów %2)").arg(b.Computed()).arg(b.LeftOut());
    text += QLatin1Char('\n');
    text += QStringLiteral("Suma obciążeń pomieszczeń: %1 W\n").arg(b.SumOfRooms());
    text += QStringLiteral("Obciążenie jednoczesne: %1 W o godzinie %2 (z 15)\n").arg(b.Coincident()).arg(b.CoincidentHour());
    text += QStringLiteral("  jawne %1 W, utajone %2 W\n").arg(b.Sensible()).arg(b.Latent());
    // Floor area is a whole number of ten-thousandths, hence the scale of 4: 125000 stands for
    // 12.5 m².
    text += QStringLiteral("Powierzchnia podłóg: %1 m²\n").arg(FieldTexts::ScaledText(b.FloorArea(), 4));
    text += QStringLiteral("Na 1 m² podłogi: %1\n").arg(RoomReport::IntensityText(b.PerFloorArea(), QStringLiteral("W/m²")));
    text += QStringLiteral("Obciążenie w godzinach 1–15 [W]:");
    for (const std::int64_t load : b.HourlyTotals())
        text += QLatin1Char(' ') + QString::number(load);
    text += QLatin1Char('\n');
    // Compared with the computed rooms, not with Rooms(), which also takes in those left out
    // because of errors. Two computed rooms with multipliers 1 and 3 count as 4, so the line
    // appears.
    if (b.Count() != b.Computed())
        text += QStringLiteral("Pomieszczenia z krotnością: %1\n").arg(b.Count());
    text += QStringLiteral("Przepływ powietrza nawiewanego: %1 m³/h (obciążenie jawne jednoczesne, ΔT %2 K)\n")
                .arg(b.Airflow())
                .arg(DeltaTText(b.DeltaT10()));
    text += QStringLiteral("Suma przepływów pomieszczeń: %1 m³/h (każde w swojej najgorszej godzinie)\n").arg(b.SumOfAirflows());
    return text;
}

// The figures every group's JSON line carries, after its opening.
void AppendFigures(QByteArray &out, const BuildingLoad &b)
{
    // No comma comes first: the caller has either just opened the object or written its own comma
    // after the name.
    out += "\"rooms\":";
    out += QByteArray::number(b.Rooms());
    out += ",\"computed\":";
    out += QByteArray::number(b.Computed());
    out += ",\"sumOfRooms\":";
    out += QByteArray::number(qint64(b.SumOfRooms()));
    out += ",\"coincident\":";
    out += QByteArray::number(qint64(b.Coincident()));
    out += ",\"coincidentHour\":";
    out += QByteArray::number(b.CoincidentHour());
    out += ",\"hourlyTotals\":[";
    // Index 0 holds hour 1 of the 1–15 that the text form names.
    for (std::size_t h = 0; h < b.HourlyTotals().size(); ++h) {
        if (h > 0)
            out += ',';
        out += QByteArray::number(qint64(b.HourlyTotals()[h]));
    }
    out += "],\"sensible\":";
    out += QByteArray::number(qint64(b.Sensible()));
    out += ",\"latent\":";
    out += QByteArray::number(qint64(b.Latent()));
    out += ",\"floorArea\":";
    out += Fixed4Json(b.FloorArea());
    out += ",\"perFloorArea\":";
    const std::optional<LoadPerArea> perArea = b.PerFloorArea();
    // Without a value per area the key stays and holds null, so readers find the same keys in
    // every line.
    out += perArea ? Fixed4Json(perArea->Scaled(4)) : QByteArray("null");
    out += ",\"count\":";
    out += QByteArray::number(qint64(b.Count()));
}

// Kept apart from AppendFigures because the building's line puts supplyDeltaT between the two. It
// starts with a comma, so it must follow a key already written.
void AppendAirflows(QByteArray &out, const BuildingLoad &b)
{
    out += ",\"airflow\":";
    out += QByteArray::number(qint64(b.Airflow()));
    out += ",\"sumOfAirflows\":";
    out += QByteArray::number(qint64(b.SumOfAirflows()));
}

} // namespace

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be visible in this file only.
const QString ProjectCut = QStringLiteral("Plik projektu jest niekompletny — sumy obejmują tylko wczytane pomieszczenia");
const QString InputCut = QStringLiteral("Dane wejściowe są niekompletne — sumy obejmują tylko wczytane pomieszczenia");

QString ProjectLabel(const QString &file, const QString &projectName)
{
    const QString shownFile = RoomFile::Escaped(file);
    return projectName.isEmpty() ? shownFile : shownFile + QStringLiteral(" („") + RoomFile::Shown(projectName) + QStringLiteral("”)");
}

QByteArray Text(const QString &label, const BuildingGroups &groups, const QString &incomplete)
{
    QString text;
    // GroupText ends with a line feed, so the one added here makes the blank line between blocks.
    // The building's block comes last and gets none.
    for (const BuildingGroups::Group &g : groups.Storeys())
        text += GroupText(QStringLiteral("Kondygnacja: ") + RoomFile::Shown(g.Name) + QLatin1Char('\n'), g.Load) + QLatin1Char('\n');
    for (const BuildingGroups::Group &g : groups.Systems())
        text += GroupText(QStringLiteral("Układ: ") + RoomFile::Shown(g.Name) + QLatin1Char('\n'), g.Load) + QLatin1Char('\n');
    // The label goes in as it stands, so the caller must have made it fit for display, as
    // ProjectLabel does.
    QString heading = QStringLiteral("Budynek: ") + label + QLatin1Char('\n');
    if (!incomplete.isEmpty())
        heading += incomplete + QLatin1Char('\n');
    text += GroupText(heading, groups.Building());
    return text.toUtf8();
}

QByteArray Json(const BuildingGroups &groups, bool complete)
{
    QByteArray out;
    // Writes one complete line: the first closing brace ends the figures, the second the object
    // around them. The name goes in unaltered by RoomFile::Shown, since AppendJsonString does the
    // escaping.
    const auto group = [&out](const char *kind, const BuildingGroups::Group &g) {
        out += "{\"";
        out += kind;
        out += "\":{\"name\":";
        Report::AppendJsonString(out, g.Name);
        out += ',';
        AppendFigures(out, g.Load);
        AppendAirflows(out, g.Load);
        out += "}}\n";
    };
    for (const BuildingGroups::Group &g : groups.Storeys())
        group("storey", g);
    for (const BuildingGroups::Group &g : groups.Systems())
        group("system", g);
    const BuildingLoad &b = groups.Building();
    out += "{\"building\":{";
    AppendFigures(out, b);
    out += ",\"supplyDeltaT\":";
    // Whole degrees and the remaining tenth are joined by a point, as JSON requires, whatever the
    // locale: 85 gives 8.5 and 80 gives 8.0.
    out += QByteArray::number(b.DeltaT10() / 10) + '.' + QByteArray::number(b.DeltaT10() % 10);
    AppendAirflows(out, b);
    out += complete ? ",\"complete\":true}}\n" : ",\"complete\":false}}\n";
    return out;
}

} // namespace ProjectBatch
