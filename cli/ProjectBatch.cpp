// ProjectBatch: the building's figures written for ternovia-calc.
#include "cli/ProjectBatch.h"

#include "model/FieldTexts.h"
#include "roomfile/RoomFile.h"

namespace ProjectBatch {

namespace {

QByteArray Fixed4Json(Fixed4 raw)
{
    char buf[26];
    return QByteArray(buf, Fixed4ToChars(raw, buf));
}

} // namespace

const QString ProjectCut = QStringLiteral("Plik projektu jest niekompletny — sumy obejmują tylko wczytane pomieszczenia");
const QString InputCut = QStringLiteral("Dane wejściowe są niekompletne — sumy obejmują tylko wczytane pomieszczenia");

QString ProjectLabel(const QString &file, const QString &projectName)
{
    const QString shownFile = RoomFile::Escaped(file);
    return projectName.isEmpty() ? shownFile : shownFile + QStringLiteral(" („") + RoomFile::Shown(projectName) + QStringLiteral("”)");
}

QByteArray Text(const QString &label, const BuildingLoad &b, const QString &incomplete)
{
    QString text;
    text += QStringLiteral("Budynek: ") + label + QLatin1Char('\n');
    if (!incomplete.isEmpty())
        text += incomplete + QLatin1Char('\n');
    text += QStringLiteral("Pomieszczenia: %1").arg(b.Rooms());
    if (b.LeftOut() > 0)
        text += QStringLiteral(" (obliczone %1, pominięte z powodu błędów %2)").arg(b.Computed()).arg(b.LeftOut());
    text += QLatin1Char('\n');
    text += QStringLiteral("Suma obciążeń pomieszczeń: %1 W\n").arg(b.SumOfRooms());
    text += QStringLiteral("Obciążenie jednoczesne: %1 W o godzinie %2 (z 15)\n").arg(b.Coincident()).arg(b.CoincidentHour());
    text += QStringLiteral("  jawne %1 W, utajone %2 W\n").arg(b.Sensible()).arg(b.Latent());
    text += QStringLiteral("Powierzchnia podłóg: %1 m²\n").arg(FieldTexts::ScaledText(b.FloorArea(), 4));
    const std::optional<double> perArea = b.PerFloorArea();
    text += QStringLiteral("Na 1 m² podłogi: %1\n")
                .arg(perArea ? QString::number(*perArea, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" W/m²")
                             : QStringLiteral("—"));
    text += QStringLiteral("Obciążenie w godzinach 1–15 [W]:");
    for (const std::int64_t load : b.HourlyTotals())
        text += QLatin1Char(' ') + QString::number(load);
    text += QLatin1Char('\n');
    return text.toUtf8();
}

QByteArray Json(const BuildingLoad &b, bool complete)
{
    QByteArray out = "{\"building\":{\"rooms\":";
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
    const std::optional<double> perArea = b.PerFloorArea();
    out += perArea ? QByteArray::number(*perArea, 'f', 4) : QByteArray("null");
    out += complete ? ",\"complete\":true}}\n" : ",\"complete\":false}}\n";
    return out;
}

} // namespace ProjectBatch
