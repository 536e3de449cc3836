// ProjectBatch: the building's lines of ternovia-calc, under the rooms of a project or of any batch (--summary).
#pragma once

#include "calc/Building.h"

#include <QByteArray>
#include <QString>

namespace ProjectBatch {

// What the building's lines say, under their first, when the sums lack rooms because
// the reading of a file stopped before its end: a project's, and those of --summary.
extern const QString ProjectCut;
extern const QString InputCut;

// The storeys', systems' and building's figures as blocks of text lines parted by a
// blank line, each headed by what it adds up; the building's last, named by label and
// followed by `incomplete` when it is not empty.
QByteArray Text(const QString &label, const BuildingGroups &groups, const QString &incomplete = QString());

// The same as JSON lines: one {"storey": {"name": ..., ...}} per storey in the order of
// their first appearance, then one {"system": {...}} per system, and last
// {"building": {...}}, its last key "complete" saying whether every room of the input
// was read.
QByteArray Json(const BuildingGroups &groups, bool complete = true);

// What the building's text lines of a project file are headed with: the file and the
// project's name.
QString ProjectLabel(const QString &file, const QString &projectName);

} // namespace ProjectBatch
