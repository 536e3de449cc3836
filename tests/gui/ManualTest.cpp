// The manual inside the program: opened from "Pomoc", F1 on a field opens its section, and every caption of the two windows is explained.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/Manual.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

namespace {

template <typename T>
T *Find(QWidget *w, const char *name)
{
    T *child = w->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no widget named %s", name);
    return child;
}

// The manual as the reader sees it: its text without the Markdown marks.
QString ManualPlainText()
{
    QTextDocument doc;
    doc.setMarkdown(ManualText());
    return doc.toPlainText().simplified();
}

// The captions a window shows the user: its labels that name something (not the values
// written into labels, which have object names) and its group titles.
QStringList Captions(QWidget *window)
{
    QStringList captions;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->objectName().isEmpty())
            continue;
        QString text = label->text();
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // A column heading spaced over its fields names each field.
        for (const QString &part : text.split(QRegularExpression(QStringLiteral("\\s{3,}")), Qt::SkipEmptyParts))
            captions << part.simplified();
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        captions << box->title().simplified();
    QStringList named;
    for (QString c : captions) {
        while (c.endsWith(QLatin1Char(':')))
            c.chop(1);
        // Units and the like explain nothing on their own.
        if (c.size() >= 3 && c.contains(QRegularExpression(QStringLiteral("[A-Za-zĄĆĘŁŃÓŚŹŻąćęłńóśźż]{2}"))))
            named << c;
    }
    named.removeDuplicates();
    return named;
}

// Puts the focus into a control as a user does: a click into a field, on the chosen
// entry of a radio group (which changes nothing), Tab to a list.
bool FocusOn(QWidget *control)
{
    const auto inside = [control] {
        QWidget *focus = FocusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    };
    if (qobject_cast<QComboBox *>(control)) {
        // Tab to a list: a click into it may open its drop-down.
        for (int i = 0; i < 300 && !inside(); ++i)
            PressKey(Qt::Key_Tab);
        return inside();
    }
    if (auto *group = qobject_cast<TmxFlatRadioGroup *>(control))
        Click(group->Button(group->ItemIndex()));
    else
        Click(control);
    return inside();
}

} // namespace

class ManualTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensFromTheHelpMenuAtItsStart()
    {
        GuiSession s;
        s.Start();
        QMenu *help = Find<QMenu>(Form1, "Pomoc1");
        QCOMPARE(help->actions().first()->objectName(), QStringLiteral("Podrecznik1"));
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), help, Find<QAction>(Form1, "Podrecznik1")), MenuChoice::Chosen);
        TManualWindow *manual = ManualWindow();
        QVERIFY(manual);
        QVERIFY(manual->isVisible());
        QCOMPARE(manual->SectionShown(), QStringLiteral("Podręcznik programu Ternovia"));
        // Nothing modal: the main window goes on taking keys.
        QVERIFY(Activate(Form1));
        TypeInto(Find<TmxFlatFloatEdit>(Form1, "mxFlatFloatEdit1"), QStringLiteral("6"));
        QCOMPARE(Find<TmxFlatFloatEdit>(Form1, "mxFlatFloatEdit1")->text(), QStringLiteral("6"));
    }

    void f1OnAFieldOfTheMainWindowOpensItsSection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("section");
        QTest::newRow("length") << "mxFlatFloatEdit1" << "Wymiary pomieszczenia";
        QTest::newRow("indoor") << "mxFlatFloatEdit14" << "Temperatura wewnętrzna";
        QTest::newRow("town list") << "mxFlatComboBox2" << "Miejscowość i temperatury na zewnątrz";
        QTest::newRow("summer") << "mxFlatFloatEdit16" << "Miejscowość i temperatury na zewnątrz";
        QTest::newRow("surroundings") << "mxFlatComboBox1" << "Miejsce ulokowania";
        QTest::newRow("people") << "mxFlatFloatEdit30" << "Inne zyski ciepła";
        QTest::newRow("activity") << "mxFlatComboBox3" << "Inne zyski ciepła";
    }
    void f1OnAFieldOfTheMainWindowOpensItsSection()
    {
        QFETCH(QString, field);
        QFETCH(QString, section);
        GuiSession s;
        s.Start();
        QWidget *control = Find<QWidget>(Form1, field.toLatin1().constData());
        QVERIFY(FocusOn(control));
        PressKey(Qt::Key_F1);
        TManualWindow *manual = ManualWindow();
        QVERIFY(manual && manual->isVisible());
        QCOMPARE(manual->SectionShown(), section);
        // F1 itself is no text for the field.
        if (auto *edit = qobject_cast<TmxFlatFloatEdit *>(control))
            QVERIFY(!edit->text().isEmpty());
    }

    // F1 in the modal room data dialog: the manual comes up at the dialog's section and
    // can be used while the dialog stays open.
    void f1InTheRoomDataDialogOpensItsSection()
    {
        GuiSession s;
        s.Start();
        QStringList shown;
        bool manualTakesInput = false;
        s.OnModal = [&](QDialog *d) {
            QTimer::singleShot(0, d, [&, d] {
                Activate(d);
                for (const char *name : {"mxFlatRadioGroup5", "mxFlatComboBox32", "mxFlatGroupBox5"}) {
                    QWidget *control = Find<QWidget>(d, name);
                    if (QLatin1String(name) == QLatin1String("mxFlatGroupBox5")) {
                        // The roof's window panel: shown once the roof has a window.
                        PickFromDropDown(Find<QComboBox>(d, "mxFlatComboBox11"), 1);
                        control = Find<QWidget>(control, "mxFlatFloatEdit13");
                    }
                    Activate(d);
                    if (!FocusOn(control))
                        shown << QStringLiteral("no focus in ") + QLatin1String(name);
                    PressKey(Qt::Key_F1);
                    shown << (ManualWindow() ? ManualWindow()->SectionShown() : QString());
                    if (name != QLatin1String("mxFlatGroupBox5") && ManualWindow())
                        ManualWindow()->close();
                }
                // The open dialog does not keep the manual from the user.
                manualTakesInput = ManualWindow() && ManualWindow()->isVisible() && Activate(ManualWindow());
                Activate(d);
                Click(Find<QAbstractButton>(d, "JvXPButton2"));
            });
            return d->exec();
        };
        Click(Find<QWidget>(Form1, "JvXPButton2"));
        QVERIFY2(shown == (QStringList{QStringLiteral("Położenie"), QStringLiteral("Sufit i podłoga"),
                                       QStringLiteral("Dane okna")}),
                 qPrintable(shown.join(QStringLiteral(" | "))));
        QVERIFY(manualTakesInput);
        QVERIFY(!Form2->isVisible());
    }

    // Every caption of the main window and of the room data dialog is explained in the
    // manual, in the words the window shows.
    void explainsEveryCaptionOfTheTwoWindows()
    {
        GuiSession s;
        s.Start();
        const QString manual = ManualPlainText();
        QStringList missing;
        for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)})
            for (const QString &caption : Captions(window))
                if (!manual.contains(caption))
                    missing << window->objectName() + QStringLiteral(": ") + caption;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
        // And every entry of the lists, which are the user's choices.
        for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)})
            for (QComboBox *list : window->findChildren<QComboBox *>())
                if (list->objectName() != QLatin1String("mxFlatComboBox2"))  // the towns are the table's
                    for (int i = 0; i < list->count(); ++i)
                        if (!manual.contains(list->itemText(i)))
                            missing << list->objectName() + QStringLiteral(": ") + list->itemText(i);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(ManualTest)
#include "ManualTest.moc"
