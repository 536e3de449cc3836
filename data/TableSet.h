// TableSet: the ten reference tables as seen by one calculation run, read from a folder.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include "model/Fixed4.h"
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The numbers after a line's title, the last one read as the trimmed rest. With a
// count, exactly that many are taken: the first count - 1 each up to its ';' and the
// last as the trimmed rest, so a missing or an extra value is a conversion error.
QList<Fixed4> NumbersAfterTitle(QByteArrayView line, int count = -1);

// The same reading without the exception: the values, or the first text that is not a
// table number (as NumbersAfterTitle would name it in its error).
struct TitledNumbers
{
    QList<Fixed4> Values;
    std::optional<QByteArrayView> Refused;
};
TitledNumbers TryNumbersAfterTitle(QByteArrayView line, int count = -1);

// The largest table file read. The shipped tables are a few kilobytes; a file beyond
// this is refused without being read, so that a stray file cannot take the memory.
constexpr qint64 MaxTableBytes = qint64(1) << 20;

// Reads a whole file, which must be a regular file of at most MaxTableBytes: a FIFO, a
// device or a folder in its place is refused at once instead of blocking or being read
// as a table, and so is a larger file. With
// LinkPolicy::Refuse a symbolic link, or a file that has other names (hard links), is
// refused too. Returns the reason when the file cannot be read, empty otherwise.
enum class LinkPolicy { Follow, Refuse };
QString ReadRegularFile(const QString &path, QByteArray &bytes, LinkPolicy links = LinkPolicy::Follow);
QString ReadRegularFile(const char *nativePath, QByteArray &bytes, LinkPolicy links = LinkPolicy::Follow);

enum class TableId { M_S, S_C_P, T_Z, W_1, W_3, W_A, W_I, W_N, W_P_O, W_P_S };

struct TableInfo
{
    TableId Id;
    const char *EmbeddedName;  // upper case, as carried inside the program
    const char *FileName;      // name of the file in TempFolder
};

// The ten tables in the order start-up writes them.
extern const std::array<TableInfo, 10> AllTables;
const TableInfo &InfoOf(TableId id);

// Each table is read from the folder the first time it is asked for and then kept
// for the life of this object. A new TableSet per run therefore sees the files as
// they are at that run. A failed read is not kept: it fails again next time.
class TableSet
{
public:
    // The folder's name may hold bytes that are not UTF-8 as FileNames::FromBytes
    // keeps them. refusal, when not empty, is why the folder must not be read (an unsafe
    // temporary folder): every read then fails with that reason.
    explicit TableSet(QString folder, QString refusal = {});

    // Takes bytes as a table's file content instead of reading the file, for tables held
    // in memory; whatever was read of that table before is dropped.
    void SetContent(TableId id, QByteArray bytes);

    // The file's lines; throws EngineError "Cannot open file "<path>". <reason>".
    const QList<QByteArray> &Lines(TableId id);
    QString PathOf(TableId id) const;

    // Every line's numbers after its title (the last one read as the trimmed rest); a
    // line that is blank after trimming gives an empty row and keeps its place. Read
    // once per TableSet; a malformed number throws EngineError every time.
    const QList<QList<Fixed4>> &NumberGrid(TableId id);

    // The whole file text with every line followed by CR LF. Read once per TableSet.
    const QByteArray &JoinedText(TableId id);
    const QString &Folder() const { return m_folder; }

private:
    QString m_folder;
    QByteArray m_nativeFolder;  // the folder in the file system's encoding, with a trailing '/'
    QString m_refusal;
    std::array<QByteArray, 10> m_bytes;  // each file's contents; its lines point into them
    std::array<std::optional<QList<QByteArray>>, 10> m_lines;
    std::array<std::optional<QList<QList<Fixed4>>>, 10> m_grids;
    std::array<std::optional<QByteArray>, 10> m_joined;
};
