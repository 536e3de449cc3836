// Qt Test suite of the room data dialog: start state, area checks, reopening, closing and whole runs.
#include "UserInput.h"

#include "calc/RoomRun.h"
#include "data/TableSet.h"
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/WindowServices.h"

#include <QAbstractButton>
#include <QFile>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The controls of one window panel, by object name: walls 1..4 and the roof.
struct PanelControls
{
    const char *Box, *Count, *Width, *Height, *Glazing, *Frame, *Glass, *Mass, *Shading, *Warning;
};
const PanelControls Panels[5] = {
    {"mxFlatGroupBox1", "mxFlatFloatEdit1", "mxFlatFloatEdit2", "mxFlatFloatEdit3", "mxFlatComboBox1",
     "mxFlatComboBox14", "mxFlatComboBox15", "mxFlatComboBox8", "mxFlatComboBox2", "Label50"},
    {"mxFlatGroupBox4", "mxFlatFloatEdit7", "mxFlatFloatEdit8", "mxFlatFloatEdit9", "mxFlatComboBox18",
     "mxFlatComboBox20", "mxFlatComboBox21", "mxFlatComboBox22", "mxFlatComboBox19", "Label52"},
    {"mxFlatGroupBox8", "mxFlatFloatEdit10", "mxFlatFloatEdit11", "mxFlatFloatEdit12", "mxFlatComboBox24",
     "mxFlatComboBox26", "mxFlatComboBox27", "mxFlatComboBox28", "mxFlatComboBox25", "Label53"},
    {"mxFlatGroupBox2", "mxFlatFloatEdit4", "mxFlatFloatEdit5", "mxFlatFloatEdit6", "mxFlatComboBox3",
     "mxFlatComboBox5", "mxFlatComboBox6", "mxFlatComboBox7", "mxFlatComboBox4", "Label51"},
    {"mxFlatGroupBox5", "mxFlatFloatEdit13", "mxFlatFloatEdit14", "mxFlatFloatEdit15", "mxFlatComboBox9",
     "mxFlatComboBox12", "mxFlatComboBox13", nullptr, "mxFlatComboBox10", "Label54"},
};
// Situation groups, thickness lists and name labels of walls 1..4.
const char *const WallSituation[4] = {"mxFlatRadioGroup1", "mxFlatRadioGroup3", "mxFlatRadioGroup4",
                                      "mxFlatRadioGroup2"};
const char *const WallThickness[4] = {"mxFlatComboBox16", "mxFlatComboBox23", "mxFlatComboBox29",
                                      "mxFlatComboBox17"};
const char *const WallName[4] = {"Label10", "Label24", "Label45", "Label15"};
constexpr int Roof = 4;

template <class T>
T *Control(const char *name)
{
    T *w = Form2->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("The room data dialog has no %s named %s", T::staticMetaObject.className(), name);
    return w;
}
TmxFlatFloatEdit *Field(const char *name) { return Control<TmxFlatFloatEdit>(name); }
TmxFlatComboBox *List(const char *name) { return Control<TmxFlatComboBox>(name); }
TmxFlatRadioGroup *Radio(const char *name) { return Control<TmxFlatRadioGroup>(name); }
QLabel *Label(const char *name) { return Control<QLabel>(name); }
QWidget *Widget(const char *name) { return Control<QWidget>(name); }
// A numeric field of the main window.
TmxFlatFloatEdit *Find1(const QString &name)
{
    auto *field = Form1->findChild<TmxFlatFloatEdit *>(name);
    if (!field)
        qFatal("The main window has no field named %s", qPrintable(name));
    return field;
}
QAbstractButton *Zamknij() { return Control<QAbstractButton>("JvXPButton2"); }

// Picks an entry of a list from its drop-down.
void Pick(TmxFlatComboBox *list, int index) { PickFromDropDown(list, index); }

// Clicks one entry of a radio group.
void Choose(TmxFlatRadioGroup *group, int index) { QTest::mouseClick(group->Button(index), Qt::LeftButton); }

// Clicks "Zamknij".
void CloseWithZamknij() { QTest::mouseClick(Zamknij(), Qt::LeftButton); }

// The open dialog becomes the active window, as the window manager makes it.
void ActivateDialog()
{
    QVERIFY(Activate(Form2));
}

// A warning counts by its own state, whether or not its panel is on screen.
bool WarningSet(const char *label) { return !Label(label)->isHidden(); }

}  // namespace

class RoomDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startState_data();
    void startState();
    void formIsFixedAndHasNoCloseBox();

    void areaCheck_data();
    void areaCheck();
    void windowSizeChangeRechecks_data();
    void windowSizeChangeRechecks();
    void twoWallsCorrectedOneAtATime();
    void hiddenPanelKeepsItsWarning();

    void situationShowsWallPanel_data();
    void situationShowsWallPanel();
    void ceilingAloneDecidesRoofPanel_data();
    void ceilingAloneDecidesRoofPanel();

    void orientationNamesWalls_data();
    void orientationNamesWalls();
    void reopeningTakesRoomDimensions_data();
    void reopeningTakesRoomDimensions();

    void closingByAnyMeansEnablesOblicz_data();
    void closingByAnyMeansEnablesOblicz();
    void warningKeepsDialogOpen_data();
    void warningKeepsDialogOpen();
    void refusedTextKeepsDialogOpen();

    void controlsFeedTheirInputs();
    void wholeRunDefaultRoom();
    void wholeRunEastWindowRoofWindowUnconditionedFloor();

    void tabbingThroughTheDialogChoosesNothing();
    void escapeOnAnOpenDropDownLeavesTheList();
    void clickOnAListOpensItForAChoice_data();
    void clickOnAListOpensItForAChoice();
    void pickedEntryIsBoldInEveryList_data();
    void pickedEntryIsBoldInEveryList();
    void wheelScrollsTheWallsUnlessTheListHasTheFocus();
    void dialogFitsTheScreen();
    void windowsLargerThanTheirWallAreRefusedByOblicz_data();
    void windowsLargerThanTheirWallAreRefusedByOblicz();
    void keyboardOnlyRoomMatchesTernoviaCalc();

private:
    // Opens the dialog from the main window's button; whileOpen runs inside its modal
    // loop and must close it. Fails (and closes it) if the dialog is still open then.
    void OpenDialog(const std::function<void()> &whileOpen);
    QString PressOblicz();

    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_oldTmpDir;
    bool m_hadTmpDir = false;
    QStringList m_errors;
    QStringList m_results;
    QStringList m_messages;  // the texts of the message boxes shown
    std::function<void()> m_whileOpen;
    int m_dialogRuns = 0;
};

