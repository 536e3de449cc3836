// Report: formatting of computed rooms for the command-line tool.
#include "cli/Report.h"

#include "model/Fixed4.h"
#include "report/RoomReport.h"
#include "roomfile/RoomFile.h"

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

void AppendJsonString(QByteArray &out, const QString &text)
{
    // Escaped byte by byte in UTF-8: a character beyond the 16-bit range (two UTF-16
    // units) stays whole, and every byte of a multi-byte character is copied as it is.
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char ch : utf8) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendFixed4(QByteArray &out, Fixed4 raw)
{
    char buf[26];
    out.append(buf, Fixed4ToChars(raw, buf));
}

QByteArray CsvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace

QByteArray Text(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result)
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
    text += QStringLiteral("Pokój: ") + label + QLatin1Char('\n');
    if (!name.isEmpty())
        text += QStringLiteral("Nazwa: ") + RoomFile::Shown(name) + QLatin1Char('\n');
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
    const QList<RoomReport::Note> notes = RoomReport::ZeroNotes(room, result);
    if (!notes.isEmpty()) {
        text += QStringLiteral("Uwagi:\n");
        for (const RoomReport::Note &note : notes)
            text += QStringLiteral("  ") + note.Text + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray Json(const Source &source, const RoomDescription &room, const RoomRunResult &result)
{
    QByteArray out;
    out.reserve(1500);
    out += "{\"file\":";
    AppendJsonString(out, source.File);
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
    out += ",\"total\":";
    out += QByteArray::number(static_cast<qint64>(result.TotalGain));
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
    out += ",name\n";
    return out;
}

QByteArray Csv(const QString &label, const QString &name, const RoomRunResult &result)
{
    QByteArray out = CsvField(label);
    out += ',';
    out += QByteArray::number(static_cast<qint64>(result.TotalGain));
    for (std::int64_t term : result.Details.Terms) {
        out += ',';
        out += QByteArray::number(static_cast<qint64>(term));
    }
    out += ',';
    out += CsvField(name);
    out += '\n';
    return out;
}

} // namespace Report
