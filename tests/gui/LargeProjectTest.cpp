// Projects at and beyond the size the windows take: refused with a message naming ternovia-calc, opened with progress that can be stopped.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/ProjectOpening.h"
#include "ui/ProjectWindow.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

TProjectWindow *Win() { return Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow")); }

// A project of `rooms` rooms, each `room`.
QString WriteProject(const GuiSession &s, const QString &name, int rooms, const QByteArray &room)
{
    QByteArray text = "{\"project\": \"Duży\", \"rooms\": [";
    text.reserve(rooms * (room.size() + 2) + 64);
    for (int i = 0; i < rooms; ++i) {
        if (i > 0)
            text += ",\n";
        text += room;
    }
    text += "]}\n";
    return WriteFile(s, name, text);
}

void OpenWithKeys(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_O, Qt::ControlModifier);
}

} // namespace

class LargeProjectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A project of more rooms than the windows take, or of more bytes, is refused at
    // once, as a project, with a message that says what is wrong and names
    // ternovia-calc; what was on screen stays. A file of a gibibyte (mostly a hole on
    // disk) is no exception.
    void tooLargeProjectIsRefused_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<qint64>("size");  // the file made this large, 0 to leave it
        QTest::addColumn<QString>("why");
        QTest::newRow("20 001 rooms") << 20001 << qint64(0)
                                      << "projekt ma ponad 20 000 pomieszczeń, a program okienkowy otwiera projekty do "
                                         "20 000 pomieszczeń.";
        QTest::newRow("1 000 000 rooms") << 1000000 << qint64(0)
                                         << "projekt ma ponad 20 000 pomieszczeń, a program okienkowy otwiera projekty do "
                                            "20 000 pomieszczeń.";
        QTest::newRow("1 GiB") << 2 << (qint64(1) << 30)
                               << "to plik projektu, ale ma 1024 MiB, a program okienkowy otwiera projekty do 256 MiB i do "
                                  "20 000 pomieszczeń.";
    }
    void tooLargeProjectIsRefused()
    {
        QFETCH(int, rooms);
        QFETCH(qint64, size);
        QFETCH(QString, why);
        GuiSession s;
        s.Start();
        s.Answer = UnsavedAnswer::Discard;
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("9"));
        const QString path = WriteProject(s, QStringLiteral("duzy.json"), rooms, "{}");
        if (size > 0) {
            QFile file(path);
            QVERIFY(file.resize(size));
        }
        QElapsedTimer clock;
        clock.start();
        OpenWithKeys(s, path);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.Errors, QStringList{QStringLiteral("Nie otwarto pliku „%1”: %2\nTaki projekt oblicza program wiersza "
                                                      "poleceń: ternovia-calc „%1”")
                                           .arg(path, why)});
        QVERIFY(!Win() || !Win()->isVisible());
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("9"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Bez nazwy* — Ternovia"));
    }

    // A project as large as the windows take opens; when opening takes more than half a
    // second a progress window shows, and its "Anuluj" stops the opening: nothing
    // changes on screen.
    void largestProjectOpensWithProgressThatStops()
    {
        GuiSession s;
        s.Start();
        const QByteArray room = R"({"name": "Pokój", "people": 4, "devices": 800, "walls": [{"situation": 1, "window":)"
                                R"({"count": 2, "width": 1.5, "height": 1.5, "glazing": 1, "frame": 1}}, {"situation": 0},)"
                                R"( {"situation": 0}, {"situation": 0}]})";
        const QString path = WriteProject(s, QStringLiteral("najwiekszy.json"), ProjectOpening::MaxRooms, room);
        s.Answer = UnsavedAnswer::Discard;
        TypeInto(Form1->mxFlatFloatEdit30, QStringLiteral("9"));

        // Stopped as soon as the progress window comes.
        int shown = 0;
        QElapsedTimer clock;
        QTimer stopping;
        stopping.setInterval(20);
        QObject::connect(&stopping, &QTimer::timeout, [&] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || progress->property("stopped").toBool())
                return;
            QCOMPARE(progress->objectName(), QStringLiteral("ProjectProgress"));
            ++shown;
            QVERIFY(clock.elapsed() >= 500);
            progress->setProperty("stopped", true);
            Click(progress->findChild<QPushButton *>());
        });
        stopping.start();
        clock.start();
        OpenWithKeys(s, path);
        stopping.stop();
        QCOMPARE(shown, 1);
        QVERIFY(s.Errors.isEmpty());
        QVERIFY(!Win() || !Win()->isVisible());
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("9"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Bez nazwy* — Ternovia"));

        // Left to run, it opens every room.
        OpenWithKeys(s, path);
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QVERIFY(Win() && Win()->isVisible());
        QCOMPARE(Win()->findChild<QTableView *>(QStringLiteral("ProjectRooms"))->model()->rowCount(), ProjectOpening::MaxRooms);
        QCOMPARE(Form1->windowTitle(), QStringLiteral("najwiekszy.json — Pokój — Ternovia"));
    }
};

QTEST_MAIN(LargeProjectTest)
#include "LargeProjectTest.moc"
