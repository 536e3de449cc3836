// Report: formatting of computed rooms for the command-line tool.
#include "cli/Report.h"

#include "model/Fixed4.h"
#include "report/CsvCell.h"
#include "report/RoomReport.h"
#include "roomfile/RoomFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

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

void AppendFixed4(QByteArray &out, Fixed4 raw)
{
    char buf[26];
    out.append(buf, Fixed4ToChars(raw, buf));
}

} // namespace

namespace {

// The columns of the text form: a name padded with spaces to NameWidth characters, then
// a number right-aligned in NumberWidth (as QString's leftJustified and rightJustified
// pad, never cutting). Written into the text in place: ternovia-calc writes one such
// text for every room of a batch.
constexpr qsizetype NameWidth = 24;
constexpr qsizetype NumberWidth = 8;

void AppendPadded(QString &out, QStringView text, qsizetype width)
{
    out += text;
    for (qsizetype n = text.size(); n < width; ++n)
        out += QLatin1Char(' ');
}

void AppendRightAligned(QString &out, QStringView text, qsizetype width)
{
    for (qsizetype n = text.size(); n < width; ++n)
        out += QLatin1Char(' ');
    out += text;
}

void AppendRightAligned(QString &out, std::int64_t value, qsizetype width)
{
    char digits[24];
    const qsizetype size = qsizetype(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (qsizetype n = size; n < width; ++n)
        out += QLatin1Char(' ');
    out += QLatin1String(digits, size);
}

// "  name      12345 W\n"
void AppendTermLine(QString &out, QStringView name, std::int64_t watts)
{
    out += QLatin1String("  ");
    AppendPadded(out, name, NameWidth);
    AppendRightAligned(out, watts, NumberWidth);
    out += QLatin1String(" W\n");
}

} // namespace

QByteArray Text(const QString &label, const QString &name, const RoomDescription &room, const RoomRunResult &result,
                const RoomPlacement &placement)
{
    const auto &terms = result.Details.Terms;
    QString text;
    text.reserve(1024);
    text += QStringLiteral("Pokój: ");
    text += RoomFile::Escaped(label);
    text += QLatin1Char('\n');
    if (!name.isEmpty()) {
        text += QStringLiteral("Nazwa: ");
        text += RoomFile::Shown(name);
        text += QLatin1Char('\n');
    }
    if (!placement.Storey.isEmpty()) {
        text += QStringLiteral("Kondygnacja: ");
        text += RoomFile::Shown(placement.Storey);
        text += QLatin1Char('\n');
    }
    if (!placement.System.isEmpty()) {
        text += QStringLiteral("Układ: ");
        text += RoomFile::Shown(placement.System);
        text += QLatin1Char('\n');
    }
    if (placement.Multiplier != 1)
        text += QStringLiteral("Krotność: × %1 (pokój liczony %1 razy w sumach)\n").arg(placement.Multiplier);
    text += QStringLiteral("Temperatury obliczeniowe: lato ");
    text += TemperatureText(result.SummerTemp);
    text += QStringLiteral(" °C, zima ");
    text += TemperatureText(result.WinterTemp);
    text += QStringLiteral(" °C\n");
    text += QStringLiteral("Godzina szczytowego nasłonecznienia: ");
    text += QString::number(result.Details.Peak.PeakHour);
    text += QLatin1String(" (z 15)\n");
    text += QStringLiteral("Zyski ciepła:\n");
    for (int i = 0; i < TermCount; ++i) {
        // The term's name as the report gives it, starting with a small letter.
        text += QLatin1String("  ");
        const qsizetype nameStart = text.size();
        AppendPadded(text, RoomReport::TermName(i, result.State), NameWidth);
        text[nameStart] = text[nameStart].toLower();
        AppendRightAligned(text, terms[std::size_t(i)], NumberWidth);
        text += QLatin1String(" W\n");
    }
    AppendPadded(text, u"Razem", NameWidth + 2);
    AppendRightAligned(text, result.TotalGain, NumberWidth);
    text += QLatin1String(" W\n");
    AppendTermLine(text, u"ciepło jawne", result.Details.Sensible);
    AppendTermLine(text, u"ciepło utajone", result.Details.Latent);
    text += QLatin1String("  ");
    AppendPadded(text, u"wsp. ciepła jawnego", NameWidth);
    AppendRightAligned(text, RoomReport::SensibleHeatRatioText(result.Details.Sensible, result.TotalGain), NumberWidth);
    text += QLatin1Char('\n');
    const QList<RoomReport::Note> notes = RoomReport::ZeroNotes(room, result);
    if (!notes.isEmpty()) {
        text += QStringLiteral("Uwagi:\n");
        for (const RoomReport::Note &note : notes) {
            text += QLatin1String("  ");
            text += note.Text;
            text += QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

namespace {

// A line of JSON put together in a buffer on the stack and appended to the output in
// a few large pieces: keys are copied, whole and four-decimal numbers are formatted in
// place, and texts are escaped straight from their UTF-16.
class JsonLine
{
public:
    explicit JsonLine(QByteArray &out) : m_out(out) {}
    ~JsonLine() { Flush(); }
    JsonLine(const JsonLine &) = delete;
    JsonLine &operator=(const JsonLine &) = delete;

    template <std::size_t N>
    void Key(const char (&text)[N])
    {
        Bytes(text, N - 1);
    }
    void Bytes(const char *text, std::size_t size)
    {
        if (size > Free()) {
            Flush();
            if (size > sizeof m_buffer) {
                m_out.append(text, qsizetype(size));
                return;
            }
        }
        std::memcpy(m_buffer + m_used, text, size);
        m_used += size;
    }
    void Bytes(QByteArrayView bytes) { Bytes(bytes.data(), std::size_t(bytes.size())); }
    void Bytes(std::string_view bytes) { Bytes(bytes.data(), bytes.size()); }
    void Char(char c)
    {
        Make(1);
        m_buffer[m_used++] = c;
    }
    void Integer(std::int64_t value)
    {
        Make(24);
        m_used = std::size_t(std::to_chars(m_buffer + m_used, m_buffer + sizeof m_buffer, value).ptr - m_buffer);
    }
    void Fixed(Fixed4 value)
    {
        Make(26);
        m_used += std::size_t(Fixed4ToChars(value, m_buffer + m_used));
    }
    // A text as a JSON string, escaped as AppendJsonString does.
    void String(const QString &text)
    {
        // Up to 3 bytes of UTF-8 or 6 of an escape per UTF-16 unit, and the quotes.
        const std::size_t most = std::size_t(text.size()) * 6 + 2;
        if (most > sizeof m_buffer) {
            Flush();
            AppendJsonString(m_out, text);
            return;
        }
        Make(most);
        char *p = m_buffer + m_used;
        *p++ = '"';
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < 0x80) {
                if (u == '"' || u == '\\') {
                    *p++ = '\\';
                    *p++ = char(u);
                } else if (u < 0x20 || u == 0x7F) {
                    p = Escape(p, u);
                } else {
                    *p++ = char(u);
                }
            } else if (u < 0x800) {
                if (u <= 0x9F) {
                    p = Escape(p, u);  // C1 controls
                } else {
                    *p++ = char(0xC0 | (u >> 6));
                    *p++ = char(0x80 | (u & 0x3F));
                }
            } else if (QChar::isSurrogate(u)) {
                // Pairs and lone halves go the way of the UTF-8 conversion.
                Flush();
                AppendJsonString(m_out, text);
                return;
            } else {
                *p++ = char(0xE0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            }
        }
        *p++ = '"';
        m_used = std::size_t(p - m_buffer);
    }

    void Flush()
    {
        if (m_used > 0)
            m_out.append(m_buffer, qsizetype(m_used));
        m_used = 0;
    }

private:
    static char *Escape(char *p, char16_t code)
    {
        static constexpr char Hex[] = "0123456789abcdef";
        std::memcpy(p, "\\u00", 4);
        p[4] = Hex[code >> 4];
        p[5] = Hex[code & 15];
        return p + 6;
    }
    std::size_t Free() const { return sizeof m_buffer - m_used; }
    void Make(std::size_t size)
    {
        if (size > Free())
            Flush();
    }

    QByteArray &m_out;
    std::size_t m_used = 0;
    char m_buffer[2048];
};

// The terms' keys with what comes before them in "terms", and the surfaces' names
// opening their objects in "surfaces".
constexpr std::string_view TermKeyTexts[TermCount] = {
    "\"wall1\":", ",\"wall2\":", ",\"wall3\":", ",\"wall4\":", ",\"roof\":", ",\"floor\":",
    ",\"moisture\":", ",\"devices\":", ",\"lighting\":", ",\"ventilation\":", ",\"people\":"};
constexpr std::string_view SurfaceNameTexts[SurfaceCount] = {
    "{\"name\":\"wall1\"", ",{\"name\":\"wall2\"", ",{\"name\":\"wall3\"",
    ",{\"name\":\"wall4\"", ",{\"name\":\"roof\"", ",{\"name\":\"floor\""};

// A design temperature: whole degrees as the fields show them.
void AppendTemperature(JsonLine &j, long double value)
{
    if (value == std::floor(value))
        j.Integer(static_cast<std::int64_t>(value));
    else
        j.Bytes(TemperatureJson(value));
}

} // namespace

QByteArray JsonFileName(const QString &file)
{
    QByteArray out;
    AppendJsonString(out, WithBytesShown(file));
    return out;
}

void AppendJson(QByteArray &out, const JsonSource &source, const RoomDescription &room, const RoomRunResult &result,
                const Grouping &grouping)
{
    JsonLine j(out);
    j.Key("{\"file\":");
    j.Bytes(source.File);
    j.Key(",\"line\":");
    j.Integer(source.Line);
    if (source.Room > 0) {
        j.Key(",\"room\":");
        j.Integer(source.Room);
    }
    if (!source.Name.isEmpty() || source.Room > 0) {
        j.Key(",\"name\":");
        j.String(source.Name);
    }
    j.Key(",\"storey\":");
    j.String(grouping.Placement.Storey);
    j.Key(",\"system\":");
    j.String(grouping.Placement.System);
    j.Key(",\"multiplier\":");
    j.Integer(grouping.Placement.Multiplier);
    j.Key(",\"total\":");
    j.Integer(result.TotalGain);
    j.Key(",\"sensible\":");
    j.Integer(result.Details.Sensible);
    j.Key(",\"latent\":");
    j.Integer(result.Details.Latent);
    j.Key(",\"peakHour\":");
    j.Integer(result.Details.Peak.PeakHour);
    j.Key(",\"peakSum\":");
    j.Fixed(result.Details.Peak.PeakSum);
    j.Key(",\"hourlySums\":[");
    for (std::size_t hour = 0; hour < result.Details.Peak.HourlySums.size(); ++hour) {
        if (hour > 0)
            j.Char(',');
        j.Fixed(result.Details.Peak.HourlySums[hour]);
    }
    j.Char(']');
    if (result.Details.Hourly) {
        j.Key(",\"hourlyTotals\":[");
        for (std::size_t hour = 0; hour < result.Details.Hourly->Totals.size(); ++hour) {
            if (hour > 0)
                j.Char(',');
            j.Integer(result.Details.Hourly->Totals[hour]);
        }
        j.Key("],\"largest\":");
        j.Integer(result.Details.Hourly->Largest());
        j.Key(",\"largestHour\":");
        j.Integer(result.Details.Hourly->LargestHour);
        const RoomAirflow airflow = RoomAirflowOf(room, result, grouping.DeltaT10);
        j.Key(",\"airflow\":");
        j.Integer(airflow.Airflow);
        j.Key(",\"airChanges\":");
        if (airflow.AirChanges10) {
            // Tenths with one decimal: "12.3".
            const std::int64_t tenths = *airflow.AirChanges10;
            const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
            if (tenths < 0)
                j.Char('-');
            j.Integer(magnitude / 10);
            j.Char('.');
            j.Integer(magnitude % 10);
        } else {
            j.Key("null");
        }
    }
    j.Key(",\"summer\":");
    AppendTemperature(j, result.SummerTemp);
    j.Key(",\"winter\":");
    AppendTemperature(j, result.WinterTemp);
    j.Key(",\"terms\":{");
    for (int i = 0; i < TermCount; ++i) {
        j.Bytes(TermKeyTexts[i]);
        j.Integer(result.Details.Terms[i]);
    }
    j.Key("},\"surfaces\":[");
    for (int i = 0; i < SurfaceCount; ++i) {
        const TSciana &s = SurfaceAt(result.State, i);
        j.Bytes(SurfaceNameTexts[i]);
        j.Key(",\"orientation\":");
        j.String(s.Orientation);
        j.Key(",\"kind\":");
        j.Integer(s.Kind);
        j.Key(",\"windowCount\":");
        j.Integer(s.WindowCount);
        j.Key(",\"windowGain\":");
        j.Fixed(s.WindowGain);
        j.Key(",\"surfaceGain\":");
        j.Fixed(s.SurfaceGain);
        j.Char('}');
    }
    j.Key("],\"gains\":{\"people\":");
    j.Fixed(result.State.PeopleGain);
    j.Key(",\"lighting\":");
    j.Fixed(result.State.LightingGain);
    j.Key(",\"devices\":");
    j.Fixed(result.State.DeviceGain);
    j.Key(",\"moisture\":");
    j.Fixed(result.State.MoistureGain);
    j.Key(",\"ventilation\":");
    j.Fixed(result.State.VentilationGain);
    j.Key("},\"notes\":[");
    const QList<RoomReport::Note> notes = RoomReport::ZeroNotes(room, result);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (i > 0)
            j.Char(',');
        j.String(notes[i].Text);
    }
    j.Key("]}\n");
}

QByteArray Json(const Source &source, const RoomDescription &room, const RoomRunResult &result, const Grouping &grouping)
{
    QByteArray out;
    AppendJson(out, {JsonFileName(source.File), source.Line, source.Name, source.Room}, room, result, grouping);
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
