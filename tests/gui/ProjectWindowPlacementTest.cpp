// The project window on a laptop's screen (run at 100 % and 125 %): both windows on the screen, groups' rows in sight, its place and size remembered.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/Globals.h"
#include "ui/ProjectWindow.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

namespace {

TProjectWindow *Win() { return Form1->findChild<TProjectWindow *>(QStringLiteral("ProjectWindow")); }

QString Text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A project of twelve rooms on three storeys served by two systems.
QString WriteProject(const GuiSession &s)
{
    QFile sample(QStringLiteral(TERNOVIA_SOURCE_DIR "/tests/engine/data/east-south.json"));
    if (!sample.open(QIODevice::ReadOnly))
        qFatal("no sample project");
    const QJsonObject room = QJsonDocument::fromJson(sample.readAll()).object()[QStringLiteral("rooms")].toArray()[0].toObject();
    QJsonArray rooms;
    for (int i = 0; i < 12; ++i) {
        QJsonObject r = room;
        r[QStringLiteral("name")] = QStringLiteral("Biuro %1").arg(i + 1);
        r[QStringLiteral("storey")] = QStringLiteral("Piętro %1").arg(i % 3);
        r[QStringLiteral("system")] = QStringLiteral("Układ %1").arg(i % 2 + 1);
        rooms.append(r);
    }
    const QJsonObject project{{QStringLiteral("project"), QStringLiteral("Biurowiec")}, {QStringLiteral("rooms"), rooms}};
    return WriteFile(s, QStringLiteral("biurowiec.json"), QJsonDocument(project).toJson());
}

void Open(GuiSession &s, const QString &path)
{
    s.FilesToChoose << path;
    QVERIFY(Activate(Form1));
    PressKey(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(Win() && Win()->isVisible());
}

// Closes the project window as its title bar's button does.
void CloseWindow(QWidget *window)
{
    QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
    QApplication::processEvents();
}

QSettings Settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Ternovia"), QStringLiteral("Ternovia"));
}

} // namespace

class ProjectWindowPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opened beside the main window, both wholly on the screen: side by side where the
    // screen has room, else the project window over the main one at the screen's right
    // edge. The storeys' and systems' rows are all in sight, and rooms' rows too.
    void bothWindowsOnTheScreen()
    {
        GuiSession s;
        s.Start();
        Open(s, WriteProject(s));
        const QRect screen = Form1->screen()->availableGeometry();
        const QRect main = Form1->frameGeometry();
        const QRect project = Win()->frameGeometry();
        const QString where = Text(screen) + QStringLiteral(": ") + Text(main) + QStringLiteral(" ") + Text(project);
        QVERIFY2(screen.contains(main), qPrintable(where));
        QVERIFY2(screen.contains(project), qPrintable(where));
        if (main.width() + project.width() + 8 <= screen.width())
            QVERIFY2(!main.intersects(project), qPrintable(where));
        else
            QVERIFY2(project.right() == screen.right(), qPrintable(where));

        for (const char *name : {"ProjectStoreys", "ProjectSystems"}) {
            auto *table = Win()->findChild<QTableWidget *>(QLatin1String(name));
            QVERIFY(table && table->isVisible());
            const int rows = table->rowCount();
            QVERIFY2(table->viewport()->height() >= rows * table->verticalHeader()->defaultSectionSize(),
                     qPrintable(QStringLiteral("%1: %2 rows in %3 px").arg(name).arg(rows).arg(table->viewport()->height())));
        }
        auto *rooms = Win()->findChild<QTableView *>(QStringLiteral("ProjectRooms"));
        QVERIFY(rooms->viewport()->height() >= 2 * rooms->verticalHeader()->defaultSectionSize());
    }

    // The window comes back where it was closed, as large as it was, also in the next
    // run; a place kept from a larger screen is brought onto this one, one off every
    // screen is forgotten.
    void placeAndSizeRemembered_data()
    {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<bool>("asKept");
        QTest::newRow("moved and resized") << QRect(40, 30, 700, 450) << true;
        QTest::newRow("from a larger screen") << QRect(-200, -100, 3000, 2000) << false;
        QTest::newRow("off the screen") << QRect(5000, 4000, 700, 450) << false;
    }
    void placeAndSizeRemembered()
    {
        QFETCH(QRect, kept);
        QFETCH(bool, asKept);
        GuiSession s;
        s.Start();
        Settings().setValue(QStringLiteral("projectWindow/frame"), kept);
        Open(s, WriteProject(s));
        const QRect screen = Form1->screen()->availableGeometry();
        const QRect shown = Win()->frameGeometry();
        QVERIFY2(screen.contains(shown), qPrintable(Text(shown)));
        if (asKept)
            QCOMPARE(shown, kept);
        else if (kept.intersects(screen))
            QCOMPARE(shown, screen);
        else
            QCOMPARE(shown.right(), screen.right());

        // Closed, the place is kept; opened again, the window is there.
        CloseWindow(Win());
        QVERIFY(!Win()->isVisible());
        QCOMPARE(Settings().value(QStringLiteral("projectWindow/frame")).toRect(), shown);
        Open(s, WriteProject(s));
        QCOMPARE(Win()->frameGeometry(), shown);
    }
};

QTEST_MAIN(ProjectWindowPlacementTest)
#include "ProjectWindowPlacementTest.moc"
