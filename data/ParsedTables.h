// ParsedTables: the tables of one run read once and turned into numbers, for any number of rooms.
#pragma once

#include "data/TableSet.h"
#include "model/Fixed4.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A table's rows as read, shared by the copies of the tables that read it: a copy with
// one table read again gets rows of its own for that table alone.
template <typename Row>
class SharedRows
{
public:
    const std::vector<Row> &operator*() const { return m_rows ? *m_rows : Empty(); }
    const std::vector<Row> *operator->() const { return &**this; }
    void Set(std::vector<Row> rows) { m_rows = std::make_shared<const std::vector<Row>>(std::move(rows)); }
    void Clear() { m_rows.reset(); }

private:
    static const std::vector<Row> &Empty()
    {
        static const std::vector<Row> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<Row>> m_rows;
};

// Every table a calculation or a climate lookup reads, read from a TableSet at
// construction and kept as numbers. Nothing is checked up front: a table that cannot
// be read and a table value that does not convert are kept as the very error the
// lookup on the text would raise, and raised where a calculation reads that value. A
// bad value therefore stops exactly the rooms whose calculation reads it, with the
// same text and at the same point as a fresh read of the files would.
//
// It keeps nothing of the TableSet it was read from, which may go first. After
// construction the object is only read, so threads may share it.
class ParsedTables
{
public:
    // For many rooms, the radiation and accumulation lookups a calculation can make are
    // also worked out once, in advance.
    enum class Use { OneRoom, ManyRooms };
    explicit ParsedTables(TableSet &tables, Use use = Use::OneRoom);

    // Reads one table again from `tables`, as the constructor reads it, and drops what
    // was read of that table before; the other tables stay as they were. A copy of
    // tables read once, with one table read again, looks up as tables read afresh.
    void Reread(TableSet &tables, TableId id, Use use = Use::OneRoom);

    // A table value as the calculation reads it: a number, or the error its text gives.
    struct Cell
    {
        Fixed4 Value = 0;
        int Error = -1;  // index of the error text; -1 when the value is good
    };
    Fixed4 ValueOf(const Cell &cell) const;

    // wspolczynnik_ic.ini: the radiation of a table code and surroundings key at an
    // hour, read from every line the key matches (the last counting one wins); a
    // ceiling below an unconditioned room takes the DACH line. 0 when no line matches.
    Fixed4 Radiation(QByteArrayView code, QByteArrayView key, int hour, std::int32_t kind) const;
    // The same at each of the hours 1..15 (index 0..14), for reading many hours.
    using RadiationHours = std::array<Cell, 15>;
    RadiationHours RadiationByHour(QByteArrayView code, QByteArrayView key, std::int32_t kind) const;

    // wspolczynnik_1.ini: the frame factor of a line (from 1) and column (1..10).
    Fixed4 FrameFactor(int row, int column) const;
    // wspolczynnik_3.ini: the sun-protection factor of a row (from 1) and column (from 1).
    Fixed4 ShadingFactor(int row, int column) const;
    // wspolczynnik_akumulacji.ini: the factor of the last "KC" line of the blind kind and
    // code for massIndex, or `none` when no line matches or massIndex is outside 0..2.
    Fixed4 Accumulation(QByteArrayView blindKind, QByteArrayView code, std::int32_t massIndex, Fixed4 none) const;
    // wspolczynnik_przenikania_okna.ini: line glazingIndex + 1, field 1, or the rest of the
    // line after field 1 for the frame kind "Metalowe".
    Fixed4 WindowTransfer(std::int32_t glazingIndex, bool metalFrame) const;

    // strumien_ciepla_pary.ini, line by line: the first two characters and the value of
    // each activity (0..7).
    struct PeopleLine
    {
        QByteArray Start;
        std::array<Cell, 8> Activity;
    };
    const std::vector<PeopleLine> &PeopleLines() const;

    // miasta_strefy.ini as one text, each line followed by CR LF.
    const QByteArray &TownsText() const;
    // temp_zewnetrzne.ini: the lines.
    const QList<QByteArray> &TemperatureLines() const;

private:
    struct Table
    {
        QString Path;
        int OpenError = -1;
    };
    struct RadiationLine
    {
        QByteArray Text;
        std::array<Cell, 15> Hours;
    };
    // The combined reading of every matching radiation line at hours 1..15.
    struct RadiationEntry
    {
        std::array<Cell, 15> Hours;
    };
    struct AccumulationLine
    {
        QByteArray Kind, Blind, Code;
        std::array<Cell, 3> Mass;
    };
    struct AccumulationEntry
    {
        bool Found = false;
        Cell Value;
    };
    struct TransferLine
    {
        Cell Field1, Rest;
    };

    void Read(TableSet &tables, TableId id, Use use);
    // An error kept for a cell or a table: a message of m_messages, or (Message -1) a
    // refused number's text in m_refusedNumbers. Plain numbers, as a damaged table can
    // give one for every value it holds.
    struct StoredError
    {
        qsizetype Message = -1;
        qsizetype RefusedAt = 0;
        qsizetype RefusedSize = 0;
    };
    int AddError(const QString &text);
    // A text that is not a table number: its message is made only when a lookup reads
    // the cell, as a damaged table can hold many such texts that no room reads.
    int AddRefusedNumber(QByteArrayView text);
    QString ErrorText(int index) const;
    Cell CellOf(QByteArrayView text);
    const Table &Opened(TableId id) const;  // throws the table's open error
    [[noreturn]] void ThrowOutOfBounds(TableId id, int position) const;
    RadiationEntry BuildRadiation(QByteArrayView code, QByteArrayView key, bool ceilingBelowUnconditioned) const;
    AccumulationEntry BuildAccumulation(QByteArrayView blindKind, QByteArrayView code, int massIndex) const;
    void BuildRadiationMemo();
    static void TakeRadiationLine(RadiationEntry &entry, std::array<bool, 15> &failed, const RadiationLine &line, bool counts);
    static bool TakeAccumulationLine(AccumulationEntry &entry, const AccumulationLine &line, int massIndex);
    void BuildAccumulationMemo();

    std::vector<StoredError> m_errors;
    std::vector<QString> m_messages;
    QByteArray m_refusedNumbers;  // the texts of refused numbers, one after another
    std::array<Table, 10> m_tables;

    SharedRows<RadiationLine> m_radiation;
    // The lookups worked out in advance, shared by copies: by code, key and kind.
    std::shared_ptr<const std::vector<RadiationEntry>> m_radiationMemo;
    struct FrameRow
    {
        std::array<Fixed4, 10> Values{};
        int Error = -1;  // index of the error text of a line that does not convert
    };
    SharedRows<FrameRow> m_frameRows;
    int m_shadingGridError = -1;
    QList<QList<Fixed4>> m_shadingGrid;
    SharedRows<AccumulationLine> m_accumulation;
    std::shared_ptr<const std::vector<AccumulationEntry>> m_accumulationMemo;
    SharedRows<TransferLine> m_transfer;
    SharedRows<PeopleLine> m_people;
    QByteArray m_townsText;
    QList<QByteArray> m_temperatureLines;
};
