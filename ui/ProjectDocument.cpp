// TProjectDocument: a building of many rooms kept in a project file: its rooms, their loads, the building's figures, the file.
#include "ui/ProjectDocument.h"

#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "model/FieldTexts.h"
#include "model/PolishPlural.h"
#include "report/CsvCell.h"
#include "report/RoomReport.h"
#include "roomfile/RoomsText.h"
#include "ui/ErrorReporting.h"
#include "ui/FileDialogs.h"
#include "ui/FileMessages.h"
#include "ui/ShownNames.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/MessageBoxes.h"
#include "ui/ProjectOpening.h"
#include "ui/ProjectWindow.h"
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/WindowServices.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QUndoStack>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// The hook lives in a function-local static, so it exists from its first use whatever order the
// program's globals are set up in. It is returned by reference so that the setter below can assign
// through it; while it is empty, the real dialog is shown.
std::function<QStringList(ProjectFileChoice, const QString &)> &FilesHook()
{
    static std::function<QStringList(ProjectFileChoice, const QString &)> hook;
    return hook;
}

// Kept the same way as the files hook: empty until set, and then answering in place of the message
// box.
std::function<bool(const QString &)> &YesNoHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// The same problems on one line, for a room's row.
QString ProblemsInLine(const std::vector<RoomFile::Problem> &problems)
{
    QStringList parts;
    // A problem without a path gives its text alone: one at "a" saying "x" and one without a path
    // saying "y" come out as "a: x; y".
    for (const RoomFile::Problem &p : problems)
        parts << (p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
    return parts.join(QStringLiteral("; "));
}

// A text cell of the rooms' CSV: as ternovia-calc writes its text cells.
QString CsvField(const QString &text)
{
    // The separator named here has to be the one CsvText joins its fields with.
    return QString::fromUtf8(Csv::Cell(text, ';'));
}

} // namespace

