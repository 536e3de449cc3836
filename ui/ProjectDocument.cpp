// TProjectDocument: a building of many rooms kept in a project file: its rooms, their loads, the building's figures, the file.
#include "ui/ProjectDocument.h"

#include "data/EngineError.h"
#include "data/ParsedTables.h"
#include "data/TableSet.h"
#include "model/FieldTexts.h"
#include "report/CsvCell.h"
#include "report/RoomReport.h"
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
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QLocale>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

namespace {

std::function<QStringList(ProjectFileChoice, const QString &)> &FilesHook()
{
    static std::function<QStringList(ProjectFileChoice, const QString &)> hook;
    return hook;
}

std::function<bool(const QString &)> &YesNoHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

// The same problems on one line, for a room's row.
QString ProblemsInLine(const std::vector<RoomFile::Problem> &problems)
{
    QStringList parts;
    for (const RoomFile::Problem &p : problems)
        parts << (p.Path.isEmpty() ? p.Text : p.Path + QStringLiteral(": ") + p.Text);
    return parts.join(QStringLiteral("; "));
}

// A text cell of the rooms' CSV: as ternovia-calc writes its text cells.
QString CsvField(const QString &text)
{
    return QString::fromUtf8(Csv::Cell(text, ';'));
}

} // namespace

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
    case ProjectFileChoice::ExportCsv:
        dialog.setWindowTitle(QStringLiteral("Eksport CSV"));
        dialog.setNameFilter(QStringLiteral("Pliki CSV (*.csv)"));
        break;
    }
    if (choice == ProjectFileChoice::AddRooms) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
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
    auto *file = form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    NowyProjekt1 = new QAction(QStringLiteral("Nowy &projekt"), file);
    NowyProjekt1->setObjectName(QStringLiteral("NowyProjekt1"));
    NowyProjekt1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // After "Nowy": the entry that follows it.
    const QList<QAction *> entries = file->actions();
    const int after = entries.indexOf(rooms->Nowy1);
    file->insertAction(after >= 0 && after + 1 < entries.size() ? entries[after + 1] : nullptr, NowyProjekt1);
    connect(NowyProjekt1, &QAction::triggered, this, Guarded([this] { NewProject(); }));
    rooms->SetHook(this);
    WatchControls();
}

// ---------------------------------------------------------------------------
// The file

bool TProjectDocument::Claims(const QString &path) const
{
    return ProjectOpening::IsProjectFile(path);
}

bool TProjectDocument::Open(const QString &path)
{
    // Taken before reading: a change while it is read counts as a change on disk.
    const FileSave::Stamp stamp = FileSave::StampOf(path);
    TableSet files = m_form1->JvComputerInfoEx1->Tables();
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
        results.push_back(Compute(room, *tables, false));
    }
    OpenProject(path, std::move(parsed.Value), std::move(results), std::move(tables));
    m_diskStamp = stamp;
    return true;
}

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
    m_savedIds.clear();  // none of its rooms is in a file yet
}

void TProjectDocument::OpenProject(const QString &path, ProjectFile::Project project,
                                   std::vector<ProjectRoomResult> results, std::unique_ptr<const ParsedTables> tables)
{
    if (m_open)
        Close();
    m_open = true;
    m_path = path;
    m_diskStamp = FileSave::Stamp();
    m_project = std::move(project);
    m_results.assign(m_project.Rooms.size(), ProjectRoomResult());
    m_ids.clear();
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
        m_ids.push_back(m_nextId++);
    m_touched.assign(m_ids.size(), false);
    TakeAsSaved();
    m_selected = m_project.Rooms.empty() ? -1 : 0;
    if (tables && results.size() == m_project.Rooms.size()) {
        m_tables = std::move(tables);
        m_results = std::move(results);
        RebuildBuilding();
    } else {
        RunGuarded([this] { ComputeAll(); });
    }
    if (!m_window) {
        m_window = new TProjectWindow(this, m_form1);
        // The "Plik" menu's shortcuts work in the project window too.
        m_window->addActions({m_rooms->Nowy1, NowyProjekt1, m_rooms->Otworz1, m_rooms->Zapisz1, m_rooms->ZapiszJako1,
                              m_form1->Wyjcie1});
    }
    Q_EMIT RoomsChanged();
    Q_EMIT HeaderChanged();
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
    m_window->ShowBeside(m_form1);
}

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
    TakeAsSaved();
    m_form1->centralWidget()->setEnabled(true);
    if (m_window) {
        Q_EMIT RoomsChanged();
        m_window->hide();
    }
}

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

