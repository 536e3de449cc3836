// ChangeRoomsDialog "Zmień zaznaczone pomieszczenia": the main window's fields and the placement set in every selected room at once.
#pragma once

class QWidget;
class TProjectDocument;

namespace ChangeRoomsDialog {

// Shows the fields, each with a check box, filled with the first selected room's values;
// on "OK" the checked ones are set in every selected room as one step of the project. A
// field or a room that would be refused keeps the dialog open, changes nothing, and one
// message names the field.
void Edit(TProjectDocument *document, QWidget *parent);

} // namespace ChangeRoomsDialog
