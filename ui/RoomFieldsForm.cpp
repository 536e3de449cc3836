// TRoomFieldsForm: the main window's room fields with check boxes, their checks, the town lookup, and the values put into rooms.
#include "ui/RoomFieldsForm.h"

#include "data/EngineError.h"
#include "model/DesignClimate.h"
#include "model/FieldLimits.h"
#include "model/ListEntries.h"
#include "roomfile/ProjectStream.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/Unit1.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Builds a grid of rows from a table of field definitions, each with a check box, one editor and
// sometimes a unit label, and carries values between those rows and a project's room. ShowRoom and
// ShowDesign fill the editors and set the boxes; ApplyField reads them back, but only where the
// box is checked, and both ApplyTo and Design go through it. Refusal tests number texts, which the
// apply methods do not, so it belongs before them. The town lookup and the ordering of indoor and
// summer temperature run from editor callbacks and change sibling rows, which may be absent.
enum class Kind { Town, Number, List, Text };

// What one field needs to get its row. Limits are read for Kind::Number alone and Entries for
// Kind::Town and Kind::List, so the other kinds carry the placeholders NoLimits and NoEntries. An
// empty Unit means no unit label.
struct FieldDef
{
    RoomField Field;
    const char *Key;
    const char *Caption;
    Kind What;
    FieldLimits Limits;
    const char *Unit;
    // A function rather than a list, so the entries are fetched when a form is built and not while
    // this table is being initialised.
    const QStringList &(*Entries)();
};

// Hands out a reference, so the empty list has to be static to outlive the call.
const QStringList &NoEntries()
{
    static const QStringList none;
    return none;
}

constexpr FieldLimits NoLimits{0, 0, 0, 0};

// In the main window's order; the project's placement last.
const FieldDef Defs[] = {
    {RoomField::Town, "town", "Miejscowość", Kind::Town, NoLimits, "", ListEntries::Towns},
    {RoomField::Summer, "summer", "Temperatura lata", Kind::Number, Fields::SummerTemp, "°C", NoEntries},
    {RoomField::Winter, "winter", "Temperatura zimy", Kind::Number, Fields::WinterTemp, "°C", NoEntries},
    {RoomField::Indoor, "indoor", "Temp. wewnętrzna", Kind::Number, Fields::IndoorTemp, "°C", NoEntries},
    {RoomField::Surroundings, "surroundings", "Miejsce ulokowania", Kind::List, NoLimits, "", ListEntries::Surroundings},
    {RoomField::Height, "height", "Wysokość", Kind::Number, Fields::RoomHeight, "m", NoEntries},
    {RoomField::AirFlow, "airFlow", "Wym. pow.", Kind::Number, Fields::AirFlow, "m³/h", NoEntries},
    {RoomField::Lighting, "lighting", "Oświetlenie", Kind::Number, Fields::LightingPower, "W", NoEntries},
    {RoomField::LightingSimultaneity, "lightingSimultaneity", "Wsp. jednoczesności oświetlenia", Kind::Number,
     Fields::Simultaneity, "%", NoEntries},
    {RoomField::Devices, "devices", "Urządzenia", Kind::Number, Fields::DevicePower, "W", NoEntries},
    {RoomField::DevicesSimultaneity, "devicesSimultaneity", "Wsp. jednoczesności urządzeń", Kind::Number,
     Fields::Simultaneity, "%", NoEntries},
    {RoomField::Moisture, "moisture", "Zyski wilgoci", Kind::Number, Fields::MoistureLoad, "W", NoEntries},
    {RoomField::People, "people", "Ilość osób", Kind::Number, Fields::PeopleCount, "", NoEntries},
    {RoomField::Activity, "activity", "Rodzaj aktywności", Kind::List, NoLimits, "", ListEntries::Activities},
    {RoomField::RoomType, "roomType", "Rodzaj pomieszczenia", Kind::List, NoLimits, "", ListEntries::RoomTypes},
    {RoomField::Storey, "storey", "Kondygnacja", Kind::Text, NoLimits, "", NoEntries},
    {RoomField::System, "system", "Układ", Kind::Text, NoLimits, "", NoEntries},
    {RoomField::Multiplier, "multiplier", "Krotność", Kind::Number, Fields::Multiplier, "", NoEntries},
};