// An empty list means the user chose nothing, and callers stop there without a message. With a
// hook set no dialog is built and the parent is not used.
QStringList ChooseProjectFiles(QWidget *parent, ProjectFileChoice choice, const QString &startPath)
{
    if (FilesHook())
        return FilesHook()(choice, startPath);
    QFileDialog dialog(parent, QString(), startPath);
    switch (choice) {
    case ProjectFileChoice::SaveProject:
        dialog.setWindowTitle(QStringLiteral("Zapisz projekt"));
        dialog.setNameFilter(QStringLiteral("Pliki projektu (*.json)"));
        break;
    case ProjectFileChoice::AddRooms:
        dialog.setWindowTitle(QStringLiteral("Dodaj pomieszczenia z plików"));
        dialog.setNameFilter(QStringLiteral("Pliki pokoju (*.json)"));
        break;
    case ProjectFileChoice::SaveRoom:
        dialog.setWindowTitle(QStringLiteral("Zapisz pomieszczenie"));
        dialog.setNameFilter(QStringLiteral("Pliki pokoju (*.json)"));
        break;
    case ProjectFileChoice::RoomsFolder:
        dialog.setWindowTitle(QStringLiteral("Zapisz pomieszczenia w folderze"));
        break;
    case ProjectFileChoice::ExportCsv:
        dialog.setWindowTitle(QStringLiteral("Eksport CSV"));
        dialog.setNameFilter(QStringLiteral("Pliki CSV (*.csv)"));
        break;
    }
    // Adding rooms is the one choice that can return several paths; the callers of the other
    // choices take the first path only.
    if (choice == ProjectFileChoice::AddRooms) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else if (choice == ProjectFileChoice::RoomsFolder) {
        // The folder is picked as something that already exists, so the dialog is in its open mode
        // even though files will be written there.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog adds this suffix to a name typed without one: "dom" becomes "dom.json" for a
        // project or a room, "dom.csv" for the export.
        dialog.setDefaultSuffix(choice == ProjectFileChoice::ExportCsv ? QStringLiteral("csv") : QStringLiteral("json"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void SetChooseProjectFilesHook(std::function<QStringList(ProjectFileChoice, const QString &)> hook)
{
    FilesHook() = std::move(hook);
}

// "Tak" is button 0, so only that index gives true; every other result of the box counts as no.
bool AskYesNo(QWidget *parent, const QString &question)
{
    if (YesNoHook())
        return YesNoHook()(question);
    return AskWithButtons(parent, QMessageBox::Question, question,
                          {{QStringLiteral("Tak"), QMessageBox::YesRole}, {QStringLiteral("Nie"), QMessageBox::NoRole}}, 1, 1)
        == 0;
}

void SetYesNoHook(std::function<bool(const QString &)> hook)
{
    YesNoHook() = std::move(hook);
}

// ---------------------------------------------------------------------------

TProjectDocument::TProjectDocument(TForm1 *form1, TRoomDocument *rooms)
    : QObject(form1), m_form1(form1), m_rooms(rooms)
{
    setObjectName(QStringLiteral("ProjectDocument"));
    // The "Plik1" menu and the room document's Nowy1 entry must exist before this constructor
    // runs, because the new entry is placed relative to them.
    auto *file = form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    NowyProjekt1 = new QAction(QStringLiteral("Nowy &projekt"), file);
    NowyProjekt1->setObjectName(QStringLiteral("NowyProjekt1"));
    NowyProjekt1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // After "Nowy": the entry that follows it.
    const QList<QAction *> entries = file->actions();
    const int after = entries.indexOf(rooms->Nowy1);
    // insertAction puts the entry before the one given, so the entry after Nowy1 is passed. If
    // Nowy1 is last or not in this menu, the null pointer makes Qt append at the end.
    file->insertAction(after >= 0 && after + 1 < entries.size() ? entries[after + 1] : nullptr, NowyProjekt1);
    connect(NowyProjekt1, &QAction::triggered, this, Guarded([this] { NewProject(); }));

    // "Edycja" after "Plik".
    m_history = new QUndoStack(this);
    // Zero is Qt's value for no limit: steps stay until the history is cleared, which happens when
    // a project is opened or closed.
    m_history->setUndoLimit(0);
    Edycja1 = new QMenu(QStringLiteral("&Edycja"), form1);
    Edycja1->setObjectName(QStringLiteral("Edycja1"));
    Cofnij1 = Edycja1->addAction(QStringLiteral("&Cofnij"));
    Cofnij1->setObjectName(QStringLiteral("Cofnij1"));
    Cofnij1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Ponow1 = Edycja1->addAction(QStringLiteral("&Ponów"));
    Ponow1->setObjectName(QStringLiteral("Ponow1"));
    Ponow1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QMenuBar *bar = form1->menuBar();
    const QList<QAction *> menus = bar->actions();
    const int plik = menus.indexOf(file->menuAction());
    // The same placing as for the entry above: before the menu that follows "Plik", or at the end
    // of the bar when there is none.
    bar->insertMenu(plik >= 0 && plik + 1 < menus.size() ? menus[plik + 1] : nullptr, Edycja1);
    connect(Cofnij1, &QAction::triggered, this, Guarded([this] { Undo(); }));
    connect(Ponow1, &QAction::triggered, this, Guarded([this] { Redo(); }));
    // The stack's index moves on a push, an undo and a redo, so the two entries' texts and states
    // follow without each caller refreshing them. The direct call below sets them for the still
    // empty history.
    connect(m_history, &QUndoStack::indexChanged, this, [this] { UpdateEditActions(); });
    UpdateEditActions();
    // "Oblicz" commits what was typed for the room on screen as a step.
    connect(form1->JvXPButton3, &QPushButton::clicked, this, Guarded([this] {
        if (m_open)
            CommitScreenRoom();
    }));

    // Handed over only now, when the menu entries and the history that this object's methods use
    // have been made.
    rooms->SetHook(this);
    WatchControls();
}

TProjectDocument::~TProjectDocument()
{
    // The window was given a pointer to this document, so it is destroyed first, while the
    // document's members still exist.
    delete m_window;
}

// ---------------------------------------------------------------------------
// The file

bool TProjectDocument::Claims(const QString &path) const
{
    return ProjectOpening::IsProjectFile(path);
}

// Everything that can fail or be stopped works on local values: reading, parsing and computing
// each room. OpenProject is called only when all of it succeeded, so a false result leaves the
// project that was open, if any, as it was.
bool TProjectDocument::Open(const QString &path)
{
    // Taken before reading: a change while it is read counts as a change on disk.
    const FileSave::Stamp stamp = FileSave::StampOf(path);
    TableSet files = m_form1->JvComputerInfoEx1->Tables();
    // One parsed set of tables serves all the rooms, and is then handed to OpenProject, so that
    // later edits compute on the same set without parsing again.
    auto tables = std::make_unique<const ParsedTables>(files, ParsedTables::Use::ManyRooms);
    ProjectOpening::Progress progress(m_form1);
    ProjectOpening::Reading reading = ProjectOpening::ReadForWindows(path, *tables, progress);
    ProjectFile::ParsedProject &parsed = reading.Parsed;
    if (!reading.Refused.isEmpty()) {
        ShowErrorBox(reading.Refused);
        return false;
    }
    if (parsed.Cancelled)
        return false;
    // A fault in the tables is shown by itself; the list of problems in the file is shown only
    // when the tables could be read.
    if (!parsed.ok()) {
        ShowErrorBox(parsed.TableError.isEmpty()
                         ? QStringLiteral("Nie otwarto pliku %1:\n").arg(Quoted(path)) + ProblemLines(parsed.Problems)
                         : parsed.TableError);
        return false;
    }
    // Computed before the project takes the windows' place: stopped here, nothing changes.
    std::vector<ProjectRoomResult> results;
    results.reserve(parsed.Value.Rooms.size());
    for (const ProjectFile::ProjectRoom &room : parsed.Value.Rooms) {
        if (!progress.Step())
            return false;
        // The rooms have just come out of the file reader, so they are computed without being
        // written and parsed a second time.
        results.push_back(Compute(room, *tables, false));
    }
    OpenProject(path, std::move(parsed.Value), std::move(results), std::move(tables));
    // This must come after OpenProject, which resets the stamp to an empty one. Set before it, the
    // stamp would be lost, and SaveTo would compare the file with nothing.
    m_diskStamp = stamp;
    return true;
}

// The new project has no path and one room with start values. OpenProject takes it as saved, so
// leaving it untouched raises no question about unsaved changes.
void TProjectDocument::NewProject()
{
    if (!m_rooms->MayDiscardChanges())
        return;
    ProjectFile::Project project;
    project.Name = QStringLiteral("Nowy projekt");
    project.Rooms.push_back({RoomDescription(), QStringLiteral("Pomieszczenie 1")});
    OpenProject(QString(), project);
}

void TProjectDocument::OpenUnsaved(ProjectFile::Project project)
{
    OpenProject(QString(), std::move(project));
    // With rooms in the project, the ids now differ from the saved ones, so IsModified answers
    // true from the start and closing will ask about saving.
    m_savedIds.clear();  // none of its rooms is in a file yet
}

void TProjectDocument::OpenProject(const QString &path, ProjectFile::Project project,
                                   std::vector<ProjectRoomResult> results, std::unique_ptr<const ParsedTables> tables)
{
    // Close asks nothing, so any question about unsaved changes must have been settled before this
    // point.
    if (m_open)
        Close();
    m_open = true;
    m_path = path;
    m_diskStamp = FileSave::Stamp();
    m_project = std::move(project);
    // The rooms, m_results, m_ids, m_touched and m_shared run in parallel: the same index means
    // the same room in each. Blank results are put in at once so that the sizes agree before
    // anything is computed.
    m_results.assign(m_project.Rooms.size(), ProjectRoomResult());
    m_ids.clear();
    // Close does not reset the id counter, so rooms of a project opened later do not repeat the
    // ids of an earlier one.
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
        m_ids.push_back(m_nextId++);
    m_touched.assign(m_ids.size(), false);
    // These are unchanging copies of the rooms. The history's states and the saved state hold
    // pointers to them, and an equal pointer is taken to mean an unchanged room.
    m_shared.clear();
    for (const ProjectFile::ProjectRoom &room : m_project.Rooms)
        m_shared.push_back(std::make_shared<const ProjectFile::ProjectRoom>(room));
    m_committedHeader = ProjectHistory::HeaderOf(m_project);
    m_screenEdited = false;
    m_history->clear();
    // Needs m_ids, m_shared and the project's header already in place, since it records all three
    // as the saved state.
    TakeAsSaved();
    m_selected = m_project.Rooms.empty() ? -1 : 0;
    m_showSelection.clear();
    if (m_selected >= 0)
        m_showSelection.push_back(m_selected);
    // Ready results are used only when there is one for each room; they come with the tables they
    // were computed on. NewProject and OpenUnsaved pass none, and then every room is computed
    // here.
    if (tables && results.size() == m_project.Rooms.size()) {
        m_tables = std::move(tables);
        m_results = std::move(results);
        RebuildBuilding();
    } else {
        RunGuarded([this] { ComputeAll(); });
    }
    // The window is made for the first project and kept: Close only hides it, and the next project
    // uses it again.
    if (!m_window) {
        m_window = new TProjectWindow(this, m_form1);
        // The "Plik" menu's shortcuts work in the project window too.
        m_window->addActions({m_rooms->Nowy1, NowyProjekt1, m_rooms->Otworz1, m_rooms->Zapisz1, m_rooms->ZapiszJako1,
                              m_form1->Wyjcie1, Cofnij1, Ponow1});
    }
    Q_EMIT RoomsChanged();
    Q_EMIT HeaderChanged();
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
    UpdateEditActions();
    m_window->ShowBeside(m_form1);
}

// Drops the project without asking. Every per-room list is emptied together with the project, so
// that no index into one of them outlives its room.
void TProjectDocument::Close()
{
    m_open = false;
    m_path.clear();
    m_project = ProjectFile::Project();
    m_results.clear();
    m_groups = BuildingGroups();
    m_selected = -1;
    m_ids.clear();
    m_touched.clear();
    m_shared.clear();
    m_showSelection.clear();
    m_committedHeader = ProjectFile::Project();
    m_screenEdited = false;
    m_history->clear();
    // With the lists already empty, this empties the saved ids and rooms as well, so nothing of
    // the closed project is left to compare with.
    TakeAsSaved();
    UpdateEditActions();
    // A project without rooms leaves the main window's fields disabled (see ShowSelectedRoom);
    // they must work again for a single room.
    m_form1->centralWidget()->setEnabled(true);
    if (m_window) {
        Q_EMIT RoomsChanged();
        m_window->hide();
    }
}

// True means that no project is open afterwards, also when none was open before. False means the
// user cancelled or the saving did not succeed, and the project stays.
bool TProjectDocument::CloseByUser()
{
    if (!m_open)
        return true;
    if (!MayDiscardChanges())
        return false;
    Close();
    m_rooms->ShowNewRoom();
    return true;
}

// Makes the present state the one that IsModified compares with. The shared copies must be up to
// date here, so SaveTo commits pending entries first.
void TProjectDocument::TakeAsSaved()
{
    m_savedIds = m_ids;
    m_savedRooms.clear();
    // The texts are cached by room id, and ids survive a save, so texts of the previous saved
    // state have to go.
    m_savedTexts.clear();
    // The rooms as the history holds them: a step taken back to these pointers is saved.
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_savedRooms.emplace(m_ids[i], m_shared[i]);
    m_touched.assign(m_ids.size(), false);
    m_savedHeader = ProjectFile::WriteProject(ProjectHistory::HeaderOf(m_project));
}

// Writes a saved room's text the first time it is asked for and keeps it, so that repeated checks
// do not write it again. The id must be among the saved rooms, otherwise at() throws; IsModified
// compares the id lists before it calls this.
QByteArray TProjectDocument::SavedText(quint64 id) const
{
    auto cached = m_savedTexts.find(id);
    if (cached == m_savedTexts.end()) {
        const ProjectFile::ProjectRoom &room = *m_savedRooms.at(id);
        cached = m_savedTexts.emplace(id, RoomFile::WriteRoom(room.Room, room.Name, room.Placement)).first;
    }
    return cached->second;
}

// The checks run from the cheap to the costly: the list of rooms, the header, then the texts of
// the room on screen and of the touched rooms. Rooms neither touched nor on screen are not written
// at all.
bool TProjectDocument::IsModified() const
{
    if (!m_open)
        return false;
    // The order counts too: with 1, 2, 3 saved, both 1, 3 and 2, 1, 3 are changes, and moving the
    // room back makes the lists equal again.
    if (m_ids != m_savedIds)
        return true;
    // Lent for the moment the header is copied: its rooms are set aside and put back.
    if (ProjectFile::WriteProject(ProjectHistory::HeaderOf(const_cast<ProjectFile::Project &>(m_project))) != m_savedHeader)
        return true;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[i];
        if (int(i) == m_selected) {
            // As typed on screen, taken as the project takes it.
            const RoomDescription screen = TRoomDocument::RoomFromWindows();
            // m_shownAs is what the windows gave right after the room was put in them. Comparing
            // with that, and not with the stored room, keeps a difference made by the windows
            // themselves from counting as the user's change.
            const bool asShown = RoomFile::WriteRoom(screen) == m_shownAs;
            if (asShown && !m_touched[i])
                continue;
            // A touched room is only a candidate: the texts decide, so a value typed and then
            // typed back leaves the project unmodified. When the windows are as shown, the room
            // originally put in them is what gets compared.
            if (RoomFile::WriteRoom(asShown ? m_shownRoom : screen, room.Name, room.Placement) != SavedText(m_ids[i]))
                return true;
        } else if (m_touched[i] && RoomFile::WriteRoom(room.Room, room.Name, room.Placement) != SavedText(m_ids[i])) {
            return true;
        }
    }
    return false;
}

// True means the caller may replace or close the project: nothing was changed, it has been saved,
// or the user gave the changes up.
bool TProjectDocument::MayDiscardChanges()
{
    // An answer holds until control returns to the event loop, so several askers during one action
    // bring up one question. A refusal is remembered as well as a consent.
    if (m_recentAnswer)
        return *m_recentAnswer;
    if (!IsModified())
        return true;
    const QString question = m_path.isEmpty()
        ? QStringLiteral("Projekt %1 ma niezapisane zmiany. Zapisać je?").arg(Quoted(m_project.Name))
        : QStringLiteral("Projekt w pliku %1 ma niezapisane zmiany. Zapisać je?").arg(Quoted(QFileInfo(m_path).fileName()));
    bool mayGoOn = false;
    switch (AskUnsavedChanges(m_window && m_window->isActiveWindow() ? static_cast<QWidget *>(m_window) : m_form1, question)) {
    case UnsavedAnswer::Save:
        // A save that was cancelled, refused or failed gives false, and the project stays open
        // with its changes.
        mayGoOn = Save();
        break;
    case UnsavedAnswer::Discard:
        mayGoOn = true;
        break;
    case UnsavedAnswer::Cancel:
        break;
    }
    m_recentAnswer = mayGoOn;
    QTimer::singleShot(0, this, [this] { m_recentAnswer.reset(); });
    return mayGoOn;
}

bool TProjectDocument::Save()
{
    return m_path.isEmpty() ? SaveAs() : SaveTo(m_path);
}

// A project without a file starts in the start folder under a name made from its own, or from
// "projekt"; one with a file starts from that file's path.
bool TProjectDocument::SaveAs()
{
    const QString start = m_path.isEmpty()
        ? QDir(StartFolder()).filePath(SuggestedFileBase(m_project.Name, QStringLiteral("projekt")) + QStringLiteral(".json"))
        : SuggestedSavePath(m_path, QStringLiteral("projekt.json"));
    const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::SaveProject, start);
    return !chosen.isEmpty() && SaveTo(QFileInfo(chosen.first()).absoluteFilePath());
}

// The path, the stamp and the saved state change only after the file has been written. Every
// earlier way out returns false and leaves the project counted as before, although entries in
// progress may already have become steps of the history.
bool TProjectDocument::SaveTo(const QString &path)
{
    // Like "Oblicz": the entry in progress counts as left, and a field left with a text
    // it refuses keeps the focus, and nothing is written.
    m_form1->CommitFocusedEntry();
    if (RefusedFieldOnScreen() || (m_window && !m_window->CommitEntries())) {
        ShowErrorBox(QStringLiteral("Nie zapisano pliku %1: zaznaczone pole ma wartość, której program nie "
                                    "przyjmuje. Popraw ją i zapisz ponownie.")
                         .arg(Quoted(path)));
        return false;
    }
    CommitPending();

    // What is written must open again: the file is checked as it will be read.
    const QByteArray content = ProjectFile::WriteProject(m_project);
    TableSet tables = m_form1->JvComputerInfoEx1->Tables();
    const ParsedTables parsed(tables);
    const ProjectFile::ParsedProject check = ProjectFile::ParseProjectText(content, parsed);
    if (!check.ok()) {
        ShowErrorBox(check.TableError.isEmpty()
                         ? QStringLiteral("Nie zapisano pliku %1: takiego projektu nie dałoby się potem otworzyć.\n")
                                   .arg(Quoted(path))
                               + ProblemLines(check.Problems)
                         : check.TableError);
        return false;
    }
    // Another program may have saved the file since: its changes are not lost unasked.
    if (path == m_path) {
        switch (CheckChangedOnDisk(m_window && m_window->isActiveWindow() ? static_cast<QWidget *>(m_window) : m_form1,
                                   path, m_diskStamp)) {
        case SaveOverDisk::Write:
            break;
        case SaveOverDisk::SaveAs:
            // SaveAs comes back to SaveTo with the new path, so all the checks run again for that
            // file.
            return SaveAs();
        case SaveOverDisk::Cancel:
            return false;
        }
    }
    if (!SaveFileOrSayWhy(path, content))
        return false;
    m_path = path;
    // Taken after the write, so that the next save does not mistake this program's own writing for
    // another program's.
    m_diskStamp = FileSave::StampOf(path);
    TakeAsSaved();
    // The room on screen gets a new starting point: the stored room and the windows' present text
    // become the pair that IsModified and TakeScreenRoom compare with.
    if (m_selected >= 0) {
        m_shownRoom = m_project.Rooms[std::size_t(m_selected)].Room;
        m_shownAs = m_lastTaken = RoomFile::WriteRoom(TRoomDocument::RoomFromWindows());
    }
    m_rooms->RememberRecent(path);
    m_rooms->UpdateTitle();
    Q_EMIT HeaderChanged();
    return true;
}

QString TProjectDocument::Title() const
{
    QString document = m_path.isEmpty() ? QStringLiteral("Bez nazwy") : TitlePart(QFileInfo(m_path).fileName());
    if (m_selected >= 0) {
        const QString name = m_project.Rooms[std::size_t(m_selected)].Name.simplified();
        if (!name.isEmpty())
            document += QStringLiteral(" — ") + TitlePart(name);
    }
    if (IsModified())
        document += QLatin1Char('*');
    return document + QStringLiteral(" — Ternovia");
}

QString TProjectDocument::RoomName() const
{
    return m_selected >= 0 ? m_project.Rooms[std::size_t(m_selected)].Name : QString();
}

// The project may lag behind the windows, because typed values are taken in only when the event
// loop comes round. The copy returned here has the room on screen as typed, while the project
// itself is not altered.
ProjectFile::Project TProjectDocument::Current() const
{
    ProjectFile::Project project = m_project;
    if (m_open && m_selected >= 0) {
        const RoomDescription screen = TRoomDocument::RoomFromWindows();
        project.Rooms[std::size_t(m_selected)].Room = RoomFile::WriteRoom(screen) == m_shownAs ? m_shownRoom : screen;
    }
    return project;
}

QString TProjectDocument::StartFolder() const
{
    return m_path.isEmpty() ? m_rooms->StartFolder() : QFileInfo(m_path).absolutePath();
}

// ---------------------------------------------------------------------------
// The room on screen

bool TProjectDocument::RefusedFieldOnScreen()
{
    // Stops at the first editable field whose text is refused. The main window is brought to the
    // front first, since the command may have come from the project window and the user has to see
    // the field.
    for (TmxFlatFloatEdit *field : m_form1->centralWidget()->findChildren<TmxFlatFloatEdit *>()) {
        if (!field->IsReadOnly() && !field->HasValidText()) {
            m_form1->raise();
            m_form1->activateWindow();
            return m_form1->RefusedFieldTakesFocus();
        }
    }
    return false;
}

// Runs once, from the constructor, so it covers the controls that exist then. Form2 may be missing
// and is then passed over.
void TProjectDocument::WatchControls()
{
    for (QWidget *window : {static_cast<QWidget *>(m_form1), static_cast<QWidget *>(Form2)}) {
        if (!window)
            continue;
        // textChanged is also sent when the program sets a text, which is why ScheduleScreenRoom
        // has to check m_showing.
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            connect(edit, &QLineEdit::textChanged, this, [this] { ScheduleScreenRoom(); });
        for (QRadioButton *button : window->findChildren<QRadioButton *>())
            connect(button, &QRadioButton::toggled, this, [this] { ScheduleScreenRoom(); });
        // A pick that leaves the text as it was (the start text's own entry) changes the room too.
        for (TmxFlatComboBox *list : window->findChildren<TmxFlatComboBox *>())
            connect(list, &TmxFlatComboBox::ItemIndexChanged, this, [this] { ScheduleScreenRoom(); });
    }
}

// Once the change in progress has run its handlers.
void TProjectDocument::ScheduleScreenRoom()
{
    // Changes made while a room is being put in the windows are not the user's. The pending flag
    // folds a burst into one computation: a choice that alters five fields starts one timer, not
    // five.
    if (!m_open || m_showing || m_screenPending)
        return;
    m_screenPending = true;
    QTimer::singleShot(0, this, Guarded([this] { TakeScreenRoom(); }));
}

// Moves the windows' values into the project and recomputes that room and the building's sums. It
// makes no undo step; CommitScreenRoom does that later, so that a run of keystrokes becomes one
// step.
void TProjectDocument::TakeScreenRoom()
{
    // Cleared before the early returns; left set, it would stop every later change from being
    // scheduled.
    m_screenPending = false;
    if (!m_open || m_selected < 0 || m_showing)
        return;
    const RoomDescription screen = TRoomDocument::RoomFromWindows();
    const QByteArray now = RoomFile::WriteRoom(screen);
    // A timer started for one room may fire after another was shown. The windows then still give
    // the text noted when that room was shown, and nothing is taken.
    if (now == m_lastTaken)
        return;
    m_lastTaken = now;
    ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(m_selected)];
    // When the windows are back to what they first showed, the stored room is put back instead of
    // one read from the fields, so a passing edit leaves it exactly as it was.
    room.Room = now == m_shownAs ? m_shownRoom : screen;
    m_touched[std::size_t(m_selected)] = true;
    // m_shared is deliberately not renewed here: until CommitScreenRoom runs, it holds the room as
    // it was before the typing, which the undo step needs as its earlier state.
    m_screenEdited = true;
    m_results[std::size_t(m_selected)] = Compute(room, Tables(), true);
    RebuildBuilding();
    Q_EMIT RoomChanged(m_selected);
    Q_EMIT FiguresChanged();
}

void TProjectDocument::ShowSelectedRoom()
{
    // Filling the fields sends the same signals as typing. The flag stays up until the new texts
    // to compare with have been noted, so showing a room is not taken for an edit.
    m_showing = true;
    // The room data dialog starts each room at wall 1.
    if (Form2 && Form2->ScrollBox1)
        Form2->ScrollBox1->verticalScrollBar()->setValue(0);
    if (m_selected >= 0) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(m_selected)];
        m_form1->centralWidget()->setEnabled(true);
        m_rooms->ShowRoom(room.Room, room.Name);
        m_shownRoom = room.Room;
        // Read back from the windows rather than written from the stored room, because later
        // comparisons are made with what the windows give.
        m_shownAs = m_lastTaken = RoomFile::WriteRoom(TRoomDocument::RoomFromWindows());
    } else {
        // No room to show: the windows hold the start values and take no entries.
        m_rooms->ShowNewRoom();
        m_form1->centralWidget()->setEnabled(false);
        m_shownAs.clear();
        m_lastTaken.clear();
    }
    m_showing = false;
    m_rooms->UpdateTitle();
}

