// DesignClimateLookup: town text to climate zones to design winter and summer temperatures.
#include "model/DesignClimate.h"

#include "data/ParsedTables.h"
#include "data/TableReader.h"
#include "data/TableSet.h"

namespace {

// A zone character: a digit gives its value; anything else, or nothing, gives 0.
int ZoneAt(const QByteArray &text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return 0;
    const char c = text[index];
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

// Every line holding the key anywhere gives the integer after the key; the last wins.
std::optional<int> TemperatureFor(const QList<QByteArray> &lines, const char *season, int zone)
{
    const QByteArray key = QByteArray(season) + ';' + QByteArray::number(zone) + ';';
    std::optional<int> result;
    for (const QByteArray &line : lines) {
        const qsizetype pos = line.indexOf(key);
        if (pos >= 0)
            result = TableReader::ParseWholeNumber(QByteArrayView(line).sliced(pos + key.size()));
    }
    return result;
}

// The lookup on the whole town file text (every line followed by CR LF) and the
// lines of the temperature file, searched in the files' encoding.
ClimateLookupResult Lookup(const QString &townName, int townIndex, const QByteArray &whole, const QList<QByteArray> &temperatures)
{
    const QByteArray name = TableReader::EncodeTableText(townName);

    ClimateLookupResult r;
    const qsizetype pos = name.isEmpty() ? -1 : whole.indexOf(name);
    if (pos >= 0) {
        // Skip everything up to the match, the match and the one character after it.
        const qsizetype at = pos + name.size() + 1;
        r.WinterZone = ZoneAt(whole, at);
        r.SummerZone = ZoneAt(whole, at + 2);
    }
    r.WinterTemp = TemperatureFor(temperatures, "zima", r.WinterZone);
    if (townIndex != 0)
        r.SummerTemp = TemperatureFor(temperatures, "lato", r.SummerZone);
    return r;
}

} // namespace

ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, TableSet &tables)
{
    const QByteArray &whole = tables.JoinedText(TableId::M_S);
    return Lookup(townName, townIndex, whole, tables.Lines(TableId::T_Z));
}

ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, const ParsedTables &tables)
{
    const QByteArray &whole = tables.TownsText();
    return Lookup(townName, townIndex, whole, tables.TemperatureLines());
}

ClimateLookupResult DesignClimateLookup(const QString &townName, int townIndex, const QString &folder)
{
    TableSet tables(folder);
    return DesignClimateLookup(townName, townIndex, tables);
}
