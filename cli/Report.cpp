// Report: formatting of computed rooms for the command-line tool.
#include "cli/Report.h"

#include "model/Fixed4.h"
#include "report/CsvCell.h"
#include "report/RoomReport.h"
#include "roomfile/RoomFile.h"

#include <algorithm>
#include <cmath>

namespace Report {

namespace {

// Keys of the eleven terms, in the order of the total.
constexpr const char *TermKeys[TermCount] = {"wall1", "wall2", "wall3", "wall4", "roof", "floor",
                                             "moisture", "devices", "lighting", "ventilation", "people"};

// A design temperature: whole degrees as the fields show them.
QByteArray TemperatureJson(long double value)
{
    if (value == std::floor(value))
        return QByteArray::number(static_cast<qint64>(value));
    return QByteArray::number(double(value), 'g', 15);
}

QString TemperatureText(long double value)
{
    return QString::fromLatin1(TemperatureJson(value)).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

void AppendJsonString(QByteArray &out, const QString &text)
{
    // Escaped byte by byte in UTF-8: a character beyond the 16-bit range (two UTF-16
    // units) stays whole, and every byte of a multi-byte character is copied as it is.
    // Control characters (C0, DEL and C1, U+0080..U+009F being C2 80..C2 9F) are
    // escaped, so that no line of results acts on the terminal that shows it.
    const QByteArray utf8 = text.toUtf8();
    const auto escape = [&out](unsigned char code) {
        out += "\\u00";
        out += "0123456789abcdef"[code >> 4];
        out += "0123456789abcdef"[code & 15];
    };
    out += '"';
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b == 0x7F) {
            escape(b);
        } else if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            escape(static_cast<unsigned char>(utf8[++i]));
        } else {
            out += ch;
        }
    }
    out += '"';
}

namespace {

// A file name for JSON, which holds its control characters as escapes of its own but
// cannot hold a byte that is not UTF-8: such bytes (U+DC80..U+DCFF, see
// RoomFile::FileNameFromBytes) become the text \xNN that messages show.
QString WithBytesShown(const QString &name)
{
    const auto undecodable = [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; };
    if (std::none_of(name.begin(), name.end(), undecodable))
        return name;
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (undecodable(name[i]) && !(i > 0 && name[i - 1].isHighSurrogate()))
            shown += QStringLiteral("\\x%1").arg(name[i].unicode() - 0xDC00, 2, 16, QLatin1Char('0'));
        else
            shown += name[i];
    }
    return shown;
}

// A value in tenths as a JSON number with one decimal: "12.3".
QByteArray TenthsJson(std::int64_t tenths)
{
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return (tenths < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(qint64(magnitude / 10)) + '.'
         + QByteArray::number(qint64(magnitude % 10));
}

void AppendFixed4(QByteArray &out, Fixed4 raw)
{
    char buf[26];
    out.append(buf, Fixed4ToChars(raw, buf));
}

} // namespace