// Each RoomField has its line in Defs. A field added to the enum without one would silently get
// the first line, the town's caption and editor.
const FieldDef &DefOf(RoomField field)
{
    for (const FieldDef &d : Defs) {
        if (d.Field == field)
            return d;
    }
    // Reached only for a field missing from Defs.
    return Defs[0];
}

// The room's value of a numeric field.
long double NumberOf(RoomField field, const ProjectFile::ProjectRoom &room)
{
    const MainWindowValues &m = room.Room.Main;
    switch (field) {
    case RoomField::Summer: return m.SummerTemp;
    case RoomField::Winter: return m.WinterTemp;
    case RoomField::Indoor: return m.IndoorTemp;
    case RoomField::Height: return room.Room.Envelope.RoomHeight;
    case RoomField::AirFlow: return m.AirFlow;
    case RoomField::Lighting: return m.LightingPower;
    case RoomField::LightingSimultaneity: return m.LightingSimultaneity;
    case RoomField::Devices: return m.DevicePower;
    case RoomField::DevicesSimultaneity: return m.DeviceSimultaneity;
    case RoomField::Moisture: return m.MoistureLoad;
    case RoomField::People: return m.PeopleCount;
    // Handled here but not in NumberIn: the multiplier is shown like any number, yet ApplyField
    // writes it back separately as an int.
    case RoomField::Multiplier: return room.Placement.Multiplier;
    default: return 0;
    }
}

// The writable counterpart of NumberOf: the pointer leads into the caller's room and lives no
// longer than it. Null means the field is not stored as a long double, and ApplyField relies on
// that to go on to its next case.
long double *NumberIn(RoomField field, ProjectFile::ProjectRoom &room)
{
    MainWindowValues &m = room.Room.Main;
    switch (field) {
    case RoomField::Summer: return &m.SummerTemp;
    case RoomField::Winter: return &m.WinterTemp;
    case RoomField::Indoor: return &m.IndoorTemp;
    case RoomField::Height: return &room.Room.Envelope.RoomHeight;
    case RoomField::AirFlow: return &m.AirFlow;
    case RoomField::Lighting: return &m.LightingPower;
    case RoomField::LightingSimultaneity: return &m.LightingSimultaneity;
    case RoomField::Devices: return &m.DevicePower;
    case RoomField::DevicesSimultaneity: return &m.DeviceSimultaneity;
    case RoomField::Moisture: return &m.MoistureLoad;
    case RoomField::People: return &m.PeopleCount;
    default: return nullptr;
    }
}

// Null for the town too, although it has a list: a town is a name and an index that must change
// together, so ShowRoom and ApplyField treat it on their own.
int *ListIn(RoomField field, ProjectFile::ProjectRoom &room)
{
    MainWindowValues &m = room.Room.Main;
    switch (field) {
    case RoomField::Surroundings: return &m.SurroundingsIndex;
    case RoomField::Activity: return &m.ActivityIndex;
    case RoomField::RoomType: return &m.RoomTypeIndex;
    default: return nullptr;
    }
}

} // namespace

