// TempFolder: finding, creating and checking the private per-user table folder.
#include "data/TempFolder.h"

#include "data/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Picks the private folder for the tables and returns its path together with the reason, if any,
// why it cannot be used. ResolveTempFolder forms the per-user name and has CheckPrivateFolder
// create and check it; only when that name belongs to another user does it ask OwnFolder for a
// replacement, which is kept in statics behind a mutex. Folders made with mkdtemp are listed and
// removed by an exit handler. Problems come back as text in the result, not as exceptions.
TempFolderInfo CheckPrivateFolder(const QString &path)
{
    TempFolderInfo info{path, {}};
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link is seen as a link and not as the folder
    // it points to.
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) {
            info.Problem = QStringLiteral("Nie można sprawdzić folderu: %1.").arg(SystemErrorText(errno));
            return info;
        }
        // EEXIST is no failure: another process may have made the folder since the first lstat.
        // The second lstat then judges whatever stands there.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            info.Problem = QStringLiteral("Nie można utworzyć folderu: %1.").arg(SystemErrorText(errno));
            return info;
        }
        if (::lstat(native.constData(), &st) != 0) {
            info.Problem = QStringLiteral("Nie można sprawdzić folderu: %1.").arg(SystemErrorText(errno));
            return info;
        }
    }
    // Set before the kind is judged, so a link or a plain file of another user counts as taken
    // too; ResolveTempFolder decides by this flag alone.
    info.TakenByOtherUser = st.st_uid != ::geteuid();
    if (S_ISLNK(st.st_mode))
        info.Problem = QStringLiteral("Folder nie nadaje się do użycia: jest dowiązaniem symbolicznym.");
    else if (!S_ISDIR(st.st_mode))
        info.Problem = QStringLiteral("Folder nie nadaje się do użycia: to nie jest folder.");
    else if (info.TakenByOtherUser)
        info.Problem = QStringLiteral("Folder nie nadaje się do użycia: należy do innego użytkownika.");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        info.Problem = QStringLiteral("Folder nie nadaje się do użycia: inni użytkownicy mogą w nim zapisywać.");
    return info;
}

QString SystemTempFolder()
{
    const QString given = qEnvironmentVariable("TMPDIR");
    // An unset TMPDIR reads as an empty text, which is not an absolute path, so /tmp is used.
    if (QDir::isAbsolutePath(given)) {
        const QFileInfo info(given);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return QStringLiteral("/tmp");
}

namespace {

// The folders made with mkdtemp by this process, emptied and removed when it ends:
// no other process ever uses them.
std::vector<QByteArray> &MadeFolders()
{
    static std::vector<QByteArray> folders;
    return folders;
}

void RemoveMadeFolders()
{
    for (const QByteArray &folder : MadeFolders()) {
        if (DIR *dir = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                // Without AT_REMOVEDIR only files and links are removed; if a subfolder remains,
                // the rmdir below fails and the folder stays.
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(::dirfd(dir), entry->d_name, 0);
            }
            ::closedir(dir);
        }
        ::rmdir(folder.constData());
    }
}

// A private folder of this process's own making, for when the usual one is taken.
TempFolderInfo OwnFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        const TempFolderInfo info = CheckPrivateFolder(QDir(runtime).filePath(QStringLiteral("ternovia")));
        if (info.Problem.isEmpty())
            return info;
    }
    QByteArray folder = QFile::encodeName(SystemTempFolder()) + "/ternovia-" + QByteArray::number(::geteuid()) + "-XXXXXX";
    if (!::mkdtemp(folder.data()))  // mode 0700, a name no one had
        return {QFile::decodeName(folder), QStringLiteral("Nie można utworzyć folderu: %1.").arg(SystemErrorText(errno))};
    // This call also creates the static list before the handler is registered, so at exit the
    // handler runs before the list is destroyed.
    if (MadeFolders().empty())
        std::atexit(RemoveMadeFolders);
    MadeFolders().push_back(folder);
    return CheckPrivateFolder(QFile::decodeName(folder));
}

} // namespace

TempFolderInfo ResolveTempFolder()
{
    const TempFolderInfo usual =
        CheckPrivateFolder(QDir(SystemTempFolder()).filePath(QStringLiteral("ternovia-") + QString::number(::geteuid())));
    // Other problems, such as a folder of the user's own that others may write to, are returned as
    // they are and lead to no replacement.
    if (!usual.TakenByOtherUser)
        return usual;
    // The same folder for the whole process, found or made once (for each usual folder).
    static std::mutex mutex;
    static QString takenPath;
    static TempFolderInfo own;
    const std::lock_guard<std::mutex> lock(mutex);
    // The path is noted before OwnFolder runs, so a failed attempt is not repeated for the same
    // folder.
    if (takenPath != usual.Path) {
        takenPath = usual.Path;
        own = OwnFolder();
        if (own.Problem.isEmpty()) {
            std::fprintf(stderr, "Ternovia: folder %s należy do innego użytkownika; tabele są w folderze %s.\n",
                         QFile::encodeName(usual.Path).constData(), QFile::encodeName(own.Path).constData());
            std::fflush(stderr);
        }
    }
    // Without a usable replacement the caller gets the usual folder with its own problem.
    return own.Problem.isEmpty() ? own : usual;
}
