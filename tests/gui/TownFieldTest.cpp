// The main window's town field typed with real keys: completion from the list, a loosely typed town taken on leaving, the note for a town not in the table, rooms and projects with such towns.
#include "GuiSession.h"
#include "UserInput.h"

#include "calc/RoomRun.h"
#include "data/ParsedTables.h"
#include "roomfile/ProjectFile.h"
#include "roomfile/RoomFile.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectWindow.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <iterator>

namespace {

const QString NoteText = QStringLiteral("Brak w tabeli — temperatury wpisz ręcznie");

TmxFlatComboBox *Town() { return Form1->mxFlatComboBox2; }
QLabel *Note() { return Form1->findChild<QLabel *>(QStringLiteral("mxFlatComboBox2Note")); }

// The drop-down of completions, a window of its own.
QAbstractItemView *Completions()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("mxFlatComboBox2Completions"))
            return qobject_cast<QAbstractItemView *>(w);
    }
    qFatal("no completions list");
}

bool CompletionsShown()
{
    QApplication::processEvents();
    return Completions()->isVisible();
}

QStringList CompletionRows()
{
    QStringList rows;
    QAbstractItemView *view = Completions();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        rows << view->model()->index(r, 0).data().toString();
    return rows;
}

// A click into the town's text and everything in it selected, as a user starts to retype it.
void ClickIntoTown()
{
    QVERIFY(Activate(Form1));
    Click(Town(), ListTextPoint(Town()));
    QCOMPARE(FocusWidget(), static_cast<QWidget *>(Town()));
    PressKey(Qt::Key_A, Qt::ControlModifier);
}

// Hand-typed temperatures: 7 in winter, 33 in summer, the focus left on the indoor field.
void TypeTemperaturesByHand()
{
    QVERIFY(Activate(Form1));
    TypeInto(Form1->mxFlatFloatEdit7, QStringLiteral("7"));
    TypeInto(Form1->mxFlatFloatEdit16, QStringLiteral("33"));
    Click(Form1->mxFlatFloatEdit14);
    QCOMPARE(Form1->mxFlatFloatEdit7->text(), QStringLiteral("7"));
    QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("33"));
}

// Where the note covers a control of the window, the control's name; empty when it covers none.
QString CoveredControl(const QLabel *note)
{
    QWidget *client = Form1->findChild<QWidget *>(QStringLiteral("ClientArea"));
    const QRect area(note->mapTo(client, QPoint(0, 0)), note->size());
    if (!client->rect().contains(area))
        return QStringLiteral("outside the window");
    for (QWidget *w : client->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!control || !w->isVisible() || w->parentWidget()->inherits("QComboBox"))
            continue;
        if (QRect(w->mapTo(client, QPoint(0, 0)), w->size()).intersects(area))
            return w->objectName();
    }
    return QString();
}

QByteArray RoomText(const char *town, const char *more = "")
{
    return QByteArray(R"({"town": ")") + town + R"(", "summer": 33, "winter": -7, "indoor": 24)" + more + "}";
}

} // namespace

class TownFieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A text typed and left: a town that folds to one entry becomes that entry with its
    // temperatures; any other text stays as typed, with the hand-typed temperatures and
    // the note beside the field.
    void typedTownOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        // "tab"; "click" on the indoor field after Esc; "direct": a click handed straight
        // to the indoor field, past the open drop-down, as the focus moves when the
        // program gives it away
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("index");      // -1: no entry chosen
        QTest::addColumn<QString>("winter");
        QTest::addColumn<QString>("summer");
        QTest::addColumn<QString>("note");   // empty: no note

        QTest::newRow("lower case") << "gdansk" << "tab" << "Gdańsk" << 13 << "-16" << "28" << "";
        QTest::newRow("capitals") << "GDAŃSK" << "click" << "Gdańsk" << 13 << "-16" << "28" << "";
        QTest::newRow("list open, focus moved") << "gdańsk" << "direct" << "Gdańsk" << 13 << "-16" << "28" << "";
        QTest::newRow("blank after") << "Gdańsk " << "tab" << "Gdańsk" << 13 << "-16" << "28" << "";
        QTest::newRow("blanks around") << "  gdańsk  " << "click" << "Gdańsk" << 13 << "-16" << "28" << "";
        QTest::newRow("no marks") << "lodz" << "tab" << "Łódź" << 29 << "-20" << "30" << "";
        QTest::newRow("no marks, capitals") << "ZAKOPANE" << "tab" << "Zakopane" << 49 << "-26" << "30" << "";
        QTest::newRow("space for the dash") << "bielsko biala" << "tab" << "Bielsko-Biała" << 5 << "-20" << "30" << "";
        QTest::newRow("exact") << "Szczecin" << "tab" << "Szczecin" << 42 << "-16" << "30" << "";
        QTest::newRow("unknown") << "Berlin" << "tab" << "Berlin" << -1 << "7" << "33" << NoteText;
        QTest::newRow("unknown, mouse") << "Berlin" << "click" << "Berlin" << -1 << "7" << "33" << NoteText;
        // The exact lookup still finds "Gdań" inside "Gdańsk" (a summer value, no winter one).
        QTest::newRow("start of a town") << "Gdań" << "tab" << "Gdań" << -1 << "7" << "28"
                                         << NoteText + QStringLiteral("\nCzy chodziło o „Gdańsk”?");
        QTest::newRow("misspelt") << "Warszwa" << "tab" << "Warszwa" << -1 << "7" << "33"
                                  << NoteText + QStringLiteral("\nCzy chodziło o „Warszawa”?");
        // The list's own entry for temperatures typed by hand: taken, and no note.
        QTest::newRow("other town") << "* inna miejscowość *" << "tab" << "* INNA MIEJSCOWOŚĆ *" << 0 << "7" << "33" << "";
    }
    void typedTownOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QString, shown);
        QFETCH(int, index);
        QFETCH(QString, winter);
        QFETCH(QString, summer);
        QFETCH(QString, note);
        GuiSession s;
        s.Start();
        TypeTemperaturesByHand();

        ClickIntoTown();
        TypeText(typed);
        QCOMPARE(Town()->Text(), typed);  // the keys reach the field, the list open or not
        if (leave == QLatin1String("tab")) {
            PressKey(Qt::Key_Tab);
            QCOMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit16));
        } else if (leave == QLatin1String("direct")) {
            QVERIFY(CompletionsShown());
            QTest::mouseClick(Form1->mxFlatFloatEdit14, Qt::LeftButton);
            QCOMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit14));
        } else {
            PressKey(Qt::Key_Escape);
            QVERIFY(!CompletionsShown());
            QCOMPARE(FocusWidget(), static_cast<QWidget *>(Town()));
            Click(Form1->mxFlatFloatEdit14);
            QCOMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit14));
        }
        QVERIFY(!CompletionsShown());
        QCOMPARE(Town()->Text(), shown);
        QCOMPARE(Town()->ItemIndex(), index);
        if (index >= 0)
            QCOMPARE(Town()->itemText(index), shown);
        QCOMPARE(Form1->mxFlatFloatEdit7->text(), winter);
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), summer);
        QCOMPARE(Note()->isVisible(), !note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(Note()->text(), note);
            QCOMPARE(CoveredControl(Note()), QString());
        }
        // A town taken is a change of the room, as a pick is.
        QTRY_COMPARE(Form1->windowTitle(), QStringLiteral("Bez nazwy* — Ternovia"));
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
    }

    // As the user types, the drop-down offers the entries that the text begins, or one
    // of whose words it begins; nothing when no entry does.
    void typingOffersTheTownsItBegins_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("two letters") << "gd" << QStringList{"Gdańsk", "Gdynia"};
        QTest::newRow("capitals") << "GD" << QStringList{"Gdańsk", "Gdynia"};
        QTest::newRow("a mark typed") << "gdań" << QStringList{"Gdańsk"};
        QTest::newRow("no marks") << "lo" << QStringList{"Łomża", "Łódź"};
        QTest::newRow("blank first") << "  ło" << QStringList{"Łomża", "Łódź"};
        QTest::newRow("second word") << "gora" << QStringList{"Jelenia Góra", "Zielona Góra"};
        QTest::newRow("after a dash") << "biała" << QStringList{"Biała Podlaska", "Bielsko-Biała"};
        QTest::newRow("other town") << "inna" << QStringList{"* INNA MIEJSCOWOŚĆ *"};
        QTest::newRow("no town") << "Berl" << QStringList{};
    }
    void typingOffersTheTownsItBegins()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, offered);
        GuiSession s;
        s.Start();
        ClickIntoTown();
        TypeText(typed);
        QCOMPARE(Town()->Text(), typed);
        QCOMPARE(FocusWidget(), static_cast<QWidget *>(Town()));
        QCOMPARE(CompletionsShown(), !offered.isEmpty());
        if (!offered.isEmpty())
            QCOMPARE(CompletionRows(), offered);
        // In the field the note waits for a text that no entry can complete.
        QCOMPARE(Note()->isVisible(), offered.isEmpty());
        // Typing goes on in the field while the list is open; Backspace narrows nothing away.
        PressKey(Qt::Key_Backspace);
        QCOMPARE(Town()->Text(), typed.chopped(1));
        QVERIFY(s.Errors.isEmpty());
    }

    // An entry of the drop-down picked by keys (Down to it, Enter) or by a click: the
    // entry is chosen with its temperatures, the focus stays in the field.
    void completionPickedByKeysOrMouse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("winter");
        QTest::addColumn<QString>("summer");
        QTest::newRow("keys, first") << "gd" << 0 << true << "Gdańsk" << "-16" << "28";
        QTest::newRow("keys, second") << "gd" << 1 << true << "Gdynia" << "-16" << "28";
        QTest::newRow("mouse") << "gora" << 1 << false << "Zielona Góra" << "-16" << "30";
        // (Typed "in" would already be found at the end of "Koszalin", whose temperatures
        // the exact lookup writes as the text changes.)
        QTest::newRow("mouse, other town") << "* in" << 0 << false << "* INNA MIEJSCOWOŚĆ *" << "7" << "33";
    }
    void completionPickedByKeysOrMouse()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(bool, byKeys);
        QFETCH(QString, town);
        QFETCH(QString, winter);
        QFETCH(QString, summer);
        GuiSession s;
        s.Start();
        TypeTemperaturesByHand();
        ClickIntoTown();
        TypeText(typed);
        QVERIFY(CompletionsShown());
        QAbstractItemView *view = Completions();
        if (byKeys) {
            for (int i = 0; i <= row; ++i)
                PressKey(Qt::Key_Down);
            QCOMPARE(view->currentIndex().row(), row);
            PressKey(Qt::Key_Return);
        } else {
            QWidget *viewport = view->viewport();
            const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
            QTest::mouseMove(viewport->window()->windowHandle(), viewport->mapTo(viewport->window(), at));
            Click(viewport, at);
        }
        QVERIFY(!CompletionsShown());
        QCOMPARE(FocusWidget(), static_cast<QWidget *>(Town()));
        QCOMPARE(Town()->Text(), town);
        QCOMPARE(Town()->ItemIndex(), Town()->findText(town));
        QCOMPARE(Form1->mxFlatFloatEdit7->text(), winter);
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), summer);
        QVERIFY(!Note()->isVisible());
        // Leaving afterwards changes nothing more.
        PressKey(Qt::Key_Tab);
        QCOMPARE(Town()->Text(), town);
        QCOMPARE(Town()->ItemIndex(), Town()->findText(town));
        QVERIFY(s.Errors.isEmpty());
    }

    // The start text passed through by Tab stays the start text; an unknown town's note
    // hides while the user is back in the field and can still complete the text, and
    // comes back when they leave it as it was.
    void passingThroughChangesNothing()
    {
        GuiSession s;
        s.Start();
        QVERIFY(Activate(Form1));
        Click(Form1->mxFlatFloatEdit14);
        QVERIFY(TabTo(Town()));
        PressKey(Qt::Key_Tab);
        QVERIFY(Town()->ShowsStartText());
        QCOMPARE(Town()->ItemIndex(), -1);
        QVERIFY(!Note()->isVisible());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Ternovia"));

        ClickIntoTown();
        TypeText(QStringLiteral("Gdań"));
        PressKey(Qt::Key_Tab);
        QVERIFY(Note()->isVisible());
        QVERIFY(TabTo(Town()));
        QVERIFY(!Note()->isVisible());  // "Gdań" may still become Gdańsk
        PressKey(Qt::Key_Tab);
        QVERIFY(Note()->isVisible());
        QCOMPARE(Town()->Text(), QStringLiteral("Gdań"));
    }

    // A room file's town is shown as the file gives it, however spelt, and the room
    // gives exactly what the engine gives for the file; the note tells of the misspelt
    // town until the user retypes it.
    void roomFileWithAMisspeltTown()
    {
        GuiSession s;
        s.Start();
        const QByteArray text = RoomText("gdansk");
        const QString path = WriteFile(s, QStringLiteral("pokoj.json"), text);
        s.FilesToChoose << path;
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Town()->Text(), QStringLiteral("gdansk"));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("33"));
        QVERIFY(Note()->isVisible());
        QCOMPARE(Note()->text(), NoteText + QStringLiteral("\nCzy chodziło o „Gdańsk”?"));

        TableSet files = Form1->JvComputerInfoEx1->Tables();
        const ParsedTables tables(files);
        const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(text, tables);
        QVERIFY(room.ok());
        const QString expected = QString::number(RunRoom(room.Room, tables).TotalGain);
        QCOMPARE(s.PressOblicz(), expected);
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("33"));
        QCOMPARE(Town()->Text(), QStringLiteral("gdansk"));

        // Retyped and left, it becomes the table's town with its temperatures.
        ClickIntoTown();
        TypeText(QStringLiteral("gdansk"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(Town()->Text(), QStringLiteral("Gdańsk"));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("28"));
        QVERIFY(!Note()->isVisible());
        QTRY_COMPARE(Form1->windowTitle(), QStringLiteral("pokoj.json* — Ternovia"));
        QVERIFY(s.Errors.isEmpty());
    }

    // The project table's remarks name each room whose town is not in the table, with
    // the town meant; a room retyped in the main window loses its remark.
    void projectTableRemarksTheUnlistedTowns()
    {
        GuiSession s;
        s.Start();
        ProjectFile::Project p;
        p.Name = QStringLiteral("Miasta");
        TableSet files = Form1->JvComputerInfoEx1->Tables();
        const ParsedTables tables(files);
        const struct
        {
            const char *Room;
            const char *Remark;
        } rooms[] = {
            {R"({"name": "A", "town": "gdansk", "summer": 33})",
             "„gdansk”: brak w tabeli — temperatury wpisz ręcznie; czy chodziło o „Gdańsk”?"},
            {R"({"name": "B", "town": "Gdańsk"})", ""},
            {R"({"name": "C", "town": "Berlin", "summer": 33})", "„Berlin”: brak w tabeli — temperatury wpisz ręcznie"},
            {R"({"name": "D", "town": "* INNA MIEJSCOWOŚĆ *", "summer": 33})", ""},
            {R"({"name": "E"})", ""},  // the start text, Kwidzyn
        };
        for (const auto &r : rooms) {
            const RoomFile::ParsedRoom room = RoomFile::ParseRoomText(QByteArray(r.Room), tables);
            QVERIFY2(room.ok(), r.Room);
            p.Rooms.push_back({room.Room, room.Name});
        }
        s.FilesToChoose << WriteFile(s, QStringLiteral("miasta.json"), ProjectFile::WriteProject(p));
        QVERIFY(Activate(Form1));
        PressKey(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        auto *table = Form1->findChild<QTableView *>(QStringLiteral("ProjectRooms"));
        QVERIFY(table);
        const auto remark = [table](int row) {
            return table->model()->index(row, TProjectRoomsModel::Remarks).data().toString();
        };
        for (int row = 0; row < int(std::size(rooms)); ++row)
            QCOMPARE(remark(row), QString::fromUtf8(rooms[row].Remark));

        // The first room is on screen; its town retyped and left.
        QCOMPARE(Town()->Text(), QStringLiteral("gdansk"));
        QVERIFY(Note()->isVisible());
        ClickIntoTown();
        TypeText(QStringLiteral("GDANSK"));
        PressKey(Qt::Key_Tab);
        QCOMPARE(Town()->Text(), QStringLiteral("Gdańsk"));
        QTRY_COMPARE(remark(0), QString());
        QCOMPARE(remark(2), QString::fromUtf8(rooms[2].Remark));
        QVERIFY(s.Errors.isEmpty());
    }
};

QTEST_MAIN(TownFieldTest)
#include "TownFieldTest.moc"