TRoomFieldsForm::TRoomFieldsForm(const std::vector<RoomField> &fields, QWidget *parent) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const RoomField field : fields) {
        const FieldDef &d = DefOf(field);
        // Only the pointer of the editor made below gets set; Number, List and Text otherwise stay
        // null, and the later methods tell a row's kind by which one is not.
        Row row{field};
        row.Check = new QCheckBox(QString::fromUtf8(d.Caption) + QLatin1Char(':'), this);
        row.Check->setObjectName(QLatin1String(d.Key) + QStringLiteral("Check"));
        grid->addWidget(row.Check, line, 0);
        QWidget *editor = nullptr;
        switch (d.What) {
        case Kind::Town:
        case Kind::List: {
            row.List = new TmxFlatComboBox(this);
            row.List->SetItems(d.Entries());
            // A town may be typed, as in the main window; the other lists are picked from.
            row.List->SetPickOnly(d.What == Kind::List);
            // The callback keeps the check box pointer by value, because row is a local that is
            // gone after this pass of the loop.
            QCheckBox *check = row.Check;
            const bool town = d.What == Kind::Town;
            // Checks the box first, then for a town runs the lookup, which may fill and check the
            // winter and summer rows.
            row.List->OnChange = [this, check, town] {
                check->setChecked(true);
                if (town)
                    TownChanged();
            };
            editor = row.List;
            break;
        }
        case Kind::Number: {
            row.Number = new TmxFlatFloatEdit(this);
            row.Number->SetLimits(d.Limits.Min, d.Limits.Max, d.Limits.Decimals);
            row.Number->SetValue(d.Limits.Start);
            QCheckBox *check = row.Check;
            // textEdited is sent for the user's typing and not for setText, unlike textChanged, so
            // filling the form from code does not check the box this way.
            connect(row.Number, &QLineEdit::textEdited, check, [check] { check->setChecked(true); });
            // The flag tells PutInOrder which of the two fields was left, and so which one gives
            // way.
            if (field == RoomField::Indoor)
                row.Number->OnExit = [this] { PutInOrder(true); };
            else if (field == RoomField::Summer)
                row.Number->OnExit = [this] { PutInOrder(false); };
            editor = row.Number;
            break;
        }
        case Kind::Text: {
            row.Text = new QLineEdit(this);
            // QLineEdit applies this to text set from code as well, so a longer name from a room
            // would be shown cut.
            row.Text->setMaxLength(MaxGroupNameLength);
            QCheckBox *check = row.Check;
            connect(row.Text, &QLineEdit::textEdited, check, [check] { check->setChecked(true); });
            editor = row.Text;
            break;
        }
        }
        editor->setObjectName(QLatin1String(d.Key) + QStringLiteral("Field"));
        grid->addWidget(editor, line, 1);
        // Without a unit the third column stays empty in this line of the grid.
        if (*d.Unit)
            grid->addWidget(new QLabel(QString::fromUtf8(d.Unit), this), line, 2);
        // Stored as a copy, so it must come after the editor pointer is set.
        m_rows.push_back(row);
        ++line;
    }
}

// Null when the form was built without this field, which callers have to expect. The pointer goes
// into m_rows and stays good because rows are added only in the constructor. If a field were
// listed twice, the first row would win.
const TRoomFieldsForm::Row *TRoomFieldsForm::Find(RoomField field) const
{
    for (const Row &row : m_rows) {
        if (row.Field == field)
            return &row;
    }
    return nullptr;
}

// Reads the table and not the rows, so it also answers for fields no form shows.
QString TRoomFieldsForm::Caption(RoomField field)
{
    return QString::fromUtf8(DefOf(field).Caption);
}

void TRoomFieldsForm::ShowRoom(const ProjectFile::ProjectRoom &room)
{
    const MainWindowValues &m = room.Room.Main;
    for (Row &row : m_rows) {
        row.Check->setChecked(false);
        if (row.Number) {
            row.Number->SetValue(double(NumberOf(row.Field, room)));
        } else if (row.List && row.Field == RoomField::Town) {
            // The name goes in first and the list index only when there is one, so a town outside
            // the list (negative index) stays as plain text.
            row.List->SetText(m.TownName);
            if (m.TownIndex >= 0)
                row.List->SetItemIndex(m.TownIndex);
        } else if (row.List) {
            // ListIn needs a room it may write to, hence the copy. Its result is not null here, as
            // the lists other than the town are exactly its three cases.
            ProjectFile::ProjectRoom copy = room;
            row.List->SetItemIndexOrStartText(*ListIn(row.Field, copy), row.Field == RoomField::Activity);
        } else if (row.Text) {
            // Only the storey and the system are of Kind::Text, so whatever is not the storey is
            // the system.
            row.Text->setText(row.Field == RoomField::Storey ? room.Placement.Storey : room.Placement.System);
        }
    }
}

