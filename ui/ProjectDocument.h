// TProjectDocument: a building of many rooms kept in a project file: its rooms, their loads, the building's figures, the file.
#pragma once

#include "calc/Building.h"
#include "data/ParsedTables.h"
#include "report/ProjectReport.h"
#include "roomfile/FileSave.h"
#include "model/Records.h"
#include "roomfile/ProjectFile.h"
#include "ui/ProjectHistory.h"
#include "ui/RoomDocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QUndoStack;
class TForm1;
class TProjectWindow;

// What the project's own file dialogs ask for.
enum class ProjectFileChoice {
    SaveProject,  // a project file to save into
    AddRooms,     // room files to add (several at once)
    SaveRoom,     // a room file for the selected room
    RoomsFolder,  // a folder for the selected rooms' files, one file each
    ExportCsv,    // a CSV file for the rooms' table
};
// Asks for files, starting at startPath (a folder, or a file whose name is suggested).
// Empty when the user cancelled; more than one path only for AddRooms.
QStringList ChooseProjectFiles(QWidget *parent, ProjectFileChoice choice, const QString &startPath);
// Tests install a hook that answers in the user's place; pass {} to restore.
void SetChooseProjectFilesHook(std::function<QStringList(ProjectFileChoice, const QString &startPath)> hook);

// Asks a yes/no question ("Tak", "Nie"); true for "Tak".
bool AskYesNo(QWidget *parent, const QString &question);
void SetYesNoHook(std::function<bool(const QString &question)> hook);

// A room of the project as computed: its run with the loads at every hour, or why it
// could not be computed (it is then left out of the building's figures).
using ProjectRoomResult = ProjectReport::RoomResult;

// The open project. The selected room is the one in the main window and the room data
// dialog: what is typed there is the room's data, and the room's row and the building's
// figures follow it. "Nowy projekt" is added to the "Plik" menu after "Nowy"; the other
// entries of the menu act on the project while it is open (through TDocumentHook).
// The menu "Edycja" after "Plik" takes edits of the project back ("Cofnij") and makes
// them again ("Ponów"), one step per edit; a room's data typed in the room windows, and
// the header's texts, become a step when they are committed: the room's row or the field
// is left, "Oblicz" is pressed, the project is saved, or another edit begins.
//
// Owned by Form1; Form2 and the room document must exist.
class TProjectDocument : public QObject, public TDocumentHook
{
    Q_OBJECT
public:
    TProjectDocument(TForm1 *form1, TRoomDocument *rooms);
    // The project window goes first: its table still asks the document for rooms as it is taken down.
    ~TProjectDocument() override;

    // TDocumentHook
    bool IsOpen() const override { return m_open; }
    bool Claims(const QString &path) const override;
    bool Open(const QString &path) override;
    void Close() override;
    bool IsModified() const override;
    bool MayDiscardChanges() override;
    bool Save() override;
    bool SaveAs() override;
    QString Title() const override;
    QString RoomName() const override;

    // Closing the project window: asks about unsaved changes, then closes the project
    // and puts a new room on screen. False when the project stays open.
    bool CloseByUser();

    QString FilePath() const { return m_path; }
    // The project as it stands, with the room on screen as typed.
    ProjectFile::Project Current() const;
    const ProjectFile::Project &Data() const { return m_project; }
    const std::vector<ProjectRoomResult> &Results() const { return m_results; }
    const BuildingLoad &Building() const { return m_groups.Building(); }
    // The building with its storeys and systems.
    const BuildingGroups &Groups() const { return m_groups; }
    // A room's own supply airflow in m³/h (at its worst hour, on the project's ΔT);
    // nothing for a room that could not be computed.
    std::optional<std::int64_t> RoomAirflow(int index) const;
    // The room on screen (the table's current row), or -1.
    int Selected() const { return m_selected; }
    // The selected rooms, by their index in the project, in the project's order.
    std::vector<int> SelectedRooms() const;
    // The rooms the table is to show selected, after an edit or a step taken back.
    const std::vector<int> &SelectionToShow() const { return m_showSelection; }
    // Changes the project as one step that "Cofnij" takes back, named what ("zmiana 3 pomieszczeń"):
    // change edits the project (rooms and header) in place; changed rooms are computed again, the windows follow.
    void EditProject(const QString &what, const std::function<void(ProjectFile::Project &)> &change);
    QUndoStack *History() const { return m_history; }
    // "Cofnij" and "Ponów": what was typed is committed first, so that it is the step taken back.
    void Undo();
    void Redo();
    // The header's texts as typed become a step (the field was left).
    void CommitHeader();
    TProjectWindow *Window() const { return m_window; }