void RoomDialogTest::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    m_oldTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
    m_errors.clear();
    m_results.clear();
    m_messages.clear();
    m_dialogRuns = 0;
    SetErrorBoxHook([this](const QString &text) { m_errors << text; });
    SetShowModalHook([this](QDialog *dialog) {
        if (dialog == static_cast<QDialog *>(Form3)) {
            m_results << Form3->Label11->text();
            return 0;
        }
        if (dialog != static_cast<QDialog *>(Form2)) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                m_messages << box->text();
            return 0;
        }
        ++m_dialogRuns;
        QTimer::singleShot(0, dialog, [this, dialog] {
            // The shown dialog becomes the active window, as a window manager makes it.
            Activate(dialog);
            if (m_whileOpen)
                m_whileOpen();
            if (dialog->isVisible()) {
                QTest::qFail("the room data dialog was left open", __FILE__, __LINE__);
                dialog->QDialog::done(QDialog::Rejected);
            }
        });
        return dialog->exec();
    });
    TernoviaCreateForms();
    Form1->show();
    QVERIFY(Activate(Form1));
}

void RoomDialogTest::cleanup()
{
    TernoviaDestroyForms();
    SetErrorBoxHook({});
    SetShowModalHook({});
    m_whileOpen = {};
    // Unset again when it was unset: an empty TMPDIR is not the same as none.
    if (m_hadTmpDir)
        qputenv("TMPDIR", m_oldTmpDir);
    else
        qunsetenv("TMPDIR");
    m_tmp.reset();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

void RoomDialogTest::OpenDialog(const std::function<void()> &whileOpen)
{
    m_whileOpen = whileOpen;
    const int before = m_dialogRuns;
    Click(Form1->JvXPButton2);
    m_whileOpen = {};
    QCOMPARE(m_dialogRuns, before + 1);
    // The offscreen platform does not give the activation back by itself.
    QVERIFY(Activate(Form1));
}

QString RoomDialogTest::PressOblicz()
{
    const int before = m_results.size();
    Click(Form1->JvXPButton3);
    return m_results.size() > before ? m_results.last() : QString();
}

// ---------------------------------------------------------------------------
// Start state

void RoomDialogTest::startState_data()
{
    QTest::addColumn<int>("panel");
    QTest::newRow("wall 1") << 0;
    QTest::newRow("wall 2") << 1;
    QTest::newRow("wall 3") << 2;
    QTest::newRow("wall 4") << 3;
    QTest::newRow("roof") << Roof;
}

void RoomDialogTest::startState()
{
    QFETCH(int, panel);
    const PanelControls &p = Panels[panel];
    QVERIFY(Widget(p.Box)->isHidden());
    QVERIFY(Label(p.Warning)->isHidden());
    QCOMPARE(Label(p.Warning)->text(), QStringLiteral("Powierzchnia okien\nwiększa od ściany!!!"));
    QCOMPARE(Field(p.Count)->text(), QStringLiteral("0"));
    QCOMPARE(Field(p.Width)->text(), QStringLiteral("1,50"));
    QCOMPARE(Field(p.Height)->text(), QStringLiteral("1,50"));
    QCOMPARE(List(p.Glazing)->ItemIndex(), 0);
    QCOMPARE(List(p.Glass)->ItemIndex(), 0);
    if (p.Mass) {
        QCOMPARE(List(p.Mass)->ItemIndex(), 1);
        QCOMPARE(List(p.Mass)->Text(), QStringLiteral("500"));
    }
    // Frame and sun protection show their first entry, visibly not chosen yet.
    for (const auto &[name, text] : {std::pair{p.Frame, "Drewniane (szwedzkie)"}, std::pair{p.Shading, "Brak"}}) {
        TmxFlatComboBox *list = List(name);
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(list->Text(), QString::fromUtf8(text));
        QVERIFY(list->ShowsStartText());
    }
    // Pick-only lists: typing changes nothing.
    TmxFlatComboBox *glazing = List(p.Glazing);
    QVERIFY(glazing->lineEdit()->isReadOnly());
    QTest::keyClicks(glazing->lineEdit(), QStringLiteral("xyz"));
    QCOMPARE(glazing->ItemIndex(), 0);
    QCOMPARE(glazing->Text(), QStringLiteral("Oszklone pojedynczo"));
    // A click on the text opens the entries, as the arrow does.
    Form2->show();
    QTest::mouseClick(glazing->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(glazing->view()->isVisible());
    glazing->hidePopup();
    Form2->QDialog::done(0);
    QVERIFY(Zamknij()->isEnabled());
    if (panel < 4) {
        QCOMPARE(Radio(WallSituation[panel])->ItemIndex(), 0);
        QCOMPARE(List(WallThickness[panel])->ItemIndex(), 0);
    }
}

void RoomDialogTest::formIsFixedAndHasNoCloseBox()
{
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Dane pomieszczenia"));
    QCOMPARE(Form2->size(), QSize(780, 643));
    QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
    const Qt::WindowFlags flags = Form2->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(Form2->ImageList1.size(), 8);
    // One picture per orientation, no two alike.
    QSet<QByteArray> distinct;
    for (const QPixmap &picture : Form2->ImageList1) {
        QCOMPARE(picture.size(), QSize(89, 89));
        const QImage image = picture.toImage();
        distinct.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    QCOMPARE(distinct.size(), 8);
}

// ---------------------------------------------------------------------------
// Window area check (default room 8 x 5 x 2,5 m)

void RoomDialogTest::areaCheck_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("warning");
    // Wall 1: 8 x 2,5 = 20 m2.
    QTest::newRow("wall 1, 8 of 1,5 x 1,5 (18 m2)") << 0 << "8" << "1,50" << "1,50" << false;
    QTest::newRow("wall 1, 9 of 1,5 x 1,5 (20,25 m2)") << 0 << "9" << "1,50" << "1,50" << true;
    QTest::newRow("wall 1, 5 of 2 x 2 (equal)") << 0 << "5" << "2" << "2" << false;
    // Equal too, although binary floating point puts this product above 20.
    QTest::newRow("wall 1, 5 of 1,6 x 2,5 (equal)") << 0 << "5" << "1,6" << "2,5" << false;
    // Walls 2 and 4: 5 x 2,5 = 12,5 m2; wall 3 like wall 1.
    QTest::newRow("wall 2, 5 of 1,5 x 1,5") << 1 << "5" << "1,50" << "1,50" << false;
    QTest::newRow("wall 2, 6 of 1,5 x 1,5") << 1 << "6" << "1,50" << "1,50" << true;
    QTest::newRow("wall 3, 9 of 1,5 x 1,5") << 2 << "9" << "1,50" << "1,50" << true;
    QTest::newRow("wall 4, 6 of 1,5 x 1,5") << 3 << "6" << "1,50" << "1,50" << true;
    QTest::newRow("wall 4, 5 of 2,5 x 1 (equal)") << 3 << "5" << "2,5" << "1" << false;
    // Roof: 8 x 5 = 40 m2.
    QTest::newRow("roof, 10 of 2 x 2 (equal)") << Roof << "10" << "2" << "2" << false;
    QTest::newRow("roof, 11 of 2 x 2") << Roof << "11" << "2" << "2" << true;
}

void RoomDialogTest::areaCheck()
{
    QFETCH(int, panel);
    QFETCH(QString, count);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, warning);
    const PanelControls &p = Panels[panel];
    // Typed into the shown dialog as the active window, where the keys go.
    Form2->show();
    ActivateDialog();
    TypeInto(Field(p.Width), width);
    TypeInto(Field(p.Height), height);
    TypeInto(Field(p.Count), count);
    QCOMPARE(WarningSet(p.Warning), warning);
    QCOMPARE(Zamknij()->isEnabled(), !warning);
    // Only the panel concerned warns.
    for (int other = 0; other < 5; ++other) {
        if (other != panel)
            QVERIFY(!WarningSet(Panels[other].Warning));
    }
    // Back to no windows: the warning goes and "Zamknij" comes back.
    TypeInto(Field(p.Count), QStringLiteral("0"));
    QVERIFY(!WarningSet(p.Warning));
    QVERIFY(Zamknij()->isEnabled());
}

void RoomDialogTest::windowSizeChangeRechecks_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("count");  // passes with 1,5 x 1,5
    QTest::addColumn<bool>("changeWidth");
    QTest::addColumn<QString>("larger");  // fails with the other side 1,5
    const struct
    {
        const char *name;
        int panel;
        const char *count;
    } rows[] = {{"wall 1", 0, "8"}, {"wall 2", 1, "5"}, {"wall 3", 2, "8"}, {"wall 4", 3, "5"}, {"roof", Roof, "17"}};
    for (const auto &row : rows) {
        QTest::addRow("%s, width", row.name) << row.panel << row.count << true << "1,7";
        QTest::addRow("%s, height", row.name) << row.panel << row.count << false << "1,7";
    }
}

