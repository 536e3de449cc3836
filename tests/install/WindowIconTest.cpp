// Every window carries the icon that the installed desktop entry shows, and the program
// names that entry to the desktop.
#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/Globals.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Checks the running program against the files in the installed share folder. The application's
// desktop file name is the link: it gives the path of the desktop entry, must equal that entry's
// Icon value, and names the PNG files that the windows' icons are compared with. The forms are
// created once before the tests and destroyed after them.
class WindowIconTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Filled by the error box hook; initTestCase fails if creating the forms reported anything.
    QStringList m_errors;

    static QString Share() { return QStringLiteral(TERNOVIA_INSTALLED_SHARE); }

    static QImage Installed(int size)
    {
        const QString id = QGuiApplication::desktopFileName();
        // Both %1 take the size, so 48 leads to the folder 48x48. A file that cannot be read gives
        // a null image.
        return QImage(Share() + QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the forms are created, so that temporary files made from then on go to the
        // test's own folder.
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        SetErrorBoxHook([this](const QString &text) { m_errors << text; });
        TernoviaCreateForms();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        TernoviaDestroyForms();
        // The hook holds a pointer to this object, so it is removed before the object goes.
        SetErrorBoxHook({});
    }

    void theProgramNamesItsInstalledDesktopEntry()
    {
        const QString id = QGuiApplication::desktopFileName();
        QVERIFY(!id.isEmpty());
        const QString entry = Share() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        QSettings desktop(entry, QSettings::IniFormat);
        QCOMPARE(desktop.value(QStringLiteral("Desktop Entry/Icon")).toString(), id);
    }

    void everyWindowCarriesTheInstalledIcon()
    {
        // The windows of the program, and a message box as any other window would be.
        QMessageBox box;
        const QList<QWidget *> windows{Form1, Form2, Form3, Form4, Form5, &box};
        for (int size : {48, 256}) {
            const QImage installed = Installed(size);
            // Checked first, because two null images compare equal and a missing file could pass.
            QVERIFY2(!installed.isNull(), qPrintable(QString::number(size)));
            for (QWidget *w : windows) {
                // Converted to the same pixel format as the installed image, so that the
                // comparison is of pixels.
                const QImage shown = w->windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                QVERIFY2(shown == installed, qPrintable(QStringLiteral("%1 at %2 px").arg(w->objectName()).arg(size)));
            }
        }
    }
};

QTEST_MAIN(WindowIconTest)
#include "WindowIconTest.moc"
