// The "Plik" menu driven by keys and clicks: rooms saved and opened, ternovia-calc's totals, bad files, failed saves, the question.
#include "GuiSession.h"
#include "UserInput.h"

#include "tests/FileSizeLimit.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ReportOutput.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A room with something in every part: windows in two walls and the roof (one higher
// than the start room's walls), a hidden wall panel with windows, a typed town whose
// typed temperatures stand, lists with no entry chosen, another orientation,
// thicknesses and a name.
const char BusyRoom[] = R"json({
  "name": "Serwerownia 2",
  "length": 7.25, "width": 4.6, "height": 3.1,
  "town": "Berlin", "summer": 33, "winter": -20, "indoor": 21,
  "surroundings": -1, "airFlow": 350, "lighting": 1800, "lightingSimultaneity": 75,
  "devices": 4200, "devicesSimultaneity": 90, "moisture": 150, "people": 3,
  "activity": -1, "roomType": -1, "orientation": "Pn-Zach",
  "walls": [
    {"situation": "Ściana zewn. z oknem", "thickness": "300",
     "window": {"count": 3, "width": 1.2, "height": 1.6, "mass": ">=150", "shading": -1,
                "glazing": "Oszklone podwójnie", "frame": -1, "glass": "szkło do 6mm"}},
    {"situation": "Ściana zewn. z oknem", "thickness": "450",
     "window": {"count": 1, "width": 2.4, "height": 2.8, "mass": "<=750", "shading": "Rolety zew. zamknięte jasne",
                "glazing": "Aluminiowe z przekładką termiczną", "frame": "Metalowe",
                "glass": "specjalne (pochłaniające ciepło)"}},
    {"situation": "Ściana wewn.", "thickness": "500", "window": {"count": 2}},
    {"situation": "Ściana zewn."}
  ],
  "ceiling": {"situation": "Płaski dach z oknem",
              "window": {"count": 2, "width": 0.9, "height": 1.1, "shading": "Brak", "glazing": 2, "frame": 4, "glass": 0}},
  "floor": {"situation": "Pomieszczenie"},
  "ceilingFloorThickness": "300"
})json";

QString CalcTotal(const GuiSession &s, const QString &file)
{
    const ToolRun run = Calc(s, {QStringLiteral("--json"), file});
    if (run.Status != 0)
        return QStringLiteral("ternovia-calc failed: ") + QString::fromUtf8(run.Err);
    return QString::number(QJsonDocument::fromJson(run.Out).object().value(QStringLiteral("total")).toInteger());
}

// The documentation's example room file, the hand-written one of the command line's page.
QByteArray ReadmeExample()
{
    const QByteArray readme = ReadFile(QStringLiteral(TERNOVIA_SOURCE_DIR "/docs/command-line.md"));
    const qsizetype example = readme.indexOf("Example, `pokoj.json`:");
    const qsizetype start = readme.indexOf("```json\n", example) + 8;
    if (example < 0 || start < 8)
        qFatal("the command line's page has no example room file");
    return readme.mid(start, readme.indexOf("```", start) - start);
}

// Opens a FIFO for writing once the deadline has passed and a reader is blocked on it,
// so that a test of something that must not wait on a FIFO fails instead of hanging.
class FifoWatch
{
public:
    FifoWatch(const QString &path, std::chrono::seconds deadline)
        : m_path(QFile::encodeName(path)), m_thread([this, deadline] { Watch(deadline); })
    {
    }
    ~FifoWatch()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Whether something was found waiting on the FIFO and had to be let go.
    bool Unblocked() const { return m_unblocked; }

private:
    void Watch(std::chrono::seconds deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, deadline, [this] { return m_stop; }))
            return;
        while (!m_stop) {
            // Succeeds only while a reader has the FIFO open.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_unblocked = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
        }
    }

    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_unblocked{false};
    std::thread m_thread;
};

// The "Plik" menu and one of its entries, chosen with the mouse.
MenuChoice ChooseFromFileMenu(const QString &entry)
{
    auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    QAction *action = nullptr;
    for (QAction *a : file->actions())
        action = a->objectName() == entry ? a : action;
    if (!action)
        qFatal("the Plik menu has no entry %s", qPrintable(entry));
    return ChooseFromMenu(Form1->menuBar(), file, action);
}

// Picks an entry of a list a number of steps below the current one from its drop-down.
void StepList(TmxFlatComboBox *list, int steps)
{
    PickFromDropDown(list, list->ItemIndex() + steps);
}