void RoomDialogTest::windowSizeChangeRechecks()
{
    QFETCH(int, panel);
    QFETCH(QString, count);
    QFETCH(bool, changeWidth);
    QFETCH(QString, larger);
    const PanelControls &p = Panels[panel];
    // Typed into the shown dialog as the active window, where the keys go.
    Form2->show();
    ActivateDialog();
    TypeInto(Field(p.Count), count);
    QVERIFY(!WarningSet(p.Warning));
    TmxFlatFloatEdit *side = Field(changeWidth ? p.Width : p.Height);
    TypeInto(side, larger);
    QVERIFY(WarningSet(p.Warning));
    QVERIFY(!Zamknij()->isEnabled());
    TypeInto(side, QStringLiteral("1,5"));
    QVERIFY(!WarningSet(p.Warning));
    QVERIFY(Zamknij()->isEnabled());
}

void RoomDialogTest::twoWallsCorrectedOneAtATime()
{
    // Typed into the shown dialog as the active window, where the keys go.
    Form2->show();
    ActivateDialog();
    TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("9"));  // wall 1: 20,25 > 20
    TypeInto(Field("mxFlatFloatEdit7"), QStringLiteral("6"));  // wall 2: 13,5 > 12,5
    QVERIFY(WarningSet("Label50"));
    QVERIFY(WarningSet("Label52"));
    QVERIFY(!Zamknij()->isEnabled());

    TypeInto(Field("mxFlatFloatEdit7"), QStringLiteral("5"));
    QVERIFY(!WarningSet("Label52"));
    QVERIFY(WarningSet("Label50"));
    QVERIFY(!Zamknij()->isEnabled());

    TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("8"));
    QVERIFY(!WarningSet("Label50"));
    QVERIFY(Zamknij()->isEnabled());
}

void RoomDialogTest::hiddenPanelKeepsItsWarning()
{
    // Typed into the shown dialog as the active window, where the keys go.
    Form2->show();
    ActivateDialog();
    TmxFlatRadioGroup *wall1 = Radio("mxFlatRadioGroup1");
    Choose(wall1, 1);
    QVERIFY(!Widget("mxFlatGroupBox1")->isHidden());
    TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("9"));
    QVERIFY(WarningSet("Label50"));

    Choose(wall1, 0);  // "Ściana zewn."
    QVERIFY(Widget("mxFlatGroupBox1")->isHidden());
    QVERIFY(WarningSet("Label50"));
    QVERIFY(!Zamknij()->isEnabled());
    // A passing check elsewhere does not clear it.
    TypeInto(Field("mxFlatFloatEdit7"), QStringLiteral("1"));
    QVERIFY(!Zamknij()->isEnabled());
    QCOMPARE(Field("mxFlatFloatEdit1")->text(), QStringLiteral("9"));

    Choose(wall1, 1);
    TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("8"));
    QVERIFY(!WarningSet("Label50"));
    QVERIFY(Zamknij()->isEnabled());
}

// ---------------------------------------------------------------------------
// Panels shown by the situation lists

void RoomDialogTest::situationShowsWallPanel_data()
{
    QTest::addColumn<int>("wall");
    QTest::addColumn<int>("situation");
    for (int wall = 0; wall < 4; ++wall)
        for (int situation = 0; situation < 4; ++situation)
            QTest::addRow("wall %d, situation %d", wall + 1, situation) << wall << situation;
}

void RoomDialogTest::situationShowsWallPanel()
{
    QFETCH(int, wall);
    QFETCH(int, situation);
    // From the shown state, so that hiding is seen too.
    Choose(Radio(WallSituation[wall]), 1);
    Choose(Radio(WallSituation[wall]), situation);
    for (int w = 0; w < 4; ++w)
        QCOMPARE(!Widget(Panels[w].Box)->isHidden(), w == wall && situation == 1);
    QVERIFY(Widget(Panels[Roof].Box)->isHidden());
}

void RoomDialogTest::ceilingAloneDecidesRoofPanel_data()
{
    QTest::addColumn<int>("ceiling");
    QTest::addColumn<int>("floor");
    for (int ceiling = 0; ceiling < 4; ++ceiling)
        for (int floor : {0, 3})
            QTest::addRow("ceiling %d, floor %d", ceiling, floor) << ceiling << floor;
}

void RoomDialogTest::ceilingAloneDecidesRoofPanel()
{
    QFETCH(int, ceiling);
    QFETCH(int, floor);
    Pick(List("mxFlatComboBox11"), ceiling);
    const bool shown = ceiling == 1;
    QCOMPARE(!Widget("mxFlatGroupBox5")->isHidden(), shown);
    Pick(List("mxFlatComboBox32"), floor);
    Pick(List("mxFlatComboBox32"), 2);
    QCOMPARE(!Widget("mxFlatGroupBox5")->isHidden(), shown);
}

// ---------------------------------------------------------------------------
// Orientation and reopening

void RoomDialogTest::orientationNamesWalls_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Pd") << 3 << QStringList{"Pd", "Zach", "Pn", "Wsch"};
    QTest::newRow("Pn") << 7 << QStringList{"Pn", "Wsch", "Pd", "Zach"};
    QTest::newRow("Pn-Zach") << 6 << QStringList{"Pn-Zach", "Pn-Wsch", "Pd-Wsch", "Pd-Zach"};
    QTest::newRow("Pn-Wsch") << 0 << QStringList{"Pn-Wsch", "Pd-Wsch", "Pd-Zach", "Pn-Zach"};
}

