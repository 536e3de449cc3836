// The project's design data and "Zmień zaznaczone…" driven by keys and clicks: the dialogs, the rooms they set, "Dodaj", the notes' mark, refusals.
#include "GuiSession.h"
#include "UserInput.h"

#include "data/ParsedTables.h"
#include "model/DesignClimate.h"
#include "model/ListEntries.h"
#include "roomfile/ProjectFile.h"
#include "ui/DesignDataDialog.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectWindow.h"
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

struct ProjectHooks
{
    QStringList Files;
    QStringList YesNoQuestions;
    bool YesNoAnswer = true;

    ProjectHooks()
    {
        SetChooseProjectFilesHook([this](ProjectFileChoice, const QString &) {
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
    }
};

TProjectDocument *Doc() { return Form1->findChild<TProjectDocument *>(QStringLiteral("ProjectDocument")); }
TProjectWindow *Win() { return Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow")); }
QTableView *Table() { return Win()->findChild<QTableView *>(QStringLiteral("ProjectRooms")); }

void Press(const char *button)
{
    auto *b = Win()->findChild<QPushButton *>(QLatin1String(button));
    if (!b)
        qFatal("no button %s", button);
    QVERIFY(Activate(Win()));
    Click(b);
}

QString Remarks(int row)
{
    return Table()->model()->index(row, TProjectRoomsModel::Remarks).data().toString();
}

void ClickRow(int row)
{
    QVERIFY(Activate(Win()));
    const QRect cell = Table()->visualRect(Table()->model()->index(row, TProjectRoomsModel::Number));
    QVERIFY(cell.isValid());
    Click(Table()->viewport(), cell.center());
}

// Three rooms: in Kraków with a summer of its own and a window 1,5 m high on wall 1,
// in Gdańsk, and one of the start values (Kwidzyn).
QByteArray ThreeRooms(const RoomFile::DesignData &design = RoomFile::DesignData())
{
    ProjectFile::Project p;
    p.Name = QStringLiteral("Piętro");
    p.Design = design;
    TJvComputerInfoEx info;
    TableSet tables = info.Tables();
    const ParsedTables parsed(tables);
    const char *rooms[] = {
        R"({"name": "Biuro 1", "town": "Kraków", "summer": 32, "people": 3,
            "walls": [{"situation": "Ściana zewn. z oknem", "window": {"count": 2, "width": 1.5, "height": 1.5,
            "glazing": "Oszklone podwójnie", "frame": "Z tworzywa sztucznego"}},
            {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}, {"situation": "Ściana wewn."}]})",
        R"({"name": "Biuro 2", "town": "Gdańsk", "indoor": 24})",
        R"({"name": "Sala"})",
    };
    for (const char *text : rooms) {
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(QByteArray(text), parsed);
        if (!room.ok())
            qFatal("fixture room refused");
        p.Rooms.push_back({room.Room, room.Name});
    }
    return ProjectFile::WriteProject(p);
}

void Open(GuiSession &s, const QByteArray &content)
{
    s.FilesToChoose << WriteFile(s, QStringLiteral("projekt.json"), content);
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(Win() && Win()->isVisible());
}

template <typename T>
T *In(QDialog *d, const char *name)
{
    auto *w = d->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// Runs `steps` in the dialog of that name when it is shown, as a user would.
void InDialog(GuiSession &s, const QString &name, std::function<void(QDialog *)> steps)
{
    s.OnModal = [&s, name, steps](QDialog *d) {
        if (d->objectName() != name)
            return 0;
        QTimer::singleShot(0, d, [d, steps] {
            Activate(d);
            steps(d);
            // A step that failed leaves the dialog open: "Anuluj" closes it.
            if (d->isVisible()) {
                for (QPushButton *b : d->findChildren<QPushButton *>()) {
                    if (b->objectName().endsWith(QLatin1String("Cancel")))
                        Click(b);
                }
            }
        });
        const int result = d->exec();
        s.OnModal = nullptr;
        return result;
    };
}

// The project as it stands, as its file would be written.
QByteArray ProjectBytes() { return ProjectFile::WriteProject(Doc()->Current()); }

ClimateLookupResult Gdansk()
{
    TJvComputerInfoEx info;
    TableSet tables = info.Tables();
    return DesignClimateLookup(QStringLiteral("Gdańsk"), int(ListEntries::Towns().indexOf(QStringLiteral("Gdańsk"))), tables);
}

} // namespace

class DesignDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The town picked brings its temperatures, an indoor temperature is typed; "Tak"
    // sets them in every room as well, "Nie" in the design data alone. "Dodaj" makes
    // the new room with them either way, and the rooms that differ are marked.
    void designDataSetAndOfferedToEveryRoom_data()
    {
        QTest::addColumn<bool>("everyRoom");
        QTest::newRow("Tak") << true;
        QTest::newRow("Nie") << false;
    }
    void designDataSetAndOfferedToEveryRoom()
    {
        QFETCH(bool, everyRoom);
        GuiSession s;
        ProjectHooks h;
        h.YesNoAnswer = everyRoom;
        s.Start();
        Open(s, ThreeRooms());
        const QByteArray before = ProjectBytes();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Remarks(row), QString());

