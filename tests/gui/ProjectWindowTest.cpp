// The "Projekt" window driven by keys and clicks: a project built, saved and computed by ternovia-calc, opened and saved again, refused, closed.
#include "GuiSession.h"
#include "UserInput.h"
#include "tests/FileSizeLimit.h"

#include "data/ParsedTables.h"
#include "roomfile/FileSave.h"
#include "roomfile/ProjectFile.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectWindow.h"
#include "ui/ReportOutput.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// The project's own dialogs answered in the user's place for one test.
struct ProjectHooks
{
    QStringList Files;               // the next answers of the file dialogs, one path each
    QList<QStringList> FileAnswers;  // answers of several paths (Dodaj z pliku…), taken first
    QList<ProjectFileChoice> Asked;
    QStringList YesNoQuestions;
    bool YesNoAnswer = true;

    ProjectHooks()
    {
        SetChooseProjectFilesHook([this](ProjectFileChoice choice, const QString &) {
            Asked << choice;
            if (!FileAnswers.isEmpty())
                return FileAnswers.takeFirst();
            return Files.isEmpty() ? QStringList() : QStringList{Files.takeFirst()};
        });
        SetYesNoHook([this](const QString &question) {
            YesNoQuestions << question;
            return YesNoAnswer;
        });
    }
    ~ProjectHooks()
    {
        SetChooseProjectFilesHook({});
        SetYesNoHook({});
        SetChooseReportPdfFileHook({});
        SetChooseProjectReportPdfHook({});
        SetReportProgressHook({});
    }
};

TProjectDocument *Doc() { return Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument")); }
TProjectWindow *Win() { return Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow")); }
QTableView *Table() { return Win()->findChild<QTableView *>(QStringLiteral("ProjectRooms")); }
QString Title() { return Form1->windowTitle(); }

void Press(const char *button)
{
    auto *b = Win()->findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        qFatal("no button %s", button);
    QVERIFY(Activate(Win()));
    Click(b);
}

QString Cell(int row, int column)
{
    return Table()->model()->index(row, column).data().toString();
}

int Rows() { return Table()->model()->rowCount(); }

QString Figure(const char *name)
{
    auto *label = Win()->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The leading whole number of a shown figure ("12345 W" -> 12345).
qint64 Number(const QString &text)
{
    qint64 value = 0;
    bool negative = false;
    int i = 0;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        i = 1;
    }
    for (; i < text.size() && text[i].isDigit(); ++i)
        value = value * 10 + text[i].digitValue();
    return negative ? -value : value;
}

// A click on a row of the table, as a user picks a room.
void ClickRow(int row, int column = TProjectRoomsModel::Number)
{
    QVERIFY(Activate(Win()));
    QTableView *table = Table();
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QVERIFY(cell.isValid());
    Click(table->viewport(), cell.center());
}

// F2 on the row's name, the new name typed, Enter.
void RenameRow(int row, const QString &name)
{
    ClickRow(row, TProjectRoomsModel::Name);
    PressKey(Qt::Key_F2);
    auto *editor = Table()->findChild<QLineEdit *>(QStringLiteral("RoomNameEditor"));
    QVERIFY(editor && editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    TypeText(name);
    PressKey(Qt::Key_Return);
}

// Types into a field of the main window as a user does after clicking into it.
void TypeInMain(QWidget *field, const QString &text)
{
    QVERIFY(Activate(Form1));
    TypeInto(field, text);
}

// The room data dialog opened from the main window: the room faces `orientation` (an
// index of the ring: 1 "Wsch", 7 "Pn"), wall 1 has `windows` windows of 2 x 1.5 m and
// is its only outside surface (the other walls and the ceiling border conditioned rooms).
void SetOrientationAndWindows(GuiSession &s, int orientation, int windows)
{
    s.OnModal = [orientation, windows](QDialog *d) {
        if (d != static_cast<QDialog *>(Form2))
            return 0;
        QTimer::singleShot(0, d, [orientation, windows] {
            Click(Form2->mxFlatRadioGroup5->Button(orientation));
            Click(Form2->mxFlatRadioGroup1->Button(1));  // wall 1 outside, with windows
            TypeInto(Form2->mxFlatFloatEdit1, QString::number(windows));
            TypeInto(Form2->mxFlatFloatEdit2, QStringLiteral("2"));
            TypeInto(Form2->mxFlatFloatEdit3, QStringLiteral("1,5"));
            PickFromDropDown(Form2->mxFlatComboBox14, 1);  // a frame: without one the windows give nothing
            for (TmxFlatRadioGroup *wall : {Form2->mxFlatRadioGroup2, Form2->mxFlatRadioGroup3, Form2->mxFlatRadioGroup4})
                Click(wall->Button(3));  // "Ściana wewn. klimatyzow."
            PickFromDropDown(Form2->mxFlatComboBox11, 2);  // "Pomieszczenie klimatyzowane"
            Click(Form2->JvXPButton2);
        });
        return d->exec();
    };
    QVERIFY(Activate(Form1));
    Click(Form1->JvXPButton2);
    s.OnModal = nullptr;
}

// What the window shows of the project: each row's cells, and the building's figures.
QStringList ShownRows()
{
    QStringList rows;
    for (int r = 0; r < Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < TProjectRoomsModel::ColumnCount; ++c)
            cells << Cell(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Three rooms of a building, the middle one facing east and the others west, one with a
// town whose design summer replaces the file's when the room is on screen.
QByteArray ThreeRoomProject(const GuiSession &s)
{
    ProjectFile::Project p;
    p.Name = QStringLiteral("Biurowiec „Pod Lipami”");
    p.Author = QStringLiteral("inż. Anna Nowak");
    p.Notes = QStringLiteral("Etap 1\nbez piwnic");
    TJvComputerInfoEx info;
    TableSet tables = info.Tables();
    const ParsedTables parsed(tables);
    const char *rooms[] = {
        R"({"name": "Pokój 1.12", "town": "Gdańsk", "summer": 33, "people": 3, "orientation": "Zach",
            "walls": [{"situation": "Ściana zewn. z oknem", "window": {"count": 2, "width": 1.5, "height": 1.5,
            "glazing": "Oszklone podwójnie", "frame": "Z tworzywa sztucznego"}},
            {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}]})",
        R"({"name": "Sala A", "length": 8, "width": 6, "people": 12, "orientation": "Wsch",
            "activity": "Praca biurowa, kreślarz, uczeń w szkole średniej",
            "walls": [{"situation": "Ściana zewn. z oknem", "window": {"count": 3, "width": 1.5, "height": 1.5,
            "glazing": "Oszklone podwójnie", "frame": "Z tworzywa sztucznego"}},
            {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}]})",
        R"({"name": "", "devices": 900})",
    };
    for (const char *text : rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(QByteArray(text), parsed);
        if (!room.ok())
            qFatal("fixture room refused: %s", qPrintable(room.Problems.front().Path + room.Problems.front().Text));
        p.Rooms.push_back({room.Room, room.Name});
    }
    Q_UNUSED(s);
    return ProjectFile::WriteProject(p);
}

// A project of many rooms alike, "Hala 1" onwards.
QByteArray LongProject(int rooms)
{
    ProjectFile::Project p;
    p.Name = QStringLiteral("Hala „Północ” 2");
    TJvComputerInfoEx info;
    TableSet tables = info.Tables();
    const ParsedTables parsed(tables);
    const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(
        QByteArray(R"({"length": 8, "width": 6, "people": 12, "orientation": "Wsch",
            "walls": [{"situation": "Ściana zewn. z oknem", "window": {"count": 3, "width": 1.5, "height": 1.5,
            "glazing": "Oszklone podwójnie", "frame": "Z tworzywa sztucznego"}},
            {"situation": "Ściana wewn."}, {"situation": "Ściana zewn."}, {"situation": "Ściana wewn."}]})"),
        parsed);
    if (!room.ok())
        qFatal("fixture room refused");
    for (int i = 1; i <= rooms; ++i)
        p.Rooms.push_back({room.Room, QStringLiteral("Hala %1").arg(i)});
    return ProjectFile::WriteProject(p);
}

void OpenWithKeys(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_O, Qt::ControlModifier);
}

// Delivers two close events in a row to a window, as a window manager may.
void CloseTwiceInARow(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    QVERIFY(handle);
    QCoreApplication::postEvent(handle, new QCloseEvent);
    QCoreApplication::postEvent(handle, new QCloseEvent);
    QApplication::processEvents();
    QApplication::processEvents();
}

// A list's first entry picked while the list shows that entry's text as its start
// text (nothing chosen yet): the activity in the main window, wall 1's window frame or
// sun protection in the room data dialog. By keys (the drop-down opened with a click,
// the entry reached with the arrows, Enter) or by a click on the entry.
void PickStartTextsEntry(GuiSession &s, const QString &list, bool byKeys)
{
    const auto pick = [byKeys](TmxFlatComboBox *box) {
        QVERIFY(box->ShowsStartText());
        if (byKeys) {
            PickFromDropDown(box, 0);
        } else {
            Click(box, ListArrowPoint(box));
            QVERIFY(QTest::qWaitFor([box] { return DropDownOpen(box); }, 2000));
            ClickDropDownEntry(box, 0);
            QVERIFY(QTest::qWaitFor([box] { return !DropDownOpen(box); }, 2000));
        }
        QCOMPARE(box->ItemIndex(), 0);
        QVERIFY(!box->ShowsStartText());
    };
    QVERIFY(Activate(Form1));
    if (list == QLatin1String("activity")) {
        pick(Form1->mxFlatComboBox3);
        return;
    }
    TmxFlatComboBox *box = list == QLatin1String("frame") ? Form2->mxFlatComboBox14 : Form2->mxFlatComboBox2;
    s.OnModal = [&](QDialog *d) {
        if (d != static_cast<QDialog *>(Form2))
            return 0;
        QTimer::singleShot(0, d, [&] {
            pick(box);
            Click(Form2->JvXPButton2);
        });
        return d->exec();
    };
    Click(Form1->JvXPButton2);
    s.OnModal = nullptr;
}

