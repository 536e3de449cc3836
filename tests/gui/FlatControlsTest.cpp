// Flat controls on their own: numeric field reading, writing, typing, leaving; the editable list; guarded handlers.
#include "GuiSession.h"
#include "UserInput.h"

#include "data/EngineError.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <new>
#include <stdexcept>

// Drives the numeric field and the editable list as a user would, with keys, clicks, wheel turns
// and focus moves, and compares what they then show and report. Qt Test runs each private slot as
// a test; a slot ending in _data fills a table first, and its namesake runs once per row, fetching
// the columns by name. Tests that need focus show and activate a window before sending input.
// Callbacks such as OnExit and OnChange, and the error box hook, record into local variables,
// which the test checks afterwards. The last tests cover guarded handlers and decimal text without
// any window.
class FlatControlsTest : public QObject
{
    Q_OBJECT

private:
    // A window with two numeric fields, so that the focus has somewhere to go.
    struct Window
    {
        // Declared before the two fields because members are initialised in this order and both
        // take &w as parent. The window owns them, so they are deleted with it and need no delete
        // here.
        QWidget w;
        TmxFlatFloatEdit *a = new TmxFlatFloatEdit(&w);
        TmxFlatFloatEdit *b = new TmxFlatFloatEdit(&w);
        Window(double min, double max, int decimals, double start)
        {
            auto *l = new QVBoxLayout(&w);
            l->addWidget(a);
            l->addWidget(b);
            // Limits come before the value, because SetValue clamps to the limits and formats with
            // the decimals in force when it is called.
            a->SetLimits(min, max, decimals);
            a->SetValue(start);
            b->SetLimits(0, 100, 0);
            w.show();
            QVERIFY(Activate(&w));
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        // The program shows a decimal comma whatever the system's locale says.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void valueReadsTextOrMinimum_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal comma") << 0.0 << "2,50" << 2.5;
        QTest::newRow("whole") << 0.0 << "8" << 8.0;
        QTest::newRow("leading comma") << 0.0 << ",5" << 0.5;
        QTest::newRow("negative") << -30.0 << "-16" << -16.0;
        // With no number to read, the result is the lower limit, here 18, and not zero.
        QTest::newRow("cleared reads minimum") << 18.0 << "" << 18.0;
        QTest::newRow("lone minus reads minimum") << -30.0 << "-" << -30.0;
        QTest::newRow("letters read minimum") << 20.0 << "abc" << 20.0;
        QTest::newRow("out of range is read as typed") << 18.0 << "35" << 35.0;
    }
    void valueReadsTextOrMinimum()
    {
        QFETCH(double, min);
        QFETCH(QString, text);
        QFETCH(double, expected);
        TmxFlatFloatEdit e;
        e.SetLimits(min, 1000, 2);
        // The text is set directly because typed keys could not produce some of the rows: the
        // field drops letters as they are typed, so "abc" would never get in.
        e.setText(text);
        QCOMPARE(e.Value(), expected);
    }

