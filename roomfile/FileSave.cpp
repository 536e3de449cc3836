// FileSave: the one way the programs write a file: a new file beside the old, flushed, renamed into place, the folder flushed.
#include "roomfile/FileSave.h"

#include "data/SystemErrors.h"
#include "roomfile/RoomFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSave {

namespace {

// The file that a link at path names, when it is one and names an existing file;
// otherwise path itself.
QByteArray Target(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// ".name.ternovia-": the name cut so that the whole stays within a file name's 255 bytes.
QByteArray PrefixFor(const QByteArray &name)
{
    return '.' + name.left(200) + ".ternovia-";
}

bool IsRandomPart(const QByteArray &text)
{
    if (text.size() != 6)
        return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes what an earlier save of the same file left beside it: a regular file of
// this program's partial name, owned by this user. Nothing else is touched.
void RemoveLeftovers(const QByteArray &folder, const QByteArray &prefix)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !IsRandomPart(name.mid(prefix.size())))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool WriteAll(int fd, const QByteArray &content)
{
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t written = ::write(fd, content.constData() + done, std::size_t(content.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

QByteArray PartialFilePrefix(const QString &path)
{
    return PrefixFor(NameOf(Target(RoomFile::FileNameBytes(path))));
}

QString Replace(const QString &path, const QByteArray &content)
{
    const QByteArray target = Target(RoomFile::FileNameBytes(path));
    const QByteArray folder = FolderOf(target);
    const QByteArray prefix = PrefixFor(NameOf(target));
    RemoveLeftovers(folder, prefix);

    struct stat old;
    const bool existed = ::stat(target.constData(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode))
        return SystemErrorText(EISDIR);

    QByteArray temporary = folder + '/' + prefix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return SystemErrorText(error);
    };
    // The permissions of the file it replaces, or those a new file gets.
    if (existed) {
        ::fchmod(fd, old.st_mode & 07777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
    }
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return SystemErrorText(error);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return SystemErrorText(error);
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return QString();
}

Stamp StampOf(const QString &path)
{
    Stamp stamp;
    struct stat st;
    if (::stat(RoomFile::FileNameBytes(path).constData(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = quint64(st.st_dev);
    stamp.Inode = quint64(st.st_ino);
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedSeconds = qint64(st.st_mtim.tv_sec);
    stamp.ModifiedNanoseconds = qint64(st.st_mtim.tv_nsec);
    return stamp;
}

} // namespace FileSave