// A click on the row, Home, then the arrow keys to the column (the table scrolls
// to it, as the columns on the right lie beyond the window's width).
void GoToCell(int row, int column)
{
    QVERIFY(Activate(Win()));
    QApplication::processEvents();  // the layout settled: the group tables may have grown
    QTableView *table = Table();
    const int shown = table->columnAt(table->viewport()->width() / 2);
    QVERIFY(shown >= 0);
    const QRect cell = table->visualRect(table->model()->index(row, shown));
    QVERIFY(cell.isValid());
    Click(table->viewport(), cell.center());
    PressKey(Qt::Key_Home);
    for (int c = 0; c < column; ++c)
        PressKey(Qt::Key_Right);
    QCOMPARE(Table()->currentIndex().row(), row);
    QCOMPARE(Table()->currentIndex().column(), column);
}

// F2 on a cell of the table, its text replaced by what is typed, Enter. A list of
// completions that opened over the cell is closed with Esc first, as a user does to keep
// the text as typed.
void EditCell(int row, int column, const char *editorName, const QString &text)
{
    GoToCell(row, column);
    PressKey(Qt::Key_F2);
    auto *editor = Table()->findChild<QLineEdit *>(QLatin1String(editorName));
    QVERIFY2(editor && editor->hasFocus(), editorName);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    TypeText(text);
    if (QApplication::activePopupWidget())
        PressKey(Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    PressKey(Qt::Key_Return);
    QTRY_VERIFY(!Table()->findChild<QLineEdit *>(QLatin1String(editorName)));
}

QTableWidget *GroupTable(const char *name) { return Win()->findChild<QTableWidget *>(QLatin1String(name)); }

// The lines of ternovia-calc's output, the last empty one left out.
QList<QByteArray> OutputLines(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A row of a storeys' or systems' table against the group's figures in ternovia-calc's
// JSON: every cell, as the window shows it.
void CompareGroupRow(QTableWidget *table, int row, const QJsonObject &g)
{
    const auto cell = [&](int c) { return table->item(row, c) ? table->item(row, c)->text() : QStringLiteral("<none>"); };
    const auto integer = [&](const char *key) { return QString::number(g.value(QLatin1String(key)).toInteger()); };
    QCOMPARE(cell(0), g.value(QStringLiteral("name")).toString());
    QCOMPARE(cell(1), integer("rooms"));
    QCOMPARE(cell(2), integer("count"));
    QCOMPARE(cell(3), integer("sumOfRooms"));
    QCOMPARE(cell(4), integer("coincident"));
    QCOMPARE(cell(5), integer("coincidentHour"));
    QCOMPARE(cell(6), integer("sensible"));
    QCOMPARE(cell(7), integer("latent"));
    QCOMPARE(cell(8).replace(QLatin1Char(','), QLatin1Char('.')), QString::number(g.value(QStringLiteral("floorArea")).toDouble()));
    // One decimal of the four ternovia-calc gives, rounded as the engine rounds (half to even
    // on exact ties); the four-decimal text has no binary rounding on the way.
    const QString four = QString::number(g.value(QStringLiteral("perFloorArea")).toDouble(), 'f', 4);
    const qint64 scaled4 = four.left(four.indexOf(QLatin1Char('.'))).toLongLong() * 10000 + four.mid(four.indexOf(QLatin1Char('.')) + 1).toLongLong();
    qint64 tenths = scaled4 / 1000;
    const qint64 rest = scaled4 % 1000;
    if (rest > 500 || (rest == 500 && tenths % 2 == 1))
        ++tenths;
    QCOMPARE(cell(9), QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10));
    QCOMPARE(cell(10), integer("airflow"));
    QCOMPARE(cell(11), integer("sumOfAirflows"));
}

const TBuildingChart *Chart() { return Win()->findChild<TBuildingChart *>(QStringLiteral("BuildingChart")); }

// The chart shows the hourly totals and coincident hour of a group's JSON figures.
void CompareChart(const QJsonObject &g)
{
    const QJsonArray hourly = g.value(QStringLiteral("hourlyTotals")).toArray();
    QCOMPARE(hourly.size(), 15);
    for (int h = 0; h < 15; ++h)
        QCOMPARE(Chart()->Loads()[std::size_t(h)], hourly[h].toInteger());
    QCOMPARE(Chart()->LargestHour(), g.value(QStringLiteral("coincidentHour")).toInt());
}

// A click on a row of a storeys' or systems' table; with Ctrl, a chosen row is let go.
void ClickGroupRow(QTableWidget *table, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QVERIFY(Activate(Win()));
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QVERIFY(cell.isValid());
    if (modifiers == Qt::NoModifier) {
        Click(table->viewport(), cell.center());
    } else {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
        QApplication::processEvents();
    }
}

} // namespace

class ProjectWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A project built in the windows (added, typed, duplicated, deleted, reordered,
    // renamed) and saved: the file's rooms computed apart from the window give what
    // the rows and the building's figures show.
    void builtProjectSavedGivesTheWindowsFigures()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), file, Doc()->NowyProjekt1), MenuChoice::Chosen);
        QVERIFY(Win() && Win()->isVisible());
        QCOMPARE(Win()->windowTitle(), QStringLiteral("Projekt — Nowy projekt"));
        QCOMPARE(Rows(), 1);
        QCOMPARE(Title(), QStringLiteral("Bez nazwy — Pomieszczenie 1 — Ternovia"));

        QVERIFY(Activate(Win()));
        TypeInto(Win()->findChild<QLineEdit *>(QStringLiteral("ProjectName")), QStringLiteral("Biurowiec"));
        QCOMPARE(Win()->windowTitle(), QStringLiteral("Projekt — Biurowiec"));
        TypeInto(Win()->findChild<QLineEdit *>(QStringLiteral("ProjectAuthor")), QStringLiteral("Jan Kowalski"));

        // Room 1 faces north; the loads in its row follow what is typed.
        SetOrientationAndWindows(s, 7, 2);
        const QString westLoad = Cell(0, TProjectRoomsModel::Load);
        TypeInMain(Form1->mxFlatFloatEdit29, QStringLiteral("1500"));
        QTRY_VERIFY(Cell(0, TProjectRoomsModel::Load) != westLoad);
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("4"));
        QTRY_COMPARE(Title(), QStringLiteral("Bez nazwy — Pomieszczenie 1* — Ternovia"));

        // Room 2 faces east, with more windows.
        Press("ProjectAdd");
        QCOMPARE(Rows(), 2);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("2"));  // the start values
        SetOrientationAndWindows(s, 1, 3);
        TypeInMain(Form1->mxFlatFloatEdit1, QStringLiteral("8"));
        // Duplicated (the copy takes the next number), then the copy gets more people.
        Press("ProjectDuplicate");
        QCOMPARE(Rows(), 3);
        QCOMPARE(Cell(2, TProjectRoomsModel::Name), QStringLiteral("Pomieszczenie 3"));
        QCOMPARE(Form1->mxFlatFloatEdit1->text(), QStringLiteral("8,00"));
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("9"));
        // A fourth room, added and deleted again.
        Press("ProjectAdd");
        QCOMPARE(Rows(), 4);
        // Deleted at once; the status line says how to take it back.
        Press("ProjectDelete");
        QVERIFY(h.YesNoQuestions.isEmpty());
        QCOMPARE(Figure("ProjectStatus"),
                 QStringLiteral("Usunięto z projektu pomieszczenie „Pomieszczenie 4”. Przywraca je Ctrl+Z (Edycja → Cofnij)."));
        QCOMPARE(Rows(), 3);
        // The copy moves up; the selection goes with it.
        ClickRow(2);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("9"));
        Press("ProjectUp");
        QCOMPARE(Cell(1, TProjectRoomsModel::Name), QStringLiteral("Pomieszczenie 3"));
        QCOMPARE(Table()->currentIndex().row(), 1);
        RenameRow(1, QStringLiteral("Sala 1.12"));
        QCOMPARE(Cell(1, TProjectRoomsModel::Name), QStringLiteral("Sala 1.12"));
        QTRY_COMPARE(Title(), QStringLiteral("Bez nazwy — Sala 1.12* — Ternovia"));

        // Back to room 1: the windows show it again.
        ClickRow(0);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("4"));
        QCOMPARE(Form1->State().OrientationIndex, 7);

        const QString path = s.TmpDir() + QStringLiteral("/biurowiec.json");
        h.Files << path;
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.Asked, QList<ProjectFileChoice>{ProjectFileChoice::SaveProject});
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Title(), QStringLiteral("biurowiec.json — Pomieszczenie 1 — Ternovia"));
        QCOMPARE(Win()->windowTitle(), QStringLiteral("Projekt — Biurowiec"));

        // ternovia-calc on the file: the same rooms, loads and building's figures.
        const ToolRun run = Calc(s, {QStringLiteral("--json"), QStringLiteral("--summary"), path});
        QCOMPARE(run.Status, 0);
        QList<QByteArray> lines = run.Out.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QCOMPARE(lines.size(), 4);
        const QStringList names{QStringLiteral("Pomieszczenie 1"), QStringLiteral("Sala 1.12"), QStringLiteral("Pomieszczenie 2")};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject room = QJsonDocument::fromJson(lines[i]).object();
            QCOMPARE(room.value(QStringLiteral("room")).toInt(), i + 1);
            QCOMPARE(room.value(QStringLiteral("name")).toString(), names[i]);
            QCOMPARE(Cell(i, TProjectRoomsModel::Name), names[i]);
            QCOMPARE(Cell(i, TProjectRoomsModel::Load), QString::number(room.value(QStringLiteral("total")).toInteger()));
            QCOMPARE(Cell(i, TProjectRoomsModel::PeakHour), QString::number(room.value(QStringLiteral("peakHour")).toInt()));
        }
        const QJsonObject b = QJsonDocument::fromJson(lines[3]).object().value(QStringLiteral("building")).toObject();
        QCOMPARE(b.value(QStringLiteral("rooms")).toInt(), 3);
        QCOMPARE(Figure("BuildingComputed"), QStringLiteral("%1 z 3").arg(b.value(QStringLiteral("computed")).toInt()));
        QCOMPARE(Number(Figure("BuildingSum")), b.value(QStringLiteral("sumOfRooms")).toInteger());
        QCOMPARE(Number(Figure("BuildingCoincident")), b.value(QStringLiteral("coincident")).toInteger());
        QCOMPARE(Figure("BuildingHour"), QStringLiteral("godzina %1 z 15").arg(b.value(QStringLiteral("coincidentHour")).toInt()));
        QCOMPARE(Figure("BuildingSplit"), QStringLiteral("%1 W / %2 W").arg(b.value(QStringLiteral("sensible")).toInteger())
                                              .arg(b.value(QStringLiteral("latent")).toInteger()));
        QCOMPARE(Figure("BuildingArea").replace(QLatin1Char(','), QLatin1Char('.')),
                 QString::number(b.value(QStringLiteral("floorArea")).toDouble()) + QStringLiteral(" m²"));
        QCOMPARE(Figure("BuildingPerArea"),
                 QString::number(b.value(QStringLiteral("perFloorArea")).toDouble(), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))
                     + QStringLiteral(" W/m²"));
        const auto *chart = Win()->findChild<TBuildingChart *>(QStringLiteral("BuildingChart"));
        const QJsonArray hourly = b.value(QStringLiteral("hourlyTotals")).toArray();
        QCOMPARE(hourly.size(), 15);
        for (int h = 0; h < 15; ++h)
            QCOMPARE(chart->Loads()[std::size_t(h)], hourly[h].toInteger());
        QCOMPARE(chart->LargestHour(), b.value(QStringLiteral("coincidentHour")).toInt());
        // Rooms facing east and north have their peak sun at different hours: the plant
        // needs less than the rooms' units together.
        QVERIFY2(Number(Figure("BuildingCoincident")) < Number(Figure("BuildingSum")), qPrintable(ShownRows().join(QLatin1Char('\n'))));
    }

    // A project opened and saved again gives the same bytes, whatever rooms were
    // looked at on the way (a town that replaces the file's summer on screen too).
    void openThenSaveGivesIdenticalBytes()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QByteArray content = ThreeRoomProject(s);
        const QString path = WriteFile(s, QStringLiteral("biurowiec.json"), content);
        OpenWithKeys(s, path);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Win()->windowTitle(), QStringLiteral("Projekt — Biurowiec „Pod Lipami”"));
        QCOMPARE(Title(), QStringLiteral("biurowiec.json — Pokój 1.12 — Ternovia"));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("28"));  // Gdańsk's summer, not the file's 33
        for (int row : {1, 2, 0, 2})
            ClickRow(row);
        QCOMPARE(Title(), QStringLiteral("biurowiec.json — Ternovia"));
        // Saved as another file from the project window, with the main window's shortcut.
        const QString copy = s.TmpDir() + QStringLiteral("/kopia.json");
        h.Files << copy;
        QVERIFY(Activate(Win()));
        PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(ReadFile(copy), content);
        QCOMPARE(Title(), QStringLiteral("kopia.json — Ternovia"));
        // Both kinds of file are among the last files.
        QCOMPARE(RoomDocument->RecentFiles(), (QStringList{copy, path}));
    }

    // Choosing another row takes what was typed for the room on screen, as "Oblicz"
    // takes it; a refused text keeps the focus in its field and the selection stays.
    void choosingAnotherRowTakesTheTypedRoom()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenWithKeys(s, WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s)));
        ClickRow(1);
        const QString before = Cell(1, TProjectRoomsModel::Load);
        // Typed, not left: the row follows, and choosing row 3 keeps it.
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("20"));
        QTRY_VERIFY(Cell(1, TProjectRoomsModel::Load) != before);
        const QString typed = Cell(1, TProjectRoomsModel::Load);
        ClickRow(2);
        QCOMPARE(Table()->currentIndex().row(), 2);
        QCOMPARE(Form1->mxFlatFloatEdit29->text(), QStringLiteral("900"));
        ClickRow(1);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("20"));
        QCOMPARE(Cell(1, TProjectRoomsModel::Load), typed);

        // An indoor temperature typed above the summer one (Gdańsk's 28) counts as left:
        // lowered to it.
        ClickRow(0);
        TypeInMain(Form1->mxFlatFloatEdit14, QStringLiteral("30"));
        ClickRow(1);
        ClickRow(0);
        QCOMPARE(Form1->mxFlatFloatEdit14->text(), QStringLiteral("28"));
        ClickRow(1);

        // A refused text: the selection stays on the room and its field has the focus.
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("5000"));
        ClickRow(2);
        QCOMPARE(Table()->currentIndex().row(), 1);
        QCOMPARE(Doc()->Selected(), 1);
        QTRY_COMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit30));
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("5000"));
        // Corrected, the row can be left.
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("6"));
        ClickRow(2);
        QCOMPARE(Doc()->Selected(), 2);
        QCOMPARE(Doc()->Data().Rooms[1].Room.Main.PeopleCount, 6.0L);
        QVERIFY(s.Errors.isEmpty());
    }

    // A project with bad rooms opens nothing: one message lists every problem, each
    // room named by number and name with its key path; what was on screen stays.
    void projectWithBadRoomOpensNothing()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString room = WriteFile(s, QStringLiteral("pokoj.json"), R"({"people": 7})");
        OpenWithKeys(s, room);
        QCOMPARE(Title(), QStringLiteral("pokoj.json — Ternovia"));
        const QString bad = WriteFile(s, QStringLiteral("zly.json"), R"({
  "project": "Zły",
  "rooms": [
    {"name": "Dobry"},
    {"name": "Pokój 1.12", "people": -1, "walls": [{}, {"window": {"count": 1, "height": 3}}, {}, {}]},
    {"name": "Też dobry"}
  ]
})");
        OpenWithKeys(s, bad);
        QCOMPARE(s.Errors.size(), 1);
        const QString message = s.Errors.first();
        QVERIFY2(message.startsWith(QStringLiteral("Nie otwarto pliku „%1”:\n").arg(bad)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("rooms[1].people")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("rooms[1].walls[1].window.height")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Pokój 1.12")), qPrintable(message));
        QCOMPARE(message.count(QStringLiteral("• ")), 2);
        QVERIFY(!Win() || !Win()->isVisible());
        QCOMPARE(Title(), QStringLiteral("pokoj.json — Ternovia"));
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("7"));
        QVERIFY(!Doc()->IsOpen());
    }

    // Unsaved changes are asked about once, and only when there are any, whether the
    // project window or the main window is closed, also by two close events in a row.
    void unsavedChangesAskedOnceWhateverCloses_data()
    {
        QTest::addColumn<QString>("closed");  // "project" or "main"
        QTest::addColumn<QString>("change");  // what the user does before closing
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        const int save = int(UnsavedAnswer::Save), discard = int(UnsavedAnswer::Discard), cancel = int(UnsavedAnswer::Cancel);
        for (const char *closed : {"project", "main"}) {
            QTest::addRow("%s window, nothing changed", closed) << closed << "" << cancel << false;
            QTest::addRow("%s window, typed and changed back", closed) << closed << "people back" << cancel << false;
            QTest::addRow("%s window, Nie zapisuj", closed) << closed << "people" << discard << true;
            QTest::addRow("%s window, Anuluj", closed) << closed << "people" << cancel << true;
            QTest::addRow("%s window, Zapisz", closed) << closed << "people" << save << true;
        }
        QTest::newRow("a room moved, Nie zapisuj") << "project" << "move" << discard << true;
        QTest::newRow("a room renamed and named back") << "project" << "rename back" << cancel << false;
        QTest::newRow("the project renamed, Zapisz") << "main" << "project name" << save << true;
    }
    void unsavedChangesAskedOnceWhateverCloses()
    {
        QFETCH(QString, closed);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        const QByteArray before = ReadFile(path);
        if (change.startsWith(QLatin1String("people")))
            TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("11"));
        if (change == QLatin1String("people back"))
            TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("3"));
        if (change == QLatin1String("move"))
            Press("ProjectDown");
        if (change == QLatin1String("rename back")) {
            RenameRow(2, QStringLiteral("Magazyn"));
            RenameRow(2, QString());
        }
        if (change == QLatin1String("project name")) {
            QVERIFY(Activate(Win()));
            TypeInto(Win()->findChild<QLineEdit *>(QStringLiteral("ProjectName")), QStringLiteral("Biurowiec B"));
        }
        s.Answer = UnsavedAnswer(answer);
        QWidget *window = closed == QLatin1String("project") ? static_cast<QWidget *>(Win()) : Form1;
        CloseTwiceInARow(window);

        QCOMPARE(s.Questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(s.Questions.first(), QStringLiteral("Projekt w pliku „biurowiec.json” ma niezapisane zmiany. Zapisać je?"));
        const bool stays = asked && answer == int(UnsavedAnswer::Cancel);
        QCOMPARE(window->isVisible(), stays);
        const bool saved = asked && answer == int(UnsavedAnswer::Save);
        QCOMPARE(ReadFile(path) != before, saved);
        if (saved) {
            const QByteArray written = ReadFile(path);
            QVERIFY(written.contains(change == QLatin1String("people") ? "\"people\": 11," : "\"project\": \"Biurowiec B\""));
        }
        if (closed == QLatin1String("project")) {
            // The project is closed; a new room is on screen.
            QCOMPARE(Doc()->IsOpen(), stays);
            QCOMPARE(Title(), stays ? QStringLiteral("biurowiec.json — Pokój 1.12* — Ternovia") : QStringLiteral("Ternovia"));
            QVERIFY(Form1->isVisible());
        }
        QVERIFY(s.Errors.isEmpty());
    }

    // Quitting the program with a project open, as a user does: the question comes
    // once, and the application's own quit (which closes every window once the main
    // window has gone) asks nothing more and saves nothing more. Run in the
    // application's event loop, as the program runs.
    void quitAsksOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        const int save = int(UnsavedAnswer::Save), discard = int(UnsavedAnswer::Discard), cancel = int(UnsavedAnswer::Cancel);
        for (const char *how : {"Ctrl+Q", "Ctrl+Q in the project window", "Alt+F4", "Plik → Wyjście"}) {
            QTest::addRow("%s, Nie zapisuj", how) << how << discard;
            QTest::addRow("%s, Zapisz", how) << how << save;
        }
        QTest::newRow("Ctrl+Q, Anuluj") << "Ctrl+Q" << cancel;
        QTest::newRow("Alt+F4, Anuluj") << "Alt+F4" << cancel;
    }
    void quitAsksOnce()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        Press("ProjectAdd");
        QCOMPARE(Rows(), 4);
        const QByteArray before = ReadFile(path);
        s.Answer = UnsavedAnswer(answer);

        QTimer::singleShot(0, [&] {
            if (how == QLatin1String("Ctrl+Q in the project window")) {
                QVERIFY(Activate(Win()));
                PressKey(Qt::Key_Q, Qt::ControlModifier);
            } else if (how == QLatin1String("Plik → Wyjście")) {
                QVERIFY(Activate(Form1));
                QCOMPARE(ChooseFromMenu(Form1->menuBar(), Form1->findChild<QMenu *>(QStringLiteral("Plik1")), Form1->Wyjcie1),
                         MenuChoice::Chosen);
            } else if (how == QLatin1String("Alt+F4")) {
                // The window manager's close, delivered twice as some do.
                CloseTwiceInARow(Form1);
            } else {
                QVERIFY(Activate(Form1));
                PressKey(Qt::Key_Q, Qt::ControlModifier);
            }
        });
        // A program that does not quit is stopped here (one that should quit gets time
        // enough on a busy machine).
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        watchdog.start(answer == int(UnsavedAnswer::Cancel) ? 2000 : 20000);
        const int status = QApplication::exec();

        const bool quits = answer != int(UnsavedAnswer::Cancel);
        QCOMPARE(status, quits ? 0 : 7);
        QCOMPARE(s.Questions, QStringList{QStringLiteral("Projekt w pliku „biurowiec.json” ma niezapisane zmiany. Zapisać je?")});
        QCOMPARE(Form1->isVisible(), !quits);
        QCOMPARE(Win()->isVisible(), !quits);
        const QByteArray after = ReadFile(path);
        if (answer == int(UnsavedAnswer::Save))
            QVERIFY2(after.contains("\"name\": \"Pomieszczenie 4\""), after.constData());
        else
            QCOMPARE(after, before);
        QVERIFY(s.Errors.isEmpty());
    }

    // A list's first entry picked where the list showed its text as the start text is
    // a change of the room like any other: the row and the building's figures follow
    // it at once (as "Oblicz" computes the room) and the title marks it unsaved; in a
    // room file the title does.
    void startTextsOwnEntryPickedCounts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<bool>("project");
        for (const char *list : {"activity", "frame", "shading"}) {
            for (const bool byKeys : {true, false}) {
                for (const bool project : {true, false})
                    QTest::addRow("%s, %s, %s", list, byKeys ? "keys" : "click", project ? "project" : "room file")
                        << list << byKeys << project;
            }
        }
    }
    void startTextsOwnEntryPickedCounts()
    {
        QFETCH(QString, list);
        QFETCH(bool, byKeys);
        QFETCH(bool, project);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QByteArray room = R"({"name":"Pokój 1","people":10,"orientation":3,"walls":[{"situation":1,"window":)"
                                R"({"count":2,"width":1.5,"height":1.5,"glazing":1}},{"situation":0},{"situation":0},{"situation":0}]})";
        if (!project) {
            OpenWithKeys(s, WriteFile(s, QStringLiteral("pokoj.json"), room));
            QCOMPARE(Title(), QStringLiteral("pokoj.json — Pokój 1 — Ternovia"));
            PickStartTextsEntry(s, list, byKeys);
            QTRY_COMPARE(Title(), QStringLiteral("pokoj.json* — Pokój 1 — Ternovia"));
            QVERIFY(s.Errors.isEmpty());
            return;
        }
        OpenWithKeys(s, WriteFile(s, QStringLiteral("proba.json"),
                                  R"({"project":"Próba","rooms":[)" + room + R"(,{"name":"Pokój 2"}]})"));
        QCOMPARE(Title(), QStringLiteral("proba.json — Pokój 1 — Ternovia"));
        const qint64 second = Number(Cell(1, TProjectRoomsModel::Load));
        PickStartTextsEntry(s, list, byKeys);
        QTest::qWait(50);
        // What the window shows before anything else is pressed.
        const qint64 row = Number(Cell(0, TProjectRoomsModel::Load));
        const qint64 sum = Number(Figure("BuildingSum"));
        const QString title = Title();
        QCOMPARE(row, Number(s.PressOblicz()));
        QCOMPARE(sum, row + second);
        QCOMPARE(title, QStringLiteral("proba.json — Pokój 1* — Ternovia"));
        QVERIFY(s.Errors.isEmpty());
    }

    // Another program saved the file after it was opened here: saving over it asks
    // first; "Zastąp" writes, "Zapisz jako…" writes elsewhere and leaves the other's
    // file, "Anuluj" writes nothing. A file nobody else touched is saved unasked. For a
    // project and for a room file alike.
    void fileChangedOnDiskIsNotOverwrittenUnasked_data()
    {
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("other");  // "" when no other program saved the file
        QTest::addColumn<int>("answer");
        const int overwrite = int(ChangedOnDiskAnswer::Overwrite), saveAs = int(ChangedOnDiskAnswer::SaveAs),
                  cancel = int(ChangedOnDiskAnswer::Cancel);
        for (const bool project : {true, false}) {
            const char *kind = project ? "project" : "room file";
            QTest::addRow("%s, untouched", kind) << project << "" << cancel;
            for (const char *other : {"saved by another program", "rewritten in place"}) {
                QTest::addRow("%s, %s, Zastąp", kind, other) << project << other << overwrite;
                QTest::addRow("%s, %s, Zapisz jako", kind, other) << project << other << saveAs;
                QTest::addRow("%s, %s, Anuluj", kind, other) << project << other << cancel;
            }
        }
    }
    void fileChangedOnDiskIsNotOverwrittenUnasked()
    {
        QFETCH(bool, project);
        QFETCH(QString, other);
        QFETCH(int, answer);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = project ? WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s))
                                     : WriteFile(s, QStringLiteral("pokoj.json"), R"({"people": 3})");
        OpenWithKeys(s, path);
        const QString title = Title();
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("11"));
        QTRY_VERIFY(Title().contains(QLatin1Char('*')));
        const QByteArray theirs = project ? QByteArray(R"({"project": "B", "rooms": [{"people": 5}]})")
                                          : QByteArray(R"({"people": 5})");
        if (other == QLatin1String("saved by another program")) {
            QVERIFY(FileSave::Replace(path, theirs).isEmpty());
        } else if (!other.isEmpty()) {
            QTest::qWait(20);  // the file system's clock moves on
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(theirs);
        }
        s.DiskAnswer = ChangedOnDiskAnswer(answer);
        const QString elsewhere = s.TmpDir() + QStringLiteral("/kopia.json");
        if (project)
            h.Files << elsewhere;
        else
            s.FilesToChoose << elsewhere;
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(s.DiskQuestions.size(), other.isEmpty() ? 0 : 1);
        if (!other.isEmpty())
            QCOMPARE(s.DiskQuestions.first(),
                     QStringLiteral("Plik „%1” zmienił się na dysku, odkąd został tu otwarty lub zapisany (zapisał go inny "
                                    "program?). Zastąpienie go usunie tamte zmiany.\nZastąpić plik, zapisać pod inną nazwą, "
                                    "czy nie zapisywać?").arg(QFileInfo(path).fileName()));
        const bool written = other.isEmpty() || answer == int(ChangedOnDiskAnswer::Overwrite);
        const bool savedAs = !other.isEmpty() && answer == int(ChangedOnDiskAnswer::SaveAs);
        const QByteArray ours = "\"people\": 11,";
        QCOMPARE(ReadFile(path).contains(ours), written);
        if (!written)
            QCOMPARE(ReadFile(path), theirs);
        QCOMPARE(QFile::exists(elsewhere), savedAs);
        if (savedAs)
            QVERIFY(ReadFile(elsewhere).contains(ours));
        QTRY_COMPARE(Title().contains(QLatin1Char('*')), !written && !savedAs);
        if (written) {
            QCOMPARE(Title(), title);
            // Saved here since: the next save asks nothing.
            TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("12"));
            QVERIFY(Activate(Form1));
            PressKey(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(s.DiskQuestions.size(), other.isEmpty() ? 0 : 1);
            QVERIFY(ReadFile(path).contains("\"people\": 12,"));
        }
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
    }

    // Room names that a spreadsheet would take for formulas go into "Eksport CSV…" as
    // text, in the very cell ternovia-calc --csv writes for them.
    void csvNamesAreNeverFormulas()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QStringList names{QStringLiteral("=1+2"), QStringLiteral("+SUM(1;2)"), QStringLiteral("@SUM(1)"),
                                QStringLiteral("-2+3"), QStringLiteral("=HYPERLINK(\"http://example.com\";\"klik\")"),
                                QStringLiteral("Sala; \"A\"")};
        QJsonArray rooms;
        for (const QString &name : names)
            rooms.append(QJsonObject{{QStringLiteral("name"), name}});
        const QString path = WriteFile(s, QStringLiteral("formuly.json"),
                                       QJsonDocument(QJsonObject{{QStringLiteral("project"), QStringLiteral("F")},
                                                                 {QStringLiteral("rooms"), rooms}})
                                           .toJson());
        OpenWithKeys(s, path);
        QCOMPARE(Rows(), int(names.size()));
        const QString csv = s.TmpDir() + QStringLiteral("/formuly.csv");
        h.Files << csv;
        Press("ProjectExportCsv");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));

        // A cell's text, its quotes taken off.
        const auto cell = [](const QByteArray &line, char separator, int index) {
            QList<QByteArray> cells{QByteArray()};
            bool quoted = false;
            for (qsizetype i = 0; i < line.size(); ++i) {
                const char c = line[i];
                if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    cells.last() += line[++i];
                else if (c == '"')
                    quoted = !quoted;
                else if (c == separator && !quoted)
                    cells << QByteArray();
                else
                    cells.last() += c;
            }
            return QString::fromUtf8(cells.value(index));
        };
        const QList<QByteArray> lines = ReadFile(csv).split('\n');
        const ToolRun run = Calc(s, {QStringLiteral("--csv"), path});
        QCOMPARE(run.Status, 0);
        const QList<QByteArray> calcLines = run.Out.split('\n');
        const int nameColumn = int(calcLines.first().split(',').indexOf("name"));
        QVERIFY(nameColumn > 0);
        for (int i = 0; i < names.size(); ++i) {
            const QString gui = cell(lines[i + 1].trimmed(), ';', 1);
            QCOMPARE(gui, cell(calcLines[i + 1], ',', nameColumn));
            if (i < 5)
                QCOMPARE(gui, QLatin1Char('\'') + names[i]);
            else
                QCOMPARE(gui, names[i]);
        }
    }

    // "Dodaj z pliku…" takes several room files at once, or none when one is bad;
    // "Zapisz pomieszczenie jako…" writes the selected room as ternovia-calc computes
    // it; "Eksport CSV…" writes the rows.
    void roomFilesInAndOutAndCsv()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Rows(), 1);
        const QString a = WriteFile(s, QStringLiteral("a.json"), R"({"name": "Kuchnia", "devices": 3000})");
        const QString b = WriteFile(s, QStringLiteral("b.json"), R"({"people": 6})");
        const QString bad = WriteFile(s, QStringLiteral("zly.json"), R"({"length": 500})");
        h.FileAnswers << QStringList{a, bad, b};
        Press("ProjectAddFromFiles");
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().contains(QStringLiteral("„%1”:\n• length:").arg(bad)), qPrintable(s.Errors.first()));
        QCOMPARE(Rows(), 1);
        h.FileAnswers << QStringList{a, b};
        Press("ProjectAddFromFiles");
        QCOMPARE(Rows(), 3);
        QCOMPARE(Cell(1, TProjectRoomsModel::Name), QStringLiteral("Kuchnia"));
        QCOMPARE(Cell(2, TProjectRoomsModel::Name), QStringLiteral("b"));
        QCOMPARE(Table()->currentIndex().row(), 1);
        QCOMPARE(Form1->mxFlatFloatEdit29->text(), QStringLiteral("3000"));

        const QString saved = s.TmpDir() + QStringLiteral("/kuchnia.json");
        h.Files << saved;
        Press("ProjectSaveRoom");
        QCOMPARE(h.Asked.last(), ProjectFileChoice::SaveRoom);
        const ToolRun run = Calc(s, {QStringLiteral("--json"), saved});
        QCOMPARE(run.Status, 0);
        const QJsonObject result = QJsonDocument::fromJson(run.Out).object();
        QCOMPARE(QString::number(result.value(QStringLiteral("total")).toInteger()), Cell(1, TProjectRoomsModel::Load));
        QCOMPARE(result.value(QStringLiteral("name")).toString(), QStringLiteral("Kuchnia"));

        const QString csv = s.TmpDir() + QStringLiteral("/projekt.csv");
        h.Files << csv;
        Press("ProjectExportCsv");
        const QList<QByteArray> lines = ReadFile(csv).split('\n');
        QCOMPARE(lines.size(), 5);  // header, three rooms, the empty rest after the last line end
        QVERIFY(lines[0].startsWith("\xEF\xBB\xBFNr;Nazwa;Powierzchnia [m²];Obciążenie [W];"));
        QVERIFY2(lines[2].startsWith(("2;Kuchnia;40;" + Cell(1, TProjectRoomsModel::Load) + ";").toUtf8()), lines[2].constData());
        QVERIFY(s.Errors.size() == 1);
    }

    // "Raport PDF…": the building's page first, with the project and the figures the
    // window shows, then each room's report from a page of its own.
    void reportPdfStartsWithTheBuilding()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenWithKeys(s, WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s)));
        ClickRow(1);
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("15"));  // typed, not left: in the report
        const QString pdf = s.TmpDir() + QStringLiteral("/raport.pdf");
        QString suggested;
        SetChooseReportPdfFileHook([&](const QString &start) {
            suggested = start;
            return pdf;
        });
        Press("ProjectReportPdf");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(suggested, s.TmpDir() + QStringLiteral("/biurowiec.pdf"));  // beside the project's file
        const QStringList pages = PdfPages(pdf);
        QVERIFY(pages.size() >= 4);
        const QString first = pages.first();
        for (const QString &shown : {QStringLiteral("Biurowiec „Pod Lipami”"), QStringLiteral("inż. Anna Nowak"),
                                     Figure("BuildingSum"), Figure("BuildingCoincident"), Cell(1, TProjectRoomsModel::Load)})
            QVERIFY2(first.contains(shown), qPrintable(shown + QStringLiteral("\n---\n") + first));
        // Each room's report begins a page of its own, in the project's order.
        QStringList roomPages;
        for (const QString &page : pages.mid(1)) {
            if (page.startsWith(QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego")))
                roomPages << page.left(200);
        }
        QCOMPARE(roomPages.size(), 3);
        QVERIFY2(roomPages[0].contains(QStringLiteral("Pokój 1.12")), qPrintable(roomPages[0]));
        QVERIFY2(roomPages[1].contains(QStringLiteral("Sala A")), qPrintable(roomPages[1]));
        QVERIFY(!pages.first().contains(QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego")));
    }

    // "Raport PDF…" cancelled with "Anuluj" in its progress window while it writes: no
    // report, the old file as it was and nothing left beside it, no error. Then "Tylko
    // zestawienie": the building's pages alone, the PDF titled with the project's name.
    void reportPdfCancelledOrSummaryOnly()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        OpenWithKeys(s, WriteFile(s, QStringLiteral("hala.json"), LongProject(60)));
        QCOMPARE(Rows(), 60);
        const QString pdf = WriteFile(s, QStringLiteral("raport.pdf"), "stary raport");
        SetChooseReportPdfFileHook([&](const QString &) { return pdf; });
        int shown = 0;
        SetReportProgressHook([&](QProgressDialog *dialog) {
            if (shown++ == 0)
                Click(dialog->findChild<QPushButton *>());
        });
        Press("ProjectReportPdf");
        SetReportProgressHook({});
        QVERIFY(shown > 0);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(ReadFile(pdf), QByteArray("stary raport"));
        QCOMPARE(QDir(s.TmpDir()).entryList({QStringLiteral("raport*")}, QDir::Files | QDir::Hidden), QStringList{"raport.pdf"});
        const auto *progress = qApp->findChild<QProgressDialog *>(QStringLiteral("ReportProgress"));
        QVERIFY(!progress || !progress->isVisible());

        const QString summary = s.TmpDir() + QStringLiteral("/zestawienie.pdf");
        SetChooseProjectReportPdfHook([&](const QString &) { return ProjectPdfChoice{summary, true}; });
        Press("ProjectReportPdf");
        SetChooseProjectReportPdfHook({});
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        const QString text = PdfText(summary);
        QVERIFY(text.contains(QStringLiteral("Obciążenie chłodnicze budynku")));
        QVERIFY(text.contains(QStringLiteral("Hala 60")));
        QVERIFY(!text.contains(QStringLiteral("Zyski ciepła pomieszczenia klimatyzowanego")));
        const ToolRun info = RunTool(s, QStringLiteral("pdfinfo"), {summary});
        QVERIFY2(QString::fromUtf8(info.Out).contains(QRegularExpression(QStringLiteral("Title: +Hala „Północ” 2\n"))),
                 info.Out.constData());
    }

    // Another document in the project's place: asked about the project's changes once,
    // then the project window goes and the room windows hold the new document.
    void otherDocumentReplacesTheProject_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rows");  // of the project window afterwards; -1: not shown
        QTest::newRow("Nowy") << "new" << "Ternovia" << -1;
        QTest::newRow("Otwórz… a room file") << "open room" << "pokoj.json — Ternovia" << -1;
        QTest::newRow("Nowy projekt") << "new project" << "Bez nazwy — Pomieszczenie 1 — Ternovia" << 1;
    }
    void otherDocumentReplacesTheProject()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(int, rows);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString room = WriteFile(s, QStringLiteral("pokoj.json"), R"({"people": 7})");
        OpenWithKeys(s, WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s)));
        TypeInMain(Form1->mxFlatFloatEdit29, QStringLiteral("4321"));
        s.Answer = UnsavedAnswer::Discard;
        QVERIFY(Activate(Form1));
        if (action == QLatin1String("new"))
            PressKey(Qt::Key_N, Qt::ControlModifier);
        else if (action == QLatin1String("open room"))
            OpenWithKeys(s, room);
        else
            PressKey(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.Questions, QStringList{QStringLiteral("Projekt w pliku „biurowiec.json” ma niezapisane zmiany. Zapisać je?")});
        QCOMPARE(Title(), title);
        QCOMPARE(Win()->isVisible(), rows >= 0);
        if (rows >= 0)
            QCOMPARE(Rows(), rows);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), action == QLatin1String("open room") ? QStringLiteral("7") : QStringLiteral("2"));
        QCOMPARE(Form1->mxFlatFloatEdit29->text(), QStringLiteral("1000"));  // the start value, not the discarded 4321
        QVERIFY(Form1->centralWidget()->isEnabled());
        QVERIFY(s.Errors.isEmpty());
    }

    // A room the room-file checks would refuse (an indoor temperature above a summer one
    // that stands) is listed with why, left out of the building's figures, and the
    // project is not saved with it.
    void roomAFileWouldRefuseIsLeftOut()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        const QByteArray before = ReadFile(path);
        const qint64 sumBefore = Number(Figure("BuildingSum"));
        const qint64 third = Number(Cell(2, TProjectRoomsModel::Load));
        ClickRow(2);
        TypeInMain(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Berlin"));
        TypeInMain(Form1->mxFlatFloatEdit16, QStringLiteral("35"));
        QTest::keyClick(Form1->mxFlatFloatEdit16, Qt::Key_Tab);
        TypeInMain(Form1->mxFlatFloatEdit14, QStringLiteral("30"));
        QTest::keyClick(Form1->mxFlatFloatEdit14, Qt::Key_Tab);
        TypeInMain(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Gdańsk"));
        TypeInMain(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Berlin"));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("28"));
        QTRY_VERIFY(Cell(2, TProjectRoomsModel::Remarks).contains(QStringLiteral("indoor: wartość 30 jest wyższa od summer (28)")));
        QCOMPARE(Cell(2, TProjectRoomsModel::Load), QStringLiteral("—"));
        QCOMPARE(Figure("BuildingComputed"), QStringLiteral("2 z 3 (pominięte z błędami: 1)"));
        QCOMPARE(Number(Figure("BuildingSum")), sumBefore - third);

        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().contains(QStringLiteral("rooms[2].indoor")), qPrintable(s.Errors.first()));
        QCOMPARE(ReadFile(path), before);
        QTRY_COMPARE(Title(), QStringLiteral("biurowiec.json* — Ternovia"));
    }

    // A disk that takes no more: saving the project over its file, a room into a new
    // file, the CSV and the PDF report over earlier ones all fail with the file, the
    // reason and what became of the file on disk; the earlier files stay whole and
    // nothing is left beside them.
    void filesThatCannotBeWrittenAreReported()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("biurowiec.json"), ThreeRoomProject(s));
        const QString csv = WriteFile(s, QStringLiteral("biurowiec.csv"), "earlier CSV\r\n");
        const QString pdf = WriteFile(s, QStringLiteral("biurowiec.pdf"), "%PDF-1.4 earlier\n");
        OpenWithKeys(s, path);
        const QByteArray before = ReadFile(path);
        const QStringList filesBefore = QDir(s.TmpDir()).entryList(QDir::Files | QDir::Hidden);
        ClickRow(1);
        TypeInMain(Form1->mxFlatFloatEdit30, QStringLiteral("9"));
        QTest::keyClick(Form1->mxFlatFloatEdit30, Qt::Key_Tab);
        const QString room = s.TmpDir() + QStringLiteral("/pokoj.json");
        const QString unsaved = Title();
        QVERIFY2(unsaved.contains(QLatin1Char('*')), qPrintable(unsaved));
        {
            const FileSizeLimit limit(512);
            QVERIFY(limit.Active());
            QVERIFY(Activate(Form1));
            PressKey(Qt::Key_S, Qt::ControlModifier);
            h.Files << room;
            Press("ProjectSaveRoom");
            h.Files << csv;
            Press("ProjectExportCsv");
            SetChooseReportPdfFileHook([&](const QString &) { return pdf; });
            Press("ProjectReportPdf");
        }
        QCOMPARE(h.Asked.last(), ProjectFileChoice::ExportCsv);
        const QString tooLarge = QStringLiteral("plik byłby większy, niż system pozwala");
        QCOMPARE(s.Errors, (QStringList{QStringLiteral("Nie zapisano pliku „%1”: %2\nPlik na dysku pozostał taki, jaki był.").arg(path, tooLarge),
                                        QStringLiteral("Nie zapisano pliku „%1”: %2\nPlik nie powstał.").arg(room, tooLarge),
                                        QStringLiteral("Nie zapisano pliku „%1”: %2\nPlik na dysku pozostał taki, jaki był.").arg(csv, tooLarge),
                                        QStringLiteral("Nie można zapisać raportu w pliku „%1”: %2").arg(pdf, tooLarge)}));
        QCOMPARE(ReadFile(path), before);
        QVERIFY(!QFile::exists(room));
        QCOMPARE(ReadFile(csv), QByteArray("earlier CSV\r\n"));
        QCOMPARE(ReadFile(pdf), QByteArray("%PDF-1.4 earlier\n"));
        QCOMPARE(QDir(s.TmpDir()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QCOMPARE(Title(), unsaved);
    }

    // "Usuń" acts at once and "Cofnij" takes it back; with the last room gone the room
    // windows take no entries until a room is added again.
    void deletingTheLastRoom()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        Press("ProjectDelete");
        QCOMPARE(Rows(), 0);
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Rows(), 1);
        QVERIFY(Form1->centralWidget()->isEnabled());
        Press("ProjectDelete");
        QVERIFY(h.YesNoQuestions.isEmpty());
        QCOMPARE(Rows(), 0);
        QVERIFY(!Form1->centralWidget()->isEnabled());
        for (const char *button : {"ProjectDuplicate", "ProjectDelete", "ProjectSaveRoom", "ProjectUp", "ProjectDown"})
            QVERIFY2(!Win()->findChild<QPushButton *>(QLatin1String(button))->isEnabled(), button);
        QCOMPARE(Figure("BuildingComputed"), QStringLiteral("0 z 0"));
        QCOMPARE(Figure("BuildingSum"), QStringLiteral("0 W"));
        QCOMPARE(Title(), QStringLiteral("Bez nazwy* — Ternovia"));
        Press("ProjectAdd");
        QCOMPARE(Rows(), 1);
        QVERIFY(Form1->centralWidget()->isEnabled());
        QCOMPARE(Cell(0, TProjectRoomsModel::Load), QStringLiteral("3362"));  // the start room's total
        QCOMPARE(Figure("BuildingSum"), QStringLiteral("3362 W"));
        QVERIFY(s.Errors.isEmpty());
    }

    // Storeys, systems and multipliers typed in the table (one storey picked from the
    // completions), saved: ternovia-calc on the file gives every room's placement and
    // airflow and every group's figures as the window shows them; choosing a storey or a
    // system shows its hourly loads, and letting it go the building's again.
    void groupsTypedInTheTableGiveTheCalcsFigures()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("grupy.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        QCOMPARE(Rows(), 3);
        ClickRow(1);
        Press("ProjectDuplicate");  // "Sala A (kopia)", facing east too
        QCOMPARE(Rows(), 4);
        QVERIFY(!Win()->findChild<QWidget *>(QStringLiteral("ProjectGroups"))->isVisible());

        EditCell(0, TProjectRoomsModel::Storey, "RoomStoreyEditor", QStringLiteral("Parter"));
        EditCell(0, TProjectRoomsModel::System, "RoomSystemEditor", QStringLiteral("Centrala N1"));
        EditCell(0, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("12"));
        QTRY_VERIFY(Title().endsWith(QStringLiteral("* — Ternovia")));
        EditCell(1, TProjectRoomsModel::Storey, "RoomStoreyEditor", QStringLiteral("Piętro 1"));
        EditCell(1, TProjectRoomsModel::System, "RoomSystemEditor", QStringLiteral("VRF-2"));
        // "pi", then the completion "Piętro 1" picked with the arrow and Enter.
        GoToCell(2, TProjectRoomsModel::Storey);
        PressKey(Qt::Key_F2);
        auto *storey = Table()->findChild<QLineEdit *>(QStringLiteral("RoomStoreyEditor"));
        QVERIFY(storey && storey->hasFocus());
        TypeText(QStringLiteral("pi"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("RoomStoreyCompletions"));
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(storey->text(), QStringLiteral("Piętro 1"));
        PressKey(Qt::Key_Return);
        QCOMPARE(Cell(2, TProjectRoomsModel::Storey), QStringLiteral("Piętro 1"));
        QTRY_VERIFY(!Table()->findChild<QLineEdit *>(QStringLiteral("RoomStoreyEditor")));
        EditCell(2, TProjectRoomsModel::System, "RoomSystemEditor", QStringLiteral("Centrala N1"));
        EditCell(3, TProjectRoomsModel::Storey, "RoomStoreyEditor", QStringLiteral("Parter"));
        EditCell(3, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral(" 3 "));
        QCOMPARE(Cell(3, TProjectRoomsModel::Multiplier), QStringLiteral("3"));
        QVERIFY(Win()->findChild<QWidget *>(QStringLiteral("ProjectGroups"))->isVisible());
        QCOMPARE(GroupTable("ProjectStoreys")->rowCount(), 2);
        QCOMPARE(GroupTable("ProjectSystems")->rowCount(), 2);

        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QVERIFY(!Title().contains(QLatin1Char('*')));

        const ToolRun run = Calc(s, {QStringLiteral("--json"), QStringLiteral("--summary"), path});
        QCOMPARE(run.Status, 0);
        const QList<QByteArray> lines = OutputLines(run.Out);
        QCOMPARE(lines.size(), 4 + 2 + 2 + 1);
        const QStringList storeys{QStringLiteral("Parter"), QStringLiteral("Piętro 1"), QStringLiteral("Piętro 1"), QStringLiteral("Parter")};
        const QStringList systems{QStringLiteral("Centrala N1"), QStringLiteral("VRF-2"), QStringLiteral("Centrala N1"), QString()};
        const int multipliers[] = {12, 1, 1, 3};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject room = QJsonDocument::fromJson(lines[i]).object();
            QCOMPARE(room.value(QStringLiteral("storey")).toString(), storeys[i]);
            QCOMPARE(room.value(QStringLiteral("system")).toString(), systems[i]);
            QCOMPARE(room.value(QStringLiteral("multiplier")).toInt(), multipliers[i]);
            QCOMPARE(Cell(i, TProjectRoomsModel::Storey), storeys[i]);
            QCOMPARE(Cell(i, TProjectRoomsModel::System), systems[i]);
            QCOMPARE(Cell(i, TProjectRoomsModel::Multiplier), QString::number(multipliers[i]));
            QCOMPARE(Cell(i, TProjectRoomsModel::Load), QString::number(room.value(QStringLiteral("total")).toInteger()));
            QCOMPARE(Cell(i, TProjectRoomsModel::Airflow), QString::number(room.value(QStringLiteral("airflow")).toInteger()));
            QVERIFY(room.value(QStringLiteral("airflow")).toInteger() > 0);
        }
        QList<QJsonObject> storeyFigures, systemFigures;
        for (int i = 4; i < 8; ++i) {
            const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
            if (line.contains(QStringLiteral("storey")))
                storeyFigures << line.value(QStringLiteral("storey")).toObject();
            else
                systemFigures << line.value(QStringLiteral("system")).toObject();
        }
        QCOMPARE(storeyFigures.size(), 2);
        QCOMPARE(systemFigures.size(), 2);
        for (int r = 0; r < 2; ++r) {
            CompareGroupRow(GroupTable("ProjectStoreys"), r, storeyFigures[r]);
            CompareGroupRow(GroupTable("ProjectSystems"), r, systemFigures[r]);
        }
        // The multipliers count: Parter is 12 + 3 rooms.
        QCOMPARE(GroupTable("ProjectStoreys")->item(0, 2)->text(), QStringLiteral("15"));
        const QJsonObject b = QJsonDocument::fromJson(lines[8]).object().value(QStringLiteral("building")).toObject();
        QCOMPARE(b.value(QStringLiteral("count")).toInt(), 17);
        QCOMPARE(Number(Figure("BuildingSum")), b.value(QStringLiteral("sumOfRooms")).toInteger());
        QCOMPARE(Number(Figure("BuildingCoincident")), b.value(QStringLiteral("coincident")).toInteger());
        QCOMPARE(Figure("BuildingAirflow"), QStringLiteral("%1 m³/h").arg(b.value(QStringLiteral("airflow")).toInteger()));
        QCOMPARE(Figure("BuildingSumOfAirflows"), QStringLiteral("%1 m³/h").arg(b.value(QStringLiteral("sumOfAirflows")).toInteger()));
        CompareChart(b);

        // "Raport PDF…" as "Tylko zestawienie": after the building's page, a page of the
        // storeys and systems holding each word of the window's figures (a cell's text may
        // wrap in the page's narrow columns, so each is looked for on its own).
        const QString summary = s.TmpDir() + QStringLiteral("/grupy.pdf");
        SetChooseProjectReportPdfHook([&](const QString &) { return ProjectPdfChoice{summary, true}; });
        Press("ProjectReportPdf");
        SetChooseProjectReportPdfHook({});
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        const QStringList pages = PdfPages(summary);
        qsizetype groupsPage = -1;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (PageLines(pages[i]).value(0).trimmed() == QStringLiteral("Kondygnacje i układy"))
                groupsPage = i;
        }
        QVERIFY2(groupsPage > 0, qPrintable(pages.join(QStringLiteral("\n---\n"))));
        QVERIFY(pages.first().contains(QStringLiteral("Obciążenie chłodnicze budynku")));
        const QStringList words = pages[groupsPage].split(QRegularExpression(QStringLiteral("[\\s()/]+")), Qt::SkipEmptyParts);
        for (QTableWidget *table : {GroupTable("ProjectStoreys"), GroupTable("ProjectSystems")}) {
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    for (const QString &word : table->item(r, c)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        QVERIFY2(words.contains(word),
                                 qPrintable(word + QStringLiteral("\n---\n") + pages[groupsPage]));
                }
            }
        }

        // A storey chosen: its chart; a system chosen: its chart, and the storey let go.
        ClickGroupRow(GroupTable("ProjectStoreys"), 1);
        CompareChart(storeyFigures[1]);
        QVERIFY(Chart()->Loads() != (std::array<std::int64_t, 15>{}));
        QVERIFY(Figure("ChartCaption").contains(QStringLiteral("„Piętro 1”")));
        ClickGroupRow(GroupTable("ProjectSystems"), 0);
        CompareChart(systemFigures[0]);
        QVERIFY(GroupTable("ProjectStoreys")->selectedItems().isEmpty());
        // The chosen group's chart follows its rooms.
        EditCell(2, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("2"));
        QCOMPARE(GroupTable("ProjectSystems")->selectedItems().size(), GroupTable("ProjectSystems")->columnCount());
        QCOMPARE(Chart()->Loads(), Doc()->Groups().Systems()[0].Load.HourlyTotals());
        // Room 3 (east) counted once more: every hour's load of the system grew.
        for (int hour = 0; hour < 15; ++hour)
            QVERIFY(Chart()->Loads()[std::size_t(hour)] > systemFigures[0].value(QStringLiteral("hourlyTotals")).toArray()[hour].toInteger());
        ClickGroupRow(GroupTable("ProjectSystems"), 0, Qt::ControlModifier);
        QVERIFY(GroupTable("ProjectSystems")->selectedItems().isEmpty());
        QCOMPARE(Chart()->Loads(), Doc()->Building().HourlyTotals());
        QCOMPARE(Figure("ChartCaption"), QStringLiteral("Obciążenie budynku w godzinach 1–15 [W]:"));
    }

    // A multiplier that is not a whole number from 1 to 1000 is refused: the cell keeps
    // what it had, the project is unchanged, and the window says why in the very words
    // ternovia-calc uses for the key in a file.
    void refusedMultiplierLeavesTheRoom_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("inFile");
        QTest::newRow("zero") << QStringLiteral("0") << QByteArray("0");
        QTest::newRow("above") << QStringLiteral("1001") << QByteArray("1001");
        QTest::newRow("negative") << QStringLiteral("-1") << QByteArray("-1");
        QTest::newRow("fraction") << QStringLiteral("2,5") << QByteArray("2.5");
        QTest::newRow("word") << QStringLiteral("dwa") << QByteArray("\"dwa\"");
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
    }
    void refusedMultiplierLeavesTheRoom()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, inFile);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("krotnosc.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        EditCell(1, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("4"));
        QCOMPARE(Cell(1, TProjectRoomsModel::Multiplier), QStringLiteral("4"));
        const QString building = Figure("BuildingSum");
        QTRY_VERIFY(Title().contains(QLatin1Char('*')));
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!Title().contains(QLatin1Char('*')));
        const QByteArray saved = ReadFile(path);

        EditCell(1, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", typed);
        QCOMPARE(Cell(1, TProjectRoomsModel::Multiplier), QStringLiteral("4"));
        QCOMPARE(Figure("BuildingSum"), building);
        QVERIFY(!Title().contains(QLatin1Char('*')));
        auto *status = Win()->findChild<QLabel *>(QStringLiteral("ProjectStatus"));
        QVERIFY(status->isVisible());

        const QString room = WriteFile(s, QStringLiteral("pokoj.json"), "{\"multiplier\": " + inFile + "}");
        const ToolRun run = Calc(s, {room});
        QCOMPARE(run.Status, 2);
        const QString reader = QString::fromUtf8(run.Err).trimmed();
        const QString problem = reader.mid(reader.indexOf(QStringLiteral("multiplier: ")));
        QVERIFY2(problem.startsWith(QStringLiteral("multiplier: ")), qPrintable(reader));
        QVERIFY2(status->text().endsWith(problem), qPrintable(status->text() + QStringLiteral(" / ") + problem));
        QVERIFY(status->text().contains(QStringLiteral("„Sala A”")));

        // The next value taken clears the message; the file is saved as it was.
        EditCell(1, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("4"));
        QVERIFY(!status->isVisible());
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(path), saved);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
    }

    // "ΔT nawiewu [K]" typed at the top: every airflow follows it, the project is
    // changed, and the file saved carries it as ternovia-calc reads it; a ΔT out of range
    // is refused where it is typed and changes nothing.
    void supplyDeltaTTypedChangesTheAirflows()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("dt.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        auto *deltaT = Win()->findChild<TmxFlatFloatEdit *>(QStringLiteral("ProjectSupplyDeltaT"));
        QVERIFY(deltaT);
        QCOMPARE(deltaT->text(), QStringLiteral("8,0"));
        const qint64 airflow8 = Number(Figure("BuildingAirflow"));
        const qint64 room8 = Cell(1, TProjectRoomsModel::Airflow).toLongLong();
        QVERIFY(airflow8 > 0 && room8 > 0);

        QVERIFY(Activate(Win()));
        TypeInto(deltaT, QStringLiteral("4"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(deltaT->text(), QStringLiteral("4,0"));
        // Half the ΔT, twice the air (each rounded up on its own).
        QVERIFY2(std::abs(Number(Figure("BuildingAirflow")) - 2 * airflow8) <= 1, qPrintable(Figure("BuildingAirflow")));
        QVERIFY(std::abs(Cell(1, TProjectRoomsModel::Airflow).toLongLong() - 2 * room8) <= 1);
        QTRY_VERIFY(Title().contains(QLatin1Char('*')));

        // 25 K is refused where it is typed: the focus goes back, the figures stay.
        const QString shown = Figure("BuildingAirflow");
        TypeInto(deltaT, QStringLiteral("25"));
        PressKey(Qt::Key_Tab);
        QTRY_VERIFY(deltaT->hasFocus());
        QCOMPARE(Figure("BuildingAirflow"), shown);
        PressKey(Qt::Key_Escape);  // back to what the field had when entered
        QCOMPARE(deltaT->text(), QStringLiteral("4,0"));

        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QVERIFY(ReadFile(path).contains("\"supplyDeltaT\": 4,\n"));
        const ToolRun run = Calc(s, {QStringLiteral("--json"), QStringLiteral("--summary"), path});
        QCOMPARE(run.Status, 0);
        const QList<QByteArray> lines = OutputLines(run.Out);
        QCOMPARE(lines.size(), 4);
        const QJsonObject b = QJsonDocument::fromJson(lines[3]).object().value(QStringLiteral("building")).toObject();
        QCOMPARE(b.value(QStringLiteral("supplyDeltaT")).toDouble(), 4.0);
        QCOMPARE(Figure("BuildingAirflow"), QStringLiteral("%1 m³/h").arg(b.value(QStringLiteral("airflow")).toInteger()));
        QCOMPARE(Figure("BuildingSumOfAirflows"), QStringLiteral("%1 m³/h").arg(b.value(QStringLiteral("sumOfAirflows")).toInteger()));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Cell(i, TProjectRoomsModel::Airflow),
                     QString::number(QJsonDocument::fromJson(lines[i]).object().value(QStringLiteral("airflow")).toInteger()));

        // Opened again: the file's ΔT in the field and in the figures, nothing changed.
        Press("ProjectAdd");
        QTRY_VERIFY(Title().contains(QLatin1Char('*')));
        s.Answer = UnsavedAnswer::Discard;
        OpenWithKeys(s, path);
        QCOMPARE(s.Questions.size(), 1);
        QCOMPARE(Rows(), 3);
        QCOMPARE(deltaT->text(), QStringLiteral("4,0"));
        QCOMPARE(Figure("BuildingAirflow"), QStringLiteral("%1 m³/h").arg(b.value(QStringLiteral("airflow")).toInteger()));
        QVERIFY(!Title().contains(QLatin1Char('*')));
    }

    // "Eksport CSV…" ends each row with the room's storey, system, multiplier and airflow.
    void csvCarriesThePlacementAndAirflow()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("csv.json"), ThreeRoomProject(s));
        OpenWithKeys(s, path);
        EditCell(0, TProjectRoomsModel::Storey, "RoomStoreyEditor", QStringLiteral("=Parter;1"));
        EditCell(0, TProjectRoomsModel::Multiplier, "RoomMultiplierEditor", QStringLiteral("7"));
        EditCell(1, TProjectRoomsModel::System, "RoomSystemEditor", QStringLiteral("VRF-2"));
        const QString csv = s.TmpDir() + QStringLiteral("/csv.csv");
        h.Files << csv;
        Press("ProjectExportCsv");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        const QList<QByteArray> lines = ReadFile(csv).split('\n');
        QVERIFY(lines.size() >= 4);
        QVERIFY2(lines[0].trimmed().endsWith(";Uwagi;Kondygnacja;Układ;Krotność;Przepływ [m³/h];Największe [W];Godzina największego"),
                 lines[0].constData());
        const QByteArray tails[] = {
            "\"'=Parter;1\";;7;" + Cell(0, TProjectRoomsModel::Airflow).toUtf8(),
            ";VRF-2;1;" + Cell(1, TProjectRoomsModel::Airflow).toUtf8(),
            ";;1;" + Cell(2, TProjectRoomsModel::Airflow).toUtf8(),
        };
        for (int i = 0; i < 3; ++i) {
            // The airflow, then the largest of the line's own fifteen hourly loads (columns 9 to 23)
            // and its hour, the later one on a tie.
            const QByteArray line = lines[i + 1].trimmed();
            const qsizetype end = line.lastIndexOf(';', line.lastIndexOf(';') - 1);
            QVERIFY2(line.left(end).endsWith(tails[i]), line.constData());
            const QList<QByteArray> fields = line.split(';');
            qint64 largest = 0;
            int hour = 0;
            for (int h = 1; h <= 15; ++h) {
                const qint64 load = fields.value(7 + h).toLongLong();
                if (hour == 0 || load >= largest) {
                    largest = load;
                    hour = h;
                }
            }
            QCOMPARE(line.mid(end + 1), QByteArray::number(largest) + ';' + QByteArray::number(hour));
        }
    }

    // A room whose largest hourly load comes at another hour than that of peak sun shows
    // it beside its load, marked, with the hour; a room whose largest load is the one at
    // peak sun shows nothing there. The west-windowed room: 6118 W at hour 5 of peak
    // sun, 6198 W at hour 4.
    void largestLoadAtAnotherHourIsShownBesideTheLoad()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("zachod.json"),
                                       "{\"project\": \"Zachód\", \"rooms\": [\n"
                                       "{\"name\": \"Biuro\"},\n"
                                       "{\"name\": \"Sala zachodnia\", \"orientation\": 5, \"walls\": [{\"situation\": 1, \"window\": "
                                       "{\"count\": 2, \"width\": 2.5, \"height\": 2, \"frame\": 0, \"shading\": 0}}, "
                                       "{\"situation\": 3}, {\"situation\": 0}, {\"situation\": 3}]}\n]}\n");
        OpenWithKeys(s, path);
        QCOMPARE(Rows(), 2);
        QCOMPARE(Table()->model()->headerData(TProjectRoomsModel::Largest, Qt::Horizontal).toString(), QStringLiteral("Największe [W]"));
        QCOMPARE(Cell(1, TProjectRoomsModel::Load), QStringLiteral("6118"));
        QCOMPARE(Cell(1, TProjectRoomsModel::PeakHour), QStringLiteral("5"));
        QCOMPARE(Cell(1, TProjectRoomsModel::Largest), QStringLiteral("6198 (godz. 4)"));
        QCOMPARE(Cell(0, TProjectRoomsModel::Largest), QString());
        const QModelIndex marked = Table()->model()->index(1, TProjectRoomsModel::Largest);
        QVERIFY(marked.data(Qt::ForegroundRole).isValid());
        QVERIFY(marked.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(marked.data(Qt::ToolTipRole).toString().contains(QStringLiteral("6198 W, w godzinie 4")));
        QVERIFY(!Table()->model()->index(0, TProjectRoomsModel::Largest).data(Qt::ForegroundRole).isValid());
        // The cell in sight where the table shows it.
        ClickRow(1, TProjectRoomsModel::Largest);
        QCOMPARE(Table()->currentIndex(), marked);

        // The CSV carries the largest load and its hour on every computed row.
        const QString csv = s.TmpDir() + QStringLiteral("/zachod.csv");
        h.Files << csv;
        Press("ProjectExportCsv");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        const QList<QByteArray> lines = ReadFile(csv).split('\n');
        QVERIFY(lines.size() >= 3);
        QVERIFY2(lines[1].trimmed().endsWith(";3362;5"), lines[1].constData());
        QVERIFY2(lines[2].trimmed().endsWith(";6198;4"), lines[2].constData());
        QVERIFY2(lines[2].startsWith("2;Sala zachodnia;40;6118;"), lines[2].constData());
    }

    void fileMenuHoldsNowyProjekt()
    {
        GuiSession s;
        s.Start();
        auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
        QStringList entries;
        for (QAction *a : file->actions().mid(0, 4))
            entries << a->text() + QLatin1Char(' ') + a->shortcut().toString();
        QCOMPARE(entries, (QStringList{"&Nowy Ctrl+N", "Nowy &projekt Ctrl+Shift+N", "&Importuj z gbXML… ", "&Otwórz… Ctrl+O"}));
    }
};

QTEST_MAIN(ProjectWindowTest)
#include "ProjectWindowTest.moc"
