// TDataM: writing the ten embedded reference tables into TempFolder at start-up.
#include "data/uDataModule.h"

#include "data/EngineError.h"
#include "data/TableSet.h"

#include <QDir>
#include <QFile>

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

TDataM::TDataM(TempFolderSource source) : m_source(std::move(source)) {}

void TDataM::DataModuleCreate()
{
    for (const TableInfo &table : AllTables) {
        const QByteArray bytes = LoadEmbeddedData(QStringLiteral("DUPA"), QString::fromLatin1(table.EmbeddedName).toLower());
        const TempFolderInfo folder = m_source();
        const QString path = folder.Path + QLatin1Char('/') + QLatin1String(table.FileName);
        if (!folder.Problem.isEmpty())
            throw EngineError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, folder.Problem));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EngineError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw EngineError(QStringLiteral("Stream write error: \"%1\". %2").arg(path, file.errorString()));
        file.close();
    }
}