        const ClimateLookupResult gdansk = Gdansk();
        QVERIFY(gdansk.SummerTemp && gdansk.WinterTemp);
        InDialog(s, QStringLiteral("DesignDataDialog"), [&](QDialog *d) {
            auto *town = In<TmxFlatComboBox>(d, "townField");
            PickFromDropDown(town, int(ListEntries::Towns().indexOf(QStringLiteral("Gdańsk"))));
            // The town's temperatures, as the main window brings them.
            QCOMPARE(In<TmxFlatFloatEdit>(d, "summerField")->Value(), double(*gdansk.SummerTemp));
            QCOMPARE(In<TmxFlatFloatEdit>(d, "winterField")->Value(), double(*gdansk.WinterTemp));
            QVERIFY(In<QCheckBox>(d, "summerCheck")->isChecked());
            TypeInto(In<TmxFlatFloatEdit>(d, "indoorField"), QStringLiteral("23"));
            QVERIFY(In<QCheckBox>(d, "indoorCheck")->isChecked());
            QVERIFY(!In<QCheckBox>(d, "surroundingsCheck")->isChecked());
            Click(In<QPushButton>(d, "DesignDataOk"));
        });
        Press("ProjectDesignData");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(h.YesNoQuestions.size(), 1);
        QVERIFY2(h.YesNoQuestions[0].contains(QStringLiteral("w każdym pomieszczeniu projektu (3 pomieszczenia)")),
                 qPrintable(h.YesNoQuestions[0]));

        const RoomFile::DesignData &design = Doc()->Data().Design;
        QCOMPARE(design.Town, std::optional<QString>(QStringLiteral("Gdańsk")));
        QCOMPARE(design.Summer, std::optional<long double>(*gdansk.SummerTemp));
        QCOMPARE(design.Winter, std::optional<long double>(*gdansk.WinterTemp));
        QCOMPARE(design.Indoor, std::optional<long double>(23));
        QVERIFY(!design.Surroundings);
        QVERIFY(Form1->windowTitle().contains(QLatin1Char('*')));

        const auto &rooms = Doc()->Data().Rooms;
        for (int row = 0; row < 3; ++row) {
            const MainWindowValues &m = rooms[std::size_t(row)].Room.Main;
            if (everyRoom) {
                QCOMPARE(m.TownName, QStringLiteral("Gdańsk"));
                QCOMPARE(double(m.IndoorTemp), 23.0);
                QCOMPARE(Remarks(row), QString());
            } else {
                // Only the design data changed: each room keeps its own, and differs.
                QCOMPARE(Remarks(row), DesignDataDialog::DiffersNote());
            }
        }
        if (everyRoom) {
            // The room on screen follows.
            QCOMPARE(Form1->mxFlatComboBox2->Text(), QStringLiteral("Gdańsk"));
            QCOMPARE(Form1->mxFlatFloatEdit14->Value(), 23.0);
            // Only the town and temperatures were set: the rest of each room stands.
            QCOMPARE(double(rooms[0].Room.Main.PeopleCount), 3.0);
        } else {
            QVERIFY(ProjectBytes() != before);
            QCOMPARE(ProjectBytes().mid(ProjectBytes().indexOf("\"rooms\"")), before.mid(before.indexOf("\"rooms\"")));
        }

        // A new room starts from the design data, not from the start town.
        Press("ProjectAdd");
        QCOMPARE(int(rooms.size()), 4);
        QCOMPARE(Doc()->Selected(), 3);
        QCOMPARE(rooms[3].Room.Main.TownName, QStringLiteral("Gdańsk"));
        QCOMPARE(double(rooms[3].Room.Main.IndoorTemp), 23.0);
        QCOMPARE(Remarks(3), QString());
        QCOMPARE(Form1->mxFlatComboBox2->Text(), QStringLiteral("Gdańsk"));
        QCOMPARE(Form1->mxFlatFloatEdit16->Value(), double(*gdansk.SummerTemp));