    // Makes another room the one on screen. What was typed for the room on screen is
    // taken as "Oblicz" takes it; a field holding a refused text keeps the focus, and
    // the selection stays (false).
    bool SelectRoom(int index);
    void RenameRoom(int index, const QString &name);
    void SetHeader(const QString &name, const QString &author, const QString &notes);
    // The project's supply-air ΔT in tenths of a kelvin (within Fields::SupplyDeltaT).
    void SetSupplyDeltaT10(int deltaT10);
    // A room's storey and system, as typed (cut to MaxGroupNameLength characters).
    void SetRoomStorey(int index, const QString &storey);
    void SetRoomSystem(int index, const QString &system);
    // A room's multiplier as typed: taken when it is a whole number 1..1000; else the
    // room stays as it was and the result says why, in the words of the file reader.
    QString SetRoomMultiplier(int index, const QString &text);
    // The storeys and systems named in the project, each once, in order of first use.
    QStringList StoreyNames() const;
    QStringList SystemNames() const;

    // Opens a project made elsewhere (an import) as a new one without a file, with
    // unsaved changes; the caller has asked about the changes on screen.
    void OpenUnsaved(ProjectFile::Project project);

    // The actions of the project window; those on rooms act on the selected ones.
    void NewProject();
    void AddRoom();
    // Copies of the selected rooms after the last of them, selected; turned copies face
    // the other way (RoomTurn), everything else the same.
    void DuplicateRoom();
    void DuplicateTurned(RoomTurn turn);
    // Deletes at once; the status line says how to take it back.
    void DeleteRoom();
    // The selected rooms one place up (-1) or down (1), together.
    void MoveRoom(int step);
    // The selected rooms to the place before room `before` (the number of rooms: to the end).
    void MoveRoomsTo(int before);
    // The selected rooms on the clipboard as a project's text; cut also deletes them.
    void CopyRooms();
    void CutRooms();
    // Rooms from the clipboard's text (a project, a room file, JSON Lines) after the
    // selected ones; text that is no rooms changes nothing and a message says why.
    void PasteRooms();
    void AddRoomsFromFiles();
    // One room: a file chosen for it; several: a folder, one file per room.
    void SaveRoomAs();
    void ExportCsv();
    void SaveReportPdf();

    // The rooms' table as CSV: a header, one line per room (";" between fields, decimal
    // commas, UTF-8), the loads of the fifteen hours last.
    QByteArray CsvText() const;

