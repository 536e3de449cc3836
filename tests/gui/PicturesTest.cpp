// The main window's pictures: drawn without starting threads, in a process where none were started yet.
#include "ui/FlatControls.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QTest>

class PicturesTest : public QObject
{
    Q_OBJECT

private:
    static qsizetype Threads()
    {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }

private Q_SLOTS:
    // The pictures are drawn while the main window is built, before its first paint:
    // threads started for them (Qt hands long fills to helper threads) would delay it.
    void mainWindowPicturesStartNoThreads()
    {
        ApplyTernoviaLook();
        const qsizetype before = Threads();
        QVERIFY(before > 0);
        const QPixmap emblem = DrawMainEmblem(295, 61);
        const QPixmap corner = DrawCornerMark(118, 39);
        QCOMPARE(emblem.size(), QSize(295, 61));
        QCOMPARE(corner.size(), QSize(118, 39));
        QCOMPARE(Threads(), before);
    }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
