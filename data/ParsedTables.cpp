// ParsedTables: the tables of one run turned into numbers once, their errors kept for the values that give them.
#include "data/ParsedTables.h"

#include "data/EngineError.h"
#include "data/TableReader.h"
#include "model/Records.h"

using TableReader::FieldCursor;

namespace {

// The codes and keys a calculation asks for: radiation lookups of these are combined
// once at construction; any other code or key is combined when asked for.
constexpr QByteArrayView MemoCodes[] = {"NE", "E", "SE", "S", "SW", "W", "NW", "N", "DACH", ""};
constexpr int MemoCodeCount = 10;
constexpr QByteArrayView MemoKeys[] = {"2", "3", "4", "5"};  // surroundings -1..2
constexpr int MemoKeyCount = 4;
constexpr QByteArrayView BlindKinds[] = {"ZALUZJE_WEW", "ZALUZJE_ZEW"};

int IndexIn(QByteArrayView text, const QByteArrayView *list, int count)
{
    for (int i = 0; i < count; ++i) {
        if (text == list[i])
            return i;
    }
    return -1;
}

using TableReader::StartsWithKey;

} // namespace

int ParsedTables::AddError(const QString &text)
{
    m_messages.push_back(text);
    m_errors.push_back({qsizetype(m_messages.size()) - 1, 0, 0});
    return int(m_errors.size()) - 1;
}

int ParsedTables::AddRefusedNumber(QByteArrayView text)
{
    m_errors.push_back({-1, m_refusedNumbers.size(), text.size()});
    m_refusedNumbers.append(text);
    return int(m_errors.size()) - 1;
}

QString ParsedTables::ErrorText(int index) const
{
    const StoredError &error = m_errors[std::size_t(index)];
    if (error.Message >= 0)
        return m_messages[std::size_t(error.Message)];
    return TableReader::NotATableNumberMessage(QByteArrayView(m_refusedNumbers).sliced(error.RefusedAt, error.RefusedSize));
}

ParsedTables::Cell ParsedTables::CellOf(QByteArrayView text)
{
    if (const std::optional<Fixed4> value = TableReader::TryParseTableNumber(text))
        return Cell{*value, -1};
    return Cell{0, AddRefusedNumber(text)};
}

Fixed4 ParsedTables::ValueOf(const Cell &cell) const
{
    if (cell.Error >= 0)
        throw EngineError(ErrorText(cell.Error));
    return cell.Value;
}

const ParsedTables::Table &ParsedTables::Opened(TableId id) const
{
    const Table &table = m_tables[std::size_t(id)];
    if (table.OpenError >= 0)
        throw EngineError(ErrorText(table.OpenError));
    return table;
}

void ParsedTables::ThrowOutOfBounds(TableId id, int position) const
{
    // The platform's list error for a position past the end.
    throw EngineError(QStringLiteral("List index out of bounds (%1) in \"%2\"")
                          .arg(position - 1)
                          .arg(m_tables[std::size_t(id)].Path));
}


ParsedTables::ParsedTables(TableSet &tables, Use use)
{
    for (const TableInfo &info : AllTables)
        m_tables[std::size_t(info.Id)].Path = tables.PathOf(info.Id);
    for (TableId id : {TableId::W_I, TableId::W_1, TableId::W_3, TableId::W_A, TableId::W_P_O, TableId::S_C_P, TableId::M_S,
                       TableId::T_Z})
        Read(tables, id, use);
}

void ParsedTables::Reread(TableSet &tables, TableId id, Use use)
{
    Table &table = m_tables[std::size_t(id)];
    table.Path = tables.PathOf(id);
    table.OpenError = -1;
    switch (id) {
    case TableId::W_I:
        m_radiation.Clear();
        m_radiationMemo.reset();
        break;
    case TableId::W_1: m_frameRows.Clear(); break;
    case TableId::W_3:
        m_shadingGridError = -1;
        m_shadingGrid.clear();
        break;
    case TableId::W_A:
        m_accumulation.Clear();
        m_accumulationMemo.reset();
        break;
    case TableId::W_P_O: m_transfer.Clear(); break;
    case TableId::S_C_P: m_people.Clear(); break;
    case TableId::M_S: m_townsText.clear(); break;
    case TableId::T_Z: m_temperatureLines.clear(); break;
    case TableId::W_N:
    case TableId::W_P_S: return;  // no lookup reads them
    }
    Read(tables, id, use);
}