void RoomDialogTest::orientationNamesWalls()
{
    QFETCH(int, orientation);
    QFETCH(QStringList, names);
    auto shownNames = [] {
        QStringList shown;
        for (const char *label : WallName)
            shown << Label(label)->text();
        return shown;
    };
    auto pictureIs = [](int index) {
        return Control<QLabel>("Image1")->pixmap().toImage() == Form2->ImageList1.at(index).toImage();
    };
    // Away from the tested entry first, so that choosing it is a real change.
    const int other = (orientation + 1) % 8;
    OpenDialog([&] {
        Choose(Radio("mxFlatRadioGroup5"), other);
        Choose(Radio("mxFlatRadioGroup5"), orientation);
        QCOMPARE(shownNames(), names);
        QVERIFY(pictureIs(orientation));
        QCOMPARE(Form1->State().OrientationIndex, orientation);
        CloseWithZamknij();
    });
    QCOMPARE((QStringList{Form1->Label11->text(), Form1->Label12->text(), Form1->Label13->text(),
                          Form1->Label14->text()}),
             names);
    // The next opening starts from the same orientation.
    OpenDialog([&] {
        QCOMPARE(Radio("mxFlatRadioGroup5")->ItemIndex(), orientation);
        QCOMPARE(shownNames(), names);
        QVERIFY(pictureIs(orientation));
        CloseWithZamknij();
    });
}

void RoomDialogTest::reopeningTakesRoomDimensions_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("lengthText");
    QTest::addColumn<QString>("widthText");
    QTest::addColumn<QString>("heightText");
    QTest::newRow("height lowered to 2") << "8" << "5" << "2" << "8 m" << "5 m" << "2 m";
    QTest::newRow("fractions") << "12,75" << "4,1" << "3,05" << "12,75 m" << "4,1 m" << "3,05 m";
}

void RoomDialogTest::reopeningTakesRoomDimensions()
{
    QFETCH(QString, length);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, lengthText);
    QFETCH(QString, widthText);
    QFETCH(QString, heightText);

    // Before: the default room, and wall 1 with 5 windows of 1,5 x 2,5 (18,75 of 20 m2).
    OpenDialog([] {
        for (const char *label : {"Label55", "Label60", "Label64", "Label68"})
            QCOMPARE(Label(label)->text(), QStringLiteral("2,5 m"));
        QCOMPARE(Label("Label56")->text(), QStringLiteral("8 m"));
        QCOMPARE(Label("Label59")->text(), QStringLiteral("5 m"));
        Choose(Radio("mxFlatRadioGroup1"), 1);
        TypeInto(Field("mxFlatFloatEdit3"), QStringLiteral("2,5"));
        TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("5"));
        QVERIFY(!WarningSet("Label50"));
        CloseWithZamknij();
    });

    TypeInto(Form1->mxFlatFloatEdit1, length);
    TypeInto(Form1->mxFlatFloatEdit2, width);
    TypeInto(Form1->mxFlatFloatEdit3, height);
    const double l = Form1->mxFlatFloatEdit1->Value();
    const double w = Form1->mxFlatFloatEdit2->Value();
    const double h = Form1->mxFlatFloatEdit3->Value();

    OpenDialog([&] {
        for (const char *label : {"Label55", "Label60", "Label64", "Label68"})
            QCOMPARE(Label(label)->text(), heightText);
        QCOMPARE(Label("Label56")->text(), lengthText);
        QCOMPARE(Label("Label63")->text(), lengthText);
        QCOMPARE(Label("Label59")->text(), widthText);
        QCOMPARE(Label("Label67")->text(), widthText);
        // Window dimensions are limited by the room, counts are not.
        for (const char *f : {"mxFlatFloatEdit3", "mxFlatFloatEdit9", "mxFlatFloatEdit12", "mxFlatFloatEdit6"})
            QCOMPARE(Field(f)->MaxValue(), h);
        for (const char *f : {"mxFlatFloatEdit2", "mxFlatFloatEdit11", "mxFlatFloatEdit14"})
            QCOMPARE(Field(f)->MaxValue(), l);
        for (const char *f : {"mxFlatFloatEdit8", "mxFlatFloatEdit5", "mxFlatFloatEdit15"})
            QCOMPARE(Field(f)->MaxValue(), w);
        for (const char *f : {"mxFlatFloatEdit1", "mxFlatFloatEdit7", "mxFlatFloatEdit10", "mxFlatFloatEdit4",
                              "mxFlatFloatEdit13"})
            QCOMPARE(Field(f)->MaxValue(), 10000.0);
        // Each field tells its range, and what sets it.
        QCOMPARE(Field("mxFlatFloatEdit2")->toolTip(),
                 QStringLiteral("dozwolone: liczba od 0 do %1 (długość pomieszczenia), najwyżej 2 miejsca po przecinku")
                     .arg(lengthText.chopped(2)));
        QCOMPARE(Field("mxFlatFloatEdit6")->toolTip(),
                 QStringLiteral("dozwolone: liczba od 0 do %1 (wysokość pomieszczenia), najwyżej 2 miejsca po przecinku")
                     .arg(heightText.chopped(2)));
        QCOMPARE(Field("mxFlatFloatEdit1")->toolTip(), QStringLiteral("dozwolone: liczba całkowita od 0 do 10000"));
        // What was typed stays (shown with its two decimals since the field was left),
        // and no check runs on reopening.
        QCOMPARE(Field("mxFlatFloatEdit3")->text(), QStringLiteral("2,50"));
        QCOMPARE(Field("mxFlatFloatEdit1")->text(), QStringLiteral("5"));
        QVERIFY(!WarningSet("Label50"));
        QVERIFY(!Widget("mxFlatGroupBox1")->isHidden());
        CloseWithZamknij();
    });
}

// ---------------------------------------------------------------------------
// Closing

void RoomDialogTest::closingByAnyMeansEnablesOblicz_data()
{
    QTest::addColumn<int>("means");
    QTest::newRow("Zamknij") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("window manager") << 2;
}

void RoomDialogTest::closingByAnyMeansEnablesOblicz()
{
    QFETCH(int, means);
    QVERIFY(!Form1->JvXPButton3->isEnabled());
    QVERIFY(!Form1->State().RoomDataEntered);
    OpenDialog([means] {
        QVERIFY(Form2->isVisible());
        switch (means) {
        case 0: CloseWithZamknij(); break;
        case 1: QTest::keyClick(Form2, Qt::Key_Escape); break;
        default: Form2->close(); break;
        }
        QVERIFY(!Form2->isVisible());
    });
    QVERIFY(Form1->State().RoomDataEntered);
    QVERIFY(Form1->JvXPButton3->isEnabled());
}

void RoomDialogTest::warningKeepsDialogOpen_data() { closingByAnyMeansEnablesOblicz_data(); }

