// The project window's editing driven by keys and clicks: undo and redo of every edit, several rooms at once, turned copies, paste, sorting and filtering.
#include "GuiSession.h"
#include "UserInput.h"

#include "data/ParsedTables.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectWindow.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "model/Records.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <map>
#include <malloc.h>
#include <optional>

namespace {

struct ProjectHooks
{
    QList<QStringList> FileAnswers;
    QList<ProjectFileChoice> Asked;
    QStringList YesNoQuestions;

    ProjectHooks()
    {
        SetChooseProjectFilesHook([this](ProjectFileChoice choice, const QString &) {
            Asked << choice;
            return FileAnswers.isEmpty() ? QStringList() : FileAnswers.takeFirst();
        });
        SetYesNoHook([this](const QString &question) {
            YesNoQuestions << question;
            return true;
        });
    }
    ~ProjectHooks()
    {
        SetChooseProjectFilesHook({});
        SetYesNoHook({});
    }
};

TProjectDocument *Doc() { return Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument")); }
TProjectWindow *Win() { return Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow")); }
QTableView *Table() { return Win()->findChild<QTableView *>(QStringLiteral("ProjectRooms")); }
int Rows() { return Table()->model()->rowCount(); }
QString Cell(int row, int column) { return Table()->model()->index(row, column).data().toString(); }
QString Status() { return Win()->findChild<QLabel *>(QStringLiteral("ProjectStatus"))->text(); }

// The names of the rooms as the table shows them, top to bottom.
QStringList ShownNames()
{
    QStringList names;
    for (int r = 0; r < Rows(); ++r)
        names << Cell(r, TProjectRoomsModel::Name);
    return names;
}

// The names of the project's rooms in the file's order.
QStringList ProjectNames()
{
    QStringList names;
    for (const ProjectFile::ProjectRoom &room : Doc()->Data().Rooms)
        names << room.Name;
    return names;
}

void Press(const char *button)
{
    auto *b = Win()->findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        qFatal("no button %s", button);
    QVERIFY(Activate(Win()));
    Click(b);
}

// A click on a row of the table; with Ctrl or Shift, as a user adds rows to the selection.
void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QVERIFY(Activate(Win()));
    QTableView *table = Table();
    // A column in view: the table may be scrolled sideways to a cell edited before.
    const int column = table->columnAt(table->viewport()->width() / 2);
    QVERIFY(column >= 0);
    // Rows below or above the view are brought into it with the wheel.
    for (int turns = 0; turns < 50; ++turns) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        if (table->viewport()->rect().contains(cell.center()))
            break;
        TurnWheel(table->viewport(), table->viewport()->rect().center(), cell.center().y() < 0 ? 1 : -1);
    }
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QVERIFY(table->viewport()->rect().contains(cell.center()));
    if (modifiers == Qt::NoModifier)
        Click(table->viewport(), cell.center());
    else
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    QApplication::processEvents();
}

// F2 on a cell (reached from the row's first cell with the arrow keys, as the table
// scrolls to it), its text replaced by what is typed, Enter (a completion list closed first).
void EditCell(int row, int column, const char *editorName, const QString &text)
{
    ClickRow(row);
    PressKey(Qt::Key_Home);
    for (int c = 0; c < column; ++c)
        PressKey(Qt::Key_Right);
    QCOMPARE(Table()->currentIndex().column(), column);
    PressKey(Qt::Key_F2);
    auto *editor = Table()->findChild<QLineEdit *>(QLatin1String(editorName));
    QVERIFY2(editor && editor->hasFocus(), editorName);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    TypeText(text);
    if (QApplication::activePopupWidget())
        PressKey(Qt::Key_Escape);
    PressKey(Qt::Key_Return);
    QTRY_VERIFY(!Table()->findChild<QLineEdit *>(QLatin1String(editorName)));
}

void TypeInMain(QWidget *field, const QString &text)
{
    QVERIFY(Activate(Form1));
    TypeInto(field, text);
}

// "Powiel obrócone" and one of its three turns, by the mouse. The button's menu runs
// while the button is pressed, so the click on the entry is made from within it.
void TurnedCopy(int entry)
{
    auto *menu = Win()->findChild<QMenu *>(QStringLiteral("ProjectTurns"));
    QVERIFY(menu);
    bool clicked = false;
    QTimer::singleShot(0, menu, [menu, entry, &clicked] {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            return;
        Click(menu, menu->actionGeometry(menu->actions().at(entry)).center());
        clicked = true;
    });
    Press("ProjectDuplicateTurned");
    QTRY_VERIFY(clicked);
    QTRY_VERIFY(!menu->isVisible());
}

// The keyboard's focus on the rooms' table, by Tab from where it is in the project window.
void FocusTable()
{
    QVERIFY(Activate(Win()));
    QVERIFY(TabTo(Table()));
}

// What the user sees of the project: the file it would save, the rows selected and the
// current one, and the room in the main window.
struct Seen
{
    QByteArray File;
    QStringList Selected;  // the numbers ("Nr") of the selected rows
    int Current = -1;
    QByteArray Screen;
    bool operator==(const Seen &o) const
    {
        return File == o.File && Selected == o.Selected && Current == o.Current && Screen == o.Screen;
    }
};

Seen Now()
{
    QApplication::processEvents();
    Seen seen;
    seen.File = ProjectFile::WriteProject(Doc()->Current());
    for (const QModelIndex &row : Table()->selectionModel()->selectedRows())
        seen.Selected << row.siblingAtColumn(TProjectRoomsModel::Number).data().toString();
    std::sort(seen.Selected.begin(), seen.Selected.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    seen.Current = Table()->currentIndex().row();
    seen.Screen = RoomFile::WriteRoom(TRoomDocument::RoomFromWindows());
    return seen;
}

char *Describe(const Seen &s)
{
    return qstrdup(qPrintable(QStringLiteral("selected [%1] current %2\n%3")
                                  .arg(s.Selected.join(QLatin1Char(',')))
                                  .arg(s.Current)
                                  .arg(QString::fromUtf8(s.File.left(600)))));
}

// A room text of the start values with some keys given.
QByteArray Room(const char *name, const char *keys)
{
    return QByteArray("{\"name\": \"") + name + "\"" + (*keys ? QByteArray(", ") + keys : QByteArray()) + "}";
}

// Rooms as the program writes them, so that opening and saving gives the same bytes.
QByteArray Written(const QByteArray &projectText)
{
    TJvComputerInfoEx info;
    TableSet tables = info.Tables();
    const ParsedTables parsed(tables);
    const ProjectFile::ParsedProject p = ProjectFile::ParseProjectText(projectText, parsed);
    if (!p.ok())
        qFatal("fixture project refused: %s", qPrintable(p.Problems.empty() ? p.TableError : p.Problems.front().Path + p.Problems.front().Text));
    return ProjectFile::WriteProject(p.Value);
}

QByteArray FourRooms()
{
    return Written("{\"project\": \"Piętro 3\", \"author\": \"J. K.\", \"rooms\": ["
                   + Room("Biuro 1", "\"orientation\": \"Pn\", \"people\": 3, \"storey\": \"Piętro 3\"") + ", "
                   + Room("Biuro 2", "\"orientation\": \"Wsch\", \"system\": \"VRF-1\"") + ", "
                   + Room("Sala", "\"orientation\": \"Pd\", \"multiplier\": 2, \"length\": 8") + ", "
                   + Room("Hol", "\"orientation\": \"Zach\", \"devices\": 100") + "]}");
}

void OpenProject(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(Win() && Win()->isVisible());
}

QString UndoText() { return Doc()->Cofnij1->text(); }

} // namespace

class ProjectEditingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each edit, made with the keys and the mouse, is one step: undone (Ctrl+Z, and the
    // menu) it gives back the project, the selection and the room on screen as they were
    // before it; done again (Ctrl+Shift+Z, Ctrl+Y) as they were after it. Undoing them all
    // gives back the very file opened and no "*"; "Nowy projekt" and "Otwórz" start with
    // no history.
    void everyEditIsOneStepTakenBackExactly()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QByteArray original = FourRooms();
        const QString path = WriteFile(s, QStringLiteral("pietro.json"), original);
        OpenProject(s, path);
        QVERIFY(!Doc()->Cofnij1->isEnabled());
        QCOMPARE(UndoText(), QStringLiteral("&Cofnij"));
        const QString other = WriteFile(s, QStringLiteral("inny.json"), Room("Pokój z pliku", "\"people\": 7"));
        const QByteArray pastedRoom = RoomFile::WriteRoom(RoomDescription(), QStringLiteral("Wklejony"), RoomPlacement());

        struct Operation
        {
            const char *name;
            QString undo;                 // the step's name in "Cofnij: ..."
            std::function<void()> select;  // the rows chosen for it, before it
            // Makes the edit; returns the state a redo gives when it is not the state the
            // edit leaves (a step committed as the selection moved on).
            std::function<std::optional<Seen>()> act;
        };
        const auto none = [] {};
        const auto row = [](int r) { return [r] { ClickRow(r); }; };
        const auto done = [](const std::function<void()> &f) {
            return [f] {
                f();
                return std::optional<Seen>();
            };
        };
        // Rows after each step, for the names the steps give:
        // B1 B2 Sala Hol P5 / B1 B2 Sala B3 Sala(k) Hol P5 / B1 B2 B4 Sala B3 Sala(k) Hol P5 /
        // B1 B3 Sala(k) Hol P5 / B3 B1 Sala(k) Hol P5 / B3 Sala(k) B1 P5 Hol / B3 Sala(k) Gabinet P5 Hol / ...
        const std::vector<Operation> operations = {
            {"Insert adds", QStringLiteral("dodanie pomieszczenia „Pomieszczenie 5”"), row(1), done([] { PressKey(Qt::Key_Insert); })},
            {"Ctrl+D on two rows", QStringLiteral("powielenie 2 pomieszczeń"),
             [] {
                 ClickRow(0);
                 ClickRow(2, Qt::ControlModifier);
             },
             done([] { PressKey(Qt::Key_D, Qt::ControlModifier); })},
            {"turned copy", QStringLiteral("kopia obrócona o 90° w prawo pomieszczenia „Biuro 2”"), row(1), done([] { TurnedCopy(0); })},
            {"Delete on a range", QStringLiteral("usunięcie 3 pomieszczeń"),
             [] {
                 ClickRow(1);
                 ClickRow(3, Qt::ShiftModifier);
             },
             done([] { PressKey(Qt::Key_Delete); })},
            {"Alt+Down", QStringLiteral("przesunięcie pomieszczenia „Biuro 1”"), row(0),
             done([] { PressKey(Qt::Key_Down, Qt::AltModifier); })},
            {"W górę on rows apart", QStringLiteral("przesunięcie 2 pomieszczeń"),
             [] {
                 ClickRow(2);
                 ClickRow(4, Qt::ControlModifier);
             },
             done([] { Press("ProjectUp"); })},
            {"rename", QStringLiteral("zmiana nazwy pomieszczenia „Biuro 1”"), row(2),
             done([] { EditCell(2, TProjectRoomsModel::Name, "RoomNameEditor", QStringLiteral("Gabinet")); })},
            {"storey", QStringLiteral("zmiana kondygnacji pomieszczenia „Gabinet”"), row(2),
             done([] { EditCell(2, TProjectRoomsModel::Storey, "RoomStoreyEditor", QStringLiteral("Parter")); })},
            {"system", QStringLiteral("zmiana układu pomieszczenia „Sala (kopia)”"), row(1),
             done([] { EditCell(1, TProjectRoomsModel::System, "RoomSystemEditor", QStringLiteral("Centrala 2")); })},
            {"multiplier", QStringLiteral("zmiana krotności pomieszczenia „Sala (kopia)”"), row(1),
             done([] { EditCell(1, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("5")); })},
            {"paste", QStringLiteral("wklejenie 1 pomieszczenia"), row(1), done([pastedRoom] {
                 QGuiApplication::clipboard()->setText(QString::fromUtf8(pastedRoom));
                 FocusTable();
                 PressKey(Qt::Key_V, Qt::ControlModifier);
             })},
            {"cut", QStringLiteral("wycięcie pomieszczenia „Hol”"), [] { ClickRow(Rows() - 1); },
             done([] { PressKey(Qt::Key_X, Qt::ControlModifier); })},
            {"project's name", QStringLiteral("zmiana nazwy projektu"), none, done([] {
                 QVERIFY(Activate(Win()));
                 TypeInto(Win()->findChild<QLineEdit *>(QStringLiteral("ProjectName")), QStringLiteral("Piętro trzecie"));
                 PressKey(Qt::Key_Tab);
             })},
            {"notes", QStringLiteral("zmiana uwag projektu"), none, done([] {
                 QVERIFY(Activate(Win()));
                 Click(Win()->findChild<QPlainTextEdit *>(QStringLiteral("ProjectNotes")));
                 TypeText(QStringLiteral("bez serwerowni"));
                 PressKey(Qt::Key_Tab);
             })},
            {"ΔT", QStringLiteral("zmiana ΔT nawiewu"), none, done([] {
                 QVERIFY(Activate(Win()));
                 TypeInto(Win()->findChild<QWidget *>(QStringLiteral("ProjectSupplyDeltaT")), QStringLiteral("10"));
                 PressKey(Qt::Key_Tab);
             })},
            {"typed in the main window, row left", QStringLiteral("zmiana danych pomieszczenia „Gabinet”"), row(3), [] {
                 TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("9"));
                 TypeInMain(Form1->mxFlatFloatEdit1, QStringLiteral("7"));
                 const Seen typed = Now();
                 ClickRow(0);
                 return std::optional<Seen>(typed);
             }},
            {"typed, Oblicz", QStringLiteral("zmiana danych pomieszczenia „Wklejony”"), row(2), done([&s] {
                 TypeInMain(Form1->mxFlatFloatEdit29, QStringLiteral("2500"));
                 s.PressOblicz();
             })},
            {"room data dialog, Oblicz", QStringLiteral("zmiana danych pomieszczenia „Sala (kopia)”"), row(1), done([&s] {
                 s.OnModal = [](QDialog *d) {
                     if (d != static_cast<QDialog *>(Form2))
                         return 0;
                     QTimer::singleShot(0, d, [] {
                         Click(Form2->mxFlatRadioGroup5->Button(5));
                         Click(Form2->JvXPButton2);
                     });
                     return d->exec();
                 };
                 QVERIFY(Activate(Form1));
                 Click(Form1->JvXPButton2);
                 s.OnModal = nullptr;
                 s.PressOblicz();
             })},
            {"added from a file", QStringLiteral("dodanie 1 pomieszczenia z plików"), none, done([&h, other] {
                 h.FileAnswers << QStringList{other};
                 Press("ProjectAddFromFiles");
             })},
        };