// The gate before commands that need the typed values settled. A field with a refused text keeps
// the focus and gives false, and the command must then do nothing; otherwise what was typed is now
// a step of the history.
bool TProjectDocument::LeaveScreenRoom()
{
    m_form1->CommitFocusedEntry();
    if (RefusedFieldOnScreen())
        return false;
    CommitPending();
    return true;
}

// The answer tells whether the room asked for is the one selected afterwards, so asking for the
// present room gives true with no work done. Changing the selection is not a step of the history.
bool TProjectDocument::SelectRoom(int index)
{
    if (!m_open || index == m_selected || index < 0 || index >= int(m_project.Rooms.size()))
        return index == m_selected;
    // Must come before m_selected changes: the commit stores the fields under the selected index,
    // and would otherwise write them into the newly chosen room.
    if (!LeaveScreenRoom())
        return false;
    m_selected = index;
    // The rows the user selected with it stay selected.
    m_showSelection = SelectedRooms();
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
    return true;
}

void TProjectDocument::RenameRoom(int index, const QString &name)
{
    if (index < 0 || index >= int(m_project.Rooms.size()) || m_project.Rooms[std::size_t(index)].Name == name)
        return;
    // The step's text carries the old name, so it is put together before the edit replaces it. The
    // room's results are kept.
    Edit(QStringLiteral("zmiana nazwy pomieszczenia %1").arg(Quoted(m_project.Rooms[std::size_t(index)].Name)), [&] {
        m_project.Rooms[std::size_t(index)].Name = name;
        MarkChanged(index);
    });
    Q_EMIT RoomChanged(index);
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetHeader(const QString &name, const QString &author, const QString &notes)
{
    // Taken as typed; the step is made when the field is left (CommitHeader).
    m_project.Name = name;
    m_project.Author = author;
    m_project.Notes = notes;
    Q_EMIT HeaderChanged();
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetSupplyDeltaT10(int deltaT10)
{
    // Both ends are allowed: 10 and 200 are taken, 9 and 201 change nothing. An unchanged value
    // makes no step either.
    if (!m_open || deltaT10 == m_project.SupplyDeltaT10 || deltaT10 < 10 || deltaT10 > 200)
        return;
    // The rooms' loads do not depend on this value; it enters the groups' sums and RoomAirflow. So
    // no room is computed again.
    Edit(QStringLiteral("zmiana ΔT nawiewu"), [&] { m_project.SupplyDeltaT10 = deltaT10; });
    // The rooms' own airflows go into the sums: they are summed again on the new ΔT.
    RebuildBuilding();
    Q_EMIT FiguresChanged();
    m_rooms->UpdateTitle();
}

// The common way for storey, system and multiplier. A placement does not enter a room's own
// computation, only the groups it is summed in, so the building is rebuilt and the room's result
// kept.
void TProjectDocument::SetPlacement(int index, const RoomPlacement &placement)
{
    if (!m_open || index < 0 || index >= int(m_project.Rooms.size()) || m_project.Rooms[std::size_t(index)].Placement == placement)
        return;
    // A reference into the project, which the edit overwrites; the comparisons that choose the
    // step's text must be done before that. The first difference found names the step.
    const RoomPlacement &was = m_project.Rooms[std::size_t(index)].Placement;
    const QString what = placement.Storey != was.Storey ? QStringLiteral("zmiana kondygnacji pomieszczenia %1")
        : placement.System != was.System                ? QStringLiteral("zmiana układu pomieszczenia %1")
                                                        : QStringLiteral("zmiana krotności pomieszczenia %1");
    Edit(what.arg(Quoted(m_project.Rooms[std::size_t(index)].Name)), [&] {
        m_project.Rooms[std::size_t(index)].Placement = placement;
        MarkChanged(index);
    });
    RebuildBuilding();
    Q_EMIT RoomChanged(index);
    Q_EMIT FiguresChanged();
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetRoomStorey(int index, const QString &storey)
{
    if (index < 0 || index >= int(m_project.Rooms.size()))
        return;
    RoomPlacement placement = m_project.Rooms[std::size_t(index)].Placement;
    // A longer name is cut silently to the longest one allowed. The other placement values are
    // carried over from the copy.
    placement.Storey = storey.left(MaxGroupNameLength);
    SetPlacement(index, placement);
}

void TProjectDocument::SetRoomSystem(int index, const QString &system)
{
    if (index < 0 || index >= int(m_project.Rooms.size()))
        return;
    RoomPlacement placement = m_project.Rooms[std::size_t(index)].Placement;
    placement.System = system.left(MaxGroupNameLength);
    SetPlacement(index, placement);
}

// An empty text means there is nothing to report: the value was taken, was the same as before, or
// the index named no room. Otherwise the returned message says why the multiplier stayed as it
// was.
QString TProjectDocument::SetRoomMultiplier(int index, const QString &text)
{
    if (index < 0 || index >= int(m_project.Rooms.size()))
        return QString();
    // Checked as the file reader checks the key "multiplier", and refused in its words.
    QString typed = text.trimmed();
    // A decimal comma is accepted: "2,5" is read as 2.5, and the range check then decides whether
    // such a value may stand. The C locale keeps the reading the same under any system language.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool isNumber = false;
    const double value = typed.isEmpty() ? 0 : QLocale::c().toDouble(typed, &isNumber);
    qint64 scaled = 0;
    const QString problem = isNumber
        ? RoomFile::NumberProblem(value, Fields::Multiplier, scaled)
        : QStringLiteral("oczekiwano liczby, podano tekst; dozwolone: %1")
              .arg(FieldTexts::AllowedRange(Fields::Multiplier, Fields::Multiplier.Max));
    if (!problem.isEmpty()) {
        const QString name = m_project.Rooms[std::size_t(index)].Name;
        return QStringLiteral("Nie zmieniono krotności pomieszczenia nr %1%2 (%3): multiplier: %4")
            .arg(index + 1)
            .arg(name.isEmpty() ? QString() : QLatin1Char(' ') + Quoted(name))
            .arg(Quoted(text), problem);
    }
    RoomPlacement placement = m_project.Rooms[std::size_t(index)].Placement;
    // NumberProblem fills in the scaled value, which is used only after it has reported no
    // problem.
    placement.Multiplier = int(scaled);
    SetPlacement(index, placement);
    return QString();
}

namespace {

// The names come in the order they first appear, without empty ones, and are compared letter for
// letter. Rooms on "Parter", "Piętro", none and "Parter" give "Parter", "Piętro". The member
// pointer lets storeys and systems share the loop.
QStringList DistinctNames(const std::vector<ProjectFile::ProjectRoom> &rooms, QString RoomPlacement::*name)
{
    QStringList names;
    QSet<QString> seen;
    for (const ProjectFile::ProjectRoom &room : rooms) {
        const QString &n = room.Placement.*name;
        if (!n.isEmpty() && !seen.contains(n)) {
            seen.insert(n);
            names << n;
        }
    }
    return names;
}

} // namespace

QStringList TProjectDocument::StoreyNames() const
{
    return DistinctNames(m_project.Rooms, &RoomPlacement::Storey);
}

QStringList TProjectDocument::SystemNames() const
{
    return DistinctNames(m_project.Rooms, &RoomPlacement::System);
}

// ---------------------------------------------------------------------------
// Computing

ProjectRoomResult TProjectDocument::Compute(const ProjectFile::ProjectRoom &room, const ParsedTables &tables, bool check) const
{
    // The result ends with either a run or an error text, never both; the other methods look at
    // Run to tell which.
    ProjectRoomResult result;
    RoomDescription computed = room.Room;
    if (check) {
        // A room from the windows is computed as its file would be read: one the file
        // would refuse is not computed, and one that it takes gives the file's result.
        const RoomFile::ParsedRoom parsed = RoomFile::ParseRoomText(RoomFile::WriteRoom(room.Room, room.Name), tables);
        if (!parsed.ok()) {
            result.Error = parsed.TableError.isEmpty() ? ProblemsInLine(parsed.Problems) : parsed.TableError;
            return result;
        }
        computed = parsed.Room;
    }
    try {
        result.Run = RunRoom(computed, tables, RunHours::Every);
    } catch (const EngineError &e) {
        // An engine error becomes the text of this one room, so the remaining rooms are still
        // computed. Other exceptions pass through to the caller.
        result.Error = e.message();
    }
    return result;
}

void TProjectDocument::ComputeAll()
{
    // Dropping the tables makes the next call to Tables read and parse them afresh, and all the
    // rooms are then computed on that one set.
    m_tables.reset();
    const ParsedTables &tables = Tables();
    m_results.resize(m_project.Rooms.size());
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
        m_results[i] = Compute(m_project.Rooms[i], tables, false);
    RebuildBuilding();
}

// Parsed at first need and then kept. The reference holds only until m_tables is replaced, which
// ComputeAll and OpenProject do, so it should not be stored.
const ParsedTables &TProjectDocument::Tables()
{
    if (!m_tables) {
        TableSet files = m_form1->JvComputerInfoEx1->Tables();
        m_tables = std::make_unique<const ParsedTables>(files, ParsedTables::Use::ManyRooms);
    }
    return *m_tables;
}

void TProjectDocument::RebuildBuilding()
{
    // As ternovia-calc adds up a project: a room that was not computed at every hour is
    // counted in its groups and left out of their sums.
    BuildingGroups groups(m_project.SupplyDeltaT10);
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[i];
        const ProjectRoomResult *result = i < m_results.size() ? &m_results[i] : nullptr;
        if (result && result->Run && result->Run->Details.Hourly)
            groups.AddRoom(room.Placement, room.Room, *result->Run);
        else
            groups.AddFailedRoom(room.Placement);
    }
    m_groups = std::move(groups);
}

// No value is given for a room that failed or has no hourly figures, so that the export can leave
// the cell empty instead of showing a zero.
std::optional<std::int64_t> TProjectDocument::RoomAirflow(int index) const
{
    if (index < 0 || index >= int(m_results.size()))
        return std::nullopt;
    const ProjectRoomResult &result = m_results[std::size_t(index)];
    if (!result.Run || !result.Run->Details.Hourly)
        return std::nullopt;
    return RoomAirflowOf(m_project.Rooms[std::size_t(index)].Room, *result.Run, m_project.SupplyDeltaT10).Airflow;
}

// ---------------------------------------------------------------------------
// The project window's actions

QString TProjectDocument::CopyName(const QString &name, const std::vector<ProjectFile::ProjectRoom> &copies) const
{
    // "Biuro 1" gives "Biuro 2" (the first number after it that no room has, counting the
    // copies being made); a name without a number at its end gives "<name> (kopia)".
    static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d{1,9})$"));
    // The first part matches as little as it can, so the digits at the end go together: "Biuro 12"
    // splits into "Biuro " and 12, not "Biuro 1" and 2. At most nine digits are taken, which a
    // 64-bit number holds easily.
    const QRegularExpressionMatch match = numbered.match(name);
    if (!match.hasMatch())
        return (name + QStringLiteral(" (kopia)")).left(RoomFile::MaxNameLength);
    const auto used = [&](const QString &candidate) {
        const auto same = [&](const ProjectFile::ProjectRoom &room) { return room.Name == candidate; };
        return std::any_of(m_project.Rooms.begin(), m_project.Rooms.end(), same) || std::any_of(copies.begin(), copies.end(), same);
    };
    const QString stem = match.captured(1);
    const int digits = int(match.captured(2).size());
    // Among this many numbers one is free, unless the name is too long to take them.
    const qint64 first = match.captured(2).toLongLong() + 1;
    // With three rooms and no copies yet, "Biuro 1" tries 2, 3, 4 and 5. Three names cannot occupy
    // four numbers, so one is free.
    for (qint64 n = first; n <= first + qint64(m_project.Rooms.size() + copies.size()); ++n) {
        // Leading zeros kept: "Pokój 09" gives "Pokój 10", "Pokój 007" gives "Pokój 008".
        const QString candidate = stem + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
        if (candidate.size() <= RoomFile::MaxNameLength && !used(candidate))
            return candidate;
    }
    // Reached when every candidate was too long. The result is cut to the allowed length and may
    // repeat another room's name, which the project permits: rooms are told apart by id.
    return (name + QStringLiteral(" (kopia)")).left(RoomFile::MaxNameLength);
}

QString TProjectDocument::UniqueRoomName(const QString &base) const
{
    const auto used = [this](const QString &name) {
        for (const ProjectFile::ProjectRoom &room : m_project.Rooms) {
            if (room.Name == name)
                return true;
        }
        return false;
    };
    // Counting starts one above the number of rooms: with three rooms the first try is number 4,
    // then 5 if a room already has that name. The rooms are finite, so the loop ends.
    for (int n = int(m_project.Rooms.size()) + 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!used(name))
            return name;
    }
}

