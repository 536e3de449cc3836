// The file dialogs and the unsaved-changes question of the "Plik" menu, and their test hooks.
#include "ui/FileDialogs.h"

#include "ui/MessageBoxes.h"

#include <QFileDialog>

namespace {

// Puts three questions to the user and hands back a path or an enum value rather than a button
// number. Each question first tries its own hook; an installed one answers in place of the dialog
// and is not given the parent widget. The hooks are function-local statics shared by the whole
// program, so one stays in force until its setter replaces it, and an empty function brings the
// dialog back.
std::function<QString(RoomFileChoice, const QString &)> &FileHook()
{
    static std::function<QString(RoomFileChoice, const QString &)> hook;
    return hook;
}

std::function<UnsavedAnswer(const QString &)> &QuestionHook()
{
    static std::function<UnsavedAnswer(const QString &)> hook;
    return hook;
}

std::function<ChangedOnDiskAnswer(const QString &)> &ChangedHook()
{
    static std::function<ChangedOnDiskAnswer(const QString &)> hook;
    return hook;
}

} // namespace

QString ChooseRoomFile(QWidget *parent, RoomFileChoice choice, const QString &startPath)
{
    // The hook's path is returned as it is; the suffix set below applies only to the dialog's.
    if (FileHook())
        return FileHook()(choice, startPath);
    const bool save = choice == RoomFileChoice::Save;
    // Opening takes a room file or a project; saving writes what is open (a project has a
    // dialog of its own).
    QFileDialog dialog(parent, save ? QStringLiteral("Zapisz pokój") : QStringLiteral("Otwórz pokój lub projekt"), startPath);
    dialog.setNameFilter(save ? QStringLiteral("Pliki pokoju (*.json)") : QStringLiteral("Pliki pokoju i projektu (*.json)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A typed "salon" comes back as "salon.json"; a name that already has an extension keeps it.
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("json"));
    // The check for an empty list keeps first() valid; callers see both cases as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SetChooseRoomFileHook(std::function<QString(RoomFileChoice, const QString &)> hook)
{
    FileHook() = std::move(hook);
}

UnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &question)
{
    if (QuestionHook())
        return QuestionHook()(question);
    // The cases are positions in the button list, so the two must be reordered together.
    switch (AskWithButtons(parent, QMessageBox::Warning, question,
                           {{QStringLiteral("Zapisz"), QMessageBox::AcceptRole},
                            {QStringLiteral("Nie zapisuj"), QMessageBox::DestructiveRole},
                            {QStringLiteral("Anuluj"), QMessageBox::RejectRole}},
                           0, 2)) {
    case 0:
        return UnsavedAnswer::Save;
    case 1:
        return UnsavedAnswer::Discard;
    // Any other result counts as a cancel, so changes are discarded only on an explicit choice.
    default:
        return UnsavedAnswer::Cancel;
    }
}

void SetUnsavedChangesHook(std::function<UnsavedAnswer(const QString &)> hook)
{
    QuestionHook() = std::move(hook);
}

ChangedOnDiskAnswer AskChangedOnDisk(QWidget *parent, const QString &question)
{
    if (ChangedHook())
        return ChangedHook()(question);
    // Position 0 is the destructive button here, while in AskUnsavedChanges it is the saving one.
    switch (AskWithButtons(parent, QMessageBox::Warning, question,
                           {{QStringLiteral("Zastąp"), QMessageBox::DestructiveRole},
                            {QStringLiteral("Zapisz jako…"), QMessageBox::AcceptRole},
                            {QStringLiteral("Anuluj"), QMessageBox::RejectRole}},
                           2, 2)) {
    case 0:
        return ChangedOnDiskAnswer::Overwrite;
    case 1:
        return ChangedOnDiskAnswer::SaveAs;
    default:
        return ChangedOnDiskAnswer::Cancel;
    }
}

void SetChangedOnDiskHook(std::function<ChangedOnDiskAnswer(const QString &)> hook)
{
    ChangedHook() = std::move(hook);
}