void TProjectDocument::TakeAsSaved()
{
    m_savedIds = m_ids;
    m_savedRooms.clear();
    m_savedTexts.clear();
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        m_savedRooms.emplace(m_ids[i], m_project.Rooms[i]);
    m_touched.assign(m_ids.size(), false);
    m_savedName = m_project.Name;
    m_savedAuthor = m_project.Author;
    m_savedNotes = m_project.Notes;
    m_savedDeltaT10 = m_project.SupplyDeltaT10;
    m_savedDesign = m_project.Design;
}

QByteArray TProjectDocument::SavedText(quint64 id) const
{
    auto cached = m_savedTexts.find(id);
    if (cached == m_savedTexts.end()) {
        const ProjectFile::ProjectRoom &room = m_savedRooms.at(id);
        cached = m_savedTexts.emplace(id, RoomFile::WriteRoom(room.Room, room.Name, room.Placement)).first;
    }
    return cached->second;
}

bool TProjectDocument::IsModified() const
{
    if (!m_open)
        return false;
    if (m_project.Name != m_savedName || m_project.Author != m_savedAuthor || m_project.Notes != m_savedNotes
        || m_project.SupplyDeltaT10 != m_savedDeltaT10 || m_project.Design != m_savedDesign || m_ids != m_savedIds)
        return true;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[i];
        if (int(i) == m_selected) {
            // As typed on screen, taken as the project takes it.
            const RoomDescription screen = TRoomDocument::RoomFromWindows();
            const bool asShown = RoomFile::WriteRoom(screen) == m_shownAs;
            if (asShown && !m_touched[i])
                continue;
            if (RoomFile::WriteRoom(asShown ? m_shownRoom : screen, room.Name, room.Placement) != SavedText(m_ids[i]))
                return true;
        } else if (m_touched[i] && RoomFile::WriteRoom(room.Room, room.Name, room.Placement) != SavedText(m_ids[i])) {
            return true;
        }
    }
    return false;
}

bool TProjectDocument::MayDiscardChanges()
{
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

bool TProjectDocument::SaveAs()
{
    const QString start = m_path.isEmpty()
        ? QDir(StartFolder()).filePath(SuggestedFileBase(m_project.Name, QStringLiteral("projekt")) + QStringLiteral(".json"))
        : SuggestedSavePath(m_path, QStringLiteral("projekt.json"));
    const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::SaveProject, start);
    return !chosen.isEmpty() && SaveTo(QFileInfo(chosen.first()).absoluteFilePath());
}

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
    TakeScreenRoom();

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
            return SaveAs();
        case SaveOverDisk::Cancel:
            return false;
        }
    }
    if (!SaveFileOrSayWhy(path, content))
        return false;
    m_path = path;
    m_diskStamp = FileSave::StampOf(path);
    TakeAsSaved();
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
    for (TmxFlatFloatEdit *field : m_form1->centralWidget()->findChildren<TmxFlatFloatEdit *>()) {
        if (!field->IsReadOnly() && !field->HasValidText()) {
            m_form1->raise();
            m_form1->activateWindow();
            return m_form1->RefusedFieldTakesFocus();
        }
    }
    return false;
}

