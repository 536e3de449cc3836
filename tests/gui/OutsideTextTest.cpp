// Text from outside in the desktop program: file names in message boxes, room names in suggested file names.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/FileDialogs.h"
#include "ui/Globals.h"
#include "ui/ReportOutput.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// A file name that, read as markup, shows a big green success and hides the rest.
const QString HostileName = QStringLiteral("<font size=6 color=green>Plik otwarty poprawnie<!--.json");

// What a message box showed, seen while it was open.
struct SeenBox
{
    bool Shown = false;
    Qt::TextFormat Format = Qt::AutoText;
    QString Text;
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
};

QTEST_MAIN(OutsideTextTest)
#include "OutsideTextTest.moc"
