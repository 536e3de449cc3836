// TRoomDocument: the room on screen kept in a room file: the "Plik" menu, the title, unsaved changes, the last files.
#include "ui/RoomDocument.h"

#include "data/TableSet.h"
#include "roomfile/RoomFile.h"
#include "ui/ErrorReporting.h"
#include "ui/FileDialogs.h"
#include "ui/FileMessages.h"
#include "ui/ShownNames.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/WindowServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <utility>

TRoomDocument *RoomDocument = nullptr;

namespace {

const QString RecentKey = QStringLiteral("recentFiles");

// The user's settings, or none when a file they are read from is there but is not a
// regular file: QSettings would open a FIFO and wait for a writer that never comes. The
// last-files list is then neither read nor kept, and standard error says so once.
std::unique_ptr<QSettings> UserSettings()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString &name : {QStringLiteral("/Ternovia/Ternovia.conf"), QStringLiteral("/Ternovia.conf")}) {
        const QFileInfo file(folder + name);
        if (file.exists() && !file.isFile()) {
            static bool told = false;
            if (!std::exchange(told, true))
                std::fprintf(stderr, "ternovia: %s nie jest zwykłym plikiem; lista ostatnich plików nie jest zapamiętywana\n",
                             QFile::encodeName(file.filePath()).constData());
            return nullptr;
        }
    }
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Ternovia"), QStringLiteral("Ternovia"));
}

// The first local .json file among dropped things, or an empty text.
QString DroppedRoomFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
            return url.toLocalFile();
    }
    return QString();
}

// Shows why a room cannot be used: a table its checks need could not be read, or its
// problems under the heading.
void ShowRoomProblems(const RoomFile::ParsedRoom &room, const QString &heading)
{
    ShowErrorBox(room.TableError.isEmpty() ? heading + ProblemLines(room.Problems) : room.TableError);
}

} // namespace

