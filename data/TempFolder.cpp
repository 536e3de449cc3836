// TempFolder: finding, creating and checking the private per-user table folder.
#include "data/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

TempFolderInfo CheckPrivateFolder(const QString &path)
{
    TempFolderInfo info{path, {}};
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) {
            info.Problem = QStringLiteral("The folder cannot be checked: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return info;
        }
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            info.Problem = QStringLiteral("The folder cannot be created: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return info;
        }
        if (::lstat(native.constData(), &st) != 0) {
            info.Problem = QStringLiteral("The folder cannot be checked: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return info;
        }
    }
    if (S_ISLNK(st.st_mode))
        info.Problem = QStringLiteral("The folder is not safe to use: it is a symbolic link.");
    else if (!S_ISDIR(st.st_mode))
        info.Problem = QStringLiteral("The folder is not safe to use: it is not a directory.");
    else if (st.st_uid != ::geteuid())
        info.Problem = QStringLiteral("The folder is not safe to use: it belongs to another user.");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        info.Problem = QStringLiteral("The folder is not safe to use: other users can write to it.");
    return info;
}

QString SystemTempFolder()
{
    const QString given = qEnvironmentVariable("TMPDIR");
    if (QDir::isAbsolutePath(given)) {
        const QFileInfo info(given);
        if (info.isDir())
            return info.canonicalFilePath();
    }
    return QStringLiteral("/tmp");
}

TempFolderInfo ResolveTempFolder()
{
    return CheckPrivateFolder(QDir(SystemTempFolder()).filePath(QStringLiteral("ternovia-") + QString::number(::geteuid())));
}