// To be called inside an Edit, which fills the empty shared copy left here. An index equal to the
// number of rooms appends. The building's sums and the signals are left to RoomsEdited.
void TProjectDocument::InsertRoom(int index, ProjectFile::ProjectRoom room)
{
    // Checked as its file would be: a copy of a room on screen may hold what a file refuses.
    ProjectRoomResult result = Compute(room, Tables(), true);
    m_project.Rooms.insert(m_project.Rooms.begin() + index, std::move(room));
    m_results.insert(m_results.begin() + index, std::move(result));
    m_ids.insert(m_ids.begin() + index, m_nextId++);
    m_touched.insert(m_touched.begin() + index, true);
    m_shared.insert(m_shared.begin() + index, nullptr);
    // Keeps the selection on the same room when one is put in at its place or above it.
    if (m_selected >= index)
        ++m_selected;
}

// An edit must call this for each room it alters in place. The empty pointer tells Edit to make a
// new shared copy; without it the history would keep the old room in the state after the edit.
void TProjectDocument::MarkChanged(int index)
{
    m_touched[std::size_t(index)] = true;
    m_shared[std::size_t(index)] = nullptr;
}

// Finishes an edit that changed which rooms there are or which is shown. It runs after the undo
// step is made, since showing the room replaces the values the windows are compared with.
void TProjectDocument::RoomsEdited(int current, std::vector<int> selected)
{
    RebuildBuilding();
    m_selected = current;
    m_showSelection = std::move(selected);
    Q_EMIT RoomsChanged();
    Q_EMIT FiguresChanged();
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
}

