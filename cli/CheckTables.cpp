// CheckTables: each table walked as its lookup walks it, with what the calculation would stop on or pass over.
#include "cli/CheckTables.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "data/TableSet.h"
#include "model/FieldLimits.h"
#include "model/FieldTexts.h"
#include "model/Fixed4.h"
#include "model/ListEntries.h"
#include "model/PolishPlural.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <vector>

using TableReader::FieldCursor;

namespace CheckTables {

namespace {

const QList<QByteArray> WallCodes{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const QList<QByteArray> RadiationCodes = WallCodes + QList<QByteArray>{"DACH"};
// The surroundings keys of the list's entries; a room with no entry chosen reads key 2,
// for which the shipped table has no line (no sun), so only its lines are checked.
const QList<QByteArray> SurroundingsKeys{"3", "4", "5"};
const QList<QByteArray> ReadSurroundingsKeys = QList<QByteArray>{"2"} + SurroundingsKeys;
const QList<QByteArray> BlindKinds{"ZALUZJE_WEW", "ZALUZJE_ZEW"};

QString Text(QByteArrayView bytes)
{
    return TableReader::DecodeTableText(bytes);
}

// The field after `dropped` fields, as the lookups take it: up to its ';', or as the
// trimmed rest of the line when it is the line's last.
QByteArrayView FieldAfter(QByteArrayView line, int dropped, bool last)
{
    FieldCursor cursor(line);
    cursor.Drop(dropped);
    return last ? cursor.Rest() : cursor.Next();
}

// A value's name in a finding: "wartość 3", "aktywność „Siedzenie”".
void AppendNamed(QString &to, QStringView what, int number)
{
    char digits[12];
    to += what;
    to += QLatin1String(digits, std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
}

void AppendQuoted(QString &to, QStringView what, const QString &name)
{
    to += what;
    to += QChar(u'„');
    to += name;
    to += QChar(u'”');
}

// Whether the text is a whole number as the temperature table holds them: an optional
// minus and digits, within 32 bits (anything else reads as 0).
bool IsWholeNumber(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return TableReader::ParseWholeNumber(text) != 0 || std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// The largest number each table that the lookups read can sensibly hold, far above what
// the shipped tables hold (in brackets), so that only a slip is reported: heat and vapour
// of a person (0…579 W), radiation (3…915 W/m²; sunlight at the top of the atmosphere is
// about 1361), window transmission (0…5,6 W/(m²·K)), and the frame, sun-protection and
// storage factors (0…1). 0 for the tables no lookup reads.
int MaxValue(TableId id)
{
    switch (id) {
    case TableId::S_C_P: return 2000;
    case TableId::W_I: return 2000;
    case TableId::W_P_O: return 20;
    case TableId::W_1:
    case TableId::W_3:
    case TableId::W_A: return 5;
    default: return 0;
    }
}

class Checker
{
public:
    // With `only`, the findings of that one table alone.
    explicit Checker(TableSet &tables, std::optional<TableId> only = std::nullopt) : m_tables(tables), m_only(only) {}

    QList<Finding> Run()
    {
        // In start-up order; the town table goes first because the temperature check
        // needs the zones that the towns read.
        Table(TableId::M_S, [this] { Towns(); });
        Table(TableId::S_C_P, [this] { People(); });
        Table(TableId::T_Z, [this] { Temperatures(); });
        Table(TableId::W_1, [this] { FrameFactors(); });
        Table(TableId::W_3, [this] { Shading(); });
        Table(TableId::W_A, [this] { Accumulation(); });
        Table(TableId::W_I, [this] { Radiation(); });
        Table(TableId::W_N, [this] { Read(TableId::W_N); });      // no lookup reads it: only that it can be read
        Table(TableId::W_P_O, [this] { WindowU(); });
        Table(TableId::W_P_S, [this] { Read(TableId::W_P_S); });  // likewise
        return m_findings;
    }

private:
    // Runs one table's check and puts its findings in line order, those about the
    // file as a whole last.
    template <typename Check>
    void Table(TableId id, Check check)
    {
        const bool wanted = !m_only || *m_only == id;
        if (!wanted && !(id == TableId::M_S && *m_only == TableId::T_Z))
            return;
        const qsizetype first = m_findings.size();
        check();
        if (!wanted) {
            m_findings.resize(first);  // run for the zones alone
            return;
        }
        const auto order = [](const Finding &f) { return f.Line == 0 ? INT_MAX : f.Line; };
        const auto before = [&order](const Finding &a, const Finding &b) { return order(a) < order(b); };
        // Most checks find in line order already; sorting would only move every text about.
        if (!std::is_sorted(m_findings.cbegin() + first, m_findings.cend(), before))
            std::stable_sort(m_findings.begin() + first, m_findings.end(), before);
    }

    void Add(TableId id, int line, const QString &text)
    {
        // The ten file names made once: a damaged table can give a finding on every line.
        static const std::array<QString, std::tuple_size_v<decltype(AllTables)>> names = [] {
            std::array<QString, std::tuple_size_v<decltype(AllTables)>> n;
            for (const TableInfo &info : AllTables)
                n[std::size_t(info.Id)] = QLatin1String(info.FileName);
            return n;
        }();
        m_findings.append({names[std::size_t(id)], line, text});
    }

    const QList<QByteArray> *Read(TableId id)
    {
        try {
            return &m_tables.Lines(id);
        } catch (const EngineError &e) {
            Add(id, 0, e.message());
            return nullptr;
        }
    }

    // A table number converted as the calculation converts it; one it reads but
    // rounds, or one no such table can sensibly hold, is reported too. `what` appends
    // the value's name to a text for a finding; most numbers have none, so it is
    // written only then.
    template <typename What>
    void Number(TableId id, int line, What what, QByteArrayView text)
    {
        const std::optional<Fixed4> read = TableReader::TryParseTableNumber(text);
        if (!read) {
            // Written into one text: a damaged table gives this finding for many values.
            QString finding;
            finding.reserve(80 + text.size());
            what(finding);
            finding += QLatin1String(": ");
            TableReader::AppendNotATableNumberMessage(finding, text);
            Add(id, line, finding);
            return;
        }
        const auto name = [&what] {
            QString n;
            what(n);
            return n;
        };
        const Fixed4 value = *read;
        const qsizetype comma = text.indexOf(',');
        if (comma >= 0 && text.size() - comma - 1 > 4)
            Add(id, line, QStringLiteral("%1: liczba '%2' ma więcej niż 4 miejsca po przecinku: obliczenie zaokrągli ją do %3")
                              .arg(name(), Text(text), FieldTexts::ScaledText(value, 4)));
        const int max = MaxValue(id);
        if (max > 0 && value > Fixed4(max) * 10000)
            Add(id, line, QStringLiteral("%1: %2 jest poza zakresem liczb tej tabeli (0…%3): obliczenie użyje jej bez zmian")
                              .arg(name(), FieldTexts::ScaledText(value, 4)).arg(max));
    }

    // The numbers after a line's title, read as the calculation reads them: with a
    // count, exactly that many (the last one being the rest of the line); without, up to
    // the last ';' and then the rest. Returns how many values the line gives.
    int NumbersAfterTitle(TableId id, int line, QByteArrayView text, int count = -1)
    {
        FieldCursor cursor(text);
        cursor.Drop();
        int n = 0;
        while (count < 0 ? cursor.Remaining().contains(';') : n < count - 1) {
            ++n;
            Number(id, line, [n](QString &to) { AppendNamed(to, u"wartość ", n); }, cursor.Next());
            cursor.Drop();
        }
        ++n;
        Number(id, line, [n](QString &to) { AppendNamed(to, u"wartość ", n); }, cursor.Rest());
        return n;
    }

    // Keys that the lookups find by matching and where the last matching line wins:
    // every earlier line of a key is passed over.
    void Overridden(TableId id, const std::map<QString, std::vector<int>> &linesByKey)
    {
        for (const auto &[key, lines] : linesByKey) {
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                Add(id, lines[i], QStringLiteral("obliczenie pomija ten wiersz: dla %1 bierze późniejszy wiersz %2").arg(key).arg(lines.back()));
        }
    }

    // Lines past the ones that the positional lookups choose are never read.
    void LinesNotChosen(TableId id, const QList<QByteArray> &lines, int chosen, const QString &by)
    {
        QString text;  // the same for every such line
        for (qsizetype i = chosen; i < lines.size(); ++i) {
            if (TableReader::Trimmed(lines[i]).isEmpty())
                continue;
            if (text.isNull())
                text = QStringLiteral("obliczenie nie używa tego wiersza: %1 wybiera wiersze 1–%2").arg(by).arg(chosen);
            Add(id, int(i + 1), text);
        }
    }

    void Towns()
    {
        const QList<QByteArray> *lines = Read(TableId::M_S);
        if (!lines)
            return;
        std::vector<qsizetype> lineStarts;
        qsizetype offset = 0;
        for (int i = 0; i < lines->size(); ++i) {
            const QByteArray &line = (*lines)[i];
            lineStarts.push_back(offset);
            offset += line.size() + 2;
            const QList<QByteArray> fields = line.split(';');
            if (fields.size() < 3) {
                Add(TableId::M_S, i + 1, QStringLiteral("wiersz nie ma postaci miasto;strefa zimowa;strefa letnia"));
                continue;
            }
            const char *seasons[] = {"zimowa", "letnia"};
            for (int z = 0; z < 2; ++z) {
                const QByteArray &zone = fields[z + 1];
                if (zone.size() != 1 || zone[0] < '0' || zone[0] > '9')
                    Add(TableId::M_S, i + 1, QStringLiteral("strefa %1 '%2' nie jest jedną cyfrą; obliczenie czyta w tym miejscu jeden znak")
                                                 .arg(QLatin1String(seasons[z]), Text(zone)));
            }
            if (fields.size() > 3)
                Add(TableId::M_S, i + 1, QStringLiteral("tekst po strefie letniej jest pomijany"));
        }

        // Each listed town is searched for in the whole text, as the climate lookup does;
        // the first entry of the list is meant not to be found.
        const QByteArray &whole = m_tables.JoinedText(TableId::M_S);
        const QStringList &towns = ListEntries::Towns();
        // The names in the table's code page, made once.
        static const std::vector<QByteArray> encoded = [&towns] {
            std::vector<QByteArray> e;
            for (const QString &town : towns)
                e.push_back(TableReader::EncodeTableText(town));
            return e;
        }();
        for (qsizetype t = 1; t < towns.size(); ++t) {
            const QByteArray &name = encoded[std::size_t(t)];
            const qsizetype pos = whole.indexOf(name);
            if (pos < 0) {
                Add(TableId::M_S, 0, QStringLiteral("brak miasta „%1” z listy: jego temperatury obliczeniowe nie zostaną ustawione").arg(towns[t]));
                continue;
            }
            const int line = int(std::upper_bound(lineStarts.begin(), lineStarts.end(), pos) - lineStarts.begin());
            if (lineStarts[line - 1] != pos || whole.at(pos + name.size()) != ';')
                Add(TableId::M_S, line, QStringLiteral("miasto „%1” z listy jest znalezione najpierw tutaj, nie jako nazwa na początku wiersza: strefy czytane są z tego miejsca").arg(towns[t]));
            const auto zoneAt = [&whole](qsizetype at) {
                const char c = at < whole.size() ? whole[at] : '0';
                return (c >= '0' && c <= '9') ? c - '0' : 0;
            };
            const int zones[] = {zoneAt(pos + name.size() + 1), zoneAt(pos + name.size() + 3)};
            for (int z = 0; z < 2; ++z) {
                if (zones[z] != 0)
                    m_zoneTowns[z].emplace(zones[z], towns[t]);  // zone 0 is looked up in vain on purpose
            }
        }
    }

    void People()
    {
        const QList<QByteArray> *lines = Read(TableId::S_C_P);
        if (!lines)
            return;
        // The line is chosen by its first two characters against the indoor temperature.
        std::map<int, std::vector<int>> linesByTemperature;
        const int lowest = int(Fields::IndoorTemp.Min);
        const int highest = int(Fields::IndoorTemp.Max);
        const QStringList &activities = ListEntries::Activities();
        std::vector<QByteArray> keyTexts;
        for (int t = lowest; t <= highest; ++t)
            keyTexts.push_back(QByteArray::number(t));
        for (int i = 0; i < lines->size(); ++i) {
            const QByteArray &line = (*lines)[i];
            const QByteArrayView temperature = FieldCursor(line).Next();
            const QByteArrayView start = QByteArrayView(line).first(std::min<qsizetype>(2, line.size()));
            int key = lowest;
            while (key <= highest && start != keyTexts[std::size_t(key - lowest)])
                ++key;
            if (key <= highest) {
                linesByTemperature[key].push_back(i + 1);
                if (temperature != QByteArrayView(line).first(2))
                    Add(TableId::S_C_P, i + 1, QStringLiteral("pole temperatury '%1': obliczenie porównuje tylko dwa pierwsze znaki i czyta ten wiersz dla %2 °C")
                                                   .arg(Text(temperature)).arg(key));
            } else if (temperature.isEmpty() || !std::all_of(temperature.begin(), temperature.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                Add(TableId::S_C_P, i + 1, QStringLiteral("obliczenie nie czyta tego wiersza: pole temperatury '%1' nie jest temperaturą").arg(Text(temperature)));
                continue;
            }
            // The activities' values, field after field from the second, the last one the rest.
            FieldCursor values(line);
            values.Drop();
            for (int k = 0; k < activities.size(); ++k, values.Drop())
                Number(TableId::S_C_P, i + 1, [&activities, k](QString &to) { AppendQuoted(to, u"aktywność ", activities[k]); },
                       k == activities.size() - 1 ? values.Rest() : values.Next());
        }
        for (int t = lowest; t <= highest; ++t) {
            const std::vector<int> &found = linesByTemperature[t];
            if (found.empty())
                Add(TableId::S_C_P, 0, QStringLiteral("brak wierszy dla %1 °C: zyski ciepła od ludzi przyjmą 0").arg(t));
            else if (found.size() == 1)
                Add(TableId::S_C_P, found[0], QStringLiteral("jedyny wiersz dla %1 °C: daje ciepło jawne, a bez drugiego wiersza para wodna przyjmie 0").arg(t));
            for (std::size_t i = 1; i + 1 < found.size(); ++i)
                Add(TableId::S_C_P, found[i], QStringLiteral("obliczenie pomija ten wiersz: dla %1 °C ciepło jawne daje wiersz %2, a parę wodną wiersz %3")
                                                  .arg(t).arg(found.front()).arg(found.back()));
        }
    }

    void Temperatures()
    {
        const QList<QByteArray> *lines = Read(TableId::T_Z);
        if (!lines)
            return;
        // A line serves every key "zima;<zone>;" or "lato;<zone>;" that it holds anywhere;
        // the temperature is all that follows the key.
        const char *seasons[] = {"zima", "lato"};
        const FieldLimits *limits[] = {&Fields::WinterTemp, &Fields::SummerTemp};
        std::map<QString, std::vector<int>> linesByKey;
        std::map<QString, QByteArrayView> lastValue;
        std::map<QString, int> seasonOf;
        std::vector<bool> matched(std::size_t(lines->size()), false);
        // The twenty keys, made once: every line is searched for each of them.
        struct SeasonKey
        {
            QByteArray Bytes;
            QString Name;
            int Season;
        };
        static const std::vector<SeasonKey> keys = [&seasons] {
            std::vector<SeasonKey> k;
            for (int s = 0; s < 2; ++s) {
                for (int zone = 0; zone <= 9; ++zone) {
                    const QByteArray key = QByteArray(seasons[s]) + ';' + QByteArray::number(zone) + ';';
                    k.push_back({key, QString::fromLatin1(key), s});
                }
            }
            return k;
        }();
        for (int i = 0; i < lines->size(); ++i) {
            const QByteArray &line = (*lines)[i];
            for (const SeasonKey &key : keys) {
                const qsizetype pos = line.indexOf(key.Bytes);
                if (pos < 0)
                    continue;
                linesByKey[key.Name].push_back(i + 1);
                lastValue[key.Name] = QByteArrayView(line).sliced(pos + key.Bytes.size());
                seasonOf[key.Name] = key.Season;
                matched[std::size_t(i)] = true;
            }
            if (!matched[std::size_t(i)])
                Add(TableId::T_Z, i + 1, QStringLiteral("obliczenie nie czyta tego wiersza: nie zawiera „zima;strefa;” ani „lato;strefa;”"));
        }
        Overridden(TableId::T_Z, linesByKey);
        for (const auto &[key, found] : linesByKey) {
            const QByteArrayView value = lastValue[key];
            const FieldLimits &field = *limits[seasonOf[key]];
            if (!IsWholeNumber(value)) {
                Add(TableId::T_Z, found.back(), QStringLiteral("temperatura '%1' nie jest liczbą całkowitą: obliczenie przyjmie 0").arg(Text(value)));
                continue;
            }
            const int t = TableReader::ParseWholeNumber(value);
            if (t < field.Min || t > field.Max)
                Add(TableId::T_Z, found.back(), QStringLiteral("temperatura %1 °C jest poza zakresem pola (%2…%3 °C): obliczenie użyje %4")
                                                    .arg(t).arg(field.Min).arg(field.Max).arg(t < field.Min ? field.Min : field.Max));
        }
        for (int s = 0; s < 2; ++s) {
            for (const auto &[zone, town] : m_zoneTowns[s]) {
                const QString key = QStringLiteral("%1;%2;").arg(QLatin1String(seasons[s])).arg(zone);
                if (!linesByKey.count(key))
                    Add(TableId::T_Z, 0, QStringLiteral("brak wiersza %1 (strefa miasta „%2”): temperatura tego miasta nie zostanie ustawiona").arg(key, town));
            }
        }
    }

    void FrameFactors()
    {
        const QList<QByteArray> *lines = Read(TableId::W_1);
        if (!lines)
            return;
        constexpr int shipped = 4;
        for (int i = 0; i < std::min<int>(int(lines->size()), shipped); ++i)
            NumbersAfterTitle(TableId::W_1, i + 1, (*lines)[i], 10);
        LinesNotChosen(TableId::W_1, *lines, shipped, QStringLiteral("rodzaj ramy"));
        // The frame kinds choose lines 1, 2, 1, 2 and 3.
        const int rows[] = {1, 2, 1, 2, 3};
        for (int f = 0; f < 5; ++f) {
            if (rows[f] > lines->size())
                Add(TableId::W_1, 0, QStringLiteral("brak wiersza %1: okno z ramą „%2” zatrzyma obliczenie (List index out of bounds)")
                                         .arg(rows[f]).arg(ListEntries::Frames()[f]));
        }
    }

    void Shading()
    {
        const QList<QByteArray> *lines = Read(TableId::W_3);
        if (!lines)
            return;
        // Every line that is not blank goes into the grid, chosen or not.
        constexpr int rows = 5;
        const int columns = int(ListEntries::Shadings().size());
        for (int i = 0; i < lines->size(); ++i) {
            const bool blank = TableReader::Trimmed((*lines)[i]).isEmpty();
            const int values = blank ? 0 : NumbersAfterTitle(TableId::W_3, i + 1, (*lines)[i]);
            if (i >= rows)
                continue;
            if (values < columns)
                Add(TableId::W_3, i + 1, QStringLiteral("wiersz ma %1, a obliczenie potrzebuje %2, po jednej na każdą osłonę: brakująca zatrzyma obliczenie (List index out of bounds)")
                                             .arg(PolishPlural::Count(values, QStringLiteral("wartość"), QStringLiteral("wartości"), QStringLiteral("wartości"))).arg(columns));
            else if (values > columns)
                Add(TableId::W_3, i + 1, QStringLiteral("wartości po %1. są pomijane").arg(columns));
        }
        LinesNotChosen(TableId::W_3, *lines, rows, QStringLiteral("szklenie ze szkłem"));
        for (int r = int(lines->size()) + 1; r <= rows; ++r)
            Add(TableId::W_3, 0, QStringLiteral("brak wiersza %1: okna, które go wybierają, zatrzymają obliczenie (List index out of bounds)").arg(r));
    }

    void Accumulation()
    {
        const QList<QByteArray> *lines = Read(TableId::W_A);
        if (!lines)
            return;
        std::map<QString, std::vector<int>> linesByKey;
        const QStringList &masses = ListEntries::Masses();
        for (int i = 0; i < lines->size(); ++i) {
            const QByteArray &line = (*lines)[i];
            FieldCursor cursor(line);
            const QByteArrayView kind = cursor.Next();
            cursor.Drop();
            const QByteArrayView blind = cursor.Next();
            cursor.Drop();
            const QByteArrayView code = cursor.Next();
            if (kind == QByteArrayView("KR"))
                continue;  // the KR lines take no part in the calculation
            if (kind != QByteArrayView("KC") || !BlindKinds.contains(blind) || !RadiationCodes.contains(code)) {
                Add(TableId::W_A, i + 1, QStringLiteral("obliczenie nie czyta tego wiersza: szuka wierszy KC;ZALUZJE_WEW albo ZALUZJE_ZEW;kod strony"));
                continue;
            }
            linesByKey[QStringLiteral("KC;%1;%2").arg(Text(blind), Text(code))].push_back(i + 1);
            for (int m = 0; m < masses.size(); ++m)
                Number(TableId::W_A, i + 1, [&masses, m](QString &to) { AppendQuoted(to, u"masa ", masses[m]); },
                       FieldAfter(line, 3 + m, m == masses.size() - 1));
        }
        Overridden(TableId::W_A, linesByKey);
        // A roof window starts from 1 and needs no line; a wall window starts from 0.
        for (const QByteArray &blind : BlindKinds) {
            for (const QByteArray &code : WallCodes) {
                const QString key = QStringLiteral("KC;%1;%2").arg(QLatin1String(blind), QLatin1String(code));
                if (!linesByKey.count(key))
                    Add(TableId::W_A, 0, QStringLiteral("brak wiersza %1: współczynnik akumulacji przyjmie 0, więc promieniowanie przez okna tej strony nie wejdzie do zysków").arg(key));
            }
        }
    }

    void Radiation()
    {
        const QList<QByteArray> *lines = Read(TableId::W_I);
        if (!lines)
            return;
        std::map<QString, std::vector<int>> linesByKey;
        // "code;digit" of every code and surroundings key read, made once.
        static const std::vector<QString> keyTexts = [] {
            std::vector<QString> k;
            for (const QByteArray &code : RadiationCodes) {
                for (const QByteArray &digit : ReadSurroundingsKeys)
                    k.push_back(QString::fromLatin1(code + ';' + digit));
            }
            return k;
        }();
        for (int i = 0; i < lines->size(); ++i) {
            const QByteArray &line = (*lines)[i];
            // A line is found by its start: the code, ';' and the surroundings key.
            QString key;
            QByteArray keyDigit;
            std::size_t k = 0;
            for (const QByteArray &code : RadiationCodes) {
                for (const QByteArray &digit : ReadSurroundingsKeys) {
                    if (TableReader::StartsWithKey(line, code, digit)) {
                        key = keyTexts[k];
                        keyDigit = digit;
                    }
                    ++k;
                }
            }
            if (key.isEmpty()) {
                Add(TableId::W_I, i + 1, QStringLiteral("obliczenie nie czyta tego wiersza: szuka kodów N, NE, E, SE, S, SW, W, NW i DACH z otoczeniem 2 (nie wybrane), 3, 4 lub 5"));
                continue;
            }
            linesByKey[key].push_back(i + 1);
            FieldCursor cursor(line);
            cursor.Drop();
            if (cursor.Next() != QByteArrayView(keyDigit))
                Add(TableId::W_I, i + 1, QStringLiteral("pole otoczenia '%1': obliczenie porównuje tylko jego początek i czyta ten wiersz dla otoczenia %2")
                                             .arg(Text(cursor.Next()), QLatin1String(keyDigit)));
            FieldCursor hours(line);  // hour h is the field after the code, the key and h - 1 hours
            hours.Drop(2);
            for (int hour = 1; hour <= 15; ++hour, hours.Drop())
                Number(TableId::W_I, i + 1, [hour](QString &to) { AppendNamed(to, u"godzina ", hour); },
                       TableReader::Trimmed(hours.Next()));
            // The ';' after hour 15 ends the line's values: what follows it is never read.
            if (line.count(';') >= 17) {
                FieldCursor after(line);
                after.Drop(17);
                if (!after.Remaining().isEmpty())
                    Add(TableId::W_I, i + 1, QStringLiteral("tekst po godzinie 15 jest pomijany: '%1'").arg(Text(after.Remaining())));
            }
        }
        Overridden(TableId::W_I, linesByKey);
        for (const QByteArray &code : RadiationCodes) {
            for (const QByteArray &digit : SurroundingsKeys) {
                const QString key = QString::fromLatin1(code + ';' + digit);
                if (!linesByKey.count(key))
                    Add(TableId::W_I, 0, QStringLiteral("brak wiersza %1 (otoczenie „%2”): promieniowanie przyjmie 0, jakby nie było słońca")
                                             .arg(key, ListEntries::Surroundings()[digit.toInt() - 3]));
            }
        }
    }

    void WindowU()
    {
        const QList<QByteArray> *lines = Read(TableId::W_P_O);
        if (!lines)
            return;
        const QStringList &glazings = ListEntries::Glazings();
        const int rows = int(glazings.size());
        for (int i = 0; i < std::min<int>(int(lines->size()), rows); ++i)
            NumbersAfterTitle(TableId::W_P_O, i + 1, (*lines)[i], 2);
        LinesNotChosen(TableId::W_P_O, *lines, rows, QStringLiteral("rodzaj szklenia"));
        for (int r = int(lines->size()) + 1; r <= rows; ++r)
            Add(TableId::W_P_O, 0, QStringLiteral("brak wiersza %1: okno „%2” zatrzyma obliczenie (List index out of bounds)").arg(r).arg(glazings[r - 1]));
    }

    TableSet &m_tables;
    std::optional<TableId> m_only;
    QList<Finding> m_findings;
    std::map<int, QString> m_zoneTowns[2];  // winter and summer zones read for the listed towns, with the first town of each
};

} // namespace

QList<Finding> Check(const QString &folder)
{
    TableSet tables(folder);
    return Check(tables);
}

QList<Finding> Check(TableSet &tables)
{
    return Checker(tables).Run();
}

QList<Finding> Check(TableSet &tables, TableId only)
{
    return Checker(tables, only).Run();
}

} // namespace CheckTables
