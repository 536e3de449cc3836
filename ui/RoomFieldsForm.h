// TRoomFieldsForm: the main window's room fields, each with a check box, for values set in many rooms at once.
#pragma once

#include "roomfile/ProjectFile.h"

#include <QString>
#include <QWidget>

#include <vector>

class QBoxLayout;
class QDialog;
class QPushButton;

class QCheckBox;
class QLineEdit;
class TmxFlatComboBox;
class TmxFlatFloatEdit;

// The fields, named by their key in a room file.
enum class RoomField {
    Town, Summer, Winter, Indoor, Surroundings,
    Height, AirFlow, Lighting, LightingSimultaneity, Devices, DevicesSimultaneity, Moisture, People,
    Activity, RoomType,
    Storey, System, Multiplier,
};

// One row per field: a check box with the field's caption and the field, with the
// limits, lists and checks of the main window's field. Editing a field checks its box.
// A town typed or picked brings its design summer and winter temperatures, as in the
// main window (and checks their boxes); leaving the indoor or the summer field puts the
// two in order, as there. Object names: "<key>Check" and "<key>Field" ("summerCheck").
class TRoomFieldsForm : public QWidget
{
    Q_OBJECT
public:
    TRoomFieldsForm(const std::vector<RoomField> &fields, QWidget *parent = nullptr);

    // Shows a room's values, every box cleared.
    void ShowRoom(const ProjectFile::ProjectRoom &room);
    void SetChecked(RoomField field, bool checked);
    bool IsChecked(RoomField field) const;
    bool AnyChecked() const;

    // Empty when every checked field holds a value it takes; otherwise what is wrong
    // with the first that does not, naming it ("pole „Wysokość”: wartość 60 jest poza
    // zakresem; dozwolone: ..."), and the field has the focus.
    QString Refusal();
    // Puts the checked fields' values into the room (the town with its index in the list).
    void ApplyTo(ProjectFile::ProjectRoom &room) const;
    // The same, one field.
    void ApplyField(RoomField field, ProjectFile::ProjectRoom &room) const;
    // The checked fields of the design data (town, temperatures, surroundings).
    RoomFile::DesignData Design() const;
    // Shows the design data, the boxes of what they give checked; the rest keeps the room's values.
    void ShowDesign(const RoomFile::DesignData &design);

    // The caption of a field as the message names it ("Wysokość").
    static QString Caption(RoomField field);

    // Checks changed rooms as their files would be read: empty when every room is taken,
    // else why the first that is not would be refused, named by its number and name.
    static QString RoomProblem(const ProjectFile::ProjectRoom &room, int index);

private:
    struct Row
    {
        RoomField Field;
        QCheckBox *Check = nullptr;
        TmxFlatFloatEdit *Number = nullptr;
        TmxFlatComboBox *List = nullptr;
        QLineEdit *Text = nullptr;
    };
    const Row *Find(RoomField field) const;
    void TownChanged();
    void PutInOrder(bool indoorLeft);

    std::vector<Row> m_rows;
};

// The dialogs' "OK" and "Anuluj" row at the foot of layout, on the right; "Anuluj"
// rejects the dialog, and "OK" (the default button) is returned for the caller's checks.
// The buttons are named prefix + "Ok" and prefix + "Cancel".
QPushButton *AddOkCancelRow(QDialog &dialog, QBoxLayout *layout, const QString &prefix);