// Callers count on the rows being in ascending order: they take the front and back as the lowest
// and highest, delete from the end, and search the list by halves.
std::vector<int> TProjectDocument::SelectedRooms() const
{
    if (m_window)
        return m_window->SelectedRooms();
    return m_selected >= 0 ? std::vector<int>{m_selected} : std::vector<int>();
}

// Gives the form that follows a noun of action in a step's text. A single unnamed room is called
// by its number counted from one, so row 2 gives "pomieszczenia nr 3". The list must not be empty
// for a meaningful phrase.
QString TProjectDocument::RoomsPhrase(const std::vector<int> &rows) const
{
    if (rows.size() == 1) {
        const QString name = m_project.Rooms[std::size_t(rows.front())].Name;
        return name.trimmed().isEmpty() ? QStringLiteral("pomieszczenia nr %1").arg(rows.front() + 1)
                                        : QStringLiteral("pomieszczenia %1").arg(Quoted(name));
    }
    return PolishPlural::Count(qint64(rows.size()), QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń"),
                               QStringLiteral("pomieszczeń"));
}

// ---------------------------------------------------------------------------
// The history

ProjectHistory::State TProjectDocument::Snapshot(const std::vector<int> &selected) const
{
    // Built from the committed header and the shared copies, not from the project, so half-made
    // entries stay out of it. The rooms are held by pointer, so a state of a large project does
    // not copy every room.
    ProjectHistory::State state;
    state.Header = m_committedHeader;
    state.Ids = m_ids;
    state.Rooms = m_shared;
    for (int row : selected) {
        if (row >= 0 && row < int(m_ids.size()))
            state.Selected.push_back(m_ids[std::size_t(row)]);
    }
    // Zero stands for no room on screen; Restore turns it back into -1.
    state.Current = m_selected >= 0 ? m_ids[std::size_t(m_selected)] : 0;
    return state;
}

void TProjectDocument::Push(const QString &what, ProjectHistory::State before, ProjectHistory::State after)
{
    if (ProjectHistory::SameProject(before, after))
        return;
    // The stack owns the step from here on. push() drops any undone steps and calls the new step's
    // redo() at once, at a moment when the edit has already been made.
    m_history->push(new ProjectHistory::Step(what, std::move(before), std::move(after),
                                             [this](const ProjectHistory::State &state) { Restore(state); }));
}

// The frame for undoable changes: take the state before, run the change, renew what it altered,
// take the state after. The change works directly on the project and the parallel lists; signals
// and redrawing are left to the caller.
void TProjectDocument::Edit(const QString &what, const std::function<void()> &edit)
{
    // Anything typed earlier becomes a step of its own first, so that undoing this edit does not
    // also take back the typing.
    CommitPending();
    const std::vector<int> selected = SelectedRooms();
    ProjectHistory::State before = Snapshot(selected);
    // An edit that changes the selection sets these to what it is after it.
    m_showSelection = selected;
    edit();
    // Only rooms marked as changed or newly put in get a new copy. The others keep their pointers,
    // by which Restore recognises rooms that need no computing.
    for (std::size_t i = 0; i < m_shared.size(); ++i) {
        if (!m_shared[i])
            m_shared[i] = std::make_shared<const ProjectFile::ProjectRoom>(m_project.Rooms[i]);
    }
    m_committedHeader = ProjectHistory::HeaderOf(m_project);
    Push(what, std::move(before), Snapshot(m_showSelection));
}

void TProjectDocument::CommitScreenRoom()
{
    // Called directly, so typing is taken in even if its timer has not fired yet.
    TakeScreenRoom();
    if (!m_screenEdited || m_selected < 0)
        return;
    m_screenEdited = false;
    const std::size_t at = std::size_t(m_selected);
    const ProjectFile::ProjectRoom &room = m_project.Rooms[at];
    // A value typed and then typed back makes no step.
    if (RoomFile::WriteRoom(room.Room) == RoomFile::WriteRoom(m_shared[at]->Room))
        return;
    // The room typed into is the one selected, before and after: the step shows it again.
    ProjectHistory::State before = Snapshot({m_selected});
    m_shared[at] = std::make_shared<const ProjectFile::ProjectRoom>(room);
    Push(QStringLiteral("zmiana danych %1").arg(RoomsPhrase({m_selected})), std::move(before), Snapshot({m_selected}));
}

void TProjectDocument::CommitHeader()
{
    if (!m_open)
        return;
    const ProjectFile::Project header = ProjectHistory::HeaderOf(m_project);
    // Compared as file text, so every header value that is written to the file counts. The texts
    // below merely choose how the step is named, by the first difference.
    if (ProjectFile::WriteProject(header) == ProjectFile::WriteProject(m_committedHeader))
        return;
    const QString what = header.Name != m_committedHeader.Name       ? QStringLiteral("zmiana nazwy projektu")
        : header.Author != m_committedHeader.Author                   ? QStringLiteral("zmiana autora projektu")
        : header.Notes != m_committedHeader.Notes                     ? QStringLiteral("zmiana uwag projektu")
                                                                      : QStringLiteral("zmiana danych projektu");
    const std::vector<int> selected = SelectedRooms();
    ProjectHistory::State before = Snapshot(selected);
    // Set between the two snapshots, because Snapshot takes its header from here.
    m_committedHeader = header;
    Push(what, std::move(before), Snapshot(selected));
}

void TProjectDocument::CommitPending()
{
    if (!m_open)
        return;
    // The room goes first, so when both were changed, the first undo takes back the header and the
    // second the room.
    CommitScreenRoom();
    CommitHeader();
}