void ParsedTables::Read(TableSet &tables, TableId id, Use use)
{
    // The table's lines, or nothing with its open error kept.
    const auto lines = [&]() -> const QList<QByteArray> * {
        Table &table = m_tables[std::size_t(id)];
        try {
            return &tables.Lines(id);
        } catch (const EngineError &e) {
            table.OpenError = AddError(e.message());
            return nullptr;
        }
    };

    switch (id) {
    case TableId::W_I:
        if (const auto *l = lines()) {
            std::vector<RadiationLine> rows;
            rows.reserve(std::size_t(l->size()));
            for (const QByteArray &line : *l) {
                // Hour h is the field after the code, the key and h - 1 hours.
                // Lines kept as text are copied out of the file's bytes, which the TableSet owns.
                RadiationLine r{QByteArray(line.constData(), line.size()), {}};
                FieldCursor cursor(line);
                cursor.Drop(2);
                for (Cell &hour : r.Hours) {
                    hour = CellOf(TableReader::Trimmed(cursor.Next()));
                    cursor.Drop();
                }
                rows.push_back(std::move(r));
            }
            m_radiation.Set(std::move(rows));
            if (use == Use::ManyRooms)
                BuildRadiationMemo();
        }
        break;
    case TableId::W_1:
        if (const auto *l = lines()) {
            std::vector<FrameRow> rows;
            rows.reserve(std::size_t(l->size()));
            for (const QByteArray &line : *l) {
                FrameRow row;
                const TitledNumbers numbers = TryNumbersAfterTitle(line, 10);
                if (numbers.Refused)
                    row.Error = AddRefusedNumber(*numbers.Refused);
                else
                    std::copy(numbers.Values.begin(), numbers.Values.end(), row.Values.begin());
                rows.push_back(row);
            }
            m_frameRows.Set(std::move(rows));
        }
        break;
    case TableId::W_3:
        if (lines()) {
            // Every line is read into the grid before a cell is picked: one bad number
            // anywhere in the file stops every window.
            try {
                m_shadingGrid = tables.NumberGrid(TableId::W_3);
            } catch (const EngineError &e) {
                m_shadingGridError = AddError(e.message());
            }
        }
        break;
    case TableId::W_A:
        if (const auto *l = lines()) {
            std::vector<AccumulationLine> rows;
            rows.reserve(std::size_t(l->size()));
            for (const QByteArray &line : *l) {
                FieldCursor cursor(line);
                AccumulationLine a;
                a.Kind = cursor.Next().toByteArray();
                cursor.Drop();
                a.Blind = cursor.Next().toByteArray();
                cursor.Drop();
                a.Code = cursor.Next().toByteArray();
                cursor.Drop();
                for (int mass = 0; mass <= 2; ++mass) {
                    a.Mass[std::size_t(mass)] = CellOf(mass == 2 ? cursor.Rest() : cursor.Next());
                    cursor.Drop();
                }
                rows.push_back(std::move(a));
            }
            m_accumulation.Set(std::move(rows));
            if (use == Use::ManyRooms)
                BuildAccumulationMemo();
        }
        break;
    case TableId::W_P_O:
        if (const auto *l = lines()) {
            std::vector<TransferLine> rows;
            rows.reserve(std::size_t(l->size()));
            for (const QByteArray &line : *l) {
                FieldCursor cursor(line);
                cursor.Drop();
                TransferLine t;
                t.Field1 = CellOf(cursor.Next());
                cursor.Drop();
                t.Rest = CellOf(cursor.Rest());
                rows.push_back(t);
            }
            m_transfer.Set(std::move(rows));
        }
        break;
    case TableId::S_C_P:
        if (const auto *l = lines()) {
            std::vector<PeopleLine> rows;
            rows.reserve(std::size_t(l->size()));
            for (const QByteArray &line : *l) {
                // Activity k is the field after the temperature and k activities; the last
                // one is the rest of the line.
                PeopleLine p;
                p.Start = line.left(2);
                FieldCursor cursor(line);
                cursor.Drop();
                for (int k = 0; k <= 7; ++k) {
                    p.Activity[std::size_t(k)] = CellOf(k == 7 ? cursor.Rest() : cursor.Next());
                    cursor.Drop();
                }
                rows.push_back(std::move(p));
            }
            m_people.Set(std::move(rows));
        }
        break;
    case TableId::M_S:
        if (lines())
            m_townsText = tables.JoinedText(TableId::M_S);
        break;
    case TableId::T_Z:
        if (const auto *l = lines()) {
            for (const QByteArray &line : *l)
                m_temperatureLines.append(QByteArray(line.constData(), line.size()));
        }
        break;
    case TableId::W_N:
    case TableId::W_P_S: break;  // no lookup reads them
    }
}