void RoomDialogTest::warningKeepsDialogOpen()
{
    QFETCH(int, means);
    OpenDialog([means] {
        Choose(Radio("mxFlatRadioGroup2"), 1);  // wall 4: 5 x 2,5 = 12,5 m2
        TypeInto(Field("mxFlatFloatEdit4"), QStringLiteral("6"));
        QVERIFY(WarningSet("Label51"));
        switch (means) {
        case 0: QTest::mouseClick(Zamknij(), Qt::LeftButton); break;
        case 1: QTest::keyClick(Form2, Qt::Key_Escape); break;
        default: Form2->close(); break;
        }
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->State().RoomDataEntered);
        QCOMPARE(Field("mxFlatFloatEdit4")->text(), QStringLiteral("6"));
        // Corrected, the same way out works.
        TypeInto(Field("mxFlatFloatEdit4"), QStringLiteral("5"));
        switch (means) {
        case 0: QTest::mouseClick(Zamknij(), Qt::LeftButton); break;
        case 1: QTest::keyClick(Form2, Qt::Key_Escape); break;
        default: Form2->close(); break;
        }
        QVERIFY(!Form2->isVisible());
    });
    QVERIFY(Form1->JvXPButton3->isEnabled());
}

// A window size outside its limits is held in its field until corrected: leaving the
// field for "Zamknij" sends the focus back, and the dialog stays open.
void RoomDialogTest::refusedTextKeepsDialogOpen()
{
    OpenDialog([] {
        Choose(Radio("mxFlatRadioGroup1"), 1);  // wall 1: 8 m long
        TypeInto(Field("mxFlatFloatEdit2"), QStringLiteral("12"));
        QTest::mouseClick(Zamknij(), Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(Form2->isVisible());
        QCOMPARE(QApplication::focusWidget(), Field("mxFlatFloatEdit2"));
        QCOMPARE(Field("mxFlatFloatEdit2")->text(), QStringLiteral("12"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Wartość 12 jest poza zakresem; dozwolone: liczba od 0 do 8 "
                                                  "(długość pomieszczenia), najwyżej 2 miejsca po przecinku"));
        TypeInto(Field("mxFlatFloatEdit2"), QStringLiteral("8"));
        QTest::mouseClick(Zamknij(), Qt::LeftButton);
        QVERIFY(!Form2->isVisible());
    });
    QVERIFY(Form1->JvXPButton3->isEnabled());
}

// ---------------------------------------------------------------------------
// What the main window reads

// Every control feeds its own input: distinct values everywhere, read back by wall.
void RoomDialogTest::controlsFeedTheirInputs()
{
    // Typed into the shown dialog as the active window, where the keys go.
    Form2->show();
    ActivateDialog();
    for (int w = 0; w < 4; ++w) {
        Choose(Radio(WallSituation[w]), w);  // walls 1..4: situations 0..3
        Pick(List(WallThickness[w]), 3 - w);
    }
    Pick(List("mxFlatComboBox11"), 3);
    Pick(List("mxFlatComboBox32"), 1);
    Pick(List("mxFlatComboBox31"), 2);
    for (int p = 0; p < 5; ++p) {
        const PanelControls &c = Panels[p];
        TypeInto(Field(c.Count), QString::number(p + 1));
        TypeInto(Field(c.Width), QStringLiteral("0,%1").arg(p + 1));
        TypeInto(Field(c.Height), QStringLiteral("1,%1").arg(p + 1));
        Pick(List(c.Glazing), p % 4);
        Pick(List(c.Frame), (p + 1) % 5);
        Pick(List(c.Glass), p % 3);
        if (c.Mass)
            Pick(List(c.Mass), p % 3);
        Pick(List(c.Shading), p + 2);
    }

    RoomDataInputs in;
    in.RoomLength = 11;  // the dialog leaves the main window's values alone
    Form2->ReadRoomDataInputs(in);
    QCOMPARE(double(in.RoomLength), 11.0);
    for (int w = 0; w < 4; ++w) {
        QCOMPARE(in.WallChoice[w], w);
        QCOMPARE(in.WallThickness[w], 3 - w);
    }
    QCOMPARE(in.CeilingChoice, 3);
    QCOMPARE(in.FloorChoice, 1);
    QCOMPARE(in.CeilingFloorThickness, 2);
    for (int p = 0; p < 5; ++p) {
        const WindowPanelInputs &win = p < 4 ? in.WallWindows[p] : in.RoofWindow;
        QCOMPARE(double(win.WinCount), double(p + 1));
        QCOMPARE(double(win.WinWidth), (p + 1) / 10.0);
        QCOMPARE(double(win.WinHeight), 1 + (p + 1) / 10.0);
        QCOMPARE(win.GlazingChoice, p % 4);
        QCOMPARE(win.FrameChoice, (p + 1) % 5);
        QCOMPARE(win.GlassChoice, p % 3);
        if (p < 4)
            QCOMPARE(win.MassChoice, p % 3);
        QCOMPARE(win.ShadingChoice, p + 2);
    }
}

void RoomDialogTest::wholeRunDefaultRoom()
{
    QVERIFY(!Form1->JvXPButton3->isEnabled());
    OpenDialog([] { CloseWithZamknij(); });
    QVERIFY(Form1->JvXPButton3->isEnabled());
    const QString shown = PressOblicz();

    TableSet tables(Form1->JvComputerInfoEx1->TempFolder());
    const RoomRunResult direct = RunRoom(RoomDescription{}, tables);
    QCOMPARE(shown, QString::number(direct.TotalGain));
    QCOMPARE(shown, QStringLiteral("3362"));
}

// The default room with wall 1 facing east and carrying windows, a roof window and
// the floor over an unconditioned room, entered through the dialog.
void RoomDialogTest::wholeRunEastWindowRoofWindowUnconditionedFloor()
{
    OpenDialog([] {
        Choose(Radio("mxFlatRadioGroup5"), 1);  // wall 1 "Wsch"
        QCOMPARE(Label("Label10")->text(), QStringLiteral("Wsch"));
        Choose(Radio("mxFlatRadioGroup1"), 1);
        TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("2"));
        TypeInto(Field("mxFlatFloatEdit2"), QStringLiteral("1,2"));
        TypeInto(Field("mxFlatFloatEdit3"), QStringLiteral("1,5"));
        Pick(List("mxFlatComboBox1"), 1);   // "Oszklone podwójnie"
        Pick(List("mxFlatComboBox14"), 2);  // "Z tworzywa sztucznego"
        Pick(List("mxFlatComboBox8"), 0);   // "<=750"
        Pick(List("mxFlatComboBox2"), 1);   // "Żaluzje wew. jasny połysk"
        Pick(List("mxFlatComboBox11"), 1);  // "Płaski dach z oknem"
        QVERIFY(!Widget("mxFlatGroupBox5")->isHidden());
        TypeInto(Field("mxFlatFloatEdit13"), QStringLiteral("1"));
        TypeInto(Field("mxFlatFloatEdit14"), QStringLiteral("1"));
        TypeInto(Field("mxFlatFloatEdit15"), QStringLiteral("1"));
        Pick(List("mxFlatComboBox12"), 0);  // the shown start text, now chosen
        Pick(List("mxFlatComboBox32"), 3);  // floor over "Pomieszczenie"
        CloseWithZamknij();
    });
    const QString shown = PressOblicz();

    RoomDescription room;
    room.OrientationIndex = 1;
    room.Envelope.WallChoice[0] = 1;
    WindowPanelInputs &wall1 = room.Envelope.WallWindows[0];
    wall1.WinCount = 2;
    wall1.WinWidth = 1.2L;
    wall1.WinHeight = 1.5L;
    wall1.GlazingChoice = 1;
    wall1.FrameChoice = 2;
    wall1.MassChoice = 0;
    wall1.ShadingChoice = 1;
    room.Envelope.CeilingChoice = 1;
    room.Envelope.RoofWindow.WinCount = 1;
    room.Envelope.RoofWindow.WinWidth = 1;
    room.Envelope.RoofWindow.WinHeight = 1;
    room.Envelope.RoofWindow.FrameChoice = 0;
    room.Envelope.FloorChoice = 3;
    TableSet tables(Form1->JvComputerInfoEx1->TempFolder());
    const RoomRunResult direct = RunRoom(room, tables);
    QCOMPARE(shown, QString::number(direct.TotalGain));
    QVERIFY(direct.TotalGain != 3362);  // the dialog's entries count
    QCOMPARE(direct.State.Walls[0].Orientation, QStringLiteral("Wsch"));
    QCOMPARE(direct.State.Floor.Kind, std::int32_t(skFloorUnconditioned));
    QCOMPARE(direct.State.Roof.WindowCount, 1);
}