void TProjectDocument::Restore(const ProjectHistory::State &state)
{
    // Rooms the windows hold as the state does keep their results; the others are computed again.
    std::unordered_map<quint64, std::size_t> present;
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        present.emplace(m_ids[i], i);
    std::vector<ProjectFile::ProjectRoom> rooms;
    std::vector<ProjectRoomResult> results;
    // The lists are built aside while the old ones are still needed for finding rooms by id, and
    // replace them together further down.
    std::vector<bool> touched;
    rooms.reserve(state.Ids.size());
    results.reserve(state.Ids.size());
    for (std::size_t i = 0; i < state.Ids.size(); ++i) {
        const ProjectHistory::SharedRoom &room = state.Rooms[i];
        rooms.push_back(*room);
        const auto found = present.find(state.Ids[i]);
        if (found != present.end() && m_shared[found->second] == room && i < m_results.size())
            results.push_back(std::move(m_results[found->second]));
        else
            results.push_back(Compute(*room, Tables(), true));
        // Compared by pointer: undoing back to the copies noted at the last save clears the marks,
        // and the project counts as saved again. A room not in the saved state counts as touched.
        const auto saved = m_savedRooms.find(state.Ids[i]);
        touched.push_back(saved == m_savedRooms.end() || saved->second != room);
    }
    m_project = state.Header;
    m_project.Rooms = std::move(rooms);
    m_committedHeader = state.Header;
    m_results = std::move(results);
    m_ids = state.Ids;
    m_shared = state.Rooms;
    m_touched = std::move(touched);
    // The windows are about to be refilled from the restored rooms, so no typing is left to
    // commit.
    m_screenEdited = false;
    const auto indexOf = [this](quint64 id) {
        const auto it = std::find(m_ids.begin(), m_ids.end(), id);
        return it == m_ids.end() ? -1 : int(it - m_ids.begin());
    };
    std::vector<int> selected;
    for (quint64 id : state.Selected) {
        // Rooms are remembered by id because their rows may differ between states; an id with no
        // room in this state is dropped.
        if (const int at = indexOf(id); at >= 0)
            selected.push_back(at);
    }
    Q_EMIT HeaderChanged();
    RoomsEdited(state.Current ? indexOf(state.Current) : -1, std::move(selected));
}

void TProjectDocument::Undo()
{
    TakeHistoryStep(false);
}

void TProjectDocument::Redo()
{
    TakeHistoryStep(true);
}

void TProjectDocument::TakeHistoryStep(bool forward)
{
    // Typing in either window must be finished first. An entry the program refuses stops the undo
    // or redo altogether.
    if (!m_open || !LeaveScreenRoom() || (m_window && !m_window->CommitEntries()))
        return;
    CommitPending();
    // Asked only after the commit: typing just committed becomes the newest step, so undo takes
    // back that typing, and a redo that was possible a moment ago is gone.
    if (forward ? m_history->canRedo() : m_history->canUndo()) {
        forward ? m_history->redo() : m_history->undo();
        // Clears the last message, such as the one after a deletion that offers Ctrl+Z.
        Q_EMIT StatusMessage(QString());
    }
}

void TProjectDocument::UpdateEditActions()
{
    // The stack gives an empty text when there is no step that way; the entry then shows its plain
    // name and is disabled.
    const QString undo = m_history->undoText(), redo = m_history->redoText();
    Cofnij1->setText(undo.isEmpty() ? QStringLiteral("&Cofnij") : QStringLiteral("&Cofnij: ") + undo);
    Ponow1->setText(redo.isEmpty() ? QStringLiteral("&Ponów") : QStringLiteral("&Ponów: ") + redo);
    Cofnij1->setEnabled(m_open && m_history->canUndo());
    Ponow1->setEnabled(m_open && m_history->canRedo());
    m_rooms->UpdateTitle();
}

void TProjectDocument::EditProject(const QString &what, const std::function<void(ProjectFile::Project &)> &change)
{
    if (!m_open || !LeaveScreenRoom())
        return;
    // The caller's change works on a copy, which is then compared with the project, so the caller
    // need not say which rooms it altered.
    ProjectFile::Project changed = m_project;
    change(changed);
    const int current = m_selected;
    const std::vector<int> selected = SelectedRooms();
    Edit(what, [&] {
        if (changed.Rooms.size() == m_project.Rooms.size()) {
            // The rooms keep their places: those that differ are taken and computed again.
            for (std::size_t i = 0; i < changed.Rooms.size(); ++i) {
                const ProjectFile::ProjectRoom &was = m_project.Rooms[i], &now = changed.Rooms[i];
                // The texts include name and placement, so any difference that would reach the
                // file counts. Equal rooms keep their results and their shared copies.
                if (RoomFile::WriteRoom(was.Room, was.Name, was.Placement) == RoomFile::WriteRoom(now.Room, now.Name, now.Placement))
                    continue;
                m_project.Rooms[i] = now;
                m_results[i] = Compute(now, Tables(), true);
                MarkChanged(int(i));
            }
            // Everything but the rooms comes from the changed copy. The rooms are moved over from
            // the project, where the loop above has already replaced those that differ.
            m_project = [&] {
                ProjectFile::Project header = ProjectHistory::HeaderOf(changed);
                header.Rooms = std::move(m_project.Rooms);
                return header;
            }();
        } else {
            // Rooms added or taken away: every room is taken as new.
            m_project = std::move(changed);
            // New ids make all these rooms strangers to the saved state and to earlier steps, so
            // undoing past this point computes the former rooms again.
            m_ids.clear();
            m_shared.assign(m_project.Rooms.size(), nullptr);
            for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
                m_ids.push_back(m_nextId++);
            m_touched.assign(m_ids.size(), true);
            m_results.clear();
            for (const ProjectFile::ProjectRoom &room : m_project.Rooms)
                m_results.push_back(Compute(room, Tables(), true));
        }
        const int rooms = int(m_project.Rooms.size());
        m_showSelection.clear();
        for (int row : selected) {
            if (row < rooms)
                m_showSelection.push_back(row);
        }
        // With room 5 on screen and three rooms left, the last one, 2, is chosen; with none left
        // this gives -1, the value for no room.
        m_selected = current < rooms ? current : rooms - 1;
    });
    Q_EMIT HeaderChanged();
    RoomsEdited(m_selected, m_showSelection);
}

// The new room goes to the end of the list, wherever the selection is, and becomes the only
// selected one.
void TProjectDocument::AddRoom()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const int at = int(m_project.Rooms.size());
    const QString name = UniqueRoomName(QStringLiteral("Pomieszczenie"));
    Edit(QStringLiteral("dodanie pomieszczenia %1").arg(Quoted(name)), [&] {
        // A new room of the project starts from its design data.
        RoomDescription room;
        RoomFile::ApplyDesign(m_project.Design, room.Main);
        InsertRoom(at, {room, name});
        m_selected = at;
        m_showSelection = {at};
    });
    RoomsEdited(at, {at});
}

void TProjectDocument::InsertAfterSelection(const QString &what, std::vector<ProjectFile::ProjectRoom> rooms)
{
    const std::vector<int> selected = SelectedRooms();
    // With rows 1 and 3 selected, two rooms go in at 4 and 5; with nothing selected they go at the
    // end.
    const int first = selected.empty() ? int(m_project.Rooms.size()) : selected.back() + 1;
    std::vector<int> added;
    Edit(what, [&] {
        for (ProjectFile::ProjectRoom &room : rooms) {
            added.push_back(first + int(added.size()));
            InsertRoom(added.back(), std::move(room));
        }
        if (!added.empty()) {
            m_selected = added.front();
            m_showSelection = added;
        }
    });
    RoomsEdited(m_selected, m_showSelection);
}

void TProjectDocument::DuplicateRoom()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    if (selected.empty())
        return;
    std::vector<ProjectFile::ProjectRoom> copies;
    for (int row : selected) {
        ProjectFile::ProjectRoom copy = m_project.Rooms[std::size_t(row)];
        // The copies made so far are passed along so that they do not share a name: duplicating
        // "Biuro 1" and "Biuro 2" together gives "Biuro 3" and "Biuro 4".
        copy.Name = CopyName(copy.Name, copies);
        copies.push_back(std::move(copy));
    }
    InsertAfterSelection(QStringLiteral("powielenie ") + RoomsPhrase(selected), std::move(copies));
}

void TProjectDocument::DuplicateTurned(RoomTurn turn)
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    if (selected.empty())
        return;
    std::vector<ProjectFile::ProjectRoom> copies;
    for (int row : selected) {
        ProjectFile::ProjectRoom copy = m_project.Rooms[std::size_t(row)];
        copy.Name = CopyName(copy.Name, copies);
        // The orientation index is the only room value that changes; walls and other data are
        // copied as they stand.
        copy.Room.OrientationIndex = TurnedOrientation(copy.Room.OrientationIndex, turn);
        copies.push_back(std::move(copy));
    }
    const QString angle = turn == RoomTurn::Right90 ? QStringLiteral("o 90° w prawo")
        : turn == RoomTurn::Half                    ? QStringLiteral("o 180°")
                                                    : QStringLiteral("o 90° w lewo");
    InsertAfterSelection((selected.size() == 1 ? QStringLiteral("kopia obrócona %1 ") : QStringLiteral("kopie obrócone %1 ")).arg(angle)
                             + RoomsPhrase(selected),
                         std::move(copies));
}

