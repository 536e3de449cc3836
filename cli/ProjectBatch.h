// ProjectBatch: the building's lines of ternovia-calc, under the rooms of a project or of any batch (--summary).
#pragma once

#include "calc/Building.h"

#include <QByteArray>
#include <QString>

namespace ProjectBatch {

// The storeys', systems' and building's figures as blocks of text lines parted by a
// blank line, each headed by what it adds up; the building's last, named by label.
QByteArray Text(const QString &label, const BuildingGroups &groups);

// The same as JSON lines: one {"storey": {"name": ..., ...}} per storey in the order of
// their first appearance, then one {"system": {...}} per system, and last
// {"building": {...}}.
QByteArray Json(const BuildingGroups &groups);

// What the building's text lines of a project file are headed with: the file and the
// project's name.
QString ProjectLabel(const QString &file, const QString &projectName);

} // namespace ProjectBatch