    QAction *NowyProjekt1 = nullptr;
    QMenu *Edycja1 = nullptr;
    QAction *Cofnij1 = nullptr;
    QAction *Ponow1 = nullptr;

Q_SIGNALS:
    void RoomsChanged();    // rooms added, removed, moved or opened: the table is made anew
    void RoomChanged(int index);  // one room's name, data or load
    void FiguresChanged();  // the building's figures
    void SelectionChanged(int index);
    void HeaderChanged();
    // A line for the project window's status line (what was done, how to take it back).
    void StatusMessage(const QString &text);

private:
    // Puts the project in the windows; computes its rooms unless results (for every
    // room, on tables) come with it.
    void OpenProject(const QString &path, ProjectFile::Project project, std::vector<ProjectRoomResult> results = {},
                     std::unique_ptr<const ParsedTables> tables = {});
    bool SaveTo(const QString &path);
    // "Cofnij" (back) or "Ponów" (forward), once what was typed is committed.
    void TakeHistoryStep(bool forward);
    // Reads the room on screen into the project when it differs from what was shown;
    // recomputes it and the building when it does.
    void TakeScreenRoom();
    void ScheduleScreenRoom();
    // The entry in progress counts as left and the room on screen is taken; false (and
    // the refused field has the focus) when a field holds a refused text.
    bool LeaveScreenRoom();
    void ShowSelectedRoom();
    void ComputeAll();
    // The tables the open project's rooms are computed on: read afresh when the project
    // is computed as a whole, and kept for each room computed again as it is typed in
    // or added, so that a key press does not read every table again.
    const ParsedTables &Tables();
    ProjectRoomResult Compute(const ProjectFile::ProjectRoom &room, const ParsedTables &tables, bool check) const;
    void RebuildBuilding();
    void SetPlacement(int index, const RoomPlacement &placement);
    void TakeAsSaved();
    QByteArray SavedText(quint64 id) const;
    void InsertRoom(int index, ProjectFile::ProjectRoom room);
    // After rooms were added, copied, moved or deleted: the room at current on screen,
    // the rooms `selected` selected.
    void RoomsEdited(int current, std::vector<int> selected);
    // Puts the rooms in the order given by their present indices.
    void Reorder(const std::vector<int> &order);
    // The same as one step moving the selected rooms (by their indices before it).
    void ApplyOrder(const std::vector<int> &order, const std::vector<int> &selected);
    // Inserts rooms after the selected ones (at the end when none is), as one step.
    void InsertAfterSelection(const QString &what, std::vector<ProjectFile::ProjectRoom> rooms);
    void DeleteRooms(const QString &what, const std::vector<int> &rows);
    // The history: an edit made by `edit` on the project becomes one step named what.
    void Edit(const QString &what, const std::function<void()> &edit);
    // The project as the last step left it, with these rooms selected.
    ProjectHistory::State Snapshot(const std::vector<int> &selected) const;
    void Restore(const ProjectHistory::State &state);
    void Push(const QString &what, ProjectHistory::State before, ProjectHistory::State after);
    // The room on screen as typed becomes a step, and the header as typed another.
    void CommitScreenRoom();
    void CommitPending();
    void MarkChanged(int index);
    void UpdateEditActions();
    // "pomieszczenia „X”" for one room, "3 pomieszczeń" for more.
    QString RoomsPhrase(const std::vector<int> &rows) const;
    void WatchControls();
    // A refused field in the room windows takes the focus (the main window comes to
    // the front); true when there was one.
    bool RefusedFieldOnScreen();
    QString StartFolder() const;
    QString UniqueRoomName(const QString &base) const;
    // The name of a copy: the next free number for a name that ends in one, else "(kopia)".
    QString CopyName(const QString &name, const std::vector<ProjectFile::ProjectRoom> &copies) const;

    TForm1 *m_form1;
    TRoomDocument *m_rooms;
    TProjectWindow *m_window = nullptr;
    bool m_open = false;
    QString m_path;
    FileSave::Stamp m_diskStamp;  // the file on disk as last opened or saved here
    ProjectFile::Project m_project;
    std::vector<ProjectRoomResult> m_results;
    std::unique_ptr<const ParsedTables> m_tables;
    BuildingGroups m_groups;
    int m_selected = -1;
    // What was last opened or saved, for telling unsaved changes without writing the
    // whole project out: each room has an id of its own, and a room changed since then
    // is compared with the room it was.
    std::vector<quint64> m_ids;     // the rooms' ids, in order
    std::vector<bool> m_touched;    // the room's data or name has changed since
    quint64 m_nextId = 1;
    std::vector<quint64> m_savedIds;
    std::unordered_map<quint64, ProjectHistory::SharedRoom> m_savedRooms;
    mutable std::unordered_map<quint64, QByteArray> m_savedTexts;  // made when first compared
    QByteArray m_savedHeader;  // the project without rooms, as written
    // Each room as the last step left it (shared with the history's states), and the
    // header likewise: the room on screen and the header's texts may be ahead of them
    // until they are committed.
    std::vector<ProjectHistory::SharedRoom> m_shared;
    ProjectFile::Project m_committedHeader;
    bool m_screenEdited = false;  // the room on screen was taken since it was committed
    QUndoStack *m_history = nullptr;
    std::vector<int> m_showSelection;
    // The selected room as the project held it when it was put into the windows, and
    // as the windows held it right after; while they hold it so, the room is unchanged.
    RoomDescription m_shownRoom;
    QByteArray m_shownAs;
    QByteArray m_lastTaken;  // the windows' room as last taken
    bool m_showing = false;  // a room is being put into the windows
    bool m_screenPending = false;
    // The answer to the unsaved-changes question stands for the rest of the event that
    // asked it: a second close of the same gesture is not asked again.
    std::optional<bool> m_recentAnswer;
};