TRoomDocument::TRoomDocument(TForm1 *form1) : QObject(form1), m_form1(form1)
{
    setObjectName(QStringLiteral("RoomDocument"));
    m_fileMenu = form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    const auto makeAction = [this](const QString &text, const char *name, const QKeySequence &keys) {
        auto *action = new QAction(text, m_fileMenu);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        return action;
    };
    Nowy1 = makeAction(QStringLiteral("&Nowy"), "Nowy1", QKeySequence(Qt::CTRL | Qt::Key_N));
    Otworz1 = makeAction(QStringLiteral("&Otwórz…"), "Otworz1", QKeySequence(Qt::CTRL | Qt::Key_O));
    Zapisz1 = makeAction(QStringLiteral("&Zapisz"), "Zapisz1", QKeySequence(Qt::CTRL | Qt::Key_S));
    ZapiszJako1 = makeAction(QStringLiteral("Zapisz &jako…"), "ZapiszJako1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_fileMenu->insertActions(form1->ZapiszRaport1, {Nowy1, Otworz1, Zapisz1, ZapiszJako1});
    m_fileMenu->insertSeparator(form1->ZapiszRaport1);
    m_recentSeparator = m_fileMenu->insertSeparator(form1->Wyjcie1);

    connect(Nowy1, &QAction::triggered, this, Guarded([this] { NewRoom(); }));
    connect(Otworz1, &QAction::triggered, this, Guarded([this] { Open(); }));
    connect(Zapisz1, &QAction::triggered, this, Guarded([this] { Save(); }));
    connect(ZapiszJako1, &QAction::triggered, this, Guarded([this] { SaveAs(); }));

    // Closing and dropped files reach the main window; a drop on a field reaches the field.
    form1->installEventFilter(this);
    form1->setAcceptDrops(true);
    for (QLineEdit *edit : form1->findChildren<QLineEdit *>())
        edit->installEventFilter(this);

    WatchControls();
    // Made once the main window is on screen, the document starts from the room shown.
    m_shown = form1->isVisible();
    m_saved = RoomFile::WriteRoom(RoomFromWindows());
    RebuildRecentMenu();
    UpdateTitle();
}

RoomDescription TRoomDocument::RoomFromWindows()
{
    RoomDescription r;
    MainWindowValues &m = r.Main;
    m.TownName = Form1->mxFlatComboBox2->Text();
    m.TownIndex = Form1->mxFlatComboBox2->ItemIndex();
    m.SummerTemp = Form1->mxFlatFloatEdit16->Value();
    m.WinterTemp = Form1->mxFlatFloatEdit7->Value();
    m.IndoorTemp = Form1->mxFlatFloatEdit14->Value();
    m.SurroundingsIndex = Form1->mxFlatComboBox1->ItemIndex();
    m.AirFlow = Form1->mxFlatFloatEdit31->Value();
    m.LightingPower = Form1->mxFlatFloatEdit27->Value();
    m.LightingSimultaneity = Form1->mxFlatFloatEdit33->Value();
    m.DevicePower = Form1->mxFlatFloatEdit29->Value();
    m.DeviceSimultaneity = Form1->mxFlatFloatEdit34->Value();
    m.MoistureLoad = Form1->mxFlatFloatEdit28->Value();
    m.PeopleCount = Form1->mxFlatFloatEdit30->Value();
    m.ActivityIndex = Form1->mxFlatComboBox3->ItemIndex();
    m.RoomTypeIndex = Form1->mxFlatComboBox4->ItemIndex();
    r.OrientationIndex = Form1->State().OrientationIndex;
    r.Envelope.RoomLength = Form1->mxFlatFloatEdit1->Value();
    r.Envelope.RoomWidth = Form1->mxFlatFloatEdit2->Value();
    r.Envelope.RoomHeight = Form1->mxFlatFloatEdit3->Value();
    Form2->ReadRoomDataInputs(r.Envelope);
    return r;
}

QString TRoomDocument::RoomName() const
{
    return HookOpen() ? m_hook->RoomName() : m_name;
}

bool TRoomDocument::IsModified() const
{
    if (HookOpen())
        return m_hook->IsModified();
    return RoomFile::WriteRoom(RoomFromWindows(), m_name, m_placement) != m_saved;
}

// ---------------------------------------------------------------------------
// Menu actions

void TRoomDocument::NewRoom()
{
    if (!MayDiscardChanges())
        return;
    if (HookOpen())
        m_hook->Close();
    ShowNewRoom();
}

void TRoomDocument::ShowNewRoom()
{
    ApplyRoom(RoomDescription(), false);
    TakeAsSaved(QString(), QString());
}

void TRoomDocument::ShowRoom(const RoomDescription &room, const QString &name)
{
    ApplyRoom(room, true);
    TakeAsSaved(QString(), name);
}

void TRoomDocument::Open()
{
    if (!MayDiscardChanges())
        return;
    const QString path = ChooseRoomFile(m_form1, RoomFileChoice::Open, StartFolder());
    if (!path.isEmpty())
        OpenFile(path);
}

void TRoomDocument::OpenWithQuestion(const QString &path)
{
    if (MayDiscardChanges())
        OpenFile(path);
}

bool TRoomDocument::OpenFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (m_hook && m_hook->Claims(absolute)) {
        if (!m_hook->Open(absolute))
            return false;
        RememberRecent(absolute);
        return true;
    }
    // Taken before reading: a change while it is read counts as a change on disk.
    const FileSave::Stamp stamp = FileSave::StampOf(absolute);
    TableSet tables = m_form1->JvComputerInfoEx1->Tables();
    const RoomFile::ParsedRoom room = RoomFile::ReadRoomFile(absolute, tables);
    if (!room.ok()) {
        if (!QFileInfo::exists(absolute))
            ForgetRecent(absolute);
        ShowRoomProblems(room, QStringLiteral("Nie otwarto pliku %1:\n").arg(Quoted(absolute)));
        return false;
    }
    if (HookOpen())
        m_hook->Close();
    ApplyRoom(room.Room, true);
    TakeAsSaved(absolute, room.Name, room.Placement);
    m_diskStamp = stamp;
    RememberRecent(absolute);
    return true;
}

