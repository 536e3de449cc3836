// GbxmlImport: the spaces of a gbXML building model as the rooms of a project, with a
// report of every assumption the import made.
#pragma once

#include "roomfile/ProjectFile.h"

#include <QByteArrayView>
#include <QString>
#include <vector>

class QIODevice;

namespace GbxmlImport {

// One thing the import found and what it did about it. SpaceId and SpaceName are empty
// for a finding about the file or the project as a whole.
struct Finding
{
    QString SpaceId;
    QString SpaceName;
    QString What;   // what the file holds (or lacks)
    QString Done;   // what the import did about it
    bool Error = false;  // the file is wrong here (a bad number, an unknown reference), not just approximated
};

// One space that became a room, as the report names it: the space, and the storey it
// is on (the room's "storey").
struct ImportedSpace
{
    QString SpaceId;
    QString SpaceName;
    QString Storey;
    RoomDescription Room;
};

struct Result
{
    // Not empty when the file could not be read at all (not XML, not gbXML, no spaces,
    // a DOCTYPE with entities, too large or too deep): the project is then empty.
    QString Error;
    ProjectFile::Project Project;           // Notes hold ReportText of the findings
    std::vector<ImportedSpace> Spaces;      // the rooms of Project, in the same order
    std::vector<Finding> Findings;          // in the order of the spaces, the file's own first
    // The conditioned spaces that could not become rooms: "id „name”".
    QStringList NotImported;
    bool HasErrors() const;                 // a finding marked Error, or a space not imported
};

// The largest file read: a building model of many thousands of spaces stays far below.
constexpr qint64 MaxFileBytes = qint64(256) << 20;
// The deepest nesting of elements read; real files stay below 15.
constexpr int MaxDepth = 64;
// The most findings kept; the others are counted in one last finding.
constexpr int MaxFindings = 20000;
// The longest report kept in the project's notes (a project's text value stays well
// within what the project reader accepts); the whole report goes to the report window
// and to standard error.
constexpr qsizetype MaxNotesBytes = 256 * 1024;


// Reads a gbXML document from a device (read as it streams: memory grows with the
// spaces, not with the file), from bytes, or from a file.
Result Import(QIODevice &device);
Result ImportBytes(QByteArrayView bytes);
Result ImportFile(const QString &path);

// The findings as text, one per line: "pomieszczenie „name” (id): what — done".
QString ReportText(const std::vector<Finding> &findings);

} // namespace GbxmlImport