void TProjectDocument::WatchControls()
{
    for (QWidget *window : {static_cast<QWidget *>(m_form1), static_cast<QWidget *>(Form2)}) {
        if (!window)
            continue;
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
    if (!m_open || m_showing || m_screenPending)
        return;
    m_screenPending = true;
    QTimer::singleShot(0, this, Guarded([this] { TakeScreenRoom(); }));
}

void TProjectDocument::TakeScreenRoom()
{
    m_screenPending = false;
    if (!m_open || m_selected < 0 || m_showing)
        return;
    const RoomDescription screen = TRoomDocument::RoomFromWindows();
    const QByteArray now = RoomFile::WriteRoom(screen);
    if (now == m_lastTaken)
        return;
    m_lastTaken = now;
    ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(m_selected)];
    room.Room = now == m_shownAs ? m_shownRoom : screen;
    m_touched[std::size_t(m_selected)] = true;
    m_results[std::size_t(m_selected)] = Compute(room, Tables(), true);
    RebuildBuilding();
    Q_EMIT RoomChanged(m_selected);
    Q_EMIT FiguresChanged();
}

void TProjectDocument::ShowSelectedRoom()
{
    m_showing = true;
    if (m_selected >= 0) {
        const ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(m_selected)];
        m_form1->centralWidget()->setEnabled(true);
        m_rooms->ShowRoom(room.Room, room.Name);
        m_shownRoom = room.Room;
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

bool TProjectDocument::LeaveScreenRoom()
{
    m_form1->CommitFocusedEntry();
    if (RefusedFieldOnScreen())
        return false;
    TakeScreenRoom();
    return true;
}

bool TProjectDocument::SelectRoom(int index)
{
    if (!m_open || index == m_selected || index < 0 || index >= int(m_project.Rooms.size()))
        return index == m_selected;
    if (!LeaveScreenRoom())
        return false;
    m_selected = index;
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
    return true;
}

void TProjectDocument::RenameRoom(int index, const QString &name)
{
    if (index < 0 || index >= int(m_project.Rooms.size()) || m_project.Rooms[std::size_t(index)].Name == name)
        return;
    m_project.Rooms[std::size_t(index)].Name = name;
    m_touched[std::size_t(index)] = true;
    Q_EMIT RoomChanged(index);
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetHeader(const QString &name, const QString &author, const QString &notes)
{
    m_project.Name = name;
    m_project.Author = author;
    m_project.Notes = notes;
    Q_EMIT HeaderChanged();
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetSupplyDeltaT10(int deltaT10)
{
    if (!m_open || deltaT10 == m_project.SupplyDeltaT10 || deltaT10 < 10 || deltaT10 > 200)
        return;
    m_project.SupplyDeltaT10 = deltaT10;
    // The rooms' own airflows go into the sums: they are summed again on the new ΔT.
    RebuildBuilding();
    Q_EMIT FiguresChanged();
    m_rooms->UpdateTitle();
}

void TProjectDocument::SetPlacement(int index, const RoomPlacement &placement)
{
    if (!m_open || index < 0 || index >= int(m_project.Rooms.size()) || m_project.Rooms[std::size_t(index)].Placement == placement)
        return;
    m_project.Rooms[std::size_t(index)].Placement = placement;
    m_touched[std::size_t(index)] = true;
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

QString TProjectDocument::SetRoomMultiplier(int index, const QString &text)
{
    if (index < 0 || index >= int(m_project.Rooms.size()))
        return QString();
    // Checked as the file reader checks the key "multiplier", and refused in its words.
    QString typed = text.trimmed();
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
    placement.Multiplier = int(scaled);
    SetPlacement(index, placement);
    return QString();
}

namespace {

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
        result.Error = e.message();
    }
    return result;
}

void TProjectDocument::ComputeAll()
{
    m_tables.reset();
    const ParsedTables &tables = Tables();
    m_results.resize(m_project.Rooms.size());
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
        m_results[i] = Compute(m_project.Rooms[i], tables, false);
    RebuildBuilding();
}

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

QString TProjectDocument::UniqueRoomName(const QString &base) const
{
    const auto used = [this](const QString &name) {
        for (const ProjectFile::ProjectRoom &room : m_project.Rooms) {
            if (room.Name == name)
                return true;
        }
        return false;
    };
    for (int n = int(m_project.Rooms.size()) + 1;; ++n) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!used(name))
            return name;
    }
}

void TProjectDocument::InsertRoom(int index, ProjectFile::ProjectRoom room)
{
    // Checked as its file would be: a copy of a room on screen may hold what a file refuses.
    ProjectRoomResult result = Compute(room, Tables(), true);
    m_project.Rooms.insert(m_project.Rooms.begin() + index, std::move(room));
    m_results.insert(m_results.begin() + index, std::move(result));
    m_ids.insert(m_ids.begin() + index, m_nextId++);
    m_touched.insert(m_touched.begin() + index, true);
    if (m_selected >= index)
        ++m_selected;
}

// After rooms were added, copied or deleted: the building's figures again, the room at
// selected (-1 for none) chosen and shown, and the views told.
void TProjectDocument::RoomsEdited(int selected)
{
    RebuildBuilding();
    m_selected = selected;
    Q_EMIT RoomsChanged();
    Q_EMIT FiguresChanged();
    ShowSelectedRoom();
    Q_EMIT SelectionChanged(m_selected);
}

std::vector<int> TProjectDocument::SelectedRooms() const
{
    if (!m_open || m_selected < 0)
        return {};
    return {m_selected};
}

void TProjectDocument::EditProject(const QString &what, const std::function<void(ProjectFile::Project &)> &change)
{
    Q_UNUSED(what);
    if (!m_open || !LeaveScreenRoom())
        return;
    const ProjectFile::Project before = m_project;
    change(m_project);
    if (m_project.Rooms.size() != before.Rooms.size()) {
        // Rooms added or taken away: every room counts as new.
        m_ids.clear();
        for (std::size_t i = 0; i < m_project.Rooms.size(); ++i)
            m_ids.push_back(m_nextId++);
        m_touched.assign(m_ids.size(), true);
        ComputeAll();
        m_selected = std::min(m_selected, int(m_project.Rooms.size()) - 1);
        RoomsEdited(m_selected);
        Q_EMIT HeaderChanged();
        return;
    }
    bool shownChanged = false;
    for (std::size_t i = 0; i < m_project.Rooms.size(); ++i) {
        const ProjectFile::ProjectRoom &now = m_project.Rooms[i];
        const ProjectFile::ProjectRoom &was = before.Rooms[i];
        if (RoomFile::WriteRoom(now.Room, now.Name, now.Placement) == RoomFile::WriteRoom(was.Room, was.Name, was.Placement))
            continue;
        m_touched[i] = true;
        m_results[i] = Compute(now, Tables(), true);
        shownChanged = shownChanged || int(i) == m_selected;
    }
    RebuildBuilding();
    if (shownChanged)
        ShowSelectedRoom();
    Q_EMIT RoomsChanged();
    Q_EMIT HeaderChanged();
    Q_EMIT FiguresChanged();
    m_rooms->UpdateTitle();
}

// After rooms were added: the first of them is shown.
void TProjectDocument::AddRoom()
{
    if (!m_open || !LeaveScreenRoom())
        return;
    const int at = int(m_project.Rooms.size());
    // A new room of the project starts from its design data.
    RoomDescription room;
    RoomFile::ApplyDesign(m_project.Design, room.Main);
    InsertRoom(at, {room, UniqueRoomName(QStringLiteral("Pomieszczenie"))});
    RoomsEdited(at);
}

void TProjectDocument::DuplicateRoom()
{
    if (!m_open || m_selected < 0 || !LeaveScreenRoom())
        return;
    ProjectFile::ProjectRoom copy = m_project.Rooms[std::size_t(m_selected)];
    copy.Name = (copy.Name + QStringLiteral(" (kopia)")).left(RoomFile::MaxNameLength);
    const int at = m_selected + 1;
    InsertRoom(at, copy);
    RoomsEdited(at);
}

void TProjectDocument::DeleteRoom()
{
    if (!m_open || m_selected < 0)
        return;
    const QString name = m_project.Rooms[std::size_t(m_selected)].Name;
    const QString question = name.trimmed().isEmpty()
        ? QStringLiteral("Usunąć pomieszczenie nr %1 z projektu?").arg(m_selected + 1)
        : QStringLiteral("Usunąć pomieszczenie %1 z projektu?").arg(Quoted(name));
    if (!AskYesNo(m_window, question))
        return;
    const int at = m_selected;
    m_project.Rooms.erase(m_project.Rooms.begin() + at);
    m_results.erase(m_results.begin() + at);
    m_ids.erase(m_ids.begin() + at);
    m_touched.erase(m_touched.begin() + at);
    RoomsEdited(m_project.Rooms.empty() ? -1 : std::min(at, int(m_project.Rooms.size()) - 1));
}

void TProjectDocument::MoveRoom(int step)
{
    const int to = m_selected + step;
    if (!m_open || m_selected < 0 || to < 0 || to >= int(m_project.Rooms.size()) || !LeaveScreenRoom())
        return;
    std::swap(m_project.Rooms[std::size_t(m_selected)], m_project.Rooms[std::size_t(to)]);
    std::swap(m_results[std::size_t(m_selected)], m_results[std::size_t(to)]);
    std::swap(m_ids[std::size_t(m_selected)], m_ids[std::size_t(to)]);
    std::vector<bool>::swap(m_touched[std::size_t(m_selected)], m_touched[std::size_t(to)]);
    m_selected = to;
    Q_EMIT RoomsChanged();
    Q_EMIT SelectionChanged(m_selected);
    m_rooms->UpdateTitle();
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
        added.push_back({room.Room, room.Name.isEmpty() ? QFileInfo(path).completeBaseName().left(RoomFile::MaxNameLength) : room.Name,
                         room.Placement});
    }
    if (!problems.isEmpty()) {
        ShowErrorBox(QStringLiteral("Nie dodano żadnego pomieszczenia:\n") + problems.join(QLatin1Char('\n')));
        return;
    }
    const int first = int(m_project.Rooms.size());
    for (ProjectFile::ProjectRoom &room : added)
        InsertRoom(int(m_project.Rooms.size()), std::move(room));
    RoomsEdited(first);
}