// Everything the user sees in both windows, for "nothing changed".
QStringList Screen()
{
    QStringList shown;
    for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)}) {
        for (auto *field : window->findChildren<TmxFlatFloatEdit *>())
            shown << field->objectName() + QLatin1Char('=') + field->text();
        for (auto *list : window->findChildren<TmxFlatComboBox *>())
            shown << list->objectName() + QLatin1Char('=') + list->Text() + QLatin1Char('#') + QString::number(list->ItemIndex());
        for (auto *radio : window->findChildren<QRadioButton *>())
            shown << radio->objectName() + (radio->isChecked() ? QStringLiteral(" checked") : QString());
        for (auto *box : window->findChildren<QGroupBox *>())
            shown << box->objectName() + (box->isHidden() ? QStringLiteral(" hidden") : QString());
    }
    shown << QStringLiteral("Oblicz enabled %1").arg(Form1->JvXPButton3->isEnabled());
    return shown;
}

QString Title() { return Form1->windowTitle(); }

// Opens a file through Ctrl+O, answering the file dialog.
void OpenWithKeys(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    PressKey(Qt::Key_O, Qt::ControlModifier);
}

void SaveAsWithKeys(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

class RoomFileMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuHoldsTheFileEntriesBeforeWyjscie()
    {
        GuiSession s;
        s.Start();
        auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
        QStringList entries;
        for (QAction *a : file->actions())
            entries << (a->isSeparator() ? QStringLiteral("--") : a->text() + QLatin1Char(' ') + a->shortcut().toString());
        QCOMPARE(entries, (QStringList{"&Nowy Ctrl+N", "Nowy &projekt Ctrl+Shift+N", "&Importuj z gbXML… ", "&Otwórz… Ctrl+O", "&Zapisz Ctrl+S",
                                       "Zapisz &jako… Ctrl+Shift+S", "--", "Zapisz &raport PDF… ", "--", "--", "&Wyjście Ctrl+Q"}));
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
    }

    // A room typed into both windows, saved with Ctrl+S: ternovia-calc gives the total
    // "Oblicz" shows for it.
    void typedRoomSavedGivesTheWindowsTotalInTernoviaCalc()
    {
        GuiSession s;
        s.Start();
        TypeInto(Form1->mxFlatFloatEdit1, QStringLiteral("6,5"));
        TypeInto(Form1->mxFlatFloatEdit2, QStringLiteral("4,2"));
        TypeInto(Form1->mxFlatFloatEdit3, QStringLiteral("3"));
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Gdań"));
        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("24"));
        TypeInto(Form1->mxFlatFloatEdit31, QStringLiteral("120"));
        TypeInto(Form1->mxFlatFloatEdit27, QStringLiteral("1500"));
        TypeInto(Form1->mxFlatFloatEdit29, QStringLiteral("800"));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("3"));
        TypeInto(Form1->mxFlatComboBox4->lineEdit(), QStringLiteral("Hotele"));
        QCOMPARE(Form1->mxFlatComboBox4->ItemIndex(), 1);

        s.OnModal = [&](QDialog *d) {
            if (d != static_cast<QDialog *>(Form2))
                return 0;
            QTimer::singleShot(0, d, [] {
                Click(Form2->mxFlatRadioGroup5->Button(5));  // "Zach"
                Click(Form2->mxFlatRadioGroup1->Button(1));  // wall 1 with windows
                TypeInto(Form2->mxFlatFloatEdit1, QStringLiteral("2"));
                TypeInto(Form2->mxFlatFloatEdit2, QStringLiteral("1,2"));
                StepList(Form2->mxFlatComboBox1, 1);   // "Oszklone podwójnie"
                StepList(Form2->mxFlatComboBox16, 2);  // 450 mm
                Click(Form2->mxFlatRadioGroup3->Button(2));  // wall 2 "Ściana wewn."
                StepList(Form2->mxFlatComboBox11, 1);  // "Płaski dach z oknem"
                TypeInto(Form2->mxFlatFloatEdit13, QStringLiteral("1"));
                StepList(Form2->mxFlatComboBox32, 3);  // floor "Pomieszczenie"
                Click(Form2->JvXPButton2);
            });
            return d->exec();
        };
        Click(Form1->JvXPButton2);
        s.OnModal = nullptr;
        QVERIFY(Activate(Form1));
        QCOMPARE(Form2->mxFlatComboBox11->ItemIndex(), 1);
        QCOMPARE(Form2->mxFlatComboBox32->ItemIndex(), 3);
        QCOMPARE(Form1->State().OrientationIndex, 5);
        const QString total = s.PressOblicz();
        QVERIFY(!total.isEmpty());
        QVERIFY(total != QStringLiteral("3362"));

        const QString path = s.TmpDir() + QStringLiteral("/pokoj.json");
        s.FilesToChoose << path;
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(s.FileDialogs, QList<RoomFileChoice>{RoomFileChoice::Save});
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Title(), QStringLiteral("pokoj.json — Ternovia"));
        QCOMPARE(CalcTotal(s, path), total);
        // What was left unchosen goes out as such.
        const QJsonObject saved = QJsonDocument::fromJson(ReadFile(path)).object();
        QCOMPARE(saved.value(QStringLiteral("activity")).toInt(), -1);
        QCOMPARE(saved.value(QStringLiteral("town")).toString(), QStringLiteral("Gdań"));
    }

    // A file opened with Ctrl+O: "Oblicz" works at once and gives ternovia-calc's
    // total; the dialog, opened and closed, changes none of it.
    void openedFileGivesTernoviaCalcsTotal_data()
    {
        QTest::addColumn<QByteArray>("room");
        QTest::addColumn<QString>("title");
        GuiSession s;
        QTest::newRow("ternovia-calc --example") << Calc(s, {QStringLiteral("--example")}).Out << "pokoj.json — Ternovia";
        QTest::newRow("documented example") << ReadmeExample() << "pokoj.json — Ternovia";
        QTest::newRow("every part of the room") << QByteArray(BusyRoom) << "pokoj.json — Serwerownia 2 — Ternovia";
    }
    void openedFileGivesTernoviaCalcsTotal()
    {
        QFETCH(QByteArray, room);
        QFETCH(QString, title);
        GuiSession s;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("pokoj.json"), room);
        const QString expected = CalcTotal(s, path);
        OpenWithKeys(s, path);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Title(), title);
        QVERIFY(Form1->JvXPButton3->isEnabled());
        QCOMPARE(s.PressOblicz(), expected);
        // The window panels are there for the walls and the roof with windows.
        const std::pair<QWidget *, bool> panels[] = {
            {Form2->mxFlatGroupBox1, Form2->mxFlatRadioGroup1->ItemIndex() == 1},
            {Form2->mxFlatGroupBox4, Form2->mxFlatRadioGroup3->ItemIndex() == 1},
            {Form2->mxFlatGroupBox8, Form2->mxFlatRadioGroup4->ItemIndex() == 1},
            {Form2->mxFlatGroupBox2, Form2->mxFlatRadioGroup2->ItemIndex() == 1},
            {Form2->mxFlatGroupBox5, Form2->mxFlatComboBox11->ItemIndex() == 1}};
        for (const auto &[panel, shown] : panels)
            QCOMPARE(!panel->isHidden(), shown);

        const QStringList opened = Screen();
        Click(Form1->JvXPButton2);  // the session closes the dialog with "Zamknij"
        QVERIFY(Activate(Form1));
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Screen(), opened);
        QCOMPARE(s.PressOblicz(), expected);
        QCOMPARE(Title(), title);
    }

    // Save, open, save: the same bytes; lists with no entry chosen stay so.
    void saveOpenSaveGivesIdenticalBytes()
    {
        GuiSession s;
        s.Start();
        const QString busy = WriteFile(s, QStringLiteral("busy.json"), BusyRoom);
        const QString first = s.TmpDir() + QStringLiteral("/first.json");
        const QString second = s.TmpDir() + QStringLiteral("/second.json");
        OpenWithKeys(s, busy);
        SaveAsWithKeys(s, first);
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
        OpenWithKeys(s, first);
        QCOMPARE(Title(), QStringLiteral("first.json — Serwerownia 2 — Ternovia"));

        // Shown as on a new room: the start text, no entry chosen.
        QVERIFY(Form1->mxFlatComboBox3->ShowsStartText());
        QCOMPARE(Form1->mxFlatComboBox1->ItemIndex(), -1);
        QCOMPARE(Form1->mxFlatComboBox4->ItemIndex(), -1);
        QVERIFY(Form2->mxFlatComboBox2->ShowsStartText());   // wall 1 sun protection
        QVERIFY(Form2->mxFlatComboBox14->ShowsStartText());  // wall 1 frame
        QCOMPARE(Form2->mxFlatComboBox19->ItemIndex(), 5);   // wall 2 sun protection

        SaveAsWithKeys(s, second);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        const QByteArray bytes = ReadFile(first);
        QCOMPARE(ReadFile(second), bytes);
        for (const char *kept : {"\"surroundings\": -1", "\"activity\": -1", "\"roomType\": -1", "\"frame\": -1",
                                 "\"shading\": -1", "\"name\": \"Serwerownia 2\""})
            QVERIFY2(bytes.contains(kept), kept);
        // "Zapisz" with nothing changed writes the same bytes again.
        QVERIFY(QFile::remove(second));
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(ReadFile(second), bytes);
    }

    // A file with errors opens nothing: the room on screen stays, and one message
    // gives every error in ternovia-calc's words.
    void badFileLeavesTheScreenAndNamesEveryError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("errors");
        QTest::newRow("values") << QByteArray(R"({"summer": 50, "people": -1, "colour": "red",
            "walls": [{}, {"window": {"count": 1, "height": 3}}, {}, {"situation": 7}],
            "ceiling": {"situation": 1, "window": {"count": 11, "width": 2, "height": 2}}})") << 6;
        QTest::newRow("indoor above a summer that stands") << QByteArray(R"({"town": "Berlin", "summer": 24, "indoor": 26})") << 1;
        QTest::newRow("broken JSON") << QByteArray("{\n  \"length\": 8\n  \"width\": 5\n}\n") << 1;
    }
    void badFileLeavesTheScreenAndNamesEveryError()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, errors);
        GuiSession s;
        s.Start();
        const QString good = WriteFile(s, QStringLiteral("good.json"), BusyRoom);
        const QString bad = WriteFile(s, QStringLiteral("bad.json"), content);
        OpenWithKeys(s, good);
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("7"));
        QTRY_COMPARE(Title(), QStringLiteral("good.json* — Serwerownia 2 — Ternovia"));
        const QStringList before = Screen();

        s.Answer = UnsavedAnswer::Discard;
        OpenWithKeys(s, bad);
        QCOMPARE(s.Questions.size(), 1);
        QCOMPARE(s.Errors.size(), 1);
        const QString message = s.Errors.first();
        QVERIFY2(message.startsWith(QStringLiteral("Nie otwarto pliku „%1”:\n").arg(bad)), qPrintable(message));
        const ToolRun calc = Calc(s, {bad});
        QCOMPARE(calc.Status, 2);
        const QStringList calcErrors = QString::fromUtf8(calc.Err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(calcErrors.size(), errors);
        for (const QString &line : calcErrors) {
            const QString problem = line.mid(bad.size() + 2);  // after "bad.json: "
            QVERIFY2(message.contains(QStringLiteral("• ") + problem), qPrintable(problem + QStringLiteral("\n---\n") + message));
        }
        QCOMPARE(message.count(QStringLiteral("• ")), errors);

        QCOMPARE(Screen(), before);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("7"));
        QTRY_COMPARE(Title(), QStringLiteral("good.json* — Serwerownia 2 — Ternovia"));
        QCOMPARE(RoomDocument->FilePath(), good);
    }

    // A save that fails half-way (the file size limit holds for root too) leaves the
    // file on disk whole, says why, and the room stays marked as unsaved.
    void failedSaveLeavesTheOldFileWhole()
    {
        GuiSession s;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("pokoj.json"), ReadmeExample());
        OpenWithKeys(s, path);
        PressKey(Qt::Key_S, Qt::ControlModifier);
        const QByteArray before = ReadFile(path);
        QVERIFY(before.startsWith("{\n  \"name\": \"\",\n"));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("9"));

        {
            const FileSizeLimit limit(512);
            QVERIFY(limit.Active());
            PressKey(Qt::Key_S, Qt::ControlModifier);
        }

        QCOMPARE(s.Errors.size(), 1);
        QCOMPARE(s.Errors.first(), QStringLiteral("Nie zapisano pliku „%1”: plik byłby większy, niż system pozwala\n"
                                                  "Plik na dysku pozostał taki, jaki był.").arg(path));
        QCOMPARE(ReadFile(path), before);
        QCOMPARE(QDir(s.TmpDir()).entryList({QStringLiteral("pokoj*")}, QDir::Files), QStringList{"pokoj.json"});
        QTRY_COMPARE(Title(), QStringLiteral("pokoj.json* — Ternovia"));

        // The next save goes through.
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY(ReadFile(path).contains("\"people\": 9,"));
        QCOMPARE(Title(), QStringLiteral("pokoj.json — Ternovia"));
    }

    // The windows can come to hold an indoor temperature above a summer one that
    // stands: a typed summer, then a town that lowers it, then a typed town that gives
    // no summer value. Such a room would not open again, so it is not saved.
    void roomThatWouldNotOpenAgainIsNotSaved()
    {
        GuiSession s;
        s.Start();
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Berlin"));
        TypeInto(Form1->mxFlatFloatEdit16, QStringLiteral("35"));
        QTest::keyClick(Form1->mxFlatFloatEdit16, Qt::Key_Tab);
        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("30"));
        QTest::keyClick(Form1->mxFlatFloatEdit14, Qt::Key_Tab);
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Gdańsk"));
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Berlin"));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("28"));
        QCOMPARE(Form1->mxFlatFloatEdit14->text(), QStringLiteral("30"));

        const QString path = s.TmpDir() + QStringLiteral("/pokoj.json");
        s.FilesToChoose << path;
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().contains(QStringLiteral("• indoor: wartość 30 jest wyższa od summer (28)")), qPrintable(s.Errors.first()));
        QVERIFY(!QFile::exists(path));
        QTRY_COMPARE(Title(), QStringLiteral("Bez nazwy* — Ternovia"));
    }

    // Ctrl+S and "Zapisz raport PDF…" leave the focus where it is: the field being
    // typed in counts as left first, as with a click on "Oblicz", so an indoor
    // temperature typed above a summer one that stands is lowered to it, not refused
    // in the save or computed in the report.
    void entryInProgressCountsAsLeftBySaveAndReport()
    {
        GuiSession s;
        s.Start();
        s.CloseRoomDataDialogOnce();
        TypeInto(Form1->mxFlatComboBox2->lineEdit(), QStringLiteral("Berlin"));
        TypeInto(Form1->mxFlatFloatEdit16, QStringLiteral("25"));
        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("28"));
        QCOMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit14));

        const QString path = s.TmpDir() + QStringLiteral("/pokoj.json");
        s.FilesToChoose << path;
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Form1->mxFlatFloatEdit14->text(), QStringLiteral("25"));
        const QJsonObject saved = QJsonDocument::fromJson(ReadFile(path)).object();
        QCOMPARE(saved.value(QStringLiteral("indoor")).toInt(), 25);
        QCOMPARE(saved.value(QStringLiteral("summer")).toInt(), 25);

        TypeInto(Form1->mxFlatFloatEdit14, QStringLiteral("29"));
        QCOMPARE(FocusWidget(), static_cast<QWidget *>(Form1->mxFlatFloatEdit14));
        const QString pdf = s.TmpDir() + QStringLiteral("/raport.pdf");
        SetChooseReportPdfFileHook([&](const QString &) { return pdf; });
        auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
        QCOMPARE(ChooseFromMenu(Form1->menuBar(), file, Form1->ZapiszRaport1), MenuChoice::Chosen);
        SetChooseReportPdfFileHook({});
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QVERIFY(QFile::exists(pdf));
        QVERIFY(Form3->Report().has_value());
        QCOMPARE(double(Form3->Report()->Room.Main.IndoorTemp), 25.0);
        QCOMPARE(Form1->mxFlatFloatEdit14->text(), QStringLiteral("25"));
        // The report is the one "Oblicz" gives for what the windows now hold.
        const qint64 reported = Form3->Report()->Result.TotalGain;
        QCOMPARE(s.PressOblicz(), QString::number(reported));
    }

    // The question comes before a new room, another file, a last-files entry and
    // closing, only when the room differs from the file, and its answer is followed.
    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<QString>("action");     // new, open, recent, close, exit
        QTest::addColumn<QString>("people");     // typed before the action; empty: nothing typed
        QTest::addColumn<int>("answer");         // UnsavedAnswer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("peopleAfter");
        QTest::addColumn<QString>("titleAfter");  // empty: the window is closed
        QTest::addColumn<QString>("savedPeople");  // in start.json afterwards
        const int save = int(UnsavedAnswer::Save), discard = int(UnsavedAnswer::Discard), cancel = int(UnsavedAnswer::Cancel);
        const QString start = QStringLiteral("start.json — Ternovia"), startChanged = QStringLiteral("start.json* — Ternovia");
        const QString other = QStringLiteral("other.json — Ternovia");
        QTest::newRow("new, nothing changed") << "new" << "" << cancel << false << "2" << "Ternovia" << "4";
        QTest::newRow("new, changed back") << "new" << "4" << cancel << false << "2" << "Ternovia" << "4";
        QTest::newRow("new, Anuluj") << "new" << "5" << cancel << true << "5" << startChanged << "4";
        QTest::newRow("new, Nie zapisuj") << "new" << "5" << discard << true << "2" << "Ternovia" << "4";
        QTest::newRow("new, Zapisz") << "new" << "5" << save << true << "2" << "Ternovia" << "5";
        QTest::newRow("open, Anuluj") << "open" << "5" << cancel << true << "5" << startChanged << "4";
        QTest::newRow("open, Zapisz") << "open" << "5" << save << true << "8" << other << "5";
        QTest::newRow("last file, Nie zapisuj") << "recent" << "5" << discard << true << "8" << other << "4";
        QTest::newRow("last file, nothing changed") << "recent" << "" << cancel << false << "8" << other << "4";
        QTest::newRow("close, Anuluj") << "close" << "5" << cancel << true << "5" << startChanged << "4";
        QTest::newRow("close, Nie zapisuj") << "close" << "5" << discard << true << "5" << "" << "4";
        QTest::newRow("close, Zapisz") << "close" << "5" << save << true << "5" << "" << "5";
        QTest::newRow("Wyjście, nothing changed") << "exit" << "" << cancel << false << "4" << "" << "4";
        QTest::newRow("Wyjście, Anuluj") << "exit" << "5" << cancel << true << "5" << startChanged << "4";
    }
    void unsavedChangesQuestion()
    {
        QFETCH(QString, action);
        QFETCH(QString, people);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, peopleAfter);
        QFETCH(QString, titleAfter);
        QFETCH(QString, savedPeople);
        GuiSession s;
        s.Start();
        const QString start = WriteFile(s, QStringLiteral("start.json"), R"({"people": 4})");
        const QString other = WriteFile(s, QStringLiteral("other.json"), R"({"people": 8})");
        // other.json is the second of the last files.
        OpenWithKeys(s, other);
        OpenWithKeys(s, start);
        QCOMPARE(Title(), QStringLiteral("start.json — Ternovia"));
        if (!people.isEmpty())
            TypeInto(Form1->mxFlatFloatEdit30, people);
        s.Answer = UnsavedAnswer(answer);

        if (action == QLatin1String("new")) {
            PressKey(Qt::Key_N, Qt::ControlModifier);
        } else if (action == QLatin1String("open")) {
            OpenWithKeys(s, other);
        } else if (action == QLatin1String("recent")) {
            QCOMPARE(ChooseFromFileMenu(QStringLiteral("OstatniPlik2")), MenuChoice::Chosen);
        } else if (action == QLatin1String("close")) {
            Form1->close();  // as the window manager's close button does
        } else {
            QCOMPARE(ChooseFromFileMenu(QStringLiteral("Wyjcie1")), MenuChoice::Chosen);
        }

        QCOMPARE(s.Questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(s.Questions.first(), QStringLiteral("Pokój w pliku „start.json” ma niezapisane zmiany. Zapisać je?"));
        // Ctrl+O asks first and shows the file dialog only when it may go on.
        if (action == QLatin1String("open"))
            QCOMPARE(s.FileDialogs.size(), answer == int(UnsavedAnswer::Cancel) ? 2 : 3);
        QCOMPARE(Form1->isVisible(), !titleAfter.isEmpty());
        if (!titleAfter.isEmpty())
            QTRY_COMPARE(Title(), titleAfter);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), peopleAfter);
        QCOMPARE(QJsonDocument::fromJson(ReadFile(start)).object().value(QStringLiteral("people")).toInt(), savedPeople.toInt());
        QVERIFY(s.Errors.isEmpty());
    }

    // One close asks at most once, whatever delivers it and however many close events
    // it takes: a close event delivered again after the answer neither asks again nor
    // saves what "Nie zapisuj" left. The real
    // question is answered with the mouse; any further one with Enter, as a user who
    // takes it for the first one still open does.
    void oneCloseAsksOnce_data()
    {
        QTest::addColumn<QString>("firstClose");  // window: the window system's close; exit: "Wyjście"
        QTest::addColumn<QString>("answer");      // the button clicked in the first question
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("savedPeople");
        QTest::newRow("window, Nie zapisuj") << "window" << "Nie zapisuj" << 1 << 6;
        QTest::newRow("Wyjście, Nie zapisuj") << "exit" << "Nie zapisuj" << 1 << 6;
        QTest::newRow("window, Zapisz") << "window" << "Zapisz" << 1 << 7;
        // A cancelled close is over: the next one is a new close and asks (Enter: "Zapisz").
        QTest::newRow("window, Anuluj") << "window" << "Anuluj" << 2 << 7;
    }
    void oneCloseAsksOnce()
    {
        QFETCH(QString, firstClose);
        QFETCH(QString, answer);
        QFETCH(int, questions);
        QFETCH(int, savedPeople);
        GuiSession s;
        s.Start();
        SetUnsavedChangesHook({});  // the real question
        const QString path = WriteFile(s, QStringLiteral("biuro.json"), R"({"people": 6})");
        OpenWithKeys(s, path);
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("7"));
        QTRY_COMPARE(Title(), QStringLiteral("biuro.json* — Ternovia"));

        QStringList asked;
        QTimer answering;
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            asked << box->text();
            if (asked.size() > 1) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == answer)
                    Click(button);
            }
        });
        answering.start();

        // A close event as the window system delivers one to the window.
        const auto windowClose = [] {
            QCloseEvent close;
            QApplication::sendEvent(Form1->windowHandle(), &close);
            QApplication::processEvents();
        };
        if (firstClose == QLatin1String("window"))
            windowClose();
        else
            QCOMPARE(ChooseFromFileMenu(QStringLiteral("Wyjcie1")), MenuChoice::Chosen);
        windowClose();
        answering.stop();

        QCOMPARE(asked.size(), questions);
        QCOMPARE(asked.first(), QStringLiteral("Pokój w pliku „biuro.json” ma niezapisane zmiany. Zapisać je?"));
        QVERIFY(!Form1->isVisible());
        QCOMPARE(QJsonDocument::fromJson(ReadFile(path)).object().value(QStringLiteral("people")).toInt(), savedPeople);
        QVERIFY(s.Errors.isEmpty());
    }

    // A room never saved is "Bez nazwy" once it has changes that would be asked about,
    // and "Ternovia" alone while it has none.
    void neverSavedRoomWithChangesIsMarked()
    {
        GuiSession s;
        s.Start();
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("5"));
        QTRY_COMPARE(Title(), QStringLiteral("Bez nazwy* — Ternovia"));
        // The question agrees with the mark.
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(s.Questions, QStringList{QStringLiteral("Pokój ma niezapisane zmiany. Zapisać je?")});
        QCOMPARE(Title(), QStringLiteral("Bez nazwy* — Ternovia"));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("2"));
        QTRY_COMPARE(Title(), QStringLiteral("Ternovia"));
        // A change in the room data dialog counts as well.
        s.OnModal = [](QDialog *d) {
            QTimer::singleShot(0, d, [] {
                Click(Form2->mxFlatRadioGroup5->Button(5));
                Click(Form2->JvXPButton2);
            });
            return d->exec();
        };
        Click(Form1->JvXPButton2);
        QVERIFY(Activate(Form1));
        QTRY_COMPARE(Title(), QStringLiteral("Bez nazwy* — Ternovia"));
        SaveAsWithKeys(s, s.TmpDir() + QStringLiteral("/nowy.json"));
        QCOMPARE(Title(), QStringLiteral("nowy.json — Ternovia"));
        s.Answer = UnsavedAnswer::Discard;
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
        QCOMPARE(s.Questions.size(), 1);
    }

    void newRoomIsTheStartState()
    {
        GuiSession s;
        s.Start(false);
        const QStringList fresh = Screen();
        Form1->show();
        QVERIFY(Activate(Form1));
        const QStringList shown = Screen();
        OpenWithKeys(s, WriteFile(s, QStringLiteral("busy.json"), BusyRoom));
        QVERIFY(Screen() != shown);
        s.Answer = UnsavedAnswer::Discard;
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Screen(), shown);
        QVERIFY(!Form1->State().RoomDataEntered);
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
        QVERIFY(fresh != shown);  // the first showing wrote area, volume and wall names
    }

    void droppedRoomFileOpens()
    {
        GuiSession s;
        s.Start();
        const QString path = WriteFile(s, QStringLiteral("upuszczony.json"), ReadmeExample());
        const QString text = WriteFile(s, QStringLiteral("notatka.txt"), "{}");
        const auto drop = [](QWidget *target, const QString &file) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(file)});
            mime.setText(file);
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
            QApplication::processEvents();
            return dropped.isAccepted();
        };
        // Not a room file: the window does not take it.
        QVERIFY(!drop(Form1, text));
        QCOMPARE(Title(), QStringLiteral("Ternovia"));
        // Dropped on a numeric field, a room file is opened, not typed into the field.
        QVERIFY(drop(Form1->mxFlatFloatEdit27, path));
        QTRY_COMPARE(Title(), QStringLiteral("upuszczony.json — Ternovia"));
        QCOMPARE(Form1->mxFlatFloatEdit27->text(), QStringLiteral("2000"));
        QCOMPARE(s.PressOblicz(), CalcTotal(s, path));
        // On the window itself as well.
        s.Answer = UnsavedAnswer::Discard;
        PressKey(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(drop(Form1, path));
        QTRY_COMPARE(Title(), QStringLiteral("upuszczony.json — Ternovia"));
    }

    // A FIFO in place of the settings file or of a room file is refused at once: the
    // program neither waits at start nor when the file is opened.
    void fifoInPlaceOfSettingsOrRoomFileDoesNotWait()
    {
        GuiSession s;
        const QString config = s.TmpDir() + QStringLiteral("/config");
        QVERIFY(QDir().mkpath(config + QStringLiteral("/Ternovia")));
        const QString settings = config + QStringLiteral("/Ternovia/Ternovia.conf");
        const QString room = s.TmpDir() + QStringLiteral("/pokoj.json");
        for (const QString &fifo : {settings, room})
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The settings folder as the session's settings are found.
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        const auto restore = qScopeGuard([&] {
            if (hadConfig)
                qputenv("XDG_CONFIG_HOME", oldConfig);
            else
                qunsetenv("XDG_CONFIG_HOME");
        });

        const FifoWatch settingsWatch(settings, std::chrono::seconds(3));
        const FifoWatch roomWatch(room, std::chrono::seconds(3));
        s.Start();
        OpenWithKeys(s, room);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().startsWith(QStringLiteral("Nie otwarto pliku „%1”:\n• to nie jest zwykły plik").arg(room)),
                 qPrintable(s.Errors.first()));
        QCOMPARE(Title(), QStringLiteral("Ternovia"));

        // A room file still opens; the last-files list is simply not kept.
        const QString good = WriteFile(s, QStringLiteral("dobry.json"), "{\"people\": 4}");
        OpenWithKeys(s, good);
        QCOMPARE(s.Errors.size(), 1);
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("4"));
        QVERIFY(!settingsWatch.Unblocked());
        QVERIFY(!roomWatch.Unblocked());
        QVERIFY(QFileInfo(settings).exists() && !QFileInfo(settings).isFile());
    }

    void lastFilesAreTheLastFiveNewestFirst()
    {
        GuiSession s;
        s.Start();
        QStringList files;
        for (int i = 1; i <= 6; ++i) {
            files << WriteFile(s, QStringLiteral("pokoj%1.json").arg(i), QStringLiteral("{\"people\": %1}").arg(i).toUtf8());
            OpenWithKeys(s, files.last());
        }
        // Opening one again moves it to the top.
        OpenWithKeys(s, files[2]);
        const auto entries = [] {
            QStringList shown;
            for (QAction *a : Form1->findChild<QMenu *>(QStringLiteral("Plik1"))->actions()) {
                if (a->objectName().startsWith(QLatin1String("OstatniPlik")))
                    shown << a->objectName() + QLatin1Char(' ') + a->text();
            }
            return shown;
        };
        QCOMPARE(entries(), (QStringList{"OstatniPlik1 &1 pokoj3.json", "OstatniPlik2 &2 pokoj6.json",
                                         "OstatniPlik3 &3 pokoj5.json", "OstatniPlik4 &4 pokoj4.json",
                                         "OstatniPlik5 &5 pokoj2.json"}));
        QCOMPARE(ChooseFromFileMenu(QStringLiteral("OstatniPlik3")), MenuChoice::Chosen);
        QCOMPARE(Title(), QStringLiteral("pokoj5.json — Ternovia"));
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("5"));

        // An entry whose file is gone says so and leaves the list.
        QVERIFY(QFile::remove(files[3]));
        QCOMPARE(ChooseFromFileMenu(QStringLiteral("OstatniPlik4")), MenuChoice::Chosen);
        QCOMPARE(s.Errors, QStringList{QStringLiteral("Nie otwarto pliku „%1”:\n• plik nie istnieje").arg(files[3])});
        QCOMPARE(Title(), QStringLiteral("pokoj5.json — Ternovia"));
        QCOMPARE(entries(), (QStringList{"OstatniPlik1 &1 pokoj5.json", "OstatniPlik2 &2 pokoj3.json",
                                         "OstatniPlik3 &3 pokoj6.json", "OstatniPlik4 &4 pokoj2.json"}));
    }
};

QTEST_MAIN(RoomFileMenuTest)
#include "RoomFileMenuTest.moc"
