// Shared pieces of the fuzz harnesses.
#include "FuzzSupport.h"

#include "data/uDataModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <list>

namespace {

// Every folder made here lives until the harness ends.
QString NewFolderWithShippedTables()
{
    static std::list<QTemporaryDir> folders;
    QTemporaryDir &dir = folders.emplace_back(QDir::tempPath() + QStringLiteral("/ternovia-fuzz-XXXXXX"));
    if (!dir.isValid())
        Fail("a temporary folder could be made", dir.errorString().toUtf8());
    const QString path = dir.path();
    TDataM([path] { return TempFolderInfo{path, {}}; }).DataModuleCreate();
    return path;
}

} // namespace

const QString &ShippedTablesFolder()
{
    static const QString folder = NewFolderWithShippedTables();
    return folder;
}

QString CopyOfShippedTables()
{
    return NewFolderWithShippedTables();
}

void WriteFileOrDie(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("the fuzz input could be written to a file", path.toUtf8());
}

void Fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "\n*** Expectation failed: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "*** %.*s\n", int(detail.size() > 2000 ? 2000 : detail.size()), detail.constData());
    std::abort();
}
