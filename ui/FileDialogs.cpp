// The file dialogs and the unsaved-changes question of the "Plik" menu, and their test hooks.
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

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

} // namespace

QString ChooseRoomFile(QWidget *parent, RoomFileChoice choice, const QString &startPath)
{
    if (FileHook())
        return FileHook()(choice, startPath);
    const bool save = choice == RoomFileChoice::Save;
    // Opening takes a room file or a project; saving writes what is open (a project has a
    // dialog of its own).
    QFileDialog dialog(parent, save ? QStringLiteral("Zapisz pokój") : QStringLiteral("Otwórz pokój lub projekt"), startPath);
    dialog.setNameFilter(save ? QStringLiteral("Pliki pokoju (*.json)") : QStringLiteral("Pliki pokoju i projektu (*.json)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("json"));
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
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ternovia"), question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);  // the question names the file
    QPushButton *save = box.addButton(QStringLiteral("Zapisz"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Nie zapisuj"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedAnswer::Save;
    if (box.clickedButton() == discard)
        return UnsavedAnswer::Discard;
    return UnsavedAnswer::Cancel;
}

void SetUnsavedChangesHook(std::function<UnsavedAnswer(const QString &)> hook)
{
    QuestionHook() = std::move(hook);
}
