// DesignDataDialog "Dane projektowe": the project's town, temperatures and surroundings, which new rooms and rooms lacking them take.
#pragma once

#include <QString>

class QWidget;
class TProjectDocument;

namespace DesignDataDialog {

// Edits the open project's design data in a dialog with the main window's fields and
// town lookup. On "OK" with a change, asks whether to set them in every room too; the
// change is one step of the project.
void Edit(TProjectDocument *document, QWidget *parent);

// The mark in the rooms' notes of a room whose town or temperatures are not the design data's.
QString DiffersNote();

} // namespace DesignDataDialog