void TProjectDocument::SaveRoomAs()
{
    if (!m_open || m_selected < 0 || !LeaveScreenRoom())
        return;
    const ProjectFile::ProjectRoom &room = m_project.Rooms[std::size_t(m_selected)];
    const QString start = QDir(StartFolder()).filePath(SuggestedFileBase(room.Name, QStringLiteral("pokoj")) + QStringLiteral(".json"));
    const QStringList chosen = ChooseProjectFiles(m_window, ProjectFileChoice::SaveRoom, start);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen.first()).absoluteFilePath();
    const QByteArray content = RoomFile::WriteRoom(room.Room, room.Name, room.Placement);
    TableSet tables = m_form1->JvComputerInfoEx1->Tables();
    const RoomFile::ParsedRoom check = RoomFile::ParseRoomText(content, tables);
    if (!check.ok()) {
        ShowErrorBox(check.TableError.isEmpty()
                         ? QStringLiteral("Nie zapisano pliku %1: takiego pokoju nie dałoby się potem otworzyć.\n").arg(Quoted(path))
                               + ProblemLines(check.Problems)
                         : check.TableError);
        return;
    }
    SaveFileOrSayWhy(path, content);
}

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
    if (!m_open || !LeaveScreenRoom())
        return;
    ::SaveProjectReportPdf(m_window, Current(), m_results, m_path);
}
