// ChangeRoomsDialog: the checked fields set in every selected room, checked as the windows and the room files check them.
#include "ui/ChangeRoomsDialog.h"

#include "model/PolishPlural.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/RoomFieldsForm.h"
#include "ui/Unit1.h"
#include "ui/WindowServices.h"

#include <QApplication>
#include <QCompleter>
#include <QGuiApplication>
#include <QScreen>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ChangeRoomsDialog {

namespace {

const std::vector<RoomField> Fields{
    RoomField::Town, RoomField::Summer, RoomField::Winter, RoomField::Indoor, RoomField::Surroundings,
    RoomField::Height, RoomField::AirFlow, RoomField::Lighting, RoomField::LightingSimultaneity, RoomField::Devices,
    RoomField::DevicesSimultaneity, RoomField::Moisture, RoomField::People, RoomField::Activity, RoomField::RoomType,
    RoomField::Storey, RoomField::System, RoomField::Multiplier,
};

// Why the checked fields cannot be set in the selected rooms, naming the field; empty
// when they can. A room that its file would refuse with the new values is named with
// the field that makes it so: the fields are put in one by one, in the form's order.
QString Problem(TRoomFieldsForm &form, const ProjectFile::Project &project, const std::vector<int> &selected)
{
    const QString refused = form.Refusal();
    if (!refused.isEmpty())
        return refused;
    for (const int i : selected) {
        ProjectFile::ProjectRoom room = project.Rooms[std::size_t(i)];
        form.ApplyTo(room);
        const QString whole = TRoomFieldsForm::RoomProblem(room, i);
        if (whole.isEmpty())
            continue;
        ProjectFile::ProjectRoom step = project.Rooms[std::size_t(i)];
        for (const RoomField field : Fields) {
            if (!form.IsChecked(field))
                continue;
            form.ApplyField(field, step);
            if (!TRoomFieldsForm::RoomProblem(step, i).isEmpty())
                return QStringLiteral("pole „%1”: %2").arg(TRoomFieldsForm::Caption(field), whole);
        }
        return whole;
    }
    return QString();
}

QString Rooms(qint64 count, const QString &one, const QString &many)
{
    return PolishPlural::Count(count, one, many, many);
}

} // namespace

void Edit(TProjectDocument *document, QWidget *parent)
{
    if (!document->IsOpen())
        return;
    Form1->CommitFocusedEntry();
    if (Form1->RefusedFieldTakesFocus())
        return;
    const std::vector<int> selected = document->SelectedRooms();
    if (selected.empty())
        return;
    const ProjectFile::Project project = document->Current();
    const qint64 count = qint64(selected.size());

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ChangeRoomsDialog"));
    dialog.setWindowTitle(QStringLiteral("Zmień zaznaczone pomieszczenia"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *about = new QLabel(QStringLiteral("Zaznaczone pola zostaną ustawione w %1.")
                                 .arg(Rooms(count, QStringLiteral("pomieszczeniu"), QStringLiteral("pomieszczeniach"))),
                             &dialog);
    about->setObjectName(QStringLiteral("ChangeRoomsAbout"));
    about->setWordWrap(true);
    layout->addWidget(about);
    auto *form = new TRoomFieldsForm(Fields);
    form->setObjectName(QStringLiteral("ChangeRoomsFields"));
    form->ShowRoom(project.Rooms[std::size_t(selected.front())]);
    // The names already used in the project offered as they are typed, as in the table.
    for (const auto &[name, names] : {std::pair{"storeyField", document->StoreyNames()}, std::pair{"systemField", document->SystemNames()}}) {
        auto *line = form->findChild<QLineEdit *>(QLatin1String(name));
        auto *completer = new QCompleter(names, line);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        line->setCompleter(completer);
    }
    // A small screen scrolls the fields.
    auto *scroll = new QScrollArea(&dialog);
    scroll->setWidget(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(form->sizeHint().width() + 24);
    // Every field in sight where the screen has room for them.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() - 160 : 480;
    scroll->setMinimumHeight(std::min(form->sizeHint().height() + 4, std::max(200, room)));
    // The field that takes the focus comes into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        if (now && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    layout->addWidget(scroll, 1);
    QPushButton *ok = AddOkCancelRow(dialog, layout, QStringLiteral("ChangeRooms"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, Guarded([&] {
        if (auto *field = qobject_cast<TmxFlatFloatEdit *>(dialog.focusWidget()); field && field->HasValidText())
            field->CommitEntry();
        const QString problem = Problem(*form, project, selected);
        if (!problem.isEmpty()) {
            ShowErrorBox(QStringLiteral("Nie zmieniono zaznaczonych pomieszczeń: ") + problem);
            return;
        }
        dialog.accept();
    }));
    if (ShowModalWindow(&dialog) != QDialog::Accepted || !form->AnyChecked())
        return;
    document->EditProject(QStringLiteral("zmiana %1").arg(Rooms(count, QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń"))),
                          [&](ProjectFile::Project &p) {
                              for (const int i : selected)
                                  form->ApplyTo(p.Rooms[std::size_t(i)]);
                          });
}

} // namespace ChangeRoomsDialog
