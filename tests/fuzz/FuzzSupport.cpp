// Shared pieces of the fuzz harnesses.
#include "FuzzSupport.h"

#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

// The folder lives until the harness ends.
QString NewFolderWithShippedTables()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ternovia-fuzz-XXXXXX"));
    if (!dir.isValid())
        Fail("a temporary folder could be made", dir.errorString().toUtf8());
    const QString path = dir.path();
    TDataM([path] { return TempFolderInfo{path, {}}; }).DataModuleCreate();
    return path;
}

} // namespace

const QString &ShippedTablesFolder()
{
    // The first call writes the tables; later calls return the same path without writing again.
    static const QString folder = NewFolderWithShippedTables();
    return folder;
}

const ParsedTables &ShippedParsedTables()
{
    // Declared before the tables built from it, so at exit it is destroyed after them.
    static TableSet files(ShippedTablesFolder());
    static const ParsedTables tables(files, ParsedTables::Use::ManyRooms);
    return tables;
}

QByteArray ShippedTable(TableId id)
{
    QByteArray bytes;
    const QString path = ShippedTablesFolder() + QLatin1Char('/') + QLatin1String(InfoOf(id).FileName);
    // An empty string means the read succeeded; otherwise it holds the reason.
    const QString problem = ReadRegularFile(path, bytes);
    if (!problem.isEmpty())
        Fail("a shipped table can be read", (path + QStringLiteral(": ") + problem).toUtf8());
    return bytes;
}

std::function<qint64(char *data, qint64 size)> InPieces(QByteArrayView bytes, unsigned seed, qsizetype at)
{
    // The view is captured, not its bytes, so the buffer must outlive the source. Each copy of the
    // source keeps its own position and state.
    return [bytes, at, state = seed * 2654435761u + 1](char *data, qint64 size) mutable -> qint64 {
        state = state * 1103515245u + 12345u;
        // The remainder is 0 to 599, so a piece is never empty: a remainder of 41 gives 42 bytes,
        // fewer if size or the rest is smaller. Zero is returned once the bytes run out, which
        // readers take as the end.
        const qint64 piece = 1 + qint64((state >> 8) % 600);
        const qsizetype n = qsizetype(std::min({size, piece, qint64(bytes.size() - at)}));
        std::memcpy(data, bytes.data() + at, size_t(n));
        at += n;
        return n;
    };
}

void Fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "\n*** Expectation failed: %s\n", what);
    // The precision caps the detail at 2000 bytes; printing also stops at a zero byte.
    if (!detail.isEmpty())
        std::fprintf(stderr, "*** %.*s\n", int(detail.size() > 2000 ? 2000 : detail.size()), detail.constData());
    std::abort();
}
