// TableSet: reading the reference table files of one run from a folder.
#include "data/TableSet.h"

#include "data/EngineError.h"
#include "data/FileNames.h"
#include "data/TableReader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reads the table files from one folder and serves them as lines, number rows and joined text,
// each form made on first request and then kept in its own optional slot. Lines fills the table's
// byte buffer through ReadRegularFile and splits it in place; NumberGrid and JoinedText start from
// Lines, so an unreadable file throws from them too. The lines point into the buffer, which must
// not change while they are held. SetContent replaces the buffer and drops what was derived from
// it. A slot is filled only when its content is complete, so a call that threw starts over next
// time.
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
    // The id is used as the array index, so AllTables must list its rows in the order of the
    // TableId enumerators: W_1 has the value 3 and stands in row 3.
    return AllTables[static_cast<std::size_t>(id)];
}

namespace {

// The platform's text for a file too large, with the size and the limit.
QString TooLarge(qint64 size)
{
    return QStringLiteral("%1 (%2 B > %3 B)").arg(QString::fromLocal8Bit(std::strerror(EFBIG))).arg(size).arg(MaxTableBytes);
}

} // namespace

QString ReadRegularFile(const QString &path, QByteArray &bytes, LinkPolicy links)
{
    // The encoded name is a temporary that lives until the call returns, so the pointer stays
    // valid throughout.
    return ReadRegularFile(QFile::encodeName(path).constData(), bytes, links);
}

QString ReadRegularFile(const char *nativePath, QByteArray &bytes, LinkPolicy links)
{
    const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == LinkPolicy::Refuse ? O_NOFOLLOW : 0);
    int fd;
    // A signal can interrupt open before it has done anything; the call is then repeated.
    do
        fd = ::open(nativePath, flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return reason(errno);
    // From here on a refusal is only noted, so that each path reaches the one close at the end.
    QString problem;
    struct stat st {};
    // The checks ask the open descriptor, not the path, so they hold for the very file that is
    // read even if the path is given to another file meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = reason(errno);
    } else if (S_ISDIR(st.st_mode)) {
        problem = reason(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        problem = QStringLiteral("Not a regular file");
    } else if (links == LinkPolicy::Refuse && st.st_nlink != 1) {
        problem = QStringLiteral("The file has other names (hard links)");
    } else if (st.st_size > MaxTableBytes) {
        problem = TooLarge(st.st_size);
    } else {
        // One read of the whole file into one buffer, one byte larger than the file: a
        // read of a regular file that returns less than asked has reached its end.
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype length = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + length, size_t(bytes.size() - length));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = reason(errno);
                break;
            }
            length += n;
            // A 300-byte file gets a 301-byte buffer, so a read of 300 ends the loop here. A read
            // of 0 leaves length as it was and ends it too.
            if (length < bytes.size())
                break;
            if (length > MaxTableBytes) {  // the file grew since fstat, beyond the limit
                problem = TooLarge(length);
                break;
            }
            // The cap leaves room for one byte beyond the limit, so a buffer filled at the cap is
            // refused on that pass and never has to grow again.
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, MaxTableBytes + 1));  // the file grew since fstat
        }
        // After a read error bytes hold only the part read so far; callers must look at the
        // returned reason first.
        bytes.resize(length);
    }
    ::close(fd);
    return problem;
}

// m_nativeFolder is built from m_folder, as the parameter has been moved from by then; this needs
// m_folder to be declared first.
TableSet::TableSet(QString folder, QString refusal)
    : m_folder(std::move(folder)), m_nativeFolder(FileNames::Bytes(m_folder) + '/'), m_refusal(std::move(refusal))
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
    // Asked only after the slot, so that content given by SetContent is served even when the
    // folder is refused.
    if (!m_refusal.isEmpty())
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(PathOf(id), m_refusal));
    QByteArray &bytes = m_bytes[static_cast<std::size_t>(id)];
    const QString problem = ReadRegularFile((m_nativeFolder + InfoOf(id).FileName).constData(), bytes);
    if (!problem.isEmpty())
        throw EngineError(QStringLiteral("Cannot open file \"%1\". %2").arg(PathOf(id), problem));
    slot = TableReader::SplitLinesInPlace(bytes);  // bytes stay as they are from here on
    return *slot;
}

void TableSet::SetContent(TableId id, QByteArray bytes)
{
    const auto i = static_cast<std::size_t>(id);
    // The split must run on the member and not on the parameter, since the lines point into the
    // bytes they were made from. References handed out earlier for this table's grid or joined
    // text end here.
    m_bytes[i] = std::move(bytes);
    m_lines[i] = TableReader::SplitLinesInPlace(m_bytes[i]);
    m_grids[i].reset();
    m_joined[i].reset();
}

TitledNumbers TryNumbersAfterTitle(QByteArrayView line, int count)
{
    TableReader::FieldCursor cursor(line);
    cursor.Drop();
    TitledNumbers result;
    const auto take = [&result](QByteArrayView text) {
        const std::optional<Fixed4> value = TableReader::TryParseTableNumber(text);
        if (!value) {
            // The refused text is a view into line and can be used only as long as the line's
            // bytes exist.
            result.Refused = text;
            return false;
        }
        result.Values.append(*value);
        return true;
    };
    // For a title followed by 1 and 2,5 a count of 2 takes both. A count of 1 reads "1;2,5" as the
    // last value and refuses it; a count of 3 meets an empty second field and refuses that.
    while (count < 0 ? cursor.Remaining().contains(';') : result.Values.size() < count - 1) {
        if (!take(cursor.Next()))
            return result;
        cursor.Drop();
    }
    take(cursor.Rest());
    return result;
}

QList<Fixed4> NumbersAfterTitle(QByteArrayView line, int count)
{
    TitledNumbers numbers = TryNumbersAfterTitle(line, count);
    if (numbers.Refused)
        throw EngineError(TableReader::NotATableNumberMessage(*numbers.Refused));
    return std::move(numbers.Values);
}

const QList<QList<Fixed4>> &TableSet::NumberGrid(TableId id)
{
    auto &slot = m_grids[static_cast<std::size_t>(id)];
    if (slot)
        return *slot;
    // Row i belongs to line i. A malformed number throws out of the loop while the slot is still
    // empty, so the next call parses and throws again.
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
    // Line ends are made uniform: lines that ended in a lone LF or CR get CR LF, and so does a
    // last line that had none.
    QByteArray whole;
    for (const QByteArray &line : Lines(id)) {
        whole += line;
        whole += "\r\n";
    }
    slot = std::move(whole);
    return *slot;
}
