// TDataM: writing the ten embedded reference tables into TempFolder at start-up.
#include "data/uDataModule.h"

#include "data/EngineError.h"
#include "data/TableSet.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray LoadEmbeddedData(const QString &type, const QString &name)
{
    const QString folder = QStringLiteral(":/") + type;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            QFile file(folder + QLatin1Char('/') + entry);
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
    }
    throw EngineError(QStringLiteral("Resource %1 not found").arg(name));
}

namespace {

EngineError CannotCreate(const QString &path, const QString &reason)
{
    return EngineError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether path already is the table: a regular file with no other name holding exactly
// these bytes. Anything else (missing, edited, a link, a FIFO, a folder) is replaced.
bool AlreadyHolds(const QString &path, const QByteArray &bytes)
{
    QByteArray current;
    return ReadRegularFile(path, current, LinkPolicy::Refuse).isEmpty() && current == bytes;
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Writes the bytes into a new file beside path and renames it over path. Programs that
// run side by side and read the table meanwhile see the whole earlier file or the whole
// new one, never a part; the rename replaces a link in place of the table instead of
// writing through it. On failure the earlier file stays as it was and the new file is
// removed.
void ReplaceFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = target.left(slash + 1) + '.' + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600, never an existing file
    if (fd < 0)
        throw CannotCreate(path, SystemError(errno));
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        throw EngineError(QStringLiteral("Stream write error: \"%1\". %2").arg(path, SystemError(error)));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        throw CannotCreate(path, SystemError(error));
    }
}

// The new files that ReplaceFile makes are ".<table>.XXXXXX"; one is left behind only
// when a program is killed while writing it. Those older than a minute are removed: a
// write takes milliseconds, so a younger one may belong to a program running now.
void RemoveLeftovers(const QString &folder)
{
    constexpr time_t MinimumAge = 60;
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        // The characters mkostemp puts in place of XXXXXX.
        const auto random = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
        const bool leftover = std::any_of(AllTables.begin(), AllTables.end(), [&name, &random](const TableInfo &t) {
            const QByteArrayView table(t.FileName);
            const qsizetype suffix = 1 + table.size() + 1;  // ".<table>."
            return name.size() == suffix + 6 && name.startsWith('.') && name.sliced(1).startsWith(table)
                && name[suffix - 1] == '.'
                && std::all_of(name.begin() + suffix, name.end(), random);
        });
        struct stat st {};
        if (leftover && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mtime <= now - MinimumAge)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

TDataM::TDataM(TempFolderSource source) : m_source(std::move(source)) {}

void TDataM::DataModuleCreate()
{
    const TempFolderInfo start = m_source();
    if (start.Problem.isEmpty())
        RemoveLeftovers(start.Path);
    for (const TableInfo &table : AllTables) {
        const QByteArray bytes = LoadEmbeddedData(QStringLiteral("DUPA"), QString::fromLatin1(table.EmbeddedName).toLower());
        const TempFolderInfo folder = m_source();
        const QString path = folder.Path + QLatin1Char('/') + QLatin1String(table.FileName);
        if (!folder.Problem.isEmpty())
            throw CannotCreate(path, folder.Problem);
        // A table that already holds the shipped bytes is left alone: nothing to restore,
        // and no write for the programs started beside this one.
        if (!AlreadyHolds(path, bytes))
            ReplaceFile(path, bytes);
    }
}
