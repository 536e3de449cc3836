// The main window driven by object name: first picture, field rules, town lookup, whole runs, failures, result and about windows.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/FileDialogs.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/Settings.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/WindowServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QTest>
#include <QTimer>

namespace {

// Searches all descendants by object name. A missing name ends the whole test program at once, so
// callers use the result without a null check.
template <typename T>
T *Find(QWidget *w, const char *name)
{
    T *child = w->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no widget named %s", name);
    return child;
}

// Both look the control up in the current Form1 on each call, so they need a started session, and
// a pointer kept from them must not outlive that session.
TmxFlatFloatEdit *Edit(const char *name) { return Find<TmxFlatFloatEdit>(Form1, name); }
TmxFlatComboBox *Combo(const char *name) { return Find<TmxFlatComboBox>(Form1, name); }

// Replaces the first value of a line that starts with `prefix` in a table file of TempFolder.
void SpoilTable(const QString &folder, const QString &file, const QByteArray &prefix, const QByteArray &bad)
{
    // The value is whatever lies between the prefix and the next semicolon: with prefix "NE;4;"
    // and bad "2x43", a line "NE;4;v;w" becomes "NE;4;2x43;w". The rest of the file keeps its
    // bytes.
    QFile f(folder + QLatin1Char('/') + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // The same QFile is opened again for writing below, which fails on a file that is still open.
    f.close();
    const int at = bytes.indexOf(prefix);
    QVERIFY(at >= 0);
    const int start = at + prefix.size();
    const int end = bytes.indexOf(';', start);
    bytes.replace(start, end - start, bad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Chooses a menu item of the main window with the mouse.
MenuChoice ChooseMenu(const char *menuName, const char *actionName)
{
    return ChooseFromMenu(Form1->menuBar(), Find<QMenu>(Form1, menuName), Find<QAction>(Form1, actionName));
}

} // namespace

// Every test builds its own GuiSession, so it starts from untouched forms and freshly made tables,
// and no test depends on another. Functions ending in _data supply the rows that QFETCH reads.
// Input goes through the mouse and keyboard where the path from the user matters, and through
// SetValue where a test only needs a starting state. The total 3362 is that of the untouched
// window, so tests use it to show that nothing was changed on the way.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pins the start-up values that other tests calculate from: length 8, width 5 and height 2,5
    // give the area 40 and the volume 100.
    void firstPicture()
    {
        GuiSession s;
        s.Start();
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Ternovia"));
        QCOMPARE(Find<QWidget>(Form1, "ClientArea")->size(), QSize(751, 597));
        QCOMPARE(Form1->centralWidget()->size(), QSize(751, 597));
        QCOMPARE(Edit("mxFlatFloatEdit1")->text(), QStringLiteral("8,00"));
        QCOMPARE(Edit("mxFlatFloatEdit2")->text(), QStringLiteral("5,00"));
        QCOMPARE(Edit("mxFlatFloatEdit3")->text(), QStringLiteral("2,50"));
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), QStringLiteral("40,00"));
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), QStringLiteral("100,00"));
        QVERIFY(Edit("mxFlatFloatEdit4")->isReadOnly());
        const QStringList walls{Find<QLabel>(Form1, "Label11")->text(), Find<QLabel>(Form1, "Label12")->text(),
                                Find<QLabel>(Form1, "Label13")->text(), Find<QLabel>(Form1, "Label14")->text()};
        QCOMPARE(walls, (QStringList{"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach"}));
        QCOMPARE(Edit("mxFlatFloatEdit16")->text(), QStringLiteral("30"));
        QCOMPARE(Edit("mxFlatFloatEdit7")->text(), QStringLiteral("-16"));
        QCOMPARE(Edit("mxFlatFloatEdit14")->text(), QStringLiteral("22"));
        QCOMPARE(Combo("mxFlatComboBox2")->Text(), QStringLiteral("Kwidzyn"));
        // The list shows a town although no entry is chosen: index -1 together with a text is a
        // valid state here.
        QCOMPARE(Combo("mxFlatComboBox2")->ItemIndex(), -1);
        // The count includes the "other town" entry at index 0.
        QCOMPARE(Combo("mxFlatComboBox2")->count(), 52);
        QCOMPARE(Combo("mxFlatComboBox2")->itemText(0), QStringLiteral("* INNA MIEJSCOWOŚĆ *"));
        QCOMPARE(Combo("mxFlatComboBox3")->Text(), QStringLiteral("Odpoczynek na siedząco"));
        QCOMPARE(Combo("mxFlatComboBox3")->ItemIndex(), -1);
        QVERIFY(Combo("mxFlatComboBox3")->ShowsStartText());
        QCOMPARE(Combo("mxFlatComboBox1")->ItemIndex(), 1);
        QCOMPARE(Combo("mxFlatComboBox4")->ItemIndex(), 0);
        QVERIFY(Combo("mxFlatComboBox4")->lineEdit()->font().bold());  // lists are bold like the fields
        QCOMPARE(Edit("mxFlatFloatEdit27")->text(), QStringLiteral("2000"));
        QCOMPARE(Edit("mxFlatFloatEdit30")->text(), QStringLiteral("2"));
        // "Oblicz" stays disabled until the room data dialog has been closed once.
        QVERIFY(!Find<QAbstractButton>(Form1, "JvXPButton3")->isEnabled());
        QVERIFY(Find<QAbstractButton>(Form1, "JvXPButton2")->isEnabled());
        QCOMPARE(Form1->State().Walls[1].Orientation, QStringLiteral("Pd-Wsch"));
        // The records hold lengths multiplied by 10 000, so the width 5,00 is 50000.
        QCOMPARE(Form1->State().Roof.Width, 50000);
        QVERIFY(s.Errors.isEmpty());
    }

    // The main window keeps its layout on any screen. On one lower than the window it
    // takes the screen's free area and its content scrolls: the title bar stays on the
    // screen, and Tab brings every control into view, where the mouse reaches it.
    // (Run as well on 1366 x 768 at 125 % and on a 640 x 480 screen.)
    void mainWindowFitsTheScreen()
    {
        GuiSession s;
        s.Start();
        const QRect screen = Form1->screen()->availableGeometry();
        QVERIFY2(screen.contains(Form1->frameGeometry()), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(
            Form1->frameGeometry().x()).arg(Form1->frameGeometry().y()).arg(Form1->frameGeometry().width()).arg(Form1->frameGeometry().height())));
        QCOMPARE(Find<QWidget>(Form1, "ClientArea")->size(), QSize(751, 597));
        auto *scroll = Find<QScrollArea>(Form1, "ClientScroll");
        // The designed size is the content plus the menu bar; the frame the window system adds is
        // measured separately, since it differs between platforms.
        const QSize designed(751, 597 + Form1->menuBar()->height());
        const QSize frame = Form1->frameGeometry().size() - Form1->size();
        // With a menu bar of 22 pixels and no frame, the full size is expected from a free height
        // of 597 + 22 + 40 = 659 pixels. Below that the window must be lower than designed and
        // scroll.
        if (screen.height() >= designed.height() + frame.height() + 40) {
            QCOMPARE(Form1->size(), designed);
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
        } else {
            QVERIFY(Form1->height() < designed.height());
            QVERIFY(scroll->verticalScrollBar()->isVisible());
            // A horizontal bar is right only when the screen is also too narrow. The vertical bar
            // alone must not cause one by taking width from the content.
            QCOMPARE(scroll->horizontalScrollBar()->isVisible(), screen.width() < designed.width() + frame.width());
        }

        Click(Edit("mxFlatFloatEdit1"));
        // The round ends when the focus is back here; the limit of 100 steps stops a focus chain
        // that does not return.
        QWidget *first = FocusWidget();
        QStringList reached;
        do {
            PressKey(Qt::Key_Tab);
            QWidget *w = FocusWidget();
            QVERIFY2(w && scroll->viewport()->isAncestorOf(w), w ? qPrintable(w->objectName()) : "no focus");
            // The control's rectangle in viewport coordinates must lie wholly inside the viewport,
            // so a control that is cut off at an edge fails as well.
            const QRect shown(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(w->objectName()));
            reached << w->objectName();
        } while (FocusWidget() != first && reached.size() < 100);
        // Only this button is looked for, because "Oblicz" is still disabled and Tab passes over
        // it.
        QVERIFY(reached.contains(QStringLiteral("JvXPButton2")));
        // The buttons at the foot, brought into view with the keyboard, answer the mouse.
        QVERIFY(TabTo(Find<QWidget>(Form1, "JvXPButton2")));
        Click(Find<QWidget>(Form1, "JvXPButton2"));
        // The hook has closed the dialog by now, which enables "Oblicz" for the steps below.
        QCOMPARE(s.ShownModal, QList<QDialog *>{Form2});
        QVERIFY(Activate(Form1));
        QVERIFY(TabTo(Find<QWidget>(Form1, "JvXPButton3")));
        Click(Find<QWidget>(Form1, "JvXPButton3"));
        QCOMPARE(s.Results, QStringList{"3362"});
    }

    void townTemperaturesWrittenAgain_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("number of people") << "people";
        QTest::newRow("surroundings") << "surroundings";
    }
    void townTemperaturesWrittenAgain()
    {
        QFETCH(QString, trigger);
        GuiSession s;
        s.Start();
        // Hand-typed values for a listed town last only until the next lookup.
        Edit("mxFlatFloatEdit16")->SetValue(25);
        Edit("mxFlatFloatEdit7")->SetValue(5);
        // The new height is put in without typing, so the records can show whether the handler for
        // the number of people reads all fields again: 3 must arrive there as 30000.
        Edit("mxFlatFloatEdit3")->setText(QStringLiteral("3"));
        if (trigger == QLatin1String("people")) {
            TypeInto(Edit("mxFlatFloatEdit30"), QStringLiteral("4"));
            // The people's handler refreshed the records too.
            QCOMPARE(Form1->State().Walls[0].Height, 30000);
        } else {
            auto *box = Combo("mxFlatComboBox1");
            // The list starts at index 1, so entry 2 is a real change.
            PickFromDropDown(box, 2);
            QCOMPARE(box->ItemIndex(), 2);
        }
        // Both triggers look up Kwidzyn again, whose temperatures replace the 25 and the 5.
        QCOMPARE(Edit("mxFlatFloatEdit16")->text(), QStringLiteral("30"));
        QCOMPARE(Edit("mxFlatFloatEdit7")->text(), QStringLiteral("-16"));
    }

    // The typed 35 survives leaving the field, but pressing "Oblicz" looks the town up first and
    // writes 30 back, so the total is the one for 30.
    void obliczUsesTheTownSummerNotATypedOne()
    {
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        auto *summer = Edit("mxFlatFloatEdit16");
        TypeInto(summer, QStringLiteral("35"));
        LeaveField(Edit("mxFlatFloatEdit31"));
        QCOMPARE(summer->text(), QStringLiteral("35"));
        QCOMPARE(s.PressOblicz(), QStringLiteral("3362"));
        QCOMPARE(summer->text(), QStringLiteral("30"));
    }

    // The field being left gives way to the other one. Indoor 25 against summer 24 becomes 24, and
    // summer 21 against indoor 22 becomes 22; 23 against 24 is in order and both stay.
    void indoorAndSummerExitRules_data()
    {
        QTest::addColumn<QString>("left");   // the field typed into and left
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("indoor");
        QTest::addColumn<QString>("summer");
        QTest::newRow("indoor above summer is lowered") << "mxFlatFloatEdit14" << "25" << "24" << "24";
        QTest::newRow("summer below indoor is raised") << "mxFlatFloatEdit16" << "21" << "22" << "22";
        QTest::newRow("indoor below summer stays") << "mxFlatFloatEdit14" << "23" << "23" << "24";
    }
    void indoorAndSummerExitRules()
    {
        QFETCH(QString, left);
        QFETCH(QString, typed);
        QFETCH(QString, indoor);
        QFETCH(QString, summer);
        GuiSession s;
        s.Start();
        // Only the indoor rows need a lower summer value; the summer row works against the
        // starting indoor value of 22.
        if (left == QLatin1String("mxFlatFloatEdit14"))
            Edit("mxFlatFloatEdit16")->SetValue(24);
        auto *field = Edit(left.toLatin1().constData());
        TypeInto(field, typed);
        LeaveField(Edit("mxFlatFloatEdit31"));
        QCOMPARE(Edit("mxFlatFloatEdit14")->text(), indoor);
        QCOMPARE(Edit("mxFlatFloatEdit16")->text(), summer);
    }

    void indoorOutOfRangeIsRefused()
    {
        GuiSession s;
        s.Start();
        // Summer at its maximum, so that the exit rule leaves the typed indoor value alone.
        Edit("mxFlatFloatEdit16")->SetValue(40);
        auto *indoor = Edit("mxFlatFloatEdit14");
        TypeInto(indoor, QStringLiteral("35"));
        LeaveField(Edit("mxFlatFloatEdit31"));
        // A refused value keeps the focus in its field with the whole text selected, so the next
        // key replaces it.
        QVERIFY(indoor->hasFocus());
        QCOMPARE(indoor->selectedText(), QStringLiteral("35"));
    }

    // A refused text stops both buttons: the focus goes back to the field, which says
    // why, and neither the room data dialog nor the result window opens.
    void refusedValueOpensNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("quick");  // press and release at once, or one after the other
        QTest::newRow("Dane pomieszczenia, quick click") << "JvXPButton2" << true;
        QTest::newRow("Dane pomieszczenia, slow click") << "JvXPButton2" << false;
        QTest::newRow("Oblicz, quick click") << "JvXPButton3" << true;
        QTest::newRow("Oblicz, slow click") << "JvXPButton3" << false;
    }
    void refusedValueOpensNothing()
    {
        QFETCH(QString, button);
        QFETCH(bool, quick);
        GuiSession s;
        s.Start();
        // Without this the "Oblicz" rows would pass for the wrong reason, since a disabled button
        // opens nothing anyway.
        s.CloseRoomDataDialogOnce();
        const int shown = s.ShownModal.size();
        auto *length = Edit("mxFlatFloatEdit1");
        TypeInto(length, QStringLiteral("150"));
        auto *pressed = Find<QAbstractButton>(Form1, button.toLatin1().constData());
        // Leaving the field happens on the press. Click sends both halves in one call, while the
        // other branch sends the release separately, after the press has been dealt with.
        if (quick) {
            Click(pressed);
        } else {
            MousePress(pressed);
            MouseRelease(pressed);
        }
        // Counted against the dialog already shown during the preparation.
        QCOMPARE(s.ShownModal.size(), shown);
        QCOMPARE(FocusWidget(), length);
        QCOMPARE(length->selectedText(), QStringLiteral("150"));
        // The tooltip states the rule of the field, while the one popped up below also names the
        // refused value.
        QCOMPARE(length->toolTip(), QStringLiteral("dozwolone: liczba od 0 do 100, najwyżej 2 miejsca po przecinku"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Wartość 150 jest poza zakresem; dozwolone: liczba od 0 do 100, "
                                                  "najwyżej 2 miejsca po przecinku"));
        // Corrected, the same button works.
        TypeInto(length, QStringLiteral("10"));
        // Shows that the refusal left the button usable and that the corrected value is accepted
        // without any further step.
        Click(Find<QAbstractButton>(Form1, button.toLatin1().constData()));
        QCOMPARE(s.ShownModal.size(), shown + 1);
        QCOMPARE(s.ShownModal.last(), button == QLatin1String("JvXPButton2") ? static_cast<QDialog *>(Form2)
                                                                            : static_cast<QDialog *>(Form3));
    }

    // Tab from the first field round the whole window and back: every list is passed
    // and none gets an entry, so the total is that of the untouched window.
    void tabbingThroughTheWindowChoosesNothing()
    {
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        const QList<TmxFlatComboBox *> lists = Form1->centralWidget()->findChildren<TmxFlatComboBox *>();
        QList<int> indexes;
        // The indexes are taken before any key is pressed, because lists may start at -1, 0 or 1.
        for (TmxFlatComboBox *list : lists)
            indexes << list->ItemIndex();
        Click(Edit("mxFlatFloatEdit1"));
        const QSet<QWidget *> passed = TabRound();
        for (int i = 0; i < lists.size(); ++i) {
            QVERIFY2(passed.contains(lists[i]), qPrintable(lists[i]->objectName()));
            QCOMPARE(lists[i]->ItemIndex(), indexes[i]);
        }
        // This list is the one where a slip would be hard to see: its start text reads the same as
        // entry 0, yet choosing that entry gives 3544 instead of 3362, as wholeRuns shows.
        QCOMPARE(Combo("mxFlatComboBox3")->ItemIndex(), -1);
        QVERIFY(Combo("mxFlatComboBox3")->ShowsStartText());
        QCOMPARE(s.PressOblicz(), QStringLiteral("3362"));
    }

    // Esc in a field goes back to the value the field had when the user entered it, also
    // after a menu and a modal window have come and gone meanwhile.
    void escapeAfterAModalWindowRestoresTheEnteredValue()
    {
        GuiSession s;
        s.Start();
        auto *length = Edit("mxFlatFloatEdit1");
        TypeInto(length, QStringLiteral("12,5"));
        // Replaces the default answer, which would return without showing the window. The timer is
        // set before exec, so its call runs inside the dialog's own event loop and the Esc goes to
        // the dialog.
        s.OnModal = [](QDialog *d) {
            QTimer::singleShot(0, d, [d] {
                Activate(d);
                PressKey(Qt::Key_Escape);
            });
            return d->exec();
        };
        QCOMPARE(ChooseMenu("Pomoc1", "Oprogramie1"), MenuChoice::Chosen);
        QCOMPARE(s.ShownModal.size(), 1);
        QVERIFY(Activate(Form1));
        // The focus must come back by itself. A click on the field would count as a new entry, and
        // Esc would then have 12,5 to go back to.
        QCOMPARE(FocusWidget(), length);
        QCOMPARE(length->text(), QStringLiteral("12,5"));
        // The first Esc closed the dialog; this one belongs to the field and undoes the typing
        // from before the menu was opened.
        PressKey(Qt::Key_Escape);
        QCOMPARE(length->text(), QStringLiteral("8,00"));
    }

    // Enter and Space press the focused button, as a click does.
    void keysPressTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Two buttons with three keys each make six rows. Return and the keypad's Enter are
        // different key codes in Qt, so both are tried.
        for (const char *button : {"JvXPButton2", "JvXPButton3"}) {
            QTest::addRow("%s, Enter", button) << button << int(Qt::Key_Return);
            QTest::addRow("%s, keypad Enter", button) << button << int(Qt::Key_Enter);
            QTest::addRow("%s, Space", button) << button << int(Qt::Key_Space);
        }
    }
    void keysPressTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        const int shown = s.ShownModal.size();
        // The button gets the focus by Tab, because a click would already press it.
        QVERIFY(TabTo(Find<QWidget>(Form1, button.toLatin1().constData())));
        PressKey(key);
        // Exactly one more window: a key that pressed the button twice would fail here.
        QCOMPARE(s.ShownModal.size(), shown + 1);
        QCOMPARE(s.ShownModal.last(), button == QLatin1String("JvXPButton2") ? static_cast<QDialog *>(Form2)
                                                                            : static_cast<QDialog *>(Form3));
    }

    // Esc closes the result window and the two about windows.
    void escapeClosesTheSmallWindows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Wynik") << "Form3";
        QTest::newRow("O firmie") << "Form4";
        QTest::newRow("O programie") << "Form5";
    }
    void escapeClosesTheSmallWindows()
    {
        QFETCH(QString, window);
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        bool wasShown = false;
        bool leftOpen = false;
        // Set only after CloseRoomDataDialogOnce, which needs the session's default answer to
        // close Form2. The flags are captured by reference and are read after exec has returned.
        s.OnModal = [&](QDialog *d) {
            // wasShown is noted before the key is sent, so a window that never appeared cannot
            // pass as one that Esc closed.
            QTimer::singleShot(0, d, [&, d] {
                Activate(d);
                wasShown = d->isVisible();
                PressKey(Qt::Key_Escape);
            });
            // Should Esc not close it, the test must not hang.
            QTimer::singleShot(2000, d, [&, d] {
                if (d->isVisible()) {
                    leftOpen = true;
                    d->done(0);
                }
            });
            return d->exec();
        };
        if (window == QLatin1String("Form3"))
            Click(Form1->JvXPButton3);
        else
            QCOMPARE(ChooseMenu("Pomoc1", window == QLatin1String("Form4") ? "Ofirmie1" : "Oprogramie1"), MenuChoice::Chosen);
        // Form2 from the preparation and the window under test.
        QCOMPARE(s.ShownModal.size(), 2);
        QCOMPARE(s.ShownModal.last()->objectName(), window);
        QVERIFY(wasShown);
        QVERIFY(!leftOpen);
        QVERIFY(!s.ShownModal.last()->isVisible());
    }

    // An empty field is not read as zero but as the lower limit of its own range, so indoor gives
    // 18 and winter -30.
    void clearedFieldReadsLowerLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("lower");
        QTest::newRow("length") << "mxFlatFloatEdit1" << 0.0;
        QTest::newRow("lighting") << "mxFlatFloatEdit27" << 0.0;
        QTest::newRow("indoor") << "mxFlatFloatEdit14" << 18.0;
        QTest::newRow("summer") << "mxFlatFloatEdit16" << 20.0;
        QTest::newRow("winter") << "mxFlatFloatEdit7" << -30.0;
    }
    void clearedFieldReadsLowerLimit()
    {
        QFETCH(QString, name);
        QFETCH(double, lower);
        GuiSession s;
        s.Start();
        auto *field = Edit(name.toLatin1().constData());
        TypeInto(field, QString());
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->Value(), lower);
    }

    // The empty length counts as its lower limit 0, which makes both products zero. Typing 12,5
    // then gives 12,5 × 5 = 62,50 and 62,50 × 2,5 = 156,25.
    void clearedLengthGivesZeroArea()
    {
        GuiSession s;
        s.Start();
        TypeInto(Edit("mxFlatFloatEdit1"), QString());
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), QStringLiteral("0,00"));
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), QStringLiteral("0,00"));
        TypeInto(Edit("mxFlatFloatEdit1"), QStringLiteral("12,5"));
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), QStringLiteral("62,50"));
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), QStringLiteral("156,25"));
    }

    // Area and volume follow what the dimension fields accept: typed key by key, the
    // last text a field took stands while it holds one it refuses, and Esc brings back
    // the values from before the entry.
    void areaAndVolumeIgnoreRefusedText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("volume");
        // Typing "120" passes through 1 and 12 before it is refused, so 12 counts: 12 × 5 = 60 and
        // 60 × 2,5 = 150. In the same way "101" leaves the width at 10, giving 80 and 200, and
        // "51" leaves the height at 5, giving 40 × 5 = 200 with the area unchanged.
        QTest::newRow("length over 100") << "mxFlatFloatEdit1" << "120" << "60,00" << "150,00";
        QTest::newRow("width over 100") << "mxFlatFloatEdit2" << "101" << "80,00" << "200,00";
        QTest::newRow("height over 50") << "mxFlatFloatEdit3" << "51" << "40,00" << "200,00";
    }
    void areaAndVolumeIgnoreRefusedText()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, area);
        QFETCH(QString, volume);
        GuiSession s;
        s.Start();
        auto *field = Edit(name.toLatin1().constData());
        TypeInto(field, typed);
        QCOMPARE(field->text(), typed);
        // The refused text stays visible in the field, while area and volume already disagree with
        // it.
        QVERIFY(!field->HasValidText());
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), area);
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), volume);
        // Refused when left: the focus comes back and nothing changes.
        LeaveField(Edit("mxFlatFloatEdit31"));
        QCOMPARE(FocusWidget(), static_cast<QWidget *>(field));
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), area);
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), volume);
        // Esc drops the entry as a whole, not just its last key: the results go back to those for
        // 8, 5 and 2,5 rather than staying at the last accepted digit.
        PressKey(Qt::Key_Escape);
        QCOMPARE(Edit("mxFlatFloatEdit4")->text(), QStringLiteral("40,00"));
        QCOMPARE(Edit("mxFlatFloatEdit5")->text(), QStringLiteral("100,00"));
    }

    void obliczEnabledOnlyAfterRoomDataClosed()
    {
        GuiSession s;
        s.Start();
        auto *oblicz = Find<QAbstractButton>(Form1, "JvXPButton3");
        QVERIFY(!oblicz->isEnabled());
        // The press goes through the same helper as a successful one, and the empty string means
        // that no result was recorded.
        QCOMPARE(s.PressOblicz(), QString());  // a disabled button does nothing
        s.CloseRoomDataDialogOnce();
        // One window in all, so the press on the disabled button opened nothing either.
        QCOMPARE(s.ShownModal.size(), 1);
        QCOMPARE(s.ShownModal.first(), static_cast<QDialog *>(Form2));
        QVERIFY(Form1->State().RoomDataEntered);
        QVERIFY(oblicz->isEnabled());
        QVERIFY(!Form2->isVisible());
    }

    void townSetsTemperatures_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("winter");
        QTest::addColumn<QString>("summer");
        // The test first sets winter to 7 and summer to 33, so those numbers in a row mean "left
        // alone". "Gdań" shows that the two are decided separately: the unfinished name already
        // gives a summer value of 28 but no winter value.
        QTest::newRow("typed Zakopane") << false << "Zakopane" << "-26" << "30";
        QTest::newRow("picked Zakopane") << true << "Zakopane" << "-26" << "30";
        QTest::newRow("picked Gdańsk") << true << "Gdańsk" << "-16" << "28";
        QTest::newRow("typed Gdań") << false << "Gdań" << "7" << "28";
        QTest::newRow("typed Berlin keeps both") << false << "Berlin" << "7" << "33";
        QTest::newRow("picked other town keeps both") << true << "* INNA MIEJSCOWOŚĆ *" << "7" << "33";
    }
    void townSetsTemperatures()
    {
        QFETCH(bool, pick);
        QFETCH(QString, town);
        QFETCH(QString, winter);
        QFETCH(QString, summer);
        GuiSession s;
        s.Start();
        // Hand-typed temperatures, replaced only when the town yields a zone.
        Edit("mxFlatFloatEdit7")->SetValue(7);
        Edit("mxFlatFloatEdit16")->SetValue(33);
        auto *box = Combo("mxFlatComboBox2");
        if (pick) {
            const int i = box->findText(town);
            QVERIFY(i >= 0);
            PickFromDropDown(box, i);
            QCOMPARE(box->ItemIndex(), i);
        } else {
            // A click into the text and Ctrl+A select the old name, so the typed one replaces it.
            // The town is looked up as the text changes, without leaving the list.
            Click(box, ListTextPoint(box));
            PressKey(Qt::Key_A, Qt::ControlModifier);
            TypeText(town);
        }
        QCOMPARE(box->Text(), town);
        QCOMPARE(Edit("mxFlatFloatEdit7")->text(), winter);
        QCOMPARE(Edit("mxFlatFloatEdit16")->text(), summer);
        QVERIFY(s.Errors.isEmpty());
    }

    void wholeRuns_data()
    {
        QTest::addColumn<int>("activity");
        QTest::addColumn<QString>("total");
        // The activity -1 stands for not touching the list. Entry 0 has to be chosen on purpose
        // and gives a different total, although the list shows the same words at the start.
        QTest::newRow("defaults") << -1 << "3362";
        QTest::newRow("activity Odpoczynek na siedząco") << 0 << "3544";
    }
    void wholeRuns()
    {
        QFETCH(int, activity);
        QFETCH(QString, total);
        GuiSession s;
        s.Start();
        // Picked before the room data dialog is opened, so the choice must also last through that
        // dialog.
        if (activity >= 0) {
            auto *box = Combo("mxFlatComboBox3");
            PickFromDropDown(box, activity);
            QCOMPARE(box->ItemIndex(), activity);
        }
        s.CloseRoomDataDialogOnce();
        QCOMPARE(s.PressOblicz(), total);
        QCOMPARE(s.ShownModal.last(), static_cast<QDialog *>(Form3));
        QCOMPARE(Form3->Label11->text(), total);
        // "Oblicz" can be pressed again and gives the same total.
        QCOMPARE(s.PressOblicz(), total);
        QVERIFY(s.Errors.isEmpty());
    }

    void summerBelowIndoorGivesNegativeTotal()
    {
        GuiSession s;
        s.Start();
        // For a listed town, "Oblicz" would write the town's summer temperature over the 20 set
        // below and the total would not turn negative.
        Combo("mxFlatComboBox2")->SetItemIndex(0);  // "* INNA MIEJSCOWOŚĆ *": typed temperatures stay
        // SetValue is used instead of typing and leaving the fields, whose exit rule would raise
        // the summer value to the indoor one. Here 20 against 30 must stand.
        Edit("mxFlatFloatEdit16")->SetValue(20);
        Edit("mxFlatFloatEdit14")->SetValue(30);
        // Lighting starts at 2000; at 0 it cannot outweigh the cold air.
        Edit("mxFlatFloatEdit27")->SetValue(0);
        Edit("mxFlatFloatEdit29")->SetValue(0);
        Edit("mxFlatFloatEdit31")->SetValue(5000);  // outdoor air 10 K colder than the room
        s.CloseRoomDataDialogOnce();
        const QString total = s.PressOblicz();
        QVERIFY2(total.startsWith(QLatin1Char('-')), qPrintable(total));
        bool ok = false;
        // The whole text must parse as a number, not merely begin with a minus sign. The && makes
        // sure that ok is read after the conversion has set it.
        QVERIFY(total.toLongLong(&ok) < 0 && ok);
        QCOMPARE(Form3->Label11->text(), total);
    }

    void malformedTableShowsErrorAndNoResult()
    {
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        // Done after the start, when the table file already exists in TempFolder, and before the
        // press that reads it.
        SpoilTable(s.TempFolder(), QStringLiteral("wspolczynnik_ic.ini"), "NE;4;", "2x43");
        QCOMPARE(s.PressOblicz(), QString());
        // The full list is compared, so the message must name the bad text and appear exactly
        // once.
        QCOMPARE(s.Errors, QStringList{QStringLiteral("'2x43' is not a valid floating point value")});
        QVERIFY(!s.ShownModal.contains(static_cast<QDialog *>(Form3)));
        // The window stays usable, and the same press fails the same way.
        QVERIFY(Form1->isVisible());
        TypeInto(Edit("mxFlatFloatEdit30"), QStringLiteral("3"));
        QCOMPARE(Edit("mxFlatFloatEdit30")->text(), QStringLiteral("3"));
        QCOMPARE(s.PressOblicz(), QString());
        // The second press reads the damaged table again and adds one more message; no result from
        // before is reused.
        QCOMPARE(s.Errors.size(), 2);
    }

    void missingTownTableStopsTheRunBeforeTheResult()
    {
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        // Removed only after the windows are up, so the error must come from the press on
        // "Oblicz", which opens the town table again.
        QVERIFY(QFile::remove(s.TempFolder() + QStringLiteral("/miasta_strefy.ini")));
        QCOMPARE(s.PressOblicz(), QString());
        // One message only: the run stops at the first file it cannot open.
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().startsWith(QStringLiteral("Cannot open file \"")), qPrintable(s.Errors.first()));
        QVERIFY(s.Errors.first().contains(QStringLiteral("miasta_strefy.ini")));
    }

    void resultWindowClosesEitherWay_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Zamknij") << true;
        QTest::newRow("caption-bar close") << false;
    }
    void resultWindowClosesEitherWay()
    {
        QFETCH(bool, byButton);
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        bool wasShown = false;
        s.OnModal = [&](QDialog *d) {
            // Any other window is answered at once without being shown.
            if (d != static_cast<QDialog *>(Form3))
                return 0;
            // Runs inside the dialog's event loop. The button is searched for in the dialog
            // itself, because Form1 has one with the same object name.
            QTimer::singleShot(0, d, [&, d] {
                wasShown = d->isVisible();
                if (byButton)
                    Click(Find<QAbstractButton>(d, "JvXPButton3"));
                else
                    d->close();
            });
            return d->exec();
        };
        // A direct click instead of PressOblicz: with OnModal set the session records no total, so
        // that helper would return an empty string. The total is read from the label instead.
        Click(Form1->JvXPButton3);
        // A hidden window at the end proves closing only if the window was visible before.
        QVERIFY(wasShown);
        QVERIFY(!Form3->isVisible());
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Wynik"));
        QCOMPARE(Form3->Label11->text(), QStringLiteral("3362"));
        QCOMPARE(Form3->Label12->text(), QStringLiteral("W"));
        QVERIFY(Form1->isVisible());
    }

    void aboutWindowsOpenAddresses_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("url");
        QTest::newRow("O firmie, web") << "Ofirmie1" << "JvLinkLabel1" << TernoviaSettings::WebAddress();
        QTest::newRow("O programie, web") << "Oprogramie1" << "JvLinkLabel1" << TernoviaSettings::WebAddress();
        QTest::newRow("O programie, mail")
            << "Oprogramie1" << "JvLinkLabel2" << QStringLiteral("mailto:") + TernoviaSettings::MailAddress();
    }
    void aboutWindowsOpenAddresses()
    {
        QFETCH(QString, action);
        QFETCH(QString, link);
        QFETCH(QString, url);
        GuiSession s;
        s.Start();
        QList<QUrl> opened;
        // Addresses go into the list instead of to the desktop's browser or mail program. The
        // session's destructor takes this hook out as well.
        SetOpenAddressHook([&opened](const QUrl &u) { opened << u; });
        bool stayedOpen = false;
        s.OnModal = [&](QDialog *d) {
            QTimer::singleShot(0, d, [&, d] {
                auto *label = Find<QLabel>(d, link.toLatin1().constData());
                // The label shows the bare mail address, while the address opened carries the
                // scheme: mid(7) cuts off the seven characters of "mailto:".
                QCOMPARE(label->text(), url.startsWith(QLatin1String("mailto:")) ? url.mid(7) : url);
                // Two clicks anywhere on the label ask the desktop twice; the window stays.
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
                // Without a position the click lands in the middle of the label, after the first
                // one near its corner.
                QTest::mouseClick(label, Qt::LeftButton);
                stayedOpen = d->isVisible();
                d->close();
            });
            return d->exec();
        };
        QCOMPARE(ChooseMenu("Pomoc1", action.toLatin1().constData()), MenuChoice::Chosen);
        QCOMPARE(s.ShownModal.size(), 1);
        QCOMPARE(s.ShownModal.first()->windowTitle(),
                 action == QLatin1String("Ofirmie1") ? QStringLiteral("O firmie") : QStringLiteral("O programie"));
        QVERIFY(stayedOpen);
        // Both clicks must arrive, in order and with the full address.
        QCOMPARE(opened, (QList<QUrl>{QUrl(url), QUrl(url)}));
    }

    // The menus and their entries open from the keyboard: Alt and the underlined letter
    // of a menu, then the letter of an entry; Ctrl+Q is "Wyjście".
    void menusAnswerTheirLetters_data()
    {
        QTest::addColumn<QString>("keys");     // "alt+p w": Alt+P, then W
        QTest::addColumn<QString>("outcome");  // closed, or what was shown or asked for
        QTest::newRow("Alt+P, W: Wyjście") << "alt+p w" << "closed";
        QTest::newRow("Ctrl+Q") << "ctrl+q" << "closed";
        QTest::newRow("Alt+P, O: Otwórz…") << "alt+p o" << "open dialog";
        QTest::newRow("Alt+P, J: Zapisz jako…") << "alt+p j" << "save dialog";
        QTest::newRow("Alt+M, F: O firmie") << "alt+m f" << "Form4";
        QTest::newRow("Alt+M, P: O programie") << "alt+m p" << "Form5";
    }
    void menusAnswerTheirLetters()
    {
        QFETCH(QString, keys);
        QFETCH(QString, outcome);
        GuiSession s;
        s.Start();
        // The focus starts in an edit field, as it would for a user in the middle of an entry; the
        // letters must still reach the menu.
        Click(Edit("mxFlatFloatEdit27"));
        for (const QString &key : keys.split(QLatin1Char(' '))) {
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            if (key.startsWith(QLatin1String("alt+")))
                modifiers = Qt::AltModifier;
            else if (key.startsWith(QLatin1String("ctrl+")))
                modifiers = Qt::ControlModifier;
            // The last character of each part is the letter: "alt+p" gives 'P', and Key_A + ('P' -
            // 'A') is Qt::Key_P, since Qt numbers the letter keys in alphabetical order.
            const QChar letter = key.back().toUpper();
            PressKey(Qt::Key_A + (letter.unicode() - 'A'), modifiers);
        }
        if (outcome == QLatin1String("closed")) {
            QVERIFY(!Form1->isVisible());
        } else if (outcome.endsWith(QLatin1String("dialog"))) {
            // FilesToChoose is empty, so the dialog counts as cancelled and the main window stays
            // open.
            QCOMPARE(s.FileDialogs, QList<RoomFileChoice>{outcome.startsWith(QLatin1String("open")) ? RoomFileChoice::Open
                                                                                                    : RoomFileChoice::Save});
            QVERIFY(Form1->isVisible());
        } else {
            QCOMPARE(s.ShownModal.size(), 1);
            QCOMPARE(s.ShownModal.first()->objectName(), outcome);
        }
        // No menu may be left open, whichever way the row ended.
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Qt's own windows and menus speak Polish: the file dialog of "Otwórz…" and the
    // context menu of a field, each opened and closed with real input.
    void qtsOwnTextsArePolish()
    {
        GuiSession s;
        s.Start();
        SetChooseRoomFileHook({});  // the real file dialog
        QStringList dialogTexts;
        // The real dialog blocks inside PressKey until it is closed, so a timer has to read and
        // close it from within the dialog's event loop. It polls because the moment the dialog
        // appears is not known.
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // Once the texts are collected, later ticks do nothing, so they are not added twice
            // while the dialog is closing.
            if (!dialog || !dialog->isVisible() || !dialogTexts.isEmpty())
                return;
            // These are the object names inside Qt's own widget file dialog; a native dialog would
            // have no such children and Find would end the program.
            for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                dialogTexts << Find<QLabel>(dialog, name)->text();
            for (QAbstractButton *button : Find<QDialogButtonBox>(dialog, "buttonBox")->buttons())
                dialogTexts << button->text();
            // Closes the dialog without choosing a file, which lets the PressKey below return.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        answering.start();
        PressKey(Qt::Key_O, Qt::ControlModifier);
        answering.stop();
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(dialogTexts, (QStringList{"Szukaj w:", "Nazwa &pliku:", "Pliki rodzaju:", "&Otwórz", "Anuluj"}));

        auto *field = Edit("mxFlatFloatEdit27");
        Click(field);
        // Sent to the window rather than to the field, because Qt makes the context menu event
        // from window input; a click sent straight to a widget brings no menu. The position is
        // therefore mapped to Form1.
        QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          field->mapTo(Form1, field->rect().center()));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QStringList entries;
        for (QAction *a : QApplication::activePopupWidget()->actions()) {
            // The shortcut follows the entry's text after a tab, so "&Cofnij\tCtrl+Z" is reduced
            // to "&Cofnij".
            if (!a->isSeparator())
                entries << a->text().section(QLatin1Char('\t'), 0, 0);
        }
        PressKey(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(entries, (QStringList{"&Cofnij", "&Przywróć", "W&ytnij", "S&kopiuj", "&Wklej", "Usuń", "Zaznacz wszystko"}));
    }

    // Covers the mouse path to "Wyjście"; its keyboard paths are in menusAnswerTheirLetters.
    // Nothing was edited, so no question about unsaved changes stands in the way.
    void exitMenuClosesMainWindow()
    {
        GuiSession s;
        s.Start();
        QCOMPARE(ChooseMenu("Plik1", "Wyjcie1"), MenuChoice::Chosen);
        QVERIFY(!Form1->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
