// GbxmlCommand: ternovia-calc --from-gbxml, a building model's spaces as a project file.
#pragma once

#include <QString>

class Output;

namespace GbxmlCommand {

// Imports the gbXML file (or standard input for "-"): the project goes to standard
// output, or to outputPath (replaced whole or not at all) when it is not empty; the
// import's report goes to standard error. Returns 0 when every conditioned space
// became a room, 2 when one could not or the file holds wrong values, 1 when the file
// cannot be read or the project cannot be written.
int Run(const QString &file, const QString &outputPath, Output &out);

} // namespace GbxmlCommand
