// TableSet: reading the reference table files of one run from a folder.
#include "data/TableSet.h"

#include "data/EngineError.h"
#include "data/TableReader.h"

#include <QFile>

const std::array<TableInfo, 10> AllTables{{
    {TableId::M_S, "M_S", "miasta_strefy.ini"},
    {TableId::S_C_P, "S_C_P", "strumien_ciepla_pary.ini"},
    {TableId::T_Z, "T_Z", "temp_zewnetrzne.ini"},
    {TableId::W_1, "W_1", "wspolczynnik_1.ini"},
    {TableId::W_3, "W_3", "wspolczynnik_3.ini"},
    {TableId::W_A, "W_A", "wspolczynnik_akumulacji.ini"},
    {TableId::W_I, "W_I", "wspolczynnik_ic.ini"},
    {TableId::W_N, "W_N", "wspolczynnik_natezenia_promieniowania.ini"},
    {TableId::W_P_O, "W_P_O", "wspolczynnik_przenikania_okna.ini"},
    {TableId::W_P_S, "W_P_S", "wspolczynnik_przenikania_sciany.ini"},
}};

const TableInfo &InfoOf(TableId id)
{
    return AllTables[static_cast<std::size_t>(id)];
}

TableSet::TableSet(QString folder, QString refusal)
    : m_folder(std::move(folder)), m_refusal(std::move(refusal))
{
}

QString TableSet::PathOf(TableId id) const
{
    return m_folder + QLatin1Char('/') + QLatin1String(InfoOf(id).FileName);
}

const QList<QByteArray> &TableSet::Lines(TableId id)
{
    auto &slot = m_lines[static_cast<std::size_t>(id)];
    if (slot)
        return *slot;
    const QString path = PathOf(id);
    if (!m_refusal.isEmpty())
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, m_refusal));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    slot = TableReader::SplitLines(bytes);
    return *slot;
}

QList<Fixed4> NumbersAfterTitle(QByteArrayView line, int count)
{
    TableReader::FieldCursor cursor(line);
    cursor.Drop();
    QList<Fixed4> values;
    while (count < 0 ? cursor.Remaining().contains(';') : values.size() < count - 1) {
        values.append(TableReader::ParseTableNumber(cursor.Next()));
        cursor.Drop();
    }
    values.append(TableReader::ParseTableNumber(cursor.Rest()));
    return values;
}

const QList<QList<Fixed4>> &TableSet::NumberGrid(TableId id)
{
    auto &slot = m_grids[static_cast<std::size_t>(id)];
    if (slot)
        return *slot;
    QList<QList<Fixed4>> grid;
    for (const QByteArray &line : Lines(id))
        grid.append(TableReader::Trimmed(line).isEmpty() ? QList<Fixed4>() : NumbersAfterTitle(line));
    slot = std::move(grid);
    return *slot;
}

const QByteArray &TableSet::JoinedText(TableId id)
{
    auto &slot = m_joined[static_cast<std::size_t>(id)];
    if (slot)
        return *slot;
    QByteArray whole;
    for (const QByteArray &line : Lines(id)) {
        whole += line;
        whole += "\r\n";
    }
    slot = std::move(whole);
    return *slot;
}
