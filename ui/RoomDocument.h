// TRoomDocument: the room on screen kept in a room file: the "Plik" menu, the title, unsaved changes, the last files.
#pragma once

#include "calc/RoomRun.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class TForm1;

// Adds "Nowy", "Otwórz…", "Zapisz", "Zapisz jako…" and the last five files to the main
// window's "Plik" menu, before "Wyjście", and keeps the window's title: the file's name
// (and the room's name, when the file gives one), marked with "*" while the room on
// screen differs from what was last opened or saved. "Ternovia" alone for a new room,
// "Bez nazwy* — Ternovia" once it has changes.
// Before a new room, another file or closing, unsaved changes are asked about.
// A room file dropped on the main window is opened.
//
// Form1 and Form2 must exist; the document is owned by Form1.
class TRoomDocument : public QObject
{
    Q_OBJECT
public:
    explicit TRoomDocument(TForm1 *form1);

    // The room as the two windows hold it now.
    static RoomDescription RoomFromWindows();

    // Opens a room file without asking about unsaved changes (the program's start).
    // A file with errors opens nothing and one message lists them. Returns whether
    // the room on screen is now the file's.
    bool OpenFile(const QString &path);

    QString FilePath() const { return m_path; }
    QString RoomName() const { return m_name; }
    bool IsModified() const;

    static constexpr int MaxRecentFiles = 5;
    QStringList RecentFiles() const;

    QAction *Nowy1 = nullptr;
    QAction *Otworz1 = nullptr;
    QAction *Zapisz1 = nullptr;
    QAction *ZapiszJako1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NewRoom();
    void Open();
    void OpenWithQuestion(const QString &path);
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString &path);
    // Asks about unsaved changes; true when the caller may go on.
    bool MayDiscardChanges();
    // The same for closing the main window, asked once per close however many close
    // events deliver it.
    bool MayClose();

    void ApplyRoom(const RoomDescription &room, bool fromFile);
    void TakeAsSaved(const QString &path, const QString &name);
    void WatchControls();
    void ScheduleTitle();
    void UpdateTitle();
    QString StartFolder() const;

    void RememberRecent(const QString &path);
    void ForgetRecent(const QString &path);
    void RebuildRecentMenu();

    TForm1 *m_form1;
    QMenu *m_fileMenu = nullptr;
    QAction *m_recentSeparator = nullptr;
    QList<QAction *> m_recentActions;
    QString m_path;       // absolute path of the file, empty for a new room
    QString m_name;       // "name" of the file, kept when saving
    QByteArray m_saved;   // the room as last opened or saved, in file form
    bool m_titlePending = false;
    bool m_applying = false;
    bool m_shown = false;  // the main window has been shown once
    // The room, in file form, that the user agreed to close the window on (saved or
    // left unsaved); cleared when the window is shown again.
    std::optional<QByteArray> m_closeAgreed;
};

// The one document of the program, created with the windows.
extern TRoomDocument *RoomDocument;