        // Saved and opened again: the same design data and rooms.
        const QString path = s.TmpDir() + QStringLiteral("/zapisany.json");
        h.Files << path;
        QVERIFY(Activate(Win()));
        PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!Form1->windowTitle().contains(QLatin1Char('*')));
        const QByteArray saved = ReadFile(path);
        QVERIFY2(saved.contains("\"design\": {\n    \"town\": \"Gdańsk\""), saved.constData());
        QCOMPARE(saved, ProjectBytes());
    }

    // A design value the main window would refuse keeps the dialog open and changes
    // nothing; "Anuluj" leaves the design data as they were.
    void refusedDesignDataChangeNothing()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        RoomFile::DesignData design;
        design.Winter = -20;
        Open(s, ThreeRooms(design));
        const QByteArray before = ProjectBytes();
        bool stayedOpen = false;
        InDialog(s, QStringLiteral("DesignDataDialog"), [&](QDialog *d) {
            QVERIFY(In<QCheckBox>(d, "winterCheck")->isChecked());
            QCOMPARE(In<TmxFlatFloatEdit>(d, "winterField")->Value(), -20.0);
            QVERIFY(!In<QCheckBox>(d, "summerCheck")->isChecked());
            TypeInto(In<TmxFlatFloatEdit>(d, "summerField"), QStringLiteral("50"));
            Click(In<QPushButton>(d, "DesignDataOk"));
            QTest::qWait(50);
            stayedOpen = d->isVisible();
            Click(In<QPushButton>(d, "DesignDataCancel"));
        });
        Press("ProjectDesignData");
        QVERIFY(stayedOpen);
        QCOMPARE(s.Errors, QStringList{QStringLiteral("Nie zmieniono danych projektowych: pole „Temperatura lata”: wartość 50 "
                                                      "jest poza zakresem; dozwolone: liczba całkowita od 20 do 40")});
        QVERIFY(h.YesNoQuestions.isEmpty());
        QCOMPARE(ProjectBytes(), before);
        QVERIFY(!Form1->windowTitle().contains(QLatin1Char('*')));
    }

    // The mark in the notes follows what is typed for the room on screen.
    void notesMarkFollowsTheRoomOnScreen()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        RoomFile::DesignData design;
        design.Indoor = 24;
        Open(s, ThreeRooms(design));
        // Rooms 1 and 3 have 22 °C indoors, room 2 the design data's 24 °C.
        QCOMPARE(Remarks(0), DesignDataDialog::DiffersNote());
        QCOMPARE(Remarks(1), QString());
        ClickRow(1);
        QVERIFY(Activate(Form1));
        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("21"));
        QTRY_COMPARE(Remarks(1), DesignDataDialog::DiffersNote());
        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("24"));
        QTRY_COMPARE(Remarks(1), QString());
    }

    // The checked fields are set in the selected room, the others stay; the town brings
    // its temperatures; the room on screen shows the new values.
    void changeSelectedSetsTheCheckedFields()
    {
        GuiSession s;
        ProjectHooks h;
        s.Start();
        Open(s, ThreeRooms());
        ClickRow(2);
        const ProjectFile::Project before = Doc()->Current();
        const ClimateLookupResult gdansk = Gdansk();
        InDialog(s, QStringLiteral("ChangeRoomsDialog"), [&](QDialog *d) {
            QVERIFY(In<QLabel>(d, "ChangeRoomsAbout")->text().contains(QStringLiteral("w 1 pomieszczeniu")));
            // The fields start with the room's values, none of them checked.
            QCOMPARE(In<TmxFlatComboBox>(d, "townField")->Text(), QStringLiteral("Kwidzyn"));
            for (QCheckBox *box : d->findChildren<QCheckBox *>())
                QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
            PickFromDropDown(In<TmxFlatComboBox>(d, "townField"), int(ListEntries::Towns().indexOf(QStringLiteral("Gdańsk"))));
            TypeInto(In<TmxFlatFloatEdit>(d, "heightField"), QStringLiteral("3,2"));
            TypeInto(In<TmxFlatFloatEdit>(d, "peopleField"), QStringLiteral("7"));
            TypeInto(In<QLineEdit>(d, "storeyField"), QStringLiteral("Piętro 2"));
            TypeInto(In<TmxFlatFloatEdit>(d, "multiplierField"), QStringLiteral("4"));
            // A field typed and then unchecked is not set.
            TypeInto(In<TmxFlatFloatEdit>(d, "lightingField"), QStringLiteral("500"));
            QCheckBox *lighting = In<QCheckBox>(d, "lightingCheck");
            Click(lighting, QPoint(8, lighting->height() / 2));  // on the box
            QVERIFY(!In<QCheckBox>(d, "lightingCheck")->isChecked());
            Click(In<QPushButton>(d, "ChangeRoomsOk"));
        });
        Press("ProjectChangeRooms");
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));

        const ProjectFile::Project after = Doc()->Current();
        ProjectFile::ProjectRoom expected = before.Rooms[2];
        expected.Room.Main.TownName = QStringLiteral("Gdańsk");
        expected.Room.Main.TownIndex = int(ListEntries::Towns().indexOf(QStringLiteral("Gdańsk")));
        expected.Room.Main.SummerTemp = *gdansk.SummerTemp;
        expected.Room.Main.WinterTemp = *gdansk.WinterTemp;
        expected.Room.Envelope.RoomHeight = 3.2;
        expected.Room.Main.PeopleCount = 7;
        expected.Placement.Storey = QStringLiteral("Piętro 2");
        expected.Placement.Multiplier = 4;
        QCOMPARE(RoomFile::WriteRoom(after.Rooms[2].Room, after.Rooms[2].Name, after.Rooms[2].Placement),
                 RoomFile::WriteRoom(expected.Room, expected.Name, expected.Placement));
        for (int i : {0, 1})
            QCOMPARE(RoomFile::WriteRoom(after.Rooms[std::size_t(i)].Room, after.Rooms[std::size_t(i)].Name),
                     RoomFile::WriteRoom(before.Rooms[std::size_t(i)].Room, before.Rooms[std::size_t(i)].Name));
        // On screen and in the table.
        QCOMPARE(Form1->mxFlatFloatEdit3->text(), QStringLiteral("3,20"));
        QCOMPARE(Form1->mxFlatFloatEdit30->Value(), 7.0);
        QCOMPARE(Table()->model()->index(2, TProjectRoomsModel::Storey).data().toString(), QStringLiteral("Piętro 2"));
        QCOMPARE(Table()->model()->index(2, TProjectRoomsModel::Multiplier).data().toString(), QStringLiteral("4"));
        QVERIFY(Form1->windowTitle().contains(QLatin1Char('*')));
    }

    // A checked field the windows would refuse, or a value a room's file would refuse:
    // the message names the field, the dialog stays open, and nothing changes.
    void changeSelectedRefusedChangesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("height above its limit") << "heightField" << "60"
            << "Nie zmieniono zaznaczonych pomieszczeń: pole „Wysokość”: wartość 60 jest poza zakresem; "
               "dozwolone: liczba od 0 do 50, najwyżej 2 miejsca po przecinku";
        QTest::newRow("people above their limit") << "peopleField" << "1001"
            << "Nie zmieniono zaznaczonych pomieszczeń: pole „Ilość osób”: wartość 1001 jest poza zakresem; "
               "dozwolone: liczba całkowita od 0 do 1000";
        QTest::newRow("multiplier of none") << "multiplierField" << "0"
            << "Nie zmieniono zaznaczonych pomieszczeń: pole „Krotność”: wartość 0 jest poza zakresem; "
               "dozwolone: liczba całkowita od 1 do 1000";
        QTest::newRow("not a number") << "winterField" << "-"
            << "Nie zmieniono zaznaczonych pomieszczeń: pole „Temperatura zimy”: „-” nie jest liczbą; "
               "dozwolone: liczba całkowita od -30 do 100";
        // Room 1's windows are 1,5 m high: a room 1 m high cannot hold them.
        QTest::newRow("room lower than its windows") << "heightField" << "1"
            << "Nie zmieniono zaznaczonych pomieszczeń: pole „Wysokość”: rooms[0].walls[0].window.height: "
               "pomieszczenie 1 „Biuro 1”: ";
    }
    void changeSelectedRefusedChangesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        GuiSession s;
        ProjectHooks h;
        s.Start();
        Open(s, ThreeRooms());
        ClickRow(0);
        const QByteArray before = ProjectBytes();
        bool stayedOpen = false;
        InDialog(s, QStringLiteral("ChangeRoomsDialog"), [&](QDialog *d) {
            // A good field besides: it is not set either.
            TypeInto(In<TmxFlatFloatEdit>(d, "peopleField"), QStringLiteral("9"));
            TypeInto(In<TmxFlatFloatEdit>(d, qPrintable(field)), typed);
            Click(In<QPushButton>(d, "ChangeRoomsOk"));
            QTest::qWait(50);
            stayedOpen = d->isVisible();
            Click(In<QPushButton>(d, "ChangeRoomsCancel"));
        });
        Press("ProjectChangeRooms");
        QVERIFY(stayedOpen);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors[0].startsWith(message), qPrintable(s.Errors[0]));
        QCOMPARE(ProjectBytes(), before);
        QVERIFY(!Form1->windowTitle().contains(QLatin1Char('*')));
    }
};

QTEST_MAIN(DesignDataTest)
#include "DesignDataTest.moc"