QByteArray Text(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result,
                const RoomPlacement &placement)
{
    const auto &terms = result.Details.Terms;
    QString names[TermCount];
    for (int i = 0; i < TermCount; ++i) {
        names[i] = RoomReport::TermName(i, result.State);
        names[i][0] = names[i][0].toLower();
    }

    constexpr int NameWidth = 24;
    constexpr int NumberWidth = 8;
    QString text;
    text += QStringLiteral("Pokój: ") + RoomFile::Escaped(label) + QLatin1Char('\n');
    if (!name.isEmpty())
        text += QStringLiteral("Nazwa: ") + RoomFile::Shown(name) + QLatin1Char('\n');
    if (!placement.Storey.isEmpty())
        text += QStringLiteral("Kondygnacja: ") + RoomFile::Shown(placement.Storey) + QLatin1Char('\n');
    if (!placement.System.isEmpty())
        text += QStringLiteral("Układ: ") + RoomFile::Shown(placement.System) + QLatin1Char('\n');
    if (placement.Multiplier != 1)
        text += QStringLiteral("Krotność: × %1 (pokój liczony %1 razy w sumach)\n").arg(placement.Multiplier);
    text += QStringLiteral("Temperatury obliczeniowe: lato %1 °C, zima %2 °C\n")
                .arg(TemperatureText(result.SummerTemp), TemperatureText(result.WinterTemp));
    text += QStringLiteral("Godzina szczytowego nasłonecznienia: %1 (z 15)\n").arg(result.Details.Peak.PeakHour);
    text += QStringLiteral("Zyski ciepła:\n");
    for (int i = 0; i < TermCount; ++i) {
        text += QStringLiteral("  ") + names[i].leftJustified(NameWidth)
              + QString::number(terms[i]).rightJustified(NumberWidth) + QStringLiteral(" W\n");
    }
    text += QStringLiteral("Razem").leftJustified(NameWidth + 2)
          + QString::number(result.TotalGain).rightJustified(NumberWidth) + QStringLiteral(" W\n");
    text += QStringLiteral("  ") + QStringLiteral("ciepło jawne").leftJustified(NameWidth)
          + QString::number(result.Details.Sensible).rightJustified(NumberWidth) + QStringLiteral(" W\n");
    text += QStringLiteral("  ") + QStringLiteral("ciepło utajone").leftJustified(NameWidth)
          + QString::number(result.Details.Latent).rightJustified(NumberWidth) + QStringLiteral(" W\n");
    text += QStringLiteral("  ") + QStringLiteral("wsp. ciepła jawnego").leftJustified(NameWidth)
          + RoomReport::SensibleHeatRatioText(result.Details.Sensible, result.TotalGain).rightJustified(NumberWidth)
          + QLatin1Char('\n');
    const QList<RoomReport::Note> notes = RoomReport::ZeroNotes(room, result);
    if (!notes.isEmpty()) {
        text += QStringLiteral("Uwagi:\n");
        for (const RoomReport::Note &note : notes)
            text += QStringLiteral("  ") + note.Text + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray Json(const Source &source, const RoomDescription &room, const RoomRunResult &result, const Grouping &grouping)
{
    QByteArray out;
    out.reserve(1500);
    out += "{\"file\":";
    AppendJsonString(out, WithBytesShown(source.File));
    out += ",\"line\":";
    out += QByteArray::number(source.Line);
    if (source.Room > 0) {
        out += ",\"room\":";
        out += QByteArray::number(source.Room);
    }
    if (!source.Name.isEmpty() || source.Room > 0) {
        out += ",\"name\":";
        AppendJsonString(out, source.Name);
    }
    out += ",\"storey\":";
    AppendJsonString(out, grouping.Placement.Storey);
    out += ",\"system\":";
    AppendJsonString(out, grouping.Placement.System);
    out += ",\"multiplier\":";
    out += QByteArray::number(grouping.Placement.Multiplier);
    out += ",\"total\":";
    out += QByteArray::number(static_cast<qint64>(result.TotalGain));
    out += ",\"sensible\":";
    out += QByteArray::number(static_cast<qint64>(result.Details.Sensible));
    out += ",\"latent\":";
    out += QByteArray::number(static_cast<qint64>(result.Details.Latent));
    out += ",\"peakHour\":";
    out += QByteArray::number(result.Details.Peak.PeakHour);
    out += ",\"peakSum\":";
    AppendFixed4(out, result.Details.Peak.PeakSum);
    out += ",\"hourlySums\":[";
    for (std::size_t hour = 0; hour < result.Details.Peak.HourlySums.size(); ++hour) {
        if (hour > 0)
            out += ',';
        AppendFixed4(out, result.Details.Peak.HourlySums[hour]);
    }
    out += ']';
    if (result.Details.Hourly) {
        out += ",\"hourlyTotals\":[";
        for (std::size_t hour = 0; hour < result.Details.Hourly->Totals.size(); ++hour) {
            if (hour > 0)
                out += ',';
            out += QByteArray::number(static_cast<qint64>(result.Details.Hourly->Totals[hour]));
        }
        out += "],\"largest\":";
        out += QByteArray::number(static_cast<qint64>(result.Details.Hourly->Largest()));
        out += ",\"largestHour\":";
        out += QByteArray::number(result.Details.Hourly->LargestHour);
        const RoomAirflow airflow = RoomAirflowOf(room, result, grouping.DeltaT10);
        out += ",\"airflow\":";
        out += QByteArray::number(static_cast<qint64>(airflow.Airflow));
        out += ",\"airChanges\":";
        out += airflow.AirChanges10 ? TenthsJson(*airflow.AirChanges10) : QByteArray("null");
    }
    out += ",\"summer\":";
    out += TemperatureJson(result.SummerTemp);
    out += ",\"winter\":";
    out += TemperatureJson(result.WinterTemp);
    out += ",\"terms\":{";
    for (int i = 0; i < TermCount; ++i) {
        if (i > 0)
            out += ',';
        out += '"';
        out += TermKeys[i];
        out += "\":";
        out += QByteArray::number(static_cast<qint64>(result.Details.Terms[i]));
    }
    out += "},\"surfaces\":[";
    for (int i = 0; i < SurfaceCount; ++i) {
        const TSciana &s = SurfaceAt(result.State, i);
        if (i > 0)
            out += ',';
        out += "{\"name\":\"";
        out += TermKeys[i];
        out += "\",\"orientation\":";
        AppendJsonString(out, s.Orientation);
        out += ",\"kind\":";
        out += QByteArray::number(s.Kind);
        out += ",\"windowCount\":";
        out += QByteArray::number(s.WindowCount);
        out += ",\"windowGain\":";
        AppendFixed4(out, s.WindowGain);
        out += ",\"surfaceGain\":";
        AppendFixed4(out, s.SurfaceGain);
        out += '}';
    }
    out += "],\"gains\":{\"people\":";
    AppendFixed4(out, result.State.PeopleGain);
    out += ",\"lighting\":";
    AppendFixed4(out, result.State.LightingGain);
    out += ",\"devices\":";
    AppendFixed4(out, result.State.DeviceGain);
    out += ",\"moisture\":";
    AppendFixed4(out, result.State.MoistureGain);
    out += ",\"ventilation\":";
    AppendFixed4(out, result.State.VentilationGain);
    out += "},\"notes\":[";
    const QList<RoomReport::Note> notes = RoomReport::ZeroNotes(room, result);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendJsonString(out, notes[i].Text);
    }
    out += "]}\n";
    return out;
}

QByteArray CsvHeader()
{
    QByteArray out = "file,total";
    for (const char *key : TermKeys) {
        out += ',';
        out += key;
    }
    out += ",name,sensible,latent,storey,system,multiplier,airflow,largest,largestHour\n";
    return out;
}

QByteArray Csv(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result,
               const Grouping &grouping)
{
    QByteArray out = Csv::Cell(label, ',');
    out += ',';
    out += QByteArray::number(static_cast<qint64>(result.TotalGain));
    for (std::int64_t term : result.Details.Terms) {
        out += ',';
        out += QByteArray::number(static_cast<qint64>(term));
    }
    out += ',';
    out += Csv::Cell(name, ',');
    out += ',';
    out += QByteArray::number(static_cast<qint64>(result.Details.Sensible));
    out += ',';
    out += QByteArray::number(static_cast<qint64>(result.Details.Latent));
    out += ',';
    out += Csv::Cell(grouping.Placement.Storey, ',');
    out += ',';
    out += Csv::Cell(grouping.Placement.System, ',');
    out += ',';
    out += QByteArray::number(grouping.Placement.Multiplier);
    out += ',';
    out += QByteArray::number(static_cast<qint64>(RoomAirflowOf(room, result, grouping.DeltaT10).Airflow));
    // The room's largest hourly load and its hour, whether or not it is the hour of peak sun.
    out += ',';
    if (result.Details.Hourly) {
        out += QByteArray::number(static_cast<qint64>(result.Details.Hourly->Largest()));
        out += ',';
        out += QByteArray::number(result.Details.Hourly->LargestHour);
    } else {
        out += ',';
    }
    out += '\n';
    return out;
}

} // namespace Report