// Walks the rows, not the design data: a value given for a field without a row is passed over, and
// a row the data say nothing about keeps its value and loses its check mark.
void TRoomFieldsForm::ShowDesign(const RoomFile::DesignData &design)
{
    for (Row &row : m_rows) {
        bool given = false;
        switch (row.Field) {
        case RoomField::Town:
            // The assignment inside the condition is meant: given picks the branch here and sets
            // the check box after the switch.
            if ((given = design.Town.has_value())) {
                // indexOf gives -1 for a town not in the list, which is then shown as typed text.
                const int index = int(ListEntries::Towns().indexOf(*design.Town));
                if (index >= 0)
                    row.List->SetItemIndex(index);
                else
                    row.List->SetText(*design.Town);
            }
            break;
        case RoomField::Summer:
            if ((given = design.Summer.has_value()))
                row.Number->SetValue(double(*design.Summer));
            break;
        case RoomField::Winter:
            if ((given = design.Winter.has_value()))
                row.Number->SetValue(double(*design.Winter));
            break;
        case RoomField::Indoor:
            if ((given = design.Indoor.has_value()))
                row.Number->SetValue(double(*design.Indoor));
            break;
        case RoomField::Surroundings:
            if ((given = design.Surroundings.has_value()))
                row.List->SetItemIndex(*design.Surroundings);
            break;
        default:
            break;
        }
        // Comes after the value is set, so the box ends up as the design data say, whatever the
        // editor's callbacks did to it.
        row.Check->setChecked(given);
    }
}

// Does nothing for a field that has no row.
void TRoomFieldsForm::SetChecked(RoomField field, bool checked)
{
    if (const Row *row = Find(field))
        row->Check->setChecked(checked);
}

// A field without a row counts as unchecked, which lets Design ask about all its fields whatever
// the form was built with.
bool TRoomFieldsForm::IsChecked(RoomField field) const
{
    const Row *row = Find(field);
    return row && row->Check->isChecked();
}

bool TRoomFieldsForm::AnyChecked() const
{
    for (const Row &row : m_rows) {
        if (row.Check->isChecked())
            return true;
    }
    return false;
}

// Goes through the rows in the order shown and stops at the first bad one. Only checked number
// rows are tested: a bad text beside a cleared box is let through because it will not be applied,
// and list and text rows are not tested at all.
QString TRoomFieldsForm::Refusal()
{
    for (const Row &row : m_rows) {
        if (!row.Check->isChecked() || !row.Number || row.Number->HasValidText())
            continue;
        const QString why = row.Number->RefusalText();
        row.Number->setFocus(Qt::OtherFocusReason);
        // With the whole text selected, typing replaces the refused value.
        row.Number->selectAll();
        return QStringLiteral("pole „%1”: %2").arg(Caption(row.Field), why);
    }
    return QString();
}

// Tries the special cases first, then lets the null results of NumberIn and ListIn choose. Height
// is found by NumberIn; Surroundings gets null there and is found by ListIn; Storey gets null from
// both and falls to the text cases. An unchecked or absent field leaves the room as it was.
void TRoomFieldsForm::ApplyField(RoomField field, ProjectFile::ProjectRoom &room) const
{
    const Row *row = Find(field);
    if (!row || !row->Check->isChecked())
        return;
    if (field == RoomField::Town) {
        room.Room.Main.TownName = row->List->Text();
        // Looked up anew from the text, so the name and the index agree; a name not in the list
        // gives -1.
        room.Room.Main.TownIndex = int(ListEntries::Towns().indexOf(room.Room.Main.TownName));
    } else if (field == RoomField::Multiplier) {
        room.Placement.Multiplier = int(row->Number->Value());
    } else if (long double *number = NumberIn(field, room)) {
        // As the main window hands its fields' values over.
        *number = row->Number->Value();
    } else if (int *index = ListIn(field, room)) {
        *index = row->List->ItemIndex();
    } else if (field == RoomField::Storey) {
        room.Placement.Storey = row->Text->text();
    } else if (field == RoomField::System) {
        room.Placement.System = row->Text->text();
    }
}

void TRoomFieldsForm::ApplyTo(ProjectFile::ProjectRoom &room) const
{
    for (const Row &row : m_rows)
        ApplyField(row.Field, room);
}