ParsedTables::RadiationEntry ParsedTables::BuildRadiation(QByteArrayView code, QByteArrayView key,
                                                          bool ceilingBelowUnconditioned) const
{
    RadiationEntry entry;
    std::array<bool, 15> failed{};
    for (const RadiationLine &line : *m_radiation) {
        // A ceiling below an unconditioned room also matches, and always takes, the roof line.
        const bool roofLine = ceilingBelowUnconditioned && StartsWithKey(line.Text, "DACH", key);
        if (!roofLine && !StartsWithKey(line.Text, code, key))
            continue;
        TakeRadiationLine(entry, failed, line, !ceilingBelowUnconditioned || roofLine);
    }
    return entry;
}

void ParsedTables::TakeRadiationLine(RadiationEntry &entry, std::array<bool, 15> &failed, const RadiationLine &line, bool counts)
{
    for (std::size_t h = 0; h < 15; ++h) {
        // Every matching line is read in turn: the first bad one stops the lookup.
        if (failed[h])
            continue;
        if (line.Hours[h].Error >= 0) {
            entry.Hours[h] = line.Hours[h];
            failed[h] = true;
        } else if (counts) {
            entry.Hours[h] = line.Hours[h];
        }
    }
}

// What BuildRadiation gives for every code and key of the memo, in one pass over the
// lines: a line names one code (its first field) and one key (the character after
// that field's ';'), so it takes part in that code's and key's two lookups, and a roof
// line also in every code's lookup for a ceiling below an unconditioned room. Each
// lookup sees its lines in file order, as BuildRadiation reads them.
void ParsedTables::BuildRadiationMemo()
{
    std::vector<RadiationEntry> memo(std::size_t(MemoCodeCount * MemoKeyCount * 2));
    std::vector<std::array<bool, 15>> failed(memo.size());
    const auto take = [&](std::size_t i, const RadiationLine &line, bool counts) { TakeRadiationLine(memo[i], failed[i], line, counts); };
    const int roof = IndexIn("DACH", MemoCodes, MemoCodeCount);
    for (const RadiationLine &line : *m_radiation) {
        const qsizetype semicolon = line.Text.indexOf(';');
        if (semicolon < 0 || semicolon + 1 >= line.Text.size())
            continue;
        const int c = IndexIn(QByteArrayView(line.Text).first(semicolon), MemoCodes, MemoCodeCount);
        const int k = IndexIn(QByteArrayView(line.Text).sliced(semicolon + 1, 1), MemoKeys, MemoKeyCount);
        if (c < 0 || k < 0)
            continue;
        const auto at = [k](int code, bool ceiling) { return std::size_t((code * MemoKeyCount + k) * 2 + (ceiling ? 1 : 0)); };
        take(at(c, false), line, true);
        if (c != roof) {
            take(at(c, true), line, false);  // read, but the roof line's value is taken
        } else {
            for (int code = 0; code < MemoCodeCount; ++code)
                take(at(code, true), line, true);
        }
    }
    m_radiationMemo = std::make_shared<const std::vector<RadiationEntry>>(std::move(memo));
}

Fixed4 ParsedTables::Radiation(QByteArrayView code, QByteArrayView key, int hour, std::int32_t kind) const
{
    Opened(TableId::W_I);
    const bool ceiling = kind == skCeilingUnconditioned;
    if (hour < 1 || hour > 15) {
        // Outside the table's hours: read the text as it stands.
        Fixed4 value = 0;
        for (const RadiationLine &line : *m_radiation) {
            const bool roofLine = ceiling && StartsWithKey(line.Text, "DACH", key);
            if (!roofLine && !StartsWithKey(line.Text, code, key))
                continue;
            FieldCursor cursor(line.Text);
            cursor.Drop(hour + 1);
            const Fixed4 v = TableReader::ParseTableNumber(TableReader::Trimmed(cursor.Next()));
            if (!ceiling || roofLine)
                value = v;
        }
        return value;
    }
    return ValueOf(RadiationByHour(code, key, kind)[std::size_t(hour - 1)]);
}

ParsedTables::RadiationHours ParsedTables::RadiationByHour(QByteArrayView code, QByteArrayView key, std::int32_t kind) const
{
    Opened(TableId::W_I);
    const bool ceiling = kind == skCeilingUnconditioned;
    const int c = IndexIn(code, MemoCodes, MemoCodeCount);
    const int k = IndexIn(key, MemoKeys, MemoKeyCount);
    if (c >= 0 && k >= 0 && m_radiationMemo)
        return (*m_radiationMemo)[std::size_t((c * MemoKeyCount + k) * 2 + (ceiling ? 1 : 0))].Hours;
    return BuildRadiation(code, key, ceiling).Hours;
}

