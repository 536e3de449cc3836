// DesignDataDialog: the project's design data edited with the main window's fields, and set in every room when the user asks.
#include "ui/DesignDataDialog.h"

#include "model/PolishPlural.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/RoomFieldsForm.h"
#include "ui/Unit1.h"
#include "ui/WindowServices.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace DesignDataDialog {

QString DiffersNote()
{
    return QStringLiteral("inne dane projektowe");
}

void Edit(TProjectDocument *document, QWidget *parent)
{
    if (!document->IsOpen())
        return;
    // The room on screen as typed, as the project's buttons take it.
    Form1->CommitFocusedEntry();
    if (Form1->RefusedFieldTakesFocus())
        return;
    const ProjectFile::Project project = document->Current();

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DesignDataDialog"));
    dialog.setWindowTitle(QStringLiteral("Dane projektowe"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *about = new QLabel(QStringLiteral("Zaznaczone pola są danymi projektowymi: przyjmuje je każde nowe pomieszczenie "
                                            "i każde, któremu plik projektu ich nie podaje."),
                             &dialog);
    about->setWordWrap(true);
    layout->addWidget(about);
    auto *form = new TRoomFieldsForm({RoomField::Town, RoomField::Summer, RoomField::Winter, RoomField::Indoor,
                                      RoomField::Surroundings},
                                     &dialog);
    form->setObjectName(QStringLiteral("DesignDataFields"));
    // What the design data do not give shows the start values, as a new room has them.
    form->ShowRoom(ProjectFile::ProjectRoom());
    form->ShowDesign(project.Design);
    layout->addWidget(form);
    QPushButton *ok = AddOkCancelRow(dialog, layout, QStringLiteral("DesignData"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, Guarded([&] {
        // The field being typed in counts as left first: its value is put in order.
        if (auto *field = qobject_cast<TmxFlatFloatEdit *>(dialog.focusWidget()); field && field->HasValidText())
            field->CommitEntry();
        const QString problem = form->Refusal();
        if (!problem.isEmpty()) {
            ShowErrorBox(QStringLiteral("Nie zmieniono danych projektowych: ") + problem);
            return;
        }
        dialog.accept();
    }));
    if (ShowModalWindow(&dialog) != QDialog::Accepted)
        return;

    const RoomFile::DesignData design = form->Design();
    if (design == project.Design)
        return;
    const int rooms = int(project.Rooms.size());
    const bool everyRoom = rooms > 0 && !design.IsEmpty()
        && AskYesNo(parent, QStringLiteral("Ustawić nowe dane projektowe także w każdym pomieszczeniu projektu (%1)?")
                                .arg(PolishPlural::Count(rooms, QStringLiteral("pomieszczenie"), QStringLiteral("pomieszczenia"),
                                                         QStringLiteral("pomieszczeń"))));
    if (everyRoom) {
        // Every room must still be one its file would take.
        for (int i = 0; i < rooms; ++i) {
            ProjectFile::ProjectRoom room = project.Rooms[std::size_t(i)];
            RoomFile::ApplyDesign(design, room.Room.Main);
            const QString problem = TRoomFieldsForm::RoomProblem(room, i);
            if (!problem.isEmpty()) {
                ShowErrorBox(QStringLiteral("Nie zmieniono danych projektowych: z nimi ") + problem);
                return;
            }
        }
    }
    document->EditProject(QStringLiteral("zmiana danych projektowych"), [&design, everyRoom](ProjectFile::Project &p) {
        p.Design = design;
        if (everyRoom) {
            for (ProjectFile::ProjectRoom &room : p.Rooms)
                RoomFile::ApplyDesign(design, room.Room.Main);
        }
    });
}

} // namespace DesignDataDialog
