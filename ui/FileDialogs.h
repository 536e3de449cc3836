// The questions the "Plik" menu asks: which room file, and what to do with unsaved changes; each replaceable by tests.
#pragma once

#include <QString>
#include <functional>

class QWidget;

enum class RoomFileChoice { Open, Save };

// Asks for a room file (*.json) to open or to save into, starting at startPath (a
// folder, or a file whose name is suggested). Returns the chosen path, empty when the
// user cancelled. Saving adds ".json" to a name typed without it and asks before an
// existing file is replaced.
QString ChooseRoomFile(QWidget *parent, RoomFileChoice choice, const QString &startPath);

// Tests install a hook that answers in the user's place; pass {} to restore.
void SetChooseRoomFileHook(std::function<QString(RoomFileChoice, const QString &startPath)> hook);

enum class UnsavedAnswer { Save, Discard, Cancel };

// Asks what to do with the room's unsaved changes: "Zapisz", "Nie zapisuj" or "Anuluj".
UnsavedAnswer AskUnsavedChanges(QWidget *parent, const QString &question);

void SetUnsavedChangesHook(std::function<UnsavedAnswer(const QString &question)> hook);

enum class ChangedOnDiskAnswer { Overwrite, SaveAs, Cancel };

// The file about to be saved over changed on disk since it was opened or saved here
// (another program saved it): asks whether to replace it ("Zastąp"), save under
// another name ("Zapisz jako…") or not save ("Anuluj").
ChangedOnDiskAnswer AskChangedOnDisk(QWidget *parent, const QString &question);

void SetChangedOnDiskHook(std::function<ChangedOnDiskAnswer(const QString &question)> hook);