        for (const Operation &op : operations) {
            op.select();
            const Seen before = Now();
            const std::optional<Seen> committed = op.act();
            const Seen after = committed ? *committed : Now();
            QVERIFY2(after.File != before.File, op.name);
            QCOMPARE(UndoText(), QStringLiteral("&Cofnij: ") + op.undo);
            QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
            const auto expect = [&op](const Seen &expected, const char *when) {
                const Seen seen = Now();
                if (!(seen == expected))
                    qWarning("%s, %s\nexpected %s\nseen %s", op.name, when, Describe(expected), Describe(seen));
                return seen == expected;
            };

            FocusTable();
            PressKey(Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(expect(before, "Ctrl+Z"), op.name);
            QCOMPARE(Doc()->Ponow1->text(), QStringLiteral("&Ponów: ") + op.undo);
            PressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(expect(after, "Ctrl+Shift+Z"), op.name);

            QVERIFY(Activate(Form1));
            QCOMPARE(ChooseFromMenu(Form1->menuBar(), Doc()->Edycja1, Doc()->Cofnij1), MenuChoice::Chosen);
            QVERIFY2(expect(before, "Edycja → Cofnij"), op.name);
            FocusTable();
            PressKey(Qt::Key_Y, Qt::ControlModifier);
            QVERIFY2(expect(after, "Ctrl+Y"), op.name);
        }
        QTRY_VERIFY(Form1->windowTitle().contains(QLatin1Char('*')));

        // Every step taken back: the file as opened, and nothing unsaved.
        FocusTable();
        for (std::size_t i = 0; i < operations.size(); ++i)
            PressKey(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!Doc()->Cofnij1->isEnabled());
        QCOMPARE(Doc()->Ponow1->text(), QStringLiteral("&Ponów: ") + operations.front().undo);
        QTRY_COMPARE(Form1->windowTitle(), QStringLiteral("pietro.json — Biuro 2 — Ternovia"));  // the row chosen before the first step
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(path), original);