// ---------------------------------------------------------------------------
// The dialog driven as users drive it

namespace {

// Every window panel on screen.
void ShowEveryWindowPanel()
{
    for (const char *situation : WallSituation)
        Choose(Radio(situation), 1);
    Pick(List("mxFlatComboBox11"), 1);
}

QList<int> ListIndexes(const QList<TmxFlatComboBox *> &lists)
{
    QList<int> indexes;
    for (const TmxFlatComboBox *list : lists)
        indexes << list->ItemIndex();
    return indexes;
}

}  // namespace

// Tabbing round the whole dialog passes every list and chooses nothing: the total is
// the same before and after.
void RoomDialogTest::tabbingThroughTheDialogChoosesNothing()
{
    OpenDialog([] {
        ShowEveryWindowPanel();
        TypeInto(Field("mxFlatFloatEdit1"), QStringLiteral("2"));  // wall 1: two windows
        CloseWithZamknij();
    });
    const QString before = PressOblicz();

    OpenDialog([] {
        const QList<TmxFlatComboBox *> lists = Form2->findChildren<TmxFlatComboBox *>();
        const QList<int> indexes = ListIndexes(lists);
        const QSet<QWidget *> passed = TabRound();
        for (TmxFlatComboBox *list : lists)
            QVERIFY2(passed.contains(list), qPrintable(list->objectName()));
        QCOMPARE(ListIndexes(lists), indexes);
        for (const PanelControls &p : Panels) {
            QCOMPARE(List(p.Frame)->ItemIndex(), -1);
            QCOMPARE(List(p.Shading)->ItemIndex(), -1);
        }
        CloseWithZamknij();
    });
    QCOMPARE(PressOblicz(), before);

    RoomDescription room;
    for (int w = 0; w < 4; ++w)
        room.Envelope.WallChoice[w] = 1;
    room.Envelope.WallWindows[0].WinCount = 2;
    room.Envelope.CeilingChoice = 1;
    TableSet tables(Form1->JvComputerInfoEx1->TempFolder());
    QCOMPARE(before, QString::number(RunRoom(room, tables).TotalGain));
}

// A drop-down opened and closed with Esc leaves every list of the dialog as it was.
void RoomDialogTest::escapeOnAnOpenDropDownLeavesTheList()
{
    OpenDialog([] {
        ShowEveryWindowPanel();
        ActivateDialog();
        const QList<TmxFlatComboBox *> lists = Form2->findChildren<TmxFlatComboBox *>();
        const QList<int> indexes = ListIndexes(lists);
        for (TmxFlatComboBox *list : lists) {
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, ListArrowPoint(list));
            QVERIFY2(DropDownOpen(list), qPrintable(list->objectName()));
            PressKey(Qt::Key_Escape);
            QVERIFY2(!DropDownOpen(list), qPrintable(list->objectName()));
        }
        QCOMPARE(ListIndexes(lists), indexes);
        QVERIFY(Form2->isVisible());
        CloseWithZamknij();
    });
}

// A press and release on a list, on its text as on its arrow, open it and leave it open
// until the user chooses an entry.
void RoomDialogTest::clickOnAListOpensItForAChoice_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("onText");
    QTest::newRow("roof frame (nothing chosen), text") << "mxFlatComboBox12" << true;
    QTest::newRow("roof frame (nothing chosen), arrow") << "mxFlatComboBox12" << false;
    QTest::newRow("roof window kind, text") << "mxFlatComboBox9" << true;
    QTest::newRow("ceiling, text") << "mxFlatComboBox11" << true;
}

void RoomDialogTest::clickOnAListOpensItForAChoice()
{
    QFETCH(QString, list);
    QFETCH(bool, onText);
    OpenDialog([&] {
        Pick(List("mxFlatComboBox11"), 1);  // the roof window panel
        ActivateDialog();
        TmxFlatComboBox *box = List(list.toLatin1().constData());
        const int index = box->ItemIndex();
        const QPoint at = onText ? ListTextPoint(box) : ListArrowPoint(box);
        MousePress(box, at);
        QVERIFY(DropDownOpen(box));
        MouseRelease(box, at);
        QVERIFY(DropDownOpen(box));
        QCOMPARE(box->ItemIndex(), index);
        ClickDropDownEntry(box, 2);
        QVERIFY(!DropDownOpen(box));
        QCOMPARE(box->ItemIndex(), 2);
        CloseWithZamknij();
    });
}

// An entry picked in a list that started with nothing chosen (frame, sun protection)
// is shown in bold, as the entries of the lists that start with a choice are.
void RoomDialogTest::pickedEntryIsBoldInEveryList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("startsChosen");  // a list of the same panel that starts with an entry
    QTest::newRow("wall 1 frame") << "mxFlatComboBox14" << "mxFlatComboBox1";
    QTest::newRow("wall 1 sun protection") << "mxFlatComboBox2" << "mxFlatComboBox1";
    QTest::newRow("roof frame") << "mxFlatComboBox12" << "mxFlatComboBox9";
    QTest::newRow("roof sun protection") << "mxFlatComboBox10" << "mxFlatComboBox9";
}

void RoomDialogTest::pickedEntryIsBoldInEveryList()
{
    QFETCH(QString, list);
    QFETCH(QString, startsChosen);
    OpenDialog([&] {
        ShowEveryWindowPanel();
        ActivateDialog();
        TmxFlatComboBox *box = List(list.toLatin1().constData());
        const QFont chosen = List(startsChosen.toLatin1().constData())->lineEdit()->font();
        QVERIFY(chosen.bold());
        QVERIFY(box->ShowsStartText());
        Pick(box, 1);
        QCOMPARE(box->ItemIndex(), 1);
        QCOMPARE(box->lineEdit()->font().bold(), chosen.bold());
        QCOMPARE(box->lineEdit()->font().italic(), chosen.italic());
        CloseWithZamknij();
    });
}