// The rows must be in ascending order and at least one. Loads of the remaining rooms are not
// computed again; RoomsEdited rebuilds the sums.
void TProjectDocument::DeleteRooms(const QString &what, const std::vector<int> &rows)
{
    Edit(what, [&] {
        // From the last row to the first: deleting row 1 before row 3 would shift the third one
        // down and remove the wrong room.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const int at = *it;
            m_project.Rooms.erase(m_project.Rooms.begin() + at);
            m_results.erase(m_results.begin() + at);
            m_ids.erase(m_ids.begin() + at);
            m_touched.erase(m_touched.begin() + at);
            m_shared.erase(m_shared.begin() + at);
        }
        // The room that came after the first one deleted, or the last one.
        const int count = int(m_project.Rooms.size());
        // Of five rooms, deleting 1 and 3 leaves three and selects 1, which was row 2. Deleting
        // the last row, 4, selects 3, the new last one.
        m_selected = count == 0 ? -1 : std::min(rows.front(), count - 1);
        m_showSelection = m_selected >= 0 ? std::vector<int>{m_selected} : std::vector<int>();
    });
    RoomsEdited(m_selected, m_showSelection);
}

void TProjectDocument::DeleteRoom()
{
    if (!m_open)
        return;
    const std::vector<int> rows = SelectedRooms();
    if (rows.empty())
        return;
    // What was typed for a room about to go is committed, so that taking the deletion
    // back brings it as typed.
    m_form1->CommitFocusedEntry();
    CommitPending();
    // Worded before the deletion, while the rooms' names can still be read from the project.
    QString gone;
    if (rows.size() > 1)
        gone = PolishPlural::Count(qint64(rows.size()), QStringLiteral("pomieszczenie"), QStringLiteral("pomieszczenia"),
                                   QStringLiteral("pomieszczeń"));
    else if (const QString name = m_project.Rooms[std::size_t(rows.front())].Name; name.trimmed().isEmpty())
        gone = QStringLiteral("pomieszczenie nr %1").arg(rows.front() + 1);
    else
        gone = QStringLiteral("pomieszczenie %1").arg(Quoted(name));
    DeleteRooms(QStringLiteral("usunięcie ") + RoomsPhrase(rows), rows);
    Q_EMIT StatusMessage(QStringLiteral("Usunięto z projektu %1. Przywraca je Ctrl+Z (Edycja → Cofnij).").arg(gone));
}

// order[i] is the old row of the room that now stands at i: 2, 0, 1 turns A, B, C into C, A, B. It
// must name each row once, since the elements are moved out of the old lists.
void TProjectDocument::Reorder(const std::vector<int> &order)
{
    const auto permute = [&order](auto &list) {
        std::remove_reference_t<decltype(list)> moved;
        moved.reserve(list.size());
        for (int from : order)
            moved.push_back(std::move(list[std::size_t(from)]));
        list = std::move(moved);
    };
    permute(m_project.Rooms);
    permute(m_results);
    permute(m_ids);
    permute(m_shared);
    // Done apart from the others because the elements of a vector of bool are not real references
    // and do not suit the moving above.
    std::vector<bool> touched;
    for (int from : order)
        touched.push_back(m_touched[std::size_t(from)]);
    m_touched = std::move(touched);
}

void TProjectDocument::MoveRoomsTo(int before)
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    const int count = int(m_project.Rooms.size());
    // A value equal to the number of rooms is allowed and means after the last one.
    if (selected.empty() || before < 0 || before > count)
        return;
    // The rooms not moved keep their order; the moved ones go, in their order, before
    // the first room not moved that stood at `before` or after it.
    std::vector<bool> moving(static_cast<std::size_t>(count), false);
    for (int row : selected)
        moving[std::size_t(row)] = true;
    std::vector<int> order;
    for (int i = 0; i < before; ++i) {
        if (!moving[std::size_t(i)])
            order.push_back(i);
    }
    // With five rooms, 1 and 3 selected and `before` 3, the first loop gives 0, 2, then come 1, 3,
    // and the last loop adds 4: the order is 0, 2, 1, 3, 4.
    order.insert(order.end(), selected.begin(), selected.end());
    for (int i = before; i < count; ++i) {
        if (!moving[std::size_t(i)])
            order.push_back(i);
    }
    ApplyOrder(order, selected);
}

void TProjectDocument::ApplyOrder(const std::vector<int> &order, const std::vector<int> &selected)
{
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    // A move that leaves each room where it was makes no step and sends no signals.
    if (order == identity)
        return;
    // The room on screen is remembered by id, since its row changes during the move.
    const quint64 current = m_selected >= 0 ? m_ids[std::size_t(m_selected)] : 0;
    Edit(QStringLiteral("przesunięcie ") + RoomsPhrase(selected), [&] {
        Reorder(order);
        // The moved rooms stay selected where they are now, the room on screen with them.
        m_showSelection.clear();
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The search by halves needs the selected rows in ascending order.
            if (std::binary_search(selected.begin(), selected.end(), order[i]))
                m_showSelection.push_back(int(i));
        }
        const auto it = std::find(m_ids.begin(), m_ids.end(), current);
        m_selected = it == m_ids.end() ? -1 : int(it - m_ids.begin());
    });
    RebuildBuilding();
    // The room on screen is still the same one, so its fields are not filled again, unlike after
    // RoomsEdited.
    Q_EMIT RoomsChanged();
    Q_EMIT SelectionChanged(m_selected);
    m_rooms->UpdateTitle();
}

void TProjectDocument::MoveRoom(int step)
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    const int count = int(m_project.Rooms.size());
    // If the outermost selected room is already at the edge, the whole selection stays: with 0 and
    // 3 selected, a move up moves neither.
    if (selected.empty() || (step < 0 && selected.front() == 0) || (step > 0 && selected.back() + 1 >= count))
        return;
    // Each selected room changes places with the room not selected next to it, so that
    // rooms selected apart stay apart.
    std::vector<bool> moving(static_cast<std::size_t>(count), false);
    for (int row : selected)
        moving[std::size_t(row)] = true;
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (step < 0) {
        // Going from the top keeps a block together: with 1 and 2 of four selected, 1 passes 0,
        // then 2 passes 0, giving 1, 2, 0, 3. Going from the bottom, 2 would be held back by 1 and
        // the block would split.
        for (int row = 1; row < count; ++row) {
            if (moving[std::size_t(order[std::size_t(row)])] && !moving[std::size_t(order[std::size_t(row - 1)])])
                std::swap(order[std::size_t(row)], order[std::size_t(row - 1)]);
        }
    } else {
        // Moving down is the mirror case, so it goes from the bottom up for the same reason.
        for (int row = count - 2; row >= 0; --row) {
            if (moving[std::size_t(order[std::size_t(row)])] && !moving[std::size_t(order[std::size_t(row + 1)])])
                std::swap(order[std::size_t(row)], order[std::size_t(row + 1)]);
        }
    }
    ApplyOrder(order, selected);
}

void TProjectDocument::CopyRooms()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    if (selected.empty())
        return;
    // The clipboard gets the text of a small project holding the name and the chosen rooms, so
    // PasteRooms can read it in this or another open project.
    ProjectFile::Project fragment;
    fragment.Name = m_project.Name;
    for (int row : selected)
        fragment.Rooms.push_back(m_project.Rooms[std::size_t(row)]);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(ProjectFile::WriteProject(fragment)));
    Q_EMIT StatusMessage(QStringLiteral("Skopiowano do schowka: %1.")
                             .arg(PolishPlural::Count(qint64(selected.size()), QStringLiteral("pomieszczenie"),
                                                      QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń"))));
}

void TProjectDocument::CutRooms()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    if (selected.empty())
        return;
    // Leaves the message about copying on the status line. The rooms are then removed through
    // DeleteRooms directly, so the step in the history is named as a cut, and one undo brings them
    // back.
    CopyRooms();
    DeleteRooms(QStringLiteral("wycięcie ") + RoomsPhrase(selected), selected);
}

void TProjectDocument::PasteRooms()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    ProjectFile::RoomsFromText read = ProjectFile::ReadRoomsText(text, Tables());
    // If the text cannot be read, nothing is inserted; the project is touched only after this
    // point.
    if (!read.ok()) {
        ShowErrorBox(read.TableError.isEmpty()
                         ? QStringLiteral("Nie wklejono pomieszczeń: tekst w schowku nie jest opisem pomieszczeń.\n")
                               + ProblemLines(read.Problems)
                         : read.TableError);
        return;
    }
    std::vector<ProjectFile::ProjectRoom> rooms = std::move(read.Rooms);
    for (ProjectFile::ProjectRoom &room : rooms) {
        if (room.Name.isEmpty()) {
            // A name the project does not use yet, counting the rooms pasted before it.
            room.Name = UniqueRoomName(QStringLiteral("Pomieszczenie"));
            // UniqueRoomName sees the project only, not the rooms being pasted. With three rooms
            // in the project and two unnamed ones pasted, both would be "Pomieszczenie 4", so the
            // second becomes "Pomieszczenie 4 (2)".
            for (int n = 2; std::any_of(rooms.begin(), rooms.end(), [&](const auto &r) { return &r != &room && r.Name == room.Name; }); ++n)
                room.Name = UniqueRoomName(QStringLiteral("Pomieszczenie")) + QStringLiteral(" (%1)").arg(n);
        }
    }
    // Counted beforehand, because the list is moved away in the same call that words the step.
    const qint64 count = qint64(rooms.size());
    InsertAfterSelection(QStringLiteral("wklejenie ")
                             + PolishPlural::Count(count, QStringLiteral("pomieszczenia"), QStringLiteral("pomieszczeń"),
                                                   QStringLiteral("pomieszczeń")),
                         std::move(rooms));
}