        // Done again, saved, and undone to the saved state: no "*" there either.
        FocusTable();
        PressKey(Qt::Key_Y, Qt::ControlModifier);
        PressKey(Qt::Key_Y, Qt::ControlModifier);
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(path), ProjectFile::WriteProject(Doc()->Current()));
        PressKey(Qt::Key_Y, Qt::ControlModifier);
        QTRY_VERIFY(Form1->windowTitle().contains(QLatin1Char('*')));
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!Form1->windowTitle().contains(QLatin1Char('*')));

        // A new project and an opened one start with no history.
        s.Answer = UnsavedAnswer::Discard;
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!Doc()->Cofnij1->isEnabled());
        QVERIFY(!Doc()->Ponow1->isEnabled());
        Press("ProjectAdd");
        QVERIFY(Doc()->Cofnij1->isEnabled());
        OpenProject(s, path);
        QVERIFY(!Doc()->Cofnij1->isEnabled());
        QVERIFY(!Doc()->Ponow1->isEnabled());
    }

    // Ctrl+Z in a field being typed in takes back that field's typing, not a step of the project.
    void fieldsKeepTheirOwnUndo()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), FourRooms()));
        Press("ProjectAdd");
        QCOMPARE(Rows(), 5);
        auto *name = Win()->findChild<QLineEdit *>(QStringLiteral("ProjectName"));
        Click(name);
        PressKey(Qt::Key_End);
        TypeText(QStringLiteral(" B"));
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(name->text(), QStringLiteral("Piętro 3"));
        QCOMPARE(Rows(), 5);
        QCOMPARE(UndoText(), QStringLiteral("&Cofnij: dodanie pomieszczenia „Pomieszczenie 5”"));
    }

    // Turned copies of a selection: after the last selected room, selected, each facing
    // its room's direction turned; everything else as in the room.
    void turnedCopiesOfASelection()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), FourRooms()));
        const struct { int entry; int north, east; } turns[] = {{0, 1, 3}, {1, 3, 5}, {2, 5, 7}};  // Pn → Wsch/Pd/Zach
        for (const auto &t : turns) {
            ClickRow(0);
            ClickRow(1, Qt::ControlModifier);
            TurnedCopy(t.entry);
            QCOMPARE(Rows(), 6);
            QCOMPARE(ShownNames().mid(2, 2), (QStringList{QStringLiteral("Biuro 3"), QStringLiteral("Biuro 4")}));
            QCOMPARE(Now().Selected, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
            QCOMPARE(Form1->State().OrientationIndex, t.north);  // the first copy on screen
            const std::vector<ProjectFile::ProjectRoom> &rooms = Doc()->Data().Rooms;
            QCOMPARE(rooms[3].Room.OrientationIndex, t.east);
            for (int i : {0, 1}) {
                ProjectFile::ProjectRoom turnedBack = rooms[std::size_t(2 + i)];
                turnedBack.Room.OrientationIndex = rooms[std::size_t(i)].Room.OrientationIndex;
                turnedBack.Name = rooms[std::size_t(i)].Name;
                QCOMPARE(RoomFile::WriteRoom(turnedBack.Room, turnedBack.Name, turnedBack.Placement),
                         RoomFile::WriteRoom(rooms[std::size_t(i)].Room, rooms[std::size_t(i)].Name, rooms[std::size_t(i)].Placement));
            }
            FocusTable();
            PressKey(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Rows(), 4);
        }
    }

    // Ctrl+C puts the selected rooms on the clipboard as a project's readable text; Ctrl+V
    // inserts rooms after the selection from that, a room file, JSON Lines or another
    // project; text that is no rooms changes nothing and says why.
    void pasteOfEachKindOfText()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), FourRooms()));
        ClickRow(1);
        ClickRow(3, Qt::ControlModifier);
        PressKey(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QStringLiteral("\n  \"rooms\": [")) && copied.contains(QStringLiteral("\"name\": \"Hol\"")),
                 qPrintable(copied));
        QVERIFY(!copied.contains(QStringLiteral("Biuro 1")));

        const struct { const char *kind; QString text; QStringList names; } accepted[] = {
            {"copied here", copied, {QStringLiteral("Biuro 2"), QStringLiteral("Hol")}},
            {"room file", QString::fromUtf8(RoomFile::WriteRoom(RoomDescription(), QStringLiteral("Pokój 7"), RoomPlacement())),
             {QStringLiteral("Pokój 7")}},
            {"JSON Lines", QString::fromUtf8(Room("A", "\"people\": 1") + "\n" + Room("B", "") + "\n"),
             {QStringLiteral("A"), QStringLiteral("B")}},
            {"another project", QStringLiteral(R"({"project": "Obcy", "rooms": [{"name": "Z", "orientation": "Pd"}]})"),
             {QStringLiteral("Z")}},
            {"a room without a name", QStringLiteral(R"({"people": 4})"), {QStringLiteral("Pomieszczenie 5")}},
        };
        for (const auto &c : accepted) {
            const QStringList before = ShownNames();
            QGuiApplication::clipboard()->setText(c.text);
            ClickRow(0);
            PressKey(Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
            QStringList expected = before;
            for (int i = 0; i < c.names.size(); ++i)
                expected.insert(1 + i, c.names[i]);
            QCOMPARE(ShownNames(), expected);
            QStringList selected;
            for (int i = 0; i < c.names.size(); ++i)
                selected << QString::number(2 + i);
            QCOMPARE(Now().Selected, selected);
            FocusTable();
            PressKey(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(ShownNames(), before);
        }

        const struct { const char *kind; QString text; QString says; } refused[] = {
            {"words", QStringLiteral("Biuro 1, 24 m²"), QStringLiteral("wiersz 1")},
            {"nothing", QString(), QStringLiteral("nie zawiera żadnego pomieszczenia")},
            {"a bad room among good ones", QString::fromUtf8(Room("A", "") + "\n" + Room("B", "\"people\": -3")),
             QStringLiteral("wiersz 2")},
        };
        for (const auto &c : refused) {
            const Seen before = Now();
            const QString undo = UndoText();
            QGuiApplication::clipboard()->setText(c.text);
            FocusTable();
            PressKey(Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(s.Errors.size(), 1);
            QVERIFY2(s.Errors.first().startsWith(QStringLiteral("Nie wklejono pomieszczeń")) && s.Errors.first().contains(c.says),
                     qPrintable(s.Errors.first()));
            s.Errors.clear();
            QVERIFY2(Now() == before, c.kind);
            QCOMPARE(UndoText(), undo);
        }

        // Cut and paste elsewhere moves rooms, two steps.
        ClickRow(0);
        PressKey(Qt::Key_X, Qt::ControlModifier);
        ClickRow(2);
        PressKey(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ShownNames(), (QStringList{QStringLiteral("Biuro 2"), QStringLiteral("Sala"), QStringLiteral("Hol"),
                                            QStringLiteral("Biuro 1")}));
    }

    // Sorted by a column and filtered: the rooms deleted are exactly the rows the user
    // sees selected, whatever their place in the file; moving is off while sorted.
    void sortedAndFilteredDeleteTakesTheRowsSeen()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        QByteArray rooms;
        const char *storeys[] = {"Parter", "Piętro 1", "Piętro 2", "Parter", "Piętro 1", "Piętro 2", "Parter", "Piętro 1"};
        for (int i = 0; i < 8; ++i) {
            rooms += (i ? ", " : "") + Room(qPrintable(QStringLiteral("Pokój %1").arg(i + 1)),
                                            qPrintable(QStringLiteral("\"people\": %1, \"storey\": \"%2\"").arg((i * 5) % 8 + 1).arg(QString::fromUtf8(storeys[i]))));
        }
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), Written("{\"project\": \"p\", \"rooms\": [" + rooms + "]}")));
        QHeaderView *header = Table()->horizontalHeader();
        const auto clickHeader = [header](int column) {
            Click(header->viewport(), QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                             header->height() / 2));
        };
        QVERIFY(Activate(Win()));
        clickHeader(TProjectRoomsModel::Load);
        clickHeader(TProjectRoomsModel::Load);  // largest first
        QVERIFY(Doc()->Data().Rooms.size() == 8);
        QStringList loads;
        for (int r = 0; r < Rows(); ++r)
            loads << Cell(r, TProjectRoomsModel::Load);
        for (int r = 1; r < Rows(); ++r)
            QVERIFY2(loads[r - 1].toLongLong() >= loads[r].toLongLong(), qPrintable(loads.join(QLatin1Char(' '))));
        QCOMPARE(ProjectNames().first(), QStringLiteral("Pokój 1"));  // the file keeps its order

        auto *filter = Win()->findChild<QLineEdit *>(QStringLiteral("ProjectFilter"));
        TypeInto(filter, QStringLiteral("PIĘTRO"));
        QCOMPARE(Rows(), 5);
        for (int r = 0; r < Rows(); ++r)
            QVERIFY(Cell(r, TProjectRoomsModel::Storey).startsWith(QStringLiteral("Piętro")));
        ClickRow(0);
        ClickRow(1, Qt::ShiftModifier);
        ClickRow(3, Qt::ControlModifier);
        const QStringList seen{Cell(0, TProjectRoomsModel::Name), Cell(1, TProjectRoomsModel::Name), Cell(3, TProjectRoomsModel::Name)};
        QVERIFY(!Win()->findChild<QPushButton *>(QStringLiteral("ProjectUp"))->isEnabled());
        QVERIFY(!Win()->findChild<QPushButton *>(QStringLiteral("ProjectDown"))->isEnabled());
        PressKey(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(UndoText(), QStringLiteral("&Cofnij"));
        QVERIFY2(Status().contains(QStringLiteral("posortowan")), qPrintable(Status()));
        PressKey(Qt::Key_Delete);
        QStringList left = {QStringLiteral("Pokój 1"), QStringLiteral("Pokój 2"), QStringLiteral("Pokój 3"), QStringLiteral("Pokój 4"),
                            QStringLiteral("Pokój 5"), QStringLiteral("Pokój 6"), QStringLiteral("Pokój 7"), QStringLiteral("Pokój 8")};
        for (const QString &gone : seen)
            left.removeOne(gone);
        QCOMPARE(ProjectNames(), left);
        QCOMPARE(Status(), QStringLiteral("Usunięto z projektu 3 pomieszczenia. Przywraca je Ctrl+Z (Edycja → Cofnij)."));

        // Ctrl+A takes the rows in view only; "storey" and "system" are filtered alike, names too.
        TypeInto(filter, QStringLiteral("pokój 7"));
        QCOMPARE(Rows(), 1);
        FocusTable();
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_Delete);
        left.removeOne(QStringLiteral("Pokój 7"));
        QCOMPARE(ProjectNames(), left);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ProjectNames().size(), 8);

        // The filter emptied and the sort taken off (a third click): the file's order, moving on again.
        QVERIFY(Activate(Win()));
        TypeInto(filter, QString());
        clickHeader(TProjectRoomsModel::Load);
        QCOMPARE(ShownNames(), ProjectNames());
        ClickRow(0);
        QVERIFY(Win()->findChild<QPushButton *>(QStringLiteral("ProjectDown"))->isEnabled());
    }

    // The table's keys, the window's mnemonics, a duplicate after the selection, the
    // room data dialog at wall 1 for each room.
    void keysMnemonicsAndTheDialogAtWallOne()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), FourRooms()));
        QVERIFY(Activate(Win()));
        QSet<QString> mnemonics;
        for (QPushButton *b : Win()->findChildren<QPushButton *>()) {
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            QVERIFY2(!key.isEmpty(), qPrintable(b->text()));
            QVERIFY2(!mnemonics.contains(key.toString()), qPrintable(b->text()));
            mnemonics.insert(key.toString());
        }
        ClickRow(1);
        PressKey(Qt::Key_P, Qt::AltModifier);  // "&Powiel", clicked as a button's shortcut clicks it
        QTRY_COMPARE(ShownNames(), (QStringList{QStringLiteral("Biuro 1"), QStringLiteral("Biuro 2"), QStringLiteral("Biuro 3"),
                                            QStringLiteral("Sala"), QStringLiteral("Hol")}));
        QCOMPARE(Now().Selected, QStringList{QStringLiteral("3")});
        FocusTable();
        PressKey(Qt::Key_Up, Qt::AltModifier);
        PressKey(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(ShownNames().first(), QStringLiteral("Biuro 3"));
        QCOMPARE(Now().Current, 0);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Now().Selected.size(), 5);
        PressKey(Qt::Key_Delete);
        QCOMPARE(Rows(), 0);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Rows(), 5);
        QCOMPARE(Now().Selected.size(), 5);

        // The dialog scrolled down for one room opens at wall 1 for the next.
        std::vector<int> atOpen;
        s.OnModal = [&atOpen](QDialog *d) {
            if (d != static_cast<QDialog *>(Form2))
                return 0;
            QTimer::singleShot(0, d, [&atOpen] {
                QScrollBar *bar = Form2->ScrollBox1->verticalScrollBar();
                atOpen.push_back(bar->value());
                TurnWheel(Form2->ScrollBox1->viewport(), Form2->ScrollBox1->viewport()->rect().center(), -10);
                atOpen.push_back(bar->value());
                Click(Form2->JvXPButton2);
            });
            return d->exec();
        };
        for (int row : {0, 1}) {
            ClickRow(row);
            QVERIFY(Activate(Form1));
            Click(Form1->JvXPButton2);
        }
        s.OnModal = nullptr;
        QCOMPARE(atOpen.size(), std::size_t(4));
        QCOMPARE(atOpen[0], 0);
        QVERIFY(atOpen[1] > 0);
        QCOMPARE(atOpen[2], 0);
    }

    // The README's worked example: a floor of ten offices in four orientations from one
    // typed room, every click, key and typed text counted as one action.
    void workedExampleTenOfficesInFourOrientations()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        int actions = 0;
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);  // "Nowy projekt"
        actions += 1;
        // The room named: a click on its name, F2, the name, Enter.
        QVERIFY(Activate(Win()));
        const QRect name = Table()->visualRect(Table()->model()->index(0, TProjectRoomsModel::Name));
        Click(Table()->viewport(), name.center());
        PressKey(Qt::Key_F2);
        TypeText(QStringLiteral("Biuro 1"));
        PressKey(Qt::Key_Return);
        actions += 4;
        // "Dane pomieszczenia": facing north, wall 1 outside with two windows in plastic frames, "Zamknij".
        s.OnModal = [&actions](QDialog *d) {
            if (d != static_cast<QDialog *>(Form2))
                return 0;
            QTimer::singleShot(0, d, [&actions] {
                Click(Form2->mxFlatRadioGroup5->Button(7));
                Click(Form2->mxFlatRadioGroup1->Button(1));
                TypeInto(Form2->mxFlatFloatEdit1, QStringLiteral("2"));
                Click(Form2->mxFlatComboBox14, ListArrowPoint(Form2->mxFlatComboBox14));
                QVERIFY(QTest::qWaitFor([] { return DropDownOpen(Form2->mxFlatComboBox14); }, 2000));
                ClickDropDownEntry(Form2->mxFlatComboBox14, 1);
                Click(Form2->JvXPButton2);
                actions += 7;
            });
            return d->exec();
        };
        Click(Form1->JvXPButton2);
        actions += 1;
        s.OnModal = nullptr;
        QCOMPARE(Form1->State().OrientationIndex, 7);
        // The copies: Ctrl+D; all of them turned right; all four turned round; two more.
        ClickRow(0);
        PressKey(Qt::Key_D, Qt::ControlModifier);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TurnedCopy(0);
        ClickRow(0);  // back into the table from the button
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TurnedCopy(1);
        ClickRow(0);
        ClickRow(4, Qt::ControlModifier);
        PressKey(Qt::Key_D, Qt::ControlModifier);
        actions += 1 + 1 + 1 + 2 + 1 + 1 + 2 + 1 + 1 + 1;
        QCOMPARE(ShownNames(), (QStringList{QStringLiteral("Biuro 1"), QStringLiteral("Biuro 2"), QStringLiteral("Biuro 3"),
                                            QStringLiteral("Biuro 4"), QStringLiteral("Biuro 5"), QStringLiteral("Biuro 9"),
                                            QStringLiteral("Biuro 10"), QStringLiteral("Biuro 6"), QStringLiteral("Biuro 7"),
                                            QStringLiteral("Biuro 8")}));
        std::map<int, int> facing;
        for (int i = 0; i < Rows(); ++i) {
            ++facing[Doc()->Data().Rooms[std::size_t(i)].Room.OrientationIndex];
            QVERIFY2(Cell(i, TProjectRoomsModel::Remarks).isEmpty(), qPrintable(Cell(i, TProjectRoomsModel::Remarks)));
            // The same room everywhere but for its way: the windows go with it.
            ProjectFile::ProjectRoom room = Doc()->Data().Rooms[std::size_t(i)];
            room.Room.OrientationIndex = 7;
            QCOMPARE(RoomFile::WriteRoom(room.Room), RoomFile::WriteRoom(Doc()->Data().Rooms[0].Room));
        }
        QCOMPARE(facing, (std::map<int, int>{{1, 2}, {3, 3}, {5, 2}, {7, 3}}));  // Wsch, Pd, Zach, Pn
        QCOMPARE(actions, 25);

        // One change of many rooms: all ten put on the third storey ("Zmień zaznaczone…",
        // a click in the storey's field, the text, "OK"; typing checks the field's box).
        bool changed = false;
        s.OnModal = [&actions, &changed](QDialog *d) {
            if (d->objectName() != QLatin1String("ChangeRoomsDialog"))
                return 0;
            QTimer::singleShot(0, d, [d, &actions, &changed] {
                Activate(d);
                auto *storey = d->findChild<QLineEdit *>(QStringLiteral("storeyField"));
                auto *ok = d->findChild<QPushButton *>(QStringLiteral("ChangeRoomsOk"));
                if (!storey || !ok)
                    return d->reject();
                TypeInto(storey, QStringLiteral("Piętro 3"));
                Click(ok);
                actions += 3;
                changed = true;
            });
            return d->exec();
        };
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Click(Win()->findChild<QPushButton *>(QStringLiteral("ProjectChangeRooms")));
        actions += 2;
        s.OnModal = nullptr;
        QVERIFY(changed);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        for (const ProjectFile::ProjectRoom &room : Doc()->Data().Rooms)
            QCOMPARE(room.Placement.Storey, QStringLiteral("Piętro 3"));
        qInfo("ten offices in %d actions", actions);
        QCOMPARE(actions, 30);
    }

    // The history's memory: 500 steps on a 500-room project (moves, which keep the order
    // of every room in both their states, and renames, which keep a room's copy) take at
    // most 50 MB more than the project; the heap in use is read before and after.
    void fiveHundredStepsOnFiveHundredRooms()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        QByteArray rooms;
        for (int i = 1; i <= 500; ++i)
            rooms += (i > 1 ? ", " : "") + Room(qPrintable(QStringLiteral("Pokój %1").arg(i)),
                                                qPrintable(QStringLiteral("\"people\": %1, \"orientation\": \"%2\"")
                                                               .arg(i % 9 + 1)
                                                               .arg(QLatin1String(OrientationNames[std::size_t(i % 8)]))));
        const auto heap = [] {
            const struct mallinfo2 m = mallinfo2();
            return qint64(m.uordblks + m.hblkhd);
        };
        const qint64 empty = heap();
        OpenProject(s, WriteFile(s, QStringLiteral("duzy.json"), Written("{\"project\": \"p\", \"rooms\": [" + rooms + "]}")));
        QCOMPARE(Rows(), 500);
        const qint64 opened = heap();
        ClickRow(0);
        QElapsedTimer stepping;
        stepping.start();
        for (int step = 0; step < 400; ++step)
            PressKey(step % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
        for (int step = 0; step < 100; ++step) {
            PressKey(Qt::Key_Home);
            PressKey(Qt::Key_Right);
            PressKey(Qt::Key_F2);
            TypeText(QStringLiteral("Sala %1").arg(step));
            PressKey(Qt::Key_Return);
            PressKey(Qt::Key_Down);
        }
        QCOMPARE(Doc()->History()->count(), 500);
        qInfo("500 steps made in %lld ms", qint64(stepping.elapsed()));
        const qint64 grown = heap() - opened;
        qInfo("heap: %lld bytes before the project, %lld with it open, %lld more after 500 steps",
              empty, opened, grown);
        QVERIFY2(grown < 50ll * 1024 * 1024, qPrintable(QString::number(grown)));
        // The renames taken back, then a move: the room names and the order as before them.
        QElapsedTimer undoing;
        undoing.start();
        for (int step = 0; step < 101; ++step)
            PressKey(Qt::Key_Z, Qt::ControlModifier);
        qInfo("101 steps taken back in %lld ms", qint64(undoing.elapsed()));
        QStringList names;
        for (int i = 1; i <= 500; ++i)
            names << QStringLiteral("Pokój %1").arg(i);
        names.swapItemsAt(0, 1);
        QCOMPARE(ProjectNames(), names);
    }

    // Several rooms saved at once: a folder, a file per room named after it.
    void selectedRoomsSavedIntoAFolder()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenProject(s, WriteFile(s, QStringLiteral("p.json"), FourRooms()));
        ClickRow(0);
        ClickRow(2, Qt::ShiftModifier);
        h.FileAnswers << QStringList{s.TmpDir()};
        Press("ProjectSaveRoom");
        QCOMPARE(h.Asked, QList<ProjectFileChoice>{ProjectFileChoice::RoomsFolder});
        for (int i = 0; i < 3; ++i) {
            const ProjectFile::ProjectRoom &room = Doc()->Data().Rooms[std::size_t(i)];
            const QByteArray file = ReadFile(s.TmpDir() + QLatin1Char('/') + room.Name + QStringLiteral(".json"));
            QCOMPARE(file, RoomFile::WriteRoom(room.Room, room.Name, room.Placement));
        }
        // Again: the files are there, replacing them is asked first.
        h.FileAnswers << QStringList{s.TmpDir()};
        Press("ProjectSaveRoom");
        QCOMPARE(h.YesNoQuestions.size(), 1);
        QVERIFY2(h.YesNoQuestions.first().contains(QStringLiteral("Biuro 1.json, Biuro 2.json, Sala.json")),
                 qPrintable(h.YesNoQuestions.first()));
    }
};

QTEST_MAIN(ProjectEditingTest)
#include "ProjectEditingTest.moc"