Fixed4 ParsedTables::FrameFactor(int row, int column) const
{
    Opened(TableId::W_1);
    if (row < 1 || row > int(m_frameRows->size()))
        ThrowOutOfBounds(TableId::W_1, row);
    const FrameRow &values = (*m_frameRows)[std::size_t(row - 1)];
    if (values.Error >= 0)
        throw EngineError(ErrorText(values.Error));
    if (column < 1 || column > 10)
        ThrowOutOfBounds(TableId::W_1, column);
    return values.Values[std::size_t(column - 1)];
}

Fixed4 ParsedTables::ShadingFactor(int row, int column) const
{
    Opened(TableId::W_3);
    if (m_shadingGridError >= 0)
        throw EngineError(ErrorText(m_shadingGridError));
    if (row < 1 || row > m_shadingGrid.size())
        ThrowOutOfBounds(TableId::W_3, row);
    const QList<Fixed4> &values = m_shadingGrid[row - 1];
    if (column < 1 || column > values.size())
        ThrowOutOfBounds(TableId::W_3, column);
    return values[column - 1];
}

ParsedTables::AccumulationEntry ParsedTables::BuildAccumulation(QByteArrayView blindKind, QByteArrayView code,
                                                                int massIndex) const
{
    AccumulationEntry entry;
    for (const AccumulationLine &line : *m_accumulation) {
        if (line.Kind != QByteArrayView("KC") || line.Blind != blindKind || line.Code != code)
            continue;
        if (TakeAccumulationLine(entry, line, massIndex))
            break;
    }
    return entry;
}

bool ParsedTables::TakeAccumulationLine(AccumulationEntry &entry, const AccumulationLine &line, int massIndex)
{
    entry.Found = true;
    entry.Value = line.Mass[std::size_t(massIndex)];
    return entry.Value.Error >= 0;  // the lookup stops at the first bad value it reads
}

// What BuildAccumulation gives for every blind kind, code and mass of the memo, in one
// pass over the lines; each lookup sees its lines in file order and stops at its first
// bad value.
void ParsedTables::BuildAccumulationMemo()
{
    std::vector<AccumulationEntry> memo(std::size(BlindKinds) * MemoCodeCount * 3);
    std::vector<bool> stopped(memo.size());
    for (const AccumulationLine &line : *m_accumulation) {
        const int b = IndexIn(line.Blind, BlindKinds, int(std::size(BlindKinds)));
        const int c = IndexIn(line.Code, MemoCodes, MemoCodeCount);
        if (line.Kind != QByteArrayView("KC") || b < 0 || c < 0)
            continue;
        for (int mass = 0; mass <= 2; ++mass) {
            const std::size_t i = std::size_t((b * MemoCodeCount + c) * 3 + mass);
            if (!stopped[i])
                stopped[i] = TakeAccumulationLine(memo[i], line, mass);
        }
    }
    m_accumulationMemo = std::make_shared<const std::vector<AccumulationEntry>>(std::move(memo));
}

Fixed4 ParsedTables::Accumulation(QByteArrayView blindKind, QByteArrayView code, std::int32_t massIndex, Fixed4 none) const
{
    Opened(TableId::W_A);
    if (massIndex < 0 || massIndex > 2)
        return none;  // no matching line is read
    const int b = IndexIn(blindKind, BlindKinds, 2);
    const int c = IndexIn(code, MemoCodes, MemoCodeCount);
    const AccumulationEntry entry = b >= 0 && c >= 0 && m_accumulationMemo
        ? (*m_accumulationMemo)[std::size_t((b * MemoCodeCount + c) * 3 + massIndex)]
        : BuildAccumulation(blindKind, code, massIndex);
    return entry.Found ? ValueOf(entry.Value) : none;
}

Fixed4 ParsedTables::WindowTransfer(std::int32_t glazingIndex, bool metalFrame) const
{
    Opened(TableId::W_P_O);
    const qint64 row = qint64(glazingIndex) + 1;
    if (row < 1 || row > qint64(m_transfer->size()))
        ThrowOutOfBounds(TableId::W_P_O, int(row));
    const TransferLine &line = (*m_transfer)[std::size_t(row - 1)];
    return ValueOf(metalFrame ? line.Rest : line.Field1);
}

const std::vector<ParsedTables::PeopleLine> &ParsedTables::PeopleLines() const
{
    Opened(TableId::S_C_P);
    return *m_people;
}

const QByteArray &ParsedTables::TownsText() const
{
    Opened(TableId::M_S);
    return m_townsText;
}

const QList<QByteArray> &ParsedTables::TemperatureLines() const
{
    Opened(TableId::T_Z);
    return m_temperatureLines;
}