void TProjectDocument::AddRoomsFromFiles()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const QStringList paths = ChooseProjectFiles(m_window, ProjectFileChoice::AddRooms, StartFolder());
    if (paths.isEmpty())
        return;
    // Every file or none: one message lists what is wrong in each.
    std::vector<ProjectFile::ProjectRoom> added;
    QStringList problems;
    for (const QString &path : paths) {
        TableSet tables = m_form1->JvComputerInfoEx1->Tables();
        const RoomFile::ParsedRoom room = RoomFile::ReadRoomFile(path, tables);
        if (!room.ok()) {
            problems << QStringLiteral("%1:\n").arg(Quoted(path))
                            + (room.TableError.isEmpty() ? ProblemLines(room.Problems) : room.TableError);
            continue;
        }
        // A room without a name takes its file's name without the extension, cut to the allowed
        // length. The placement written in the file is kept.
        added.push_back({room.Room, room.Name.isEmpty() ? QFileInfo(path).completeBaseName().left(RoomFile::MaxNameLength) : room.Name,
                         room.Placement});
    }
    if (!problems.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie dodano żadnego pomieszczenia:\n") + problems.join(QLatin1Char('\n')));
        return;
    }
    const int first = int(m_project.Rooms.size());
    std::vector<int> rows;
    const QString what = QStringLiteral("dodanie %1 z plików")
                             .arg(PolishPlural::Count(qint64(added.size()), QStringLiteral("pomieszczenia"),
                                                      QStringLiteral("pomieszczeń"), QStringLiteral("pomieszczeń")));
    Edit(what, [&] {
        for (ProjectFile::ProjectRoom &room : added) {
            rows.push_back(int(m_project.Rooms.size()));
            InsertRoom(rows.back(), std::move(room));
        }
        // All the rooms go in as one step at the end of the list, but only the first of them is
        // selected.
        m_selected = first;
        m_showSelection = {first};
    });
    RoomsEdited(first, {first});
}

namespace {

// A room's file as it will be read again, or why it would not be.
QString CheckedRoomText(const ProjectFile::ProjectRoom &room, TableSet &tables, const QString &path, QByteArray &content)
{
    // The content is filled in even when the check fails, so it may be written only when the
    // returned text is empty.
    content = RoomFile::WriteRoom(room.Room, room.Name, room.Placement);
    const RoomFile::ParsedRoom check = RoomFile::ParseRoomText(content, tables);
    if (check.ok())
        return QString();
    return check.TableError.isEmpty()
        ? QStringLiteral("Nie zapisano pliku %1: takiego pokoju nie dałoby się potem otworzyć.\n").arg(Quoted(path))
              + ProblemLines(check.Problems)
        : check.TableError;
}

} // namespace

// Writes copies of rooms to files of their own. The project's path and its saved state are not
// altered, so unsaved changes still count as unsaved.
void TProjectDocument::SaveRoomAs()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const std::vector<int> selected = SelectedRooms();
    if (selected.empty())
        return;
    TableSet tables = m_form1->JvComputerInfoEx1->Tables();
    if (selected.size() == 1) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(selected.front())];
        const QString start = QDir(StartFolder()).filePath(SuggestedFileBase(room.Name, QStringLiteral("pokoj")) + QStringLiteral(".json"));
        const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::SaveRoom, start);
        if (chosen.isEmpty())
            return;
        const QString path = QFileInfo(chosen.first()).absoluteFilePath();
        QByteArray content;
        if (const QString problem = CheckedRoomText(room, tables, path, content); !problem.isEmpty()) {
            ShowErrorBox(problem);
            return;
        }
        SaveFileOrSayWhy(path, content);
        return;
    }
    // Several rooms: a folder, and in it a file named after each room (numbered where
    // names repeat); files already there are replaced only when the user says so.
    const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::RoomsFolder, StartFolder());
    if (chosen.isEmpty())
        return;
    const QDir folder(chosen.first());
    QStringList paths, existing;
    QSet<QString> used;
    for (int row : selected) {
        const QString base = SuggestedFileBase(m_project.Rooms[std::size_t(row)].Name, QStringLiteral("pokoj"));
        QString name = base + QStringLiteral(".json");
        // Compared without regard to case, because some file systems treat "Biuro.json" and
        // "biuro.json" as one file. The second one is then called "biuro (2).json".
        for (int n = 2; used.contains(name.toLower()); ++n)
            name = QStringLiteral("%1 (%2).json").arg(base).arg(n);
        used.insert(name.toLower());
        paths << folder.absoluteFilePath(name);
        if (QFileInfo::exists(paths.back()))
            existing << name;
    }
    if (!existing.isEmpty()
        && !AskYesNo(m_window, QStringLiteral("W folderze %1 są już pliki: %2. Zastąpić je?")
                                   .arg(Quoted(QDir::toNativeSeparators(folder.absolutePath())), existing.join(QStringLiteral(", ")))))
        return;
    // Every room is checked before the first file is written, so one that would not open again
    // stops the whole saving with no file made.
    std::vector<QByteArray> contents(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        if (const QString problem = CheckedRoomText(m_project.Rooms[std::size_t(selected[std::size_t(i)])], tables, paths[i],
                                                    contents[std::size_t(i)]);
            !problem.isEmpty()) {
            ShowErrorBox(problem);
            return;
        }
    }
    for (int i = 0; i < paths.size(); ++i) {
        // A failed write stops the rest, and the files written before it stay.
        if (!SaveFileOrSayWhy(paths[i], contents[std::size_t(i)]))
            return;
    }
    Q_EMIT StatusMessage(QStringLiteral("Zapisano %1 w folderze %2.")
                             .arg(PolishPlural::Count(qint64(paths.size()), QStringLiteral("plik"), QStringLiteral("pliki"),
                                                      QStringLiteral("plików")),
                                  Quoted(QDir::toNativeSeparators(folder.absolutePath()))));
}

// Each row must have the header's thirty cells: eight up to the peak hour, fifteen hours, the
// remarks and six more. A column added to the header has to be added to both branches below.
QByteArray TProjectDocument::CsvText() const
{
    QStringList header{QStringLiteral("Nr"), QStringLiteral("Nazwa"), QStringLiteral("Powierzchnia [m²]"),
                       QStringLiteral("Obciążenie [W]"), QStringLiteral("Jawne [W]"), QStringLiteral("Utajone [W]"),
                       QStringLiteral("W/m²"), QStringLiteral("Godzina szczytu")};
    for (int hour = 1; hour <= 15; ++hour)
        header << QStringLiteral("Godz. %1 [W]").arg(hour);
    header << QStringLiteral("Uwagi") << QStringLiteral("Kondygnacja") << QStringLiteral("Układ") << QStringLiteral("Krotność")
           << QStringLiteral("Przepływ [m³/h]") << QStringLiteral("Największe [W]") << QStringLiteral("Godzina największego");
    QStringList lines{header.join(QLatin1Char(';'))};
    const ProjectFile::Project project = Current();
    for (std::size_t i = 0; i < project.Rooms.size(); ++i) {
        const ProjectFile::ProjectRoom &room = project.Rooms[i];
        // Results are matched to rooms by row, so typing should have been committed before the
        // call, as ExportCsv does; otherwise the room on screen could differ from its figures.
        const ProjectRoomResult &result = m_results[i];
        QStringList fields{QString::number(i + 1), CsvField(room.Name)};
        if (result.Run) {
            const RoomRunResult &run = *result.Run;
            fields << RoomReport::Fixed4Text(FloorAreaOf(room.Room)) << QString::number(run.TotalGain)
                   << QString::number(run.Details.Sensible) << QString::number(run.Details.Latent)
                   << RoomReport::IntensityText(RoomReport::IntensityOf({room.Room, run, room.Name}).PerFloorArea, QString()).trimmed()
                   << QString::number(run.Details.Peak.PeakHour);
            for (int hour = 1; hour <= 15; ++hour)
                fields << QString::number(run.Details.Hourly ? run.Details.Hourly->Total(hour) : 0);
            fields << QString();
        } else {
            fields << RoomReport::Fixed4Text(FloorAreaOf(room.Room));
            // Five empty cells stand for the total, sensible and latent loads, the load per area
            // and the peak hour, and fifteen for the hours, so that the error lands in the remarks
            // column.
            for (int k = 0; k < 5 + 15; ++k)
                fields << QString();
            fields << CsvField(result.Error);
        }
        const std::optional<std::int64_t> airflow = RoomAirflow(int(i));
        fields << CsvField(room.Placement.Storey) << CsvField(room.Placement.System)
               << QString::number(room.Placement.Multiplier) << (airflow ? QString::number(*airflow) : QString());
        // The room's largest hourly load and its hour on every computed row, so that a
        // spreadsheet can take the column as it is; the tables show it only where it differs.
        if (result.Run && result.Run->Details.Hourly)
            fields << QString::number(result.Run->Details.Hourly->Largest()) << QString::number(result.Run->Details.Hourly->LargestHour);
        else
            fields << QString() << QString();
        lines << fields.join(QLatin1Char(';'));
    }
    // With a byte-order mark, so that spreadsheets take the text as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

void TProjectDocument::ExportCsv()
{
    // Committing what was typed also recomputes the room on screen, so the rows and the figures
    // written belong together.
    if (!m_open || !LeaveScreenRoom())
        return;
    const QString start = QDir(StartFolder()).filePath(SuggestedFileBase(m_project.Name, QStringLiteral("projekt")) + QStringLiteral(".csv"));
    const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::ExportCsv, start);
    if (chosen.isEmpty())
        return;
    SaveFileOrSayWhy(QFileInfo(chosen.first()).absoluteFilePath(), CsvText());
}

void TProjectDocument::SaveReportPdf()
{
    // The same commit is needed here, because the report gets the rooms and their results as two
    // separate lists.
    if (!m_open || !LeaveScreenRoom())
        return;
    ::SaveProjectReportPdf(m_window, Current(), m_results, m_path);
}
