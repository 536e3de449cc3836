// The main window's pictures: drawn without helper threads, and the same when painted beside the window's construction.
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
    // helper threads started for them (Qt hands long fills to such threads) would delay it.
    void mainWindowPicturesStartNoThreads()
    {
        ApplyTernoviaLook();
        const qsizetype before = Threads();
        QVERIFY(before > 0);
        const QPixmap emblem = DrawMainEmblem(MainEmblemSize.width(), MainEmblemSize.height());
        const QPixmap corner = DrawCornerMark(CornerMarkSize.width(), CornerMarkSize.height());
        QCOMPARE(emblem.size(), MainEmblemSize);
        QCOMPARE(corner.size(), CornerMarkSize);
        QCOMPARE(Threads(), before);
    }

    // Painted on a thread of their own beside the window's construction, they are the
    // pictures painted on the window's thread, pixel for pixel, and the thread is gone
    // once they are taken. A size other than the one begun is painted when asked for.
    void mainWindowPicturesPaintedBesideTheWindowAreTheSame()
    {
        ApplyTernoviaLook();
        const qsizetype before = Threads();
        const QImage emblem = DrawMainEmblem(MainEmblemSize.width(), MainEmblemSize.height()).toImage();
        const QImage corner = DrawCornerMark(CornerMarkSize.width(), CornerMarkSize.height()).toImage();

        StartDrawingMainPictures(MainEmblemSize, CornerMarkSize);
        QCOMPARE(DrawMainEmblem(MainEmblemSize.width(), MainEmblemSize.height()).toImage(), emblem);
        QCOMPARE(DrawCornerMark(CornerMarkSize.width(), CornerMarkSize.height()).toImage(), corner);
        QCOMPARE(Threads(), before);

        StartDrawingMainPictures(MainEmblemSize, QSize(100, 30));
        QCOMPARE(DrawMainEmblem(MainEmblemSize.width(), MainEmblemSize.height()).toImage(), emblem);
        QCOMPARE(DrawCornerMark(118, 39).toImage(), corner);
        QCOMPARE(DrawCornerMark(100, 30).size(), QSize(100, 30));
        QCOMPARE(Threads(), before);
    }
};

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