    void setValueClampsAndFormats_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << 0.0 << 999999.0 << 2 << 40.0 << "40,00";
        // Rounding goes by the decimals given to SetLimits: 2.345678 with two decimals shows as
        // "2,35".
        QTest::newRow("rounded to decimals") << 0.0 << 100.0 << 2 << 2.345678 << "2,35";
        QTest::newRow("above max") << 20.0 << 40.0 << 0 << 45.0 << "40";
        QTest::newRow("below min") << -30.0 << 100.0 << 0 << -40.0 << "-30";
        QTest::newRow("negative shown with minus") << -30.0 << 100.0 << 0 << -16.0 << "-16";
        // Plain formatting of -0.001 to two decimals would leave a minus sign in front of zeros;
        // the field has to show "0,00".
        QTest::newRow("tiny negative is not -0") << -30.0 << 100.0 << 2 << -0.001 << "0,00";
        // No thousands separator is expected, since a comma in this field only ever means
        // decimals.
        QTest::newRow("large area") << 0.0 << 999999.0 << 2 << 10000.0 << "10000,00";
    }
    void setValueClampsAndFormats()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, shown);
        TmxFlatFloatEdit e;
        e.SetLimits(min, max, decimals);
        e.SetValue(value);
        QCOMPARE(e.text(), shown);
    }

    void typingIsLimitedToANumber_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("letters dropped") << 0.0 << 2 << "1a2b" << "12";
        // Key by key: "3,45" is accepted, 6 would be a third decimal, the second comma is one too
        // many, and 7 again finds both decimals used. What stays is "3,45".
        QTest::newRow("one comma, two decimals") << 0.0 << 2 << "3,456,7" << "3,45";
        QTest::newRow("point becomes comma") << 0.0 << 2 << "2.5" << "2,5";
        // The comma alone is dropped and the digits on either side join up, so "2,5" becomes "25".
        QTest::newRow("no separator without decimals") << 0.0 << 0 << "2,5" << "25";
        QTest::newRow("no minus when min is not negative") << 0.0 << 0 << "-5" << "5";
        QTest::newRow("minus when min is negative") << -30.0 << 0 << "-5" << "-5";
        // A negative minimum allows a minus, but only at the start of the text, so one typed after
        // the 5 is dropped.
        QTest::newRow("minus only in front") << -30.0 << 0 << "5-" << "5";
    }
    void typingIsLimitedToANumber()
    {
        QFETCH(double, min);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        Window win(min, 1000, decimals, 0);
        TypeInto(win.a, typed);
        QCOMPARE(win.a->text(), result);
    }

    void escapeRestoresEnteredValue()
    {
        // The value on entry is 8, shown with two decimals as "8,00". Escape must bring back that
        // text, whatever was typed since.
        Window win(0, 100, 2, 8);
        TypeInto(win.a, QStringLiteral("12,5"));
        QCOMPARE(win.a->text(), QStringLiteral("12,5"));
        QTest::keyClick(win.a, Qt::Key_Escape);
        QCOMPARE(win.a->text(), QStringLiteral("8,00"));
    }

    void enterDoesNotReachTheDefaultButton()
    {
        QDialog dialog;
        auto *edit = new TmxFlatFloatEdit(&dialog);
        edit->SetLimits(0, 100, 0);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // In a dialog, an Enter key that the focused widget leaves unhandled clicks the default
        // button. The button is here to catch any such key that gets past the field.
        ok->setDefault(true);
        int clicks = 0;
        connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(edit);
        l->addWidget(ok);
        dialog.show();
        QVERIFY(Activate(&dialog));
        TypeInto(edit, QStringLiteral("7"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Qt reports the main key as Key_Return and the keypad one as Key_Enter, so the field has
        // to keep both to itself.
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(clicks, 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("7"));
    }

    void leavingChecksTheLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("after");
        // The rows run against limits 18 to 30 and a starting value of 22. A refused text stays
        // exactly as typed, while an accepted one is rewritten with two decimals.
        QTest::newRow("above max") << "35" << true << "35";
        QTest::newRow("below min") << "12" << true << "12";
        QTest::newRow("within, rewritten") << "25" << false << "25,00";
        // The limits are inclusive: 30 equals the maximum and is accepted.
        QTest::newRow("on the limit") << "30" << false << "30,00";
        QTest::newRow("cleared becomes minimum") << "" << false << "18,00";
        // Unlike an empty field, which takes the minimum, text that is present but is no number is
        // refused.
        QTest::newRow("a lone comma is no number") << "," << true << ",";
    }
    void leavingChecksTheLimits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, after);
        Window win(18, 30, 2, 22);
        int exits = 0;
        win.a->OnExit = [&exits] { ++exits; };
        TypeInto(win.a, typed);
        LeaveField(win.b);
        // One attempt to leave means one OnExit call, also when the field refuses and takes the
        // focus back.
        QCOMPARE(exits, 1);
        QCOMPARE(win.a->text(), after);
        // A refusal shows as the focus staying in the field, with the whole text selected so that
        // the next key replaces it.
        QCOMPARE(win.a->hasFocus(), refused);
        if (refused)
            QCOMPARE(win.a->selectedText(), after);
        // Esc after a refusal still goes back to the value the field had on entry.
        if (refused) {
            // The refused attempt must not count as a new entry: if returning the focus stored
            // "35" as the entry value, Escape would give that instead of "22,00".
            QTest::keyClick(win.a, Qt::Key_Escape);
            QCOMPARE(win.a->text(), QStringLiteral("22,00"));
        }
    }

    void onExitRunsBeforeTheCheck()
    {
        // A handler that brings the value back within the limits saves the entry.
        Window win(18, 30, 0, 22);
        // Value() reads 35 as typed and SetValue clamps it to 30. The limit check then sees 30 and
        // lets the focus go; had it run before the handler, it would have refused 35.
        win.a->OnExit = [&win] { win.a->SetValue(win.a->Value()); };
        TypeInto(win.a, QStringLiteral("35"));
        LeaveField(win.b);
        QCOMPARE(win.a->text(), QStringLiteral("30"));
        QVERIFY(win.b->hasFocus());
    }

    void onChangeOnEveryTextChange()
    {
        Window win(0, 1000, 0, 2);
        QStringList seen;
        // Set after the Window constructor has put in the starting 2, so that change is not
        // recorded.
        win.a->OnChange = [&seen, &win] { seen << win.a->text(); };
        TypeInto(win.a, QStringLiteral("15"));
        win.a->SetValue(7);
        // The first, empty entry comes from the old text being cleared before typing. The last one
        // shows that SetValue reports its change too, unlike the setters of the list.
        QCOMPARE(seen, (QStringList{QString(), QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("7")}));
    }

    // --- the editable list

    void listStartTextIsNoChoice()
    {
        TmxFlatComboBox c;
        c.SetItems({QStringLiteral("Biura"), QStringLiteral("Hotele")});
        c.SetText(QStringLiteral("Biura"));
        // The text equals entry 0, yet nothing counts as chosen: SetText only shows a starting
        // text, marked by italics until a choice is made.
        QCOMPARE(c.ItemIndex(), -1);
        QCOMPARE(c.Text(), QStringLiteral("Biura"));
        QVERIFY(c.ShowsStartText());
        QVERIFY(c.lineEdit()->styleSheet().contains(QStringLiteral("italic")));
        c.SetItemIndex(1);
        QCOMPARE(c.ItemIndex(), 1);
        QCOMPARE(c.Text(), QStringLiteral("Hotele"));
        QVERIFY(!c.ShowsStartText());
        QVERIFY(c.lineEdit()->styleSheet().isEmpty());
        // Index -1 removes the choice and leaves the text empty; the earlier starting text does
        // not come back.
        c.SetItemIndex(-1);
        QCOMPARE(c.ItemIndex(), -1);
        QCOMPARE(c.Text(), QString());
    }

    void listTypingAndPicking_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        // Only an exact match of the whole text selects an entry. While "Hotele" is being typed,
        // shorter texts such as "Hot" match none.
        QTest::newRow("an entry's text selects it") << "Hotele" << 1;
        QTest::newRow("a prefix selects none and is not completed") << "Hot" << -1;
        QTest::newRow("case matters") << "hotele" << -1;
        QTest::newRow("other text") << "Berlin" << -1;
    }
    void listTypingAndPicking()
    {
        QFETCH(QString, typed);
        QFETCH(int, index);
        QWidget w;
        auto *c = new TmxFlatComboBox(&w);
        c->SetItems({QStringLiteral("Biura"), QStringLiteral("Hotele"), QStringLiteral("Kina, teatry")});
        c->SetText(QStringLiteral("Biura"));
        int changes = 0;
        c->OnChange = [&changes] { ++changes; };
        w.show();
        QVERIFY(Activate(&w));
        c->setFocus();
        // With everything selected, the first key replaces the starting text in a single change.
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), typed);
        QCOMPARE(c->Text(), typed);
        QCOMPARE(c->ItemIndex(), index);
        // One change per key, so six for "Hotele". A completed or separately reported match would
        // make the count differ.
        QCOMPARE(changes, typed.size());
        QVERIFY(!c->ShowsStartText());
    }

    // What a user does to a list that starts with no entry chosen, step by step, and the
    // index it has afterwards: only a pick from the drop-down, or the arrow keys or the
    // wheel on the focused list, choose an entry.
    void listIndexChangesOnlyOnAPick_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("index");
        // Each sequence starts with the focus on the field before the list, so the first Tab
        // enters the list and the second leaves it.
        QTest::newRow("Tab through") << "tab tab" << -1;
        QTest::newRow("click in the text, then out") << "text away" << -1;
        QTest::newRow("Enter in the text") << "tab enter" << -1;
        QTest::newRow("arrow click opens, Esc closes") << "arrow esc" << -1;
        QTest::newRow("Alt+Down opens, Esc closes") << "tab alt+down esc" << -1;
        QTest::newRow("wheel over the list without focus") << "wheel" << -1;
        QTest::newRow("Down on the focused list") << "tab down" << 0;
        QTest::newRow("wheel on the focused list") << "tab wheel" << 0;
        QTest::newRow("drop-down: an entry clicked") << "arrow entry:2" << 2;
        // Entry 0 has the same text as the starting text, so only the index, the change report and
        // the end of the starting-text state show that it was picked.
        QTest::newRow("drop-down: the shown entry clicked") << "arrow entry:0" << 0;
        // The open drop-down of a list without a choice starts at its first entry.
        QTest::newRow("drop-down: Enter") << "tab alt+down enter" << 0;
        // The drop-down opens on entry 0, Down moves to entry 1, and Enter picks it.
        QTest::newRow("drop-down: Down, Enter") << "tab alt+down down enter" << 1;
    }
    void listIndexChangesOnlyOnAPick()
    {
        QFETCH(QString, steps);
        QFETCH(int, index);
        QWidget w;
        auto *before = new TmxFlatFloatEdit(&w);
        auto *list = new TmxFlatComboBox(&w);
        auto *after = new TmxFlatFloatEdit(&w);
        auto *l = new QVBoxLayout(&w);
        l->addWidget(before);
        l->addWidget(list);
        l->addWidget(after);
        list->SetItems({QStringLiteral("Odpoczynek na siedząco"), QStringLiteral("Kelner"), QStringLiteral("Taniec")});
        list->SetText(QStringLiteral("Odpoczynek na siedząco"));
        QStringList changes;
        list->OnChange = [&changes, list] { changes << list->Text(); };
        w.show();
        QVERIFY(Activate(&w));
        // Gives every row the same starting point, from which one Tab reaches the list.
        Click(before);
        QCOMPARE(FocusWidget(), before);

        for (const QString &step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("tab")) {
                PressKey(Qt::Key_Tab);
            } else if (step == QLatin1String("text")) {
                Click(list, ListTextPoint(list));
                QCOMPARE(FocusWidget(), list);
                QVERIFY(!DropDownOpen(list));
            } else if (step == QLatin1String("away")) {
                Click(after);
            } else if (step == QLatin1String("arrow")) {
                MousePress(list, ListArrowPoint(list));
                MouseRelease(list, ListArrowPoint(list));
                // Checked after the release, because the drop-down has to stay open once the
                // button is let go.
                QVERIFY(DropDownOpen(list));
            } else if (step == QLatin1String("alt+down")) {
                PressKey(Qt::Key_Down, Qt::AltModifier);
                QVERIFY(DropDownOpen(list));
            } else if (step == QLatin1String("down")) {
                // The same key does two things: on the closed list it chooses an entry at once, on
                // the open drop-down it only moves the highlight.
                PressKey(Qt::Key_Down);
            } else if (step == QLatin1String("enter")) {
                PressKey(Qt::Key_Return);
            } else if (step == QLatin1String("esc")) {
                PressKey(Qt::Key_Escape);
            } else if (step == QLatin1String("wheel")) {
                TurnWheel(list, ListTextPoint(list), -1);
            } else if (step.startsWith(QLatin1String("entry:"))) {
                // Skips the six characters of "entry:", so "entry:2" clicks the entry with index
                // 2.
                ClickDropDownEntry(list, step.mid(6).toInt());
            } else {
                // A misspelt step fails the row; ignored, it could let a row expecting -1 pass
                // without doing anything.
                QFAIL(qPrintable(step));
            }
        }
        QVERIFY(!DropDownOpen(list));

        QCOMPARE(list->ItemIndex(), index);
        if (index < 0) {
            QVERIFY(changes.isEmpty());
            QVERIFY(list->ShowsStartText());
            QCOMPARE(list->Text(), QStringLiteral("Odpoczynek na siedząco"));
        } else {
            // A pick is one change, also when the entry picked is the text already shown.
            QCOMPARE(changes, QStringList{list->itemText(index)});
            QCOMPARE(list->Text(), list->itemText(index));
            QVERIFY(!list->ShowsStartText());
        }
        // The focus moves on and the list keeps what it has.
        Click(after);
        Click(before);
        QCOMPARE(list->ItemIndex(), index);
        // Moving the focus away and back must add no change: still none without a pick, and one
        // with it.
        QCOMPARE(changes.size(), index < 0 ? 0 : 1);
    }

    void programSettersDoNotRunOnChange()
    {
        TmxFlatComboBox c;
        int changes = 0;
        // Set before the three setters run, so a report from any of them would be counted.
        c.OnChange = [&changes] { ++changes; };
        c.SetItems({QStringLiteral("a"), QStringLiteral("b")});
        c.SetItemIndex(1);
        c.SetText(QStringLiteral("a"));
        QCOMPARE(changes, 0);
    }

    // --- guarded handlers

    void guardedHandlerShowsErrorAndStops_data()
    {
        // The kind selects what the handler throws: 0 an EngineError, 1 a std::runtime_error, 2 a
        // std::bad_alloc. The box column is the text the user should see, which matches the
        // message only for kind 0.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // An engine error says what is wrong in Polish; a library's exception text
        // ("std::bad_alloc") tells the user nothing and is never shown.
        QTest::newRow("engine error") << 0 << "Nie można otworzyć pliku tabeli" << "Nie można otworzyć pliku tabeli";
        QTest::newRow("standard exception") << 1 << "bad thing" << "Błąd wewnętrzny programu; czynność przerwano.";
        QTest::newRow("out of memory") << 2 << "" << "Zabrakło pamięci, by dokończyć tę czynność; przerwano ją. "
                                                     "Zamknij inne programy albo wybierz coś mniejszego i spróbuj ponownie.";
    }
    void guardedHandlerShowsErrorAndStops()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, box);
        QStringList shown;
        // Collects the texts in a list, so the test can check both the wording and that exactly
        // one was reported.
        SetErrorBoxHook([&shown](const QString &t) { shown << t; });
        bool after = false;
        const bool ok = RunGuarded([&] {
            if (kind == 0)
                throw EngineError(message);
            if (kind == 2)
                throw std::bad_alloc();
            throw std::runtime_error(message.toStdString());
            after = true;
        });
        // The hook refers to the local list, so it is removed before the checks: a failing check
        // returns from the test at once and would leave the hook pointing at a destroyed list.
        SetErrorBoxHook({});
        QVERIFY(!ok);
        QVERIFY(!after);
        QCOMPARE(shown, QStringList{box});
        // A handler that finishes normally yields true, so the false above does come from the
        // exception.
        QVERIFY(RunGuarded([] {}));
    }

    void formatDecimalUsesComma()
    {
        QCOMPARE(FormatDecimal(2.5, 2), QStringLiteral("2,50"));
        QCOMPARE(FormatDecimal(100, 2), QStringLiteral("100,00"));
        double v = 0;
        QVERIFY(ParseDecimal(QStringLiteral("8,25"), v));
        QCOMPARE(v, 8.25);
        // Exponents and decimal points are refused, even with the US locale set as default.
        // Turning a typed point into a comma is the field's work, not the parser's.
        QVERIFY(!ParseDecimal(QStringLiteral("1e5"), v));
        QVERIFY(!ParseDecimal(QStringLiteral("2.5"), v));
    }
};

QTEST_MAIN(FlatControlsTest)
#include "FlatControlsTest.moc"