// Applies the rows to a scratch room so values are converted just as for a real one, then copies
// out only the checked fields. Copying without asking IsChecked would pass the scratch room's
// defaults off as design data.
RoomFile::DesignData TRoomFieldsForm::Design() const
{
    RoomFile::DesignData design;
    ProjectFile::ProjectRoom room;
    ApplyTo(room);
    const MainWindowValues &m = room.Room.Main;
    if (IsChecked(RoomField::Town))
        design.Town = m.TownName;
    if (IsChecked(RoomField::Summer))
        design.Summer = m.SummerTemp;
    if (IsChecked(RoomField::Winter))
        design.Winter = m.WinterTemp;
    if (IsChecked(RoomField::Indoor))
        design.Indoor = m.IndoorTemp;
    if (IsChecked(RoomField::Surroundings))
        design.Surroundings = m.SurroundingsIndex;
    return design;
}

// Runs only from the town row's own callback, so that row exists and Find needs no test here. The
// tables come from Form1, which must exist by then.
void TRoomFieldsForm::TownChanged()
{
    const Row *town = Find(RoomField::Town);
    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    // The main window's lookup: a temperature the town gives replaces the field's.
    const ClimateLookupResult r = DesignClimateLookup(town->List->Text(), town->List->ItemIndex(), tables);
    // Leaves a row alone when the lookup has no value for it: a town that gives only a winter
    // temperature changes nothing in the summer row.
    const auto put = [this](RoomField field, const std::optional<int> &value) {
        const Row *row = Find(field);
        if (!row || !value)
            return;
        row->Number->SetValue(*value);
        row->Check->setChecked(true);
    };
    put(RoomField::Winter, r.WinterTemp);
    put(RoomField::Summer, r.SummerTemp);
}

// Keeps the indoor temperature at or below the summer one. With summer 30, leaving indoor at 32
// turns indoor into 30; with indoor 32, leaving summer at 30 turns summer into 32.
void TRoomFieldsForm::PutInOrder(bool indoorLeft)
{
    const Row *indoor = Find(RoomField::Indoor);
    const Row *summer = Find(RoomField::Summer);
    // Both values have to be readable to be compared; a bad text is left as typed for Refusal to
    // report.
    if (!indoor || !summer || !indoor->Number->HasValidText() || !summer->Number->HasValidText())
        return;
    if (indoor->Number->Value() <= summer->Number->Value())
        return;
    // As the main window does: the field left takes the other's value.
    if (indoorLeft)
        indoor->Number->SetValue(summer->Number->Value());
    else
        summer->Number->SetValue(indoor->Number->Value());
}

// Writes the room as file text and parses it back, so a room is held to the same rules as one read
// from a file. Only the first problem is returned. The index counts from 0 and the message from 1,
// so index 0 is reported as room 1.
QString TRoomFieldsForm::RoomProblem(const ProjectFile::ProjectRoom &room, int index)
{
    TableSet tables = Form1->JvComputerInfoEx1->Tables();
    const RoomFile::ParsedRoom parsed = RoomFile::ParseRoomText(RoomFile::WriteRoom(room.Room, room.Name, room.Placement), tables);
    if (parsed.ok())
        return QString();
    // Asked before the problem list is touched: a table error is not about this room, so it is
    // returned without the room's number or name, and front() below needs a list that is not
    // empty.
    if (!parsed.TableError.isEmpty())
        return parsed.TableError;
    const RoomFile::Problem problem = ProjectFile::RoomProblem(index + 1, room.Name, parsed.Problems.front());
    return problem.Path + QStringLiteral(": ") + problem.Text;
}

// Only the cancel button is connected here. The OK button does nothing until the caller connects
// it, which lets a dialog stay open when its checks fail. The dialog is the parent of both buttons
// and deletes them.
QPushButton *AddOkCancelRow(QDialog &dialog, QBoxLayout *layout, const QString &prefix)
{
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(prefix + QStringLiteral("Ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), &dialog);
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    // The stretch takes the spare width and so pushes both buttons to the right.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return ok;
}
