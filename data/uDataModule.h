// TDataM: the data module that writes the embedded reference tables into TempFolder.
#pragma once

#include "data/TempFolder.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Opens embedded data of the given type by name, without regard to case.
// Throws EngineError "Resource <name> not found" when there is none.
QByteArray LoadEmbeddedData(const QString &type, const QString &name);

class TDataM
{
public:
    // Asked anew for every table, like the system-folders service.
    using TempFolderSource = std::function<TempFolderInfo()>;

    explicit TDataM(TempFolderSource source = ResolveTempFolder);

    // Writes the ten tables in their fixed order, each replacing any file of its name
    // as a whole (a table that already holds the shipped bytes is kept). Stops at the
    // first failure with EngineError: the tables before it stay written, the failing
    // one and those after it keep what they held. First removes the new files that
    // programs killed while writing a table left in the folder, once a minute old.
    void DataModuleCreate();

private:
    TempFolderSource m_source;
};
