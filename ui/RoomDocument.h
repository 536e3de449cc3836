// TRoomDocument: the room on screen kept in a room file: the "Plik" menu, the title, unsaved changes, the last files.
#pragma once

#include "calc/Building.h"
#include "calc/RoomRun.h"
#include "roomfile/FileSave.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QMenu;
class TForm1;

// A document of many rooms that the "Plik" menu acts on in the lone room's place while it
// is open (a project): saving, the unsaved-changes question and the title go to it, and
// a file it claims is opened by it.
class TDocumentHook
{
public:
    virtual ~TDocumentHook() = default;
    virtual bool IsOpen() const = 0;
    // True when the file at path is one of its own (read by it, not as a room).
    virtual bool Claims(const QString &path) const = 0;
    // Opens the file (asks nothing); a file with errors opens nothing and one message
    // says why. True when it is now open.
    virtual bool Open(const QString &path) = 0;
    // Closes it without asking; the room windows are then the caller's.
    virtual void Close() = 0;
    virtual bool IsModified() const = 0;
    virtual bool MayDiscardChanges() = 0;
    virtual bool Save() = 0;
    virtual bool SaveAs() = 0;
    virtual QString Title() const = 0;
    virtual QString RoomName() const = 0;
};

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
    QString RoomName() const;
    bool IsModified() const;

    // The project document, when there is one (it outlives nothing of this one's).
    void SetHook(TDocumentHook *hook) { m_hook = hook; }
    // Puts a room into both windows as a file's room is put there (the dialog counts as
    // filled in and closed), named name; not a file of its own.
    void ShowRoom(const RoomDescription &room, const QString &name);
    // The start values on screen, a new room with no file.
    void ShowNewRoom();
    // Asks about unsaved changes (of the room, or of the document in its place); true
    // when the caller may go on.
    bool MayDiscardChanges();
    void RememberRecent(const QString &path);
    QString StartFolder() const;
    void UpdateTitle();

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
    // Asks about unsaved changes for closing the main window, once per close however
    // many close events deliver it.
    bool MayClose();

    void ApplyRoom(const RoomDescription &room, bool fromFile);
    void TakeAsSaved(const QString &path, const QString &name, const RoomPlacement &placement = RoomPlacement());
    void WatchControls();
    void ScheduleTitle();
    bool HookOpen() const { return m_hook && m_hook->IsOpen(); }

    void ForgetRecent(const QString &path);
    void RebuildRecentMenu();

    TForm1 *m_form1;
    TDocumentHook *m_hook = nullptr;
    QMenu *m_fileMenu = nullptr;
    QAction *m_recentSeparator = nullptr;
    QList<QAction *> m_recentActions;
    QString m_path;       // absolute path of the file, empty for a new room
    FileSave::Stamp m_diskStamp;  // the file on disk as last opened or saved here
    QString m_name;       // "name" of the file, kept when saving
    RoomPlacement m_placement;  // its storey, system and multiplier, kept when saving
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