// The wheel over a list in the wall area scrolls the area; only a list with the focus
// takes it as a choice.
void RoomDialogTest::wheelScrollsTheWallsUnlessTheListHasTheFocus()
{
    OpenDialog([] {
        Choose(Radio("mxFlatRadioGroup1"), 1);
        ActivateDialog();
        QWidget *viewport = Control<QScrollArea>("ScrollBox1")->viewport();
        QScrollBar *bar = Control<QScrollArea>("ScrollBox1")->verticalScrollBar();
        TmxFlatComboBox *glazing = List("mxFlatComboBox1");  // wall 1's window kind
        QCOMPARE(bar->value(), 0);
        TurnWheel(viewport, glazing->mapTo(viewport, ListTextPoint(glazing)), -1);
        QVERIFY(bar->value() > 0);
        QCOMPARE(glazing->ItemIndex(), 0);

        QVERIFY(TabTo(glazing));
        const int scrolled = bar->value();
        TurnWheel(viewport, glazing->mapTo(viewport, ListTextPoint(glazing)), -1);
        QCOMPARE(glazing->ItemIndex(), 1);
        QCOMPARE(bar->value(), scrolled);
        CloseWithZamknij();
    });
}

// The dialog keeps its width and layout on any screen; on a screen lower than the
// dialog the wall area gives up the height, so that the top, the wall area and
// "Zamknij" are all on the screen. (Run as well on a 1366 x 768 screen at 125 %.)
void RoomDialogTest::dialogFitsTheScreen()
{
    OpenDialog([] {
        const QRect screen = Form2->screen()->availableGeometry();
        QVERIFY(screen.contains(Form2->frameGeometry()));
        QCOMPARE(Form2->width(), 780);
        if (screen.height() >= 643 + 40)
            QCOMPARE(Form2->height(), 643);
        const QRect walls = Control<QScrollArea>("ScrollBox1")->geometry();
        const QRect close = Zamknij()->geometry();
        QVERIFY(Form2->rect().contains(Control<QWidget>("Panel1")->geometry()));
        QVERIFY(Form2->rect().contains(close));
        QVERIFY(walls.bottom() < close.top());
        QVERIFY(walls.height() >= 150);
        CloseWithZamknij();
    });
}

// Windows that fitted their wall stop fitting once the room is made smaller: "Oblicz"
// then names the wall, computes nothing, and the dialog shows the wall's warning, also
// for windows hidden by the wall's situation (they count as soon as it changes back).
void RoomDialogTest::windowsLargerThanTheirWallAreRefusedByOblicz_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("count");       // fits the default room
    QTest::addColumn<QString>("dimension");   // the main window's field made smaller
    QTest::addColumn<QString>("wall");        // the warning's second line
    QTest::newRow("wall 1, lower room") << 0 << false << "8" << "mxFlatFloatEdit3"
                                        << "Ściana 1 (Pn-Wsch): 8 × 1,5 m × 1,5 m = 18 m², powierzchnia ściany 16 m²";
    QTest::newRow("wall 1 hidden, lower room") << 0 << true << "8" << "mxFlatFloatEdit3"
                                               << "Ściana 1 (Pn-Wsch): 8 × 1,5 m × 1,5 m = 18 m², powierzchnia ściany 16 m²";
    QTest::newRow("roof, narrower room") << Roof << false << "17" << "mxFlatFloatEdit2"
                                         << "Dach: 17 × 1,5 m × 1,5 m = 38,25 m², powierzchnia ściany 32 m²";
}

void RoomDialogTest::windowsLargerThanTheirWallAreRefusedByOblicz()
{
    QFETCH(int, panel);
    QFETCH(bool, hidden);
    QFETCH(QString, count);
    QFETCH(QString, dimension);
    QFETCH(QString, wall);
    const PanelControls &p = Panels[panel];
    const auto showPanel = [panel](bool show) {
        if (panel == Roof)
            Pick(List("mxFlatComboBox11"), show ? 1 : 0);
        else
            Choose(Radio(WallSituation[panel]), show ? 1 : 0);
    };
    OpenDialog([&] {
        showPanel(true);
        TypeInto(Field(p.Count), count);
        QVERIFY(!WarningSet(p.Warning));
        if (hidden)
            showPanel(false);
        CloseWithZamknij();
    });
    QVERIFY(!PressOblicz().isEmpty());

    // Wall 1 and the roof lose a fifth of their area.
    TypeInto(Find1(dimension), dimension == QLatin1String("mxFlatFloatEdit3") ? QStringLiteral("2")
                                                                              : QStringLiteral("4"));
    Click(Form1->mxFlatFloatEdit1);
    QCOMPARE(PressOblicz(), QString());
    QString text = QStringLiteral("Powierzchnia okien większa od ściany!!!\n") + wall +
                   QStringLiteral("\nNic nie obliczono. Popraw te okna w oknie „Dane pomieszczenia”.");
    if (hidden)
        text += QStringLiteral(" Są ukryte: pokazuje je wybór „Ściana zewn. z oknem”.");
    QCOMPARE(m_messages, QStringList{text});

    // The dialog shows the same warning until the windows fit again.
    OpenDialog([&] {
        QVERIFY(WarningSet(p.Warning));
        QVERIFY(!Zamknij()->isEnabled());
        showPanel(true);
        TypeInto(Field(p.Count), QStringLiteral("1"));
        QVERIFY(!WarningSet(p.Warning));
        CloseWithZamknij();
    });
    QVERIFY(!PressOblicz().isEmpty());
    QCOMPARE(m_messages.size(), 1);
}

namespace {

// Tabs to a field and types its new text over the whole old one.
void TabAndType(QWidget *field, const QString &text)
{
    QVERIFY2(TabTo(field), qPrintable(field->objectName()));
    PressKey(Qt::Key_A, Qt::ControlModifier);
    TypeText(text);
}

// Tabs to a list and moves its choice with the arrow keys.
void TabAndArrow(QWidget *list, int downs)
{
    QVERIFY2(TabTo(list), qPrintable(list->objectName()));
    for (int i = 0; i < std::abs(downs); ++i)
        PressKey(downs > 0 ? Qt::Key_Down : Qt::Key_Up);
}

// Tabs to the checked entry of a radio group and moves the check with the arrow keys.
void TabAndArrow(TmxFlatRadioGroup *group, int downs)
{
    TabAndArrow(group->Button(group->ItemIndex()), downs);
}

}  // namespace

