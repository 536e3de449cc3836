// ProjectBatch: the building's lines of ternovia-calc, under the rooms of a project or of any batch (--summary).
#pragma once

#include "calc/Building.h"

#include <QByteArray>
#include <QString>

namespace ProjectBatch {

// The building's figures as text lines, the first naming what they add up (label).
QByteArray Text(const QString &label, const BuildingLoad &building);

// The building's figures as one JSON line: {"building": {...}}.
QByteArray Json(const BuildingLoad &building);

// What the building's text lines of a project file are headed with: the file and the
// project's name.
QString ProjectLabel(const QString &file, const QString &projectName);

} // namespace ProjectBatch
