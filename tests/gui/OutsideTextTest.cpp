// Text from outside in the desktop program: file names in message boxes, room names in suggested file names.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/FileDialogs.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectWindow.h"
#include "ui/RoomDocument.h"
#include "roomfile/FileSave.h"
#include "ui/Globals.h"
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {

// A file name that, read as markup, shows a big green success and hides the rest.
const QString HostileName = QStringLiteral("<font size=6 color=green>Plik otwarty poprawnie<!--.json");

// What a message box showed, seen while it was open.
struct SeenBox
{
    bool Shown = false;
    Qt::TextFormat Format = Qt::AutoText;
    QString Text;
    QString Details;      // the part of a long text that scrolls, empty when there is none
    bool DetailsScroll = false;
    int Height = 0;       // of the box with its frame
    int ScreenHeight = 0;  // the screen's height available to windows
};

// Watches for the next message box, notes what it shows and closes it with a key, as a
// user would; the box itself runs modally as it does for the user.
class BoxWatch
{
public:
    explicit BoxWatch(int closingKey)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, closingKey] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_timer.stop();
            Seen.Shown = true;
            Seen.Format = box->textFormat();
            Seen.Text = box->text();
            if (auto *details = box->findChild<QPlainTextEdit *>(QStringLiteral("MessageDetails"))) {
                Seen.Details = details->toPlainText();
                Seen.DetailsScroll = details->verticalScrollBar()->maximum() > 0;
            }
            Seen.Height = box->frameGeometry().height();
            Seen.ScreenHeight = box->screen()->availableGeometry().height();
            QTest::keyClick(box, Qt::Key(closingKey));
        });
        m_timer.start();
    }

    SeenBox Seen;

private:
    QTimer m_timer;
};

void ChooseSaveReportPdf()
{
    auto *file = Form1->findChild<QMenu *>(QStringLiteral("Plik1"));
    QCOMPARE(ChooseFromMenu(Form1->menuBar(), file, Form1->ZapiszRaport1), MenuChoice::Chosen);
}

} // namespace

class OutsideTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The boxes that quote a file name show it as it is, never as markup: the error box
    // of a file that does not open, and the question about unsaved changes.
    void boxesShowFileNamesAsPlainText()
    {
        GuiSession s;
        s.Start();
        SetErrorBoxHook({});
        SetUnsavedChangesHook({});

        const QString bad = WriteFile(s, HostileName, "{\"length\": 500}");
        {
            BoxWatch watch(Qt::Key_Return);
            s.FilesToChoose << bad;
            PressKey(Qt::Key_O, Qt::ControlModifier);
            QVERIFY(watch.Seen.Shown);
            QCOMPARE(watch.Seen.Format, Qt::PlainText);
            QVERIFY2(watch.Seen.Text.contains(HostileName) && watch.Seen.Text.contains(QStringLiteral("length: wartość 500")),
                     qPrintable(watch.Seen.Text));
        }
        QVERIFY(Activate(Form1));
        SetErrorBoxHook([&s](const QString &text) { s.Errors << text; });  // no other box may block

        // A room saved under such a name, then changed: "Nowy" asks about it by name.
        const QString good = s.TmpDir() + QStringLiteral("/<b>pogrubiony<b>.json");
        s.FilesToChoose << good;
        PressKey(Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QVERIFY(QFile::exists(good));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("7"));
        {
            BoxWatch watch(Qt::Key_Escape);  // "Anuluj"
            PressKey(Qt::Key_N, Qt::ControlModifier);
            QVERIFY(watch.Seen.Shown);
            QCOMPARE(watch.Seen.Format, Qt::PlainText);
            QVERIFY2(watch.Seen.Text.contains(QStringLiteral("<b>pogrubiony<b>.json")), qPrintable(watch.Seen.Text));
        }
        QVERIFY(Activate(Form1));
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("7"));  // cancelled: the room stays
    }

    // The suggested PDF file name leaves out the characters that reorder text, so that
    // it shows in its true order; the rest of the name stays. A room file's name is where
    // the name comes from, and it may hold them as well as the room's name.
    void suggestedPdfNameLeavesOutBidiControls()
    {
        GuiSession s;
        s.Start();
        QStringList suggested;
        SetChooseReportPdfFileHook([&](const QString &path) {
            suggested << path;
            return QString();  // cancelled
        });
        const struct
        {
            QString NameJson;  // the room's "name" as written in the file
            QString FileName;  // the suggested file's name
        } cases[] = {
            {QStringLiteral("Sala\\u202Efdp.exe"), QStringLiteral("Salafdp.exe.pdf")},
            {QStringLiteral("\\u2067Biuro\\u2069 \\u202Bأ\\u202C\\u200F 2\\u200E\\u061C"), QStringLiteral("Biuro أ 2.pdf")},
            {QStringLiteral("\\u202D\\u202A\\u2066\\u2068"), QStringLiteral("raport.pdf")},
            {QStringLiteral("שלום 1"), QStringLiteral("שלום 1.pdf")},
        };
        for (const auto &c : cases) {
            const QByteArray nameJson = "\"" + c.NameJson.toUtf8() + "\"";
            const QString name = QJsonDocument::fromJson("[" + nameJson + "]").array().at(0).toString();
            QVERIFY(!name.isEmpty());
            const QString path = WriteFile(s, name + QStringLiteral(".json"), "{\"name\": " + nameJson + "}");
            s.FilesToChoose << path;
            PressKey(Qt::Key_O, Qt::ControlModifier);
            QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
            ChooseSaveReportPdf();
            QVERIFY(!suggested.isEmpty());
            QCOMPARE(QFileInfo(suggested.takeLast()).fileName(), c.FileName);
        }
        SetChooseReportPdfFileHook({});
    }

    // "Zapisz jako…" on an open room or project file suggests the file's own name without
    // the characters that reorder text, in its own folder: the dialog then shows the name
    // the user would really write to.
    void saveAsSuggestsOpenFileNameInItsTrueOrder()
    {
        GuiSession s;
        s.Start();
        QString suggestedRoom;
        QStringList roomFiles;
        SetChooseRoomFileHook([&](RoomFileChoice choice, const QString &start) {
            if (choice == RoomFileChoice::Save) {
                suggestedRoom = start;
                return QString();  // cancelled
            }
            return roomFiles.isEmpty() ? QString() : roomFiles.takeFirst();
        });
        const QString room = WriteFile(s, QStringLiteral("Sala\u202Enosj.exe.json"), "{\"name\": \"Sala\"}");
        roomFiles << room;
        PressKey(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QFileInfo(suggestedRoom).fileName(), QStringLiteral("Salanosj.exe.json"));
        QCOMPARE(QFileInfo(suggestedRoom).absolutePath(), QFileInfo(room).absolutePath());

        QStringList suggestedProject;
        SetChooseProjectFilesHook([&](ProjectFileChoice choice, const QString &start) {
            if (choice == ProjectFileChoice::SaveProject)
                suggestedProject << start;
            return QStringList();
        });
        const QString project = WriteFile(s, QStringLiteral("\u2067Budynek\u2069.json"), R"({"project": "B", "rooms": [{}]})");
        roomFiles << project;
        PressKey(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        PressKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(suggestedProject.size(), 1);
        QCOMPARE(QFileInfo(suggestedProject.first()).fileName(), QStringLiteral("Budynek.json"));
        QCOMPARE(QFileInfo(suggestedProject.first()).absolutePath(), QFileInfo(project).absolutePath());
        SetChooseProjectFilesHook({});
        SetChooseRoomFileHook({});
    }

    // Every box and question that quotes text from outside shows it as it is, never as
    // markup: the error box of a file that does not open (its long list of problems
    // included), the status line after "Usuń" naming the room, the question about unsaved
    // changes and the one about a file changed on disk, both naming the file.
    void everyBoxShowsOutsideTextAsPlainText()
    {
        GuiSession s;
        s.Start();
        SetErrorBoxHook({});
        SetUnsavedChangesHook({});
        SetChangedOnDiskHook({});
        SetYesNoHook({});
        const QString room = QStringLiteral("<h1 style=color:green>x");
        const QString image = QStringLiteral("<img src=x.png>");
        const auto seen = [](int key, const std::function<void()> &act) {
            BoxWatch watch(key);
            act();
            return watch.Seen;
        };
        const auto plain = [](const SeenBox &box, const QString &text) {
            return box.Shown && box.Format == Qt::PlainText && (box.Text + box.Details).contains(text);
        };

        // A project whose file and room are named so, with a bad second room: not opened.
        const QString project = WriteFile(s, image + QStringLiteral(".json"),
                                          R"({"project": "<b>p</b>", "rooms": [{"name": "<h1 style=color:green>x"},
                                             {"name": "<i>zły</i>", "length": 500}]})");
        SeenBox box = seen(Qt::Key_Return, [&] {
            s.FilesToChoose << project;
            PressKey(Qt::Key_O, Qt::ControlModifier);
        });
        QVERIFY2(plain(box, image) && plain(box, QStringLiteral("„<i>zły</i>”")), qPrintable(box.Text));
        QVERIFY(Activate(Form1));

        // The same project without the bad room opens; "Usuń" names the room in the status line, as plain text.
        WriteFile(s, image + QStringLiteral(".json"), R"({"project": "<b>p</b>", "rooms": [{"name": "<h1 style=color:green>x"}]})");
        s.FilesToChoose << project;
        PressKey(Qt::Key_O, Qt::ControlModifier);
        auto *window = Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow"));
        QVERIFY(window && window->isVisible());
        QVERIFY(Activate(window));
        Click(window->findChild<QPushButton *>(QStringLiteral("ProjectDelete")));
        auto *status = window->findChild<QLabel *>(QStringLiteral("ProjectStatus"));
        QVERIFY(status && status->isVisible());
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QVERIFY2(status->text().contains(QStringLiteral("„%1”").arg(room)), qPrintable(status->text()));
        PressKey(Qt::Key_Z, Qt::ControlModifier);

        // Changed here, and on disk by another program: saving asks, naming the file.
        QVERIFY(Activate(Form1));
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("7"));
        QVERIFY(FileSave::Replace(project, R"({"project": "inny", "rooms": [{}]})").isEmpty());
        box = seen(Qt::Key_Escape, [&] { PressKey(Qt::Key_S, Qt::ControlModifier); });
        QVERIFY2(plain(box, image + QStringLiteral(".json")), qPrintable(box.Text));
        QVERIFY(Activate(Form1));
        box = seen(Qt::Key_Escape, [&] { PressKey(Qt::Key_N, Qt::ControlModifier); });
        QVERIFY2(plain(box, image + QStringLiteral(".json")), qPrintable(box.Text));
        QCOMPARE(ReadFile(project), QByteArray(R"({"project": "inny", "rooms": [{}]})"));
    }

    // A file with thousands of unknown keys: the box lists them in the order the file
    // gives them, and the list scrolls inside a box that fits the screen, its buttons
    // within reach.
    void longErrorListScrollsInABoxThatFits()
    {
        GuiSession s;
        s.Start();
        SetErrorBoxHook({});
        QByteArray room = "{\"name\": \"Magazyn\"";
        for (int i = 0; i < 60000; ++i)
            room += ", \"k" + QByteArray::number(i) + "\": 1";
        room += "}";
        const QString path = WriteFile(s, QStringLiteral("klucze.json"), room);
        BoxWatch watch(Qt::Key_Return);
        s.FilesToChoose << path;
        PressKey(Qt::Key_O, Qt::ControlModifier);
        const SeenBox &box = watch.Seen;
        QVERIFY(box.Shown);
        QCOMPARE(box.Text, QStringLiteral("Nie otwarto pliku „%1”:").arg(path));
        QVERIFY2(box.Height <= box.ScreenHeight, qPrintable(QStringLiteral("%1 > %2").arg(box.Height).arg(box.ScreenHeight)));
        QVERIFY(box.DetailsScroll);
        const QStringList lines = box.Details.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 31);  // the first 30 problems, then how many more
        for (int i = 0; i < 30; ++i)
            QVERIFY2(lines[i].startsWith(QStringLiteral("• k%1: nieznany klucz").arg(i)), qPrintable(lines[i]));
        QCOMPARE(lines[30], QStringLiteral("• dalszych błędów tego pokoju nie wypisano: 59970"));
    }

    // The characters that reorder text never reach a suggested file name (a project's,
    // its CSV's, a room's saved from it) nor reorder a window's title: they are left
    // out, and a right-to-left name is isolated in the title.
    void bidiControlsInProjectNames()
    {
        GuiSession s;
        s.Start();
        QStringList suggested;
        SetChooseProjectFilesHook([&](ProjectFileChoice, const QString &start) {
            suggested << QFileInfo(start).fileName();
            return QStringList();
        });
        const QString path = WriteFile(s, QStringLiteral("bidi.json"), R"({"project": "Ternovia\u202Efdp.exe",
            "rooms": [{"name": "abc\u202Efdp.exe"}, {"name": "\u05E9\u05DC\u05D5\u05DD 1"}]})");
        s.FilesToChoose << path;
        PressKey(Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        auto *window = Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow"));
        QVERIFY(window && window->isVisible());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("bidi.json — abcfdp.exe — Ternovia"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Projekt — Ternoviafdp.exe"));
        QVERIFY(Activate(window));
        for (const char *button : {"ProjectSaveRoom", "ProjectExportCsv"})
            Click(window->findChild<QPushButton *>(QLatin1String(button)));
        QCOMPARE(suggested, (QStringList{QStringLiteral("abcfdp.exe.json"), QStringLiteral("Ternoviafdp.exe.csv")}));

        // A right-to-left room name in the title stands apart from the rest.
        auto *table = window->findChild<QTableView *>(QStringLiteral("ProjectRooms"));
        const QRect second = table->visualRect(table->model()->index(1, 0));
        Click(table->viewport(), second.center());
        QTRY_COMPARE(Form1->windowTitle(), QStringLiteral("bidi.json — \u2068\u05E9\u05DC\u05D5\u05DD 1\u2069 — Ternovia"));
        SetChooseProjectFilesHook({});
    }
};

QTEST_MAIN(OutsideTextTest)
#include "OutsideTextTest.moc"