// A whole room typed with the keyboard alone, with windows in two walls and the roof,
// gives the total ternovia-calc gives for the same room file.
void RoomDialogTest::keyboardOnlyRoomMatchesTernoviaCalc()
{
#ifndef TERNOVIA_CALC
    QSKIP("ternovia-calc is not built");
#else
    TabAndType(Form1->mxFlatFloatEdit1, QStringLiteral("6,5"));
    TabAndType(Form1->mxFlatFloatEdit2, QStringLiteral("4,2"));
    TabAndType(Form1->mxFlatFloatEdit3, QStringLiteral("2,8"));
    TabAndType(Form1->mxFlatFloatEdit14, QStringLiteral("24"));
    TabAndArrow(Form1->mxFlatComboBox1, 1);  // "obszary przemysłowe"
    TabAndType(Form1->mxFlatComboBox2, QStringLiteral("Gdańsk"));
    TabAndType(Form1->mxFlatFloatEdit31, QStringLiteral("120"));
    TabAndType(Form1->mxFlatFloatEdit27, QStringLiteral("1500"));
    TabAndType(Form1->mxFlatFloatEdit33, QStringLiteral("80"));
    TabAndType(Form1->mxFlatFloatEdit29, QStringLiteral("900"));
    TabAndType(Form1->mxFlatFloatEdit34, QStringLiteral("50"));
    TabAndType(Form1->mxFlatFloatEdit28, QStringLiteral("100"));
    TabAndArrow(Form1->mxFlatComboBox3, 3);  // from no choice: the third entry
    TabAndType(Form1->mxFlatFloatEdit30, QStringLiteral("4"));
    TabAndArrow(Form1->mxFlatComboBox4, 1);  // "Hotele"
    QCOMPARE(Form1->mxFlatComboBox1->ItemIndex(), 2);
    QCOMPARE(Form1->mxFlatComboBox3->ItemIndex(), 2);
    QCOMPARE(Form1->mxFlatComboBox4->ItemIndex(), 1);

    m_whileOpen = [] {
        TabAndArrow(Radio("mxFlatRadioGroup5"), 3);  // "Pd"
        TabAndArrow(List("mxFlatComboBox11"), 1);    // "Płaski dach z oknem"
        TabAndType(Field("mxFlatFloatEdit13"), QStringLiteral("1"));
        TabAndType(Field("mxFlatFloatEdit14"), QStringLiteral("1,2"));
        TabAndType(Field("mxFlatFloatEdit15"), QStringLiteral("1"));
        TabAndArrow(List("mxFlatComboBox9"), 1);
        TabAndArrow(List("mxFlatComboBox12"), 2);  // frame, from no choice: entry 1
        TabAndArrow(List("mxFlatComboBox10"), 3);  // sun protection: entry 2
        TabAndArrow(List("mxFlatComboBox32"), 3);  // floor over "Pomieszczenie"
        TabAndArrow(List("mxFlatComboBox31"), 1);  // 300 mm

        TabAndArrow(Radio("mxFlatRadioGroup1"), 1);  // wall 1 with windows
        TabAndType(Field("mxFlatFloatEdit1"), QStringLiteral("2"));
        TabAndType(Field("mxFlatFloatEdit2"), QStringLiteral("1,8"));
        TabAndType(Field("mxFlatFloatEdit3"), QStringLiteral("1,4"));
        TabAndArrow(List("mxFlatComboBox1"), 1);
        TabAndArrow(List("mxFlatComboBox14"), 3);  // frame: entry 2
        TabAndArrow(List("mxFlatComboBox15"), 1);
        TabAndArrow(List("mxFlatComboBox8"), -1);  // mass "<=750"
        TabAndArrow(List("mxFlatComboBox2"), 2);   // sun protection: entry 1
        TabAndArrow(List("mxFlatComboBox16"), 2);  // 450 mm

        TabAndArrow(Radio("mxFlatRadioGroup3"), 2);  // wall 2 "Ściana wewn."

        TabAndArrow(Radio("mxFlatRadioGroup4"), 1);  // wall 3 with windows, frame left unchosen
        TabAndType(Field("mxFlatFloatEdit10"), QStringLiteral("3"));
        TabAndType(Field("mxFlatFloatEdit11"), QStringLiteral("1"));
        TabAndType(Field("mxFlatFloatEdit12"), QStringLiteral("1,2"));
        TabAndArrow(List("mxFlatComboBox28"), 1);  // mass ">=150"
        TabAndArrow(List("mxFlatComboBox25"), 1);  // sun protection "Brak", now chosen

        TabAndArrow(Radio("mxFlatRadioGroup2"), 3);  // wall 4 "Ściana wewn. klimatyzow."

        QCOMPARE(Radio("mxFlatRadioGroup5")->ItemIndex(), 3);
        QCOMPARE(List("mxFlatComboBox12")->ItemIndex(), 1);
        QCOMPARE(List("mxFlatComboBox14")->ItemIndex(), 2);
        QCOMPARE(List("mxFlatComboBox26")->ItemIndex(), -1);
        QCOMPARE(List("mxFlatComboBox25")->ItemIndex(), 0);
        QCOMPARE(Radio("mxFlatRadioGroup2")->ItemIndex(), 3);
        QVERIFY(TabTo(Zamknij()));
        PressKey(Qt::Key_Space);
    };
    const int runs = m_dialogRuns;
    QVERIFY(TabTo(Form1->JvXPButton2));
    PressKey(Qt::Key_Return);
    m_whileOpen = {};
    QCOMPARE(m_dialogRuns, runs + 1);
    QVERIFY(Activate(Form1));
    QVERIFY(TabTo(Form1->JvXPButton3));
    const int results = m_results.size();
    PressKey(Qt::Key_Return);
    QCOMPARE(m_results.size(), results + 1);

    const QString roomFile = m_tmp->filePath(QStringLiteral("pokoj.json"));
    QFile file(roomFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({
  "length": 6.5, "width": 4.2, "height": 2.8, "town": "Gdańsk", "indoor": 24, "surroundings": 2,
  "airFlow": 120, "lighting": 1500, "lightingSimultaneity": 80, "devices": 900, "devicesSimultaneity": 50,
  "moisture": 100, "activity": 2, "people": 4, "roomType": 1, "orientation": 3,
  "ceiling": {"situation": 1, "window": {"count": 1, "width": 1.2, "height": 1, "glazing": 1, "frame": 1, "shading": 2}},
  "floor": {"situation": 3}, "ceilingFloorThickness": 1,
  "walls": [
    {"situation": 1, "thickness": 2,
     "window": {"count": 2, "width": 1.8, "height": 1.4, "glazing": 1, "frame": 2, "glass": 1, "mass": 0, "shading": 1}},
    {"situation": 2},
    {"situation": 1, "window": {"count": 3, "width": 1, "height": 1.2, "mass": 2, "shading": 0}},
    {"situation": 3}
  ]
}
)");
    file.close();
    QProcess calc;
    calc.start(QStringLiteral(TERNOVIA_CALC), {QStringLiteral("--csv"), roomFile});
    QVERIFY(calc.waitForFinished(30000));
    QCOMPARE(calc.exitCode(), 0);
    const QList<QByteArray> lines = calc.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QString total = QString::fromUtf8(lines[1].split(',').value(1));
    QCOMPARE(m_results.last(), total);
    QVERIFY(total != QStringLiteral("3362"));
#endif
}

QTEST_MAIN(RoomDialogTest)
#include "RoomDialogTest.moc"