bool TRoomDocument::Save()
{
    if (HookOpen())
        return m_hook->Save();
    return m_path.isEmpty() ? SaveAs() : SaveTo(m_path);
}

bool TRoomDocument::SaveAs()
{
    if (HookOpen())
        return m_hook->SaveAs();
    const QString start = m_path.isEmpty() ? StartFolder() + QStringLiteral("/pokoj.json")
                                           : SuggestedSavePath(m_path, QStringLiteral("pokoj.json"));
    const QString path = ChooseRoomFile(m_form1, RoomFileChoice::Save, start);
    return !path.isEmpty() && SaveTo(QFileInfo(path).absoluteFilePath());
}

bool TRoomDocument::SaveTo(const QString &path)
{
    // Like "Oblicz": the entry in progress counts as left, and a field left with a text
    // it refuses keeps the focus, and nothing is written from it.
    m_form1->CommitFocusedEntry();
    if (m_form1->RefusedFieldTakesFocus()) {
        ShowErrorBox(QStringLiteral("Nie zapisano pliku %1: zaznaczone pole ma wartość, której program nie "
                                    "przyjmuje. Popraw ją i zapisz ponownie.")
                         .arg(Quoted(path)));
        return false;
    }

    // What is written must open again: the file is checked as it will be read.
    const QByteArray content = RoomFile::WriteRoom(RoomFromWindows(), m_name, m_placement);
    TableSet tables = m_form1->JvComputerInfoEx1->Tables();
    const RoomFile::ParsedRoom check = RoomFile::ParseRoomText(content, tables);
    if (!check.ok()) {
        ShowRoomProblems(check, QStringLiteral("Nie zapisano pliku %1: takiego pokoju nie dałoby się potem otworzyć.\n")
                                    .arg(Quoted(path)));
        return false;
    }

    // Another program may have saved the file since: its changes are not lost unasked.
    if (path == m_path) {
        switch (CheckChangedOnDisk(m_form1, path, m_diskStamp)) {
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
    m_saved = content;
    RememberRecent(path);
    UpdateTitle();
    return true;
}

bool TRoomDocument::MayDiscardChanges()
{
    if (HookOpen())
        return m_hook->MayDiscardChanges();
    if (!IsModified())
        return true;
    const QString question = m_path.isEmpty()
        ? QStringLiteral("Pokój ma niezapisane zmiany. Zapisać je?")
        : QStringLiteral("Pokój w pliku %1 ma niezapisane zmiany. Zapisać je?").arg(Quoted(QFileInfo(m_path).fileName()));
    switch (AskUnsavedChanges(m_form1, question)) {
    case UnsavedAnswer::Save:
        return Save();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        break;
    }
    return false;
}

bool TRoomDocument::MayClose()
{
    // One close of the window may reach it as more than one close event (Alt+F4 under
    // some window managers does so). Once the user has answered
    // for this room, a further one must not ask again: a second question would offer
    // "Zapisz" as its default for changes the user has just chosen not to save.
    if (m_closeAgreed && *m_closeAgreed == RoomFile::WriteRoom(RoomFromWindows(), m_name, m_placement))
        return true;
    if (!MayDiscardChanges())
        return false;
    // The answer stands for the document open as a whole: a project closes with the
    // main window, so that the program's quit, which closes every window left, finds
    // nothing more to ask about (nor to save what "Nie zapisuj" left).
    if (HookOpen())
        m_hook->Close();
    m_closeAgreed = RoomFile::WriteRoom(RoomFromWindows(), m_name, m_placement);
    return true;
}

// ---------------------------------------------------------------------------
// The room on screen

void TRoomDocument::ApplyRoom(const RoomDescription &room, bool fromFile)
{
    m_applying = true;
    TForm1 &f = *m_form1;
    const MainWindowValues &m = room.Main;
    // The number of people refreshes the records when it changes; that is done once,
    // below, when the whole room is in place.
    const std::function<void()> peopleChange = std::exchange(f.mxFlatFloatEdit30->OnChange, {});

    f.mxFlatFloatEdit1->SetValue(double(room.Envelope.RoomLength));
    f.mxFlatFloatEdit2->SetValue(double(room.Envelope.RoomWidth));
    f.mxFlatFloatEdit3->SetValue(double(room.Envelope.RoomHeight));
    // A listed town is picked; other text is typed, and the start text is shown as at start.
    if (m.TownIndex >= 0)
        f.mxFlatComboBox2->SetItemIndex(m.TownIndex);
    else
        f.mxFlatComboBox2->SetText(m.TownName);
    f.mxFlatFloatEdit16->SetValue(double(m.SummerTemp));
    f.mxFlatFloatEdit7->SetValue(double(m.WinterTemp));
    f.mxFlatFloatEdit14->SetValue(double(m.IndoorTemp));
    f.mxFlatComboBox1->SetItemIndexOrStartText(m.SurroundingsIndex, false);
    f.mxFlatFloatEdit31->SetValue(double(m.AirFlow));
    f.mxFlatFloatEdit27->SetValue(double(m.LightingPower));
    f.mxFlatFloatEdit33->SetValue(double(m.LightingSimultaneity));
    f.mxFlatFloatEdit29->SetValue(double(m.DevicePower));
    f.mxFlatFloatEdit34->SetValue(double(m.DeviceSimultaneity));
    f.mxFlatFloatEdit28->SetValue(double(m.MoistureLoad));
    f.mxFlatFloatEdit30->SetValue(double(m.PeopleCount));
    f.mxFlatComboBox3->SetItemIndexOrStartText(m.ActivityIndex, true);
    f.mxFlatComboBox4->SetItemIndexOrStartText(m.RoomTypeIndex, false);
    f.mxFlatFloatEdit30->OnChange = peopleChange;

    // The dialog reads the orientation and the room's dimensions from the main window.
    f.State().OrientationIndex = room.OrientationIndex;
    Form2->ApplyRoomDataInputs(room.Envelope);
    // A file describes the whole room, as if the dialog had been filled in and closed;
    // a new room starts as the program does.
    f.State().RoomDataEntered = fromFile;
    m_applying = false;
    RunGuarded([&f] { f.UpdateRoomState(); });
}

void TRoomDocument::TakeAsSaved(const QString &path, const QString &name, const RoomPlacement &placement)
{
    if (path != m_path)
        m_diskStamp = FileSave::Stamp();
    m_path = path;
    m_name = name;
    m_placement = placement;
    m_saved = RoomFile::WriteRoom(RoomFromWindows(), m_name, m_placement);
    UpdateTitle();
}

void TRoomDocument::WatchControls()
{
    // Every field and list of both windows, and the dialog's radio groups: any change
    // may change what would be saved.
    for (QWidget *window : {static_cast<QWidget *>(m_form1), static_cast<QWidget *>(Form2)}) {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            connect(edit, &QLineEdit::textChanged, this, [this] { ScheduleTitle(); });
        for (QRadioButton *button : window->findChildren<QRadioButton *>())
            connect(button, &QRadioButton::toggled, this, [this] { ScheduleTitle(); });
        // A pick that leaves the text as it was (the start text's own entry) changes the room too.
        for (TmxFlatComboBox *list : window->findChildren<TmxFlatComboBox *>())
            connect(list, &TmxFlatComboBox::ItemIndexChanged, this, [this] { ScheduleTitle(); });
    }
}

// After the change in progress has run its handlers (the orientation handler writes
// RoomState after the button has toggled).
void TRoomDocument::ScheduleTitle()
{
    if (m_applying || m_titlePending)
        return;
    m_titlePending = true;
    QTimer::singleShot(0, this, [this] {
        m_titlePending = false;
        UpdateTitle();
    });
}

void TRoomDocument::UpdateTitle()
{
    if (HookOpen()) {
        m_form1->setWindowTitle(m_hook->Title());
        return;
    }
    QString title = QStringLiteral("Ternovia");
    const bool modified = IsModified();
    if (!m_path.isEmpty()) {
        QString document = TitlePart(QFileInfo(m_path).fileName()) + (modified ? QStringLiteral("*") : QString());
        if (!m_name.isEmpty())
            document += QStringLiteral(" — ") + TitlePart(m_name.simplified());
        title = document + QStringLiteral(" — Ternovia");
    } else if (modified) {
        // A room never saved that has changes: they would be asked about, so show them.
        title = QStringLiteral("Bez nazwy* — Ternovia");
    }
    m_form1->setWindowTitle(title);
}

QString TRoomDocument::StartFolder() const
{
    if (!m_path.isEmpty())
        return QFileInfo(m_path).absolutePath();
    const QStringList recent = RecentFiles();
    if (!recent.isEmpty() && QFileInfo(QFileInfo(recent.first()).absolutePath()).isDir())
        return QFileInfo(recent.first()).absolutePath();
    return QDir::homePath();
}

bool TRoomDocument::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == m_form1) {
            bool mayClose = false;
            RunGuarded([&] { mayClose = MayClose(); });
            if (!mayClose) {
                event->ignore();
                return true;
            }
        }
        break;
    case QEvent::Show:
        if (watched == m_form1)
            m_closeAgreed.reset();
        // The first showing refreshes the town's temperatures from the tables; that is
        // still the new room, not a change to it.
        if (watched == m_form1 && m_path.isEmpty() && !m_shown) {
            m_shown = true;
            QTimer::singleShot(0, this, [this] {
                if (m_path.isEmpty() && !HookOpen())
                    TakeAsSaved(QString(), QString());
            });
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Not while a dialog of the program is open over the window.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!QApplication::activeModalWidget() && !DroppedRoomFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QString path = DroppedRoomFile(drop->mimeData());
        if (!QApplication::activeModalWidget() && !path.isEmpty()) {
            drop->acceptProposedAction();
            // Asked and opened once the drop is over, not inside it.
            QTimer::singleShot(0, this, Guarded([this, path] { OpenWithQuestion(path); }));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The last files

QStringList TRoomDocument::RecentFiles() const
{
    const auto settings = UserSettings();
    return settings ? settings->value(RecentKey).toStringList().mid(0, MaxRecentFiles) : QStringList();
}

void TRoomDocument::RememberRecent(const QString &path)
{
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    if (const auto settings = UserSettings())
        settings->setValue(RecentKey, files.mid(0, MaxRecentFiles));
    RebuildRecentMenu();
}

void TRoomDocument::ForgetRecent(const QString &path)
{
    QStringList files = RecentFiles();
    if (files.removeAll(path) == 0)
        return;
    if (const auto settings = UserSettings())
        settings->setValue(RecentKey, files);
    RebuildRecentMenu();
}

void TRoomDocument::RebuildRecentMenu()
{
    // An entry may be the one being triggered: taken out now, deleted once that is over.
    for (QAction *old : std::as_const(m_recentActions)) {
        m_fileMenu->removeAction(old);
        old->deleteLater();
    }
    m_recentActions.clear();
    const QStringList files = RecentFiles();
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).fileName();
    for (int i = 0; i < files.size(); ++i) {
        // The file's name, or its whole path where two files share a name.
        QString shown = names.count(names[i]) > 1 ? QDir::toNativeSeparators(files[i]) : names[i];
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), m_fileMenu);
        action->setObjectName(QStringLiteral("OstatniPlik%1").arg(i + 1));
        action->setToolTip(QDir::toNativeSeparators(files[i]));
        action->setStatusTip(QDir::toNativeSeparators(files[i]));
        const QString path = files[i];
        connect(action, &QAction::triggered, this, Guarded([this, path] { OpenWithQuestion(path); }));
        m_fileMenu->insertAction(m_recentSeparator, action);
        m_recentActions << action;
    }
    m_recentSeparator->setVisible(!files.isEmpty());
}
