// Start-up: the order of creation, the ten tables written into TempFolder, an unusable TempFolder, no display, the room file to open.
#include "GuiSession.h"

#include "app/CommandLine.h"
#include "data/TableSet.h"
#include "data/uDataModule.h"
#include "roomfile/RoomFile.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsEverythingHiddenAndWritesTheTables()
    {
        GuiSession s;
        // A table left by an earlier start, edited and longer than the shipped one.
        const QString folder = s.TmpDir() + QStringLiteral("/ternovia-%1").arg(::geteuid());
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            QFile old(folder + QStringLiteral("/temp_zewnetrzne.ini"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(100000, 'x'));
        }
        s.Start(false);
        QVERIFY(Form1 && Form2 && Form3 && DataM && Form4 && Form5);
        for (QWidget *w : QList<QWidget *>{Form1, Form2, Form3, Form4, Form5})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(s.TempFolder(), folder);
        QVERIFY(s.Errors.isEmpty());
        for (const TableInfo &t : AllTables) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(t.FileName));
            QVERIFY2(f.open(QIODevice::ReadOnly), t.FileName);
            QCOMPARE(f.readAll(), LoadEmbeddedData(QStringLiteral("DUPA"), QLatin1String(t.EmbeddedName)));
        }
        // Showing the main window is what reads the first table.
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("30"));
        QVERIFY(s.Errors.isEmpty());
    }

    void unusableTempFolderGivesOneErrorAndTheWindowOpens()
    {
        GuiSession s;
        // Something that is not a folder stands where the private folder belongs.
        const QString folder = s.TmpDir() + QStringLiteral("/ternovia-%1").arg(::geteuid());
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.write("not a folder");
        }
        s.Start(false);
        QCOMPARE(s.Errors.size(), 1);
        QVERIFY2(s.Errors.first().contains(QStringLiteral("miasta_strefy.ini")), qPrintable(s.Errors.first()));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(Form1->isVisible());
        // Its first climate lookup cannot read the tables either and says so; the
        // start values stay.
        QCOMPARE(s.Errors.size(), 2);
        QVERIFY2(s.Errors.last().contains(QStringLiteral("miasta_strefy.ini")), qPrintable(s.Errors.last()));
        QCOMPARE(Form1->mxFlatFloatEdit16->text(), QStringLiteral("30"));
        QVERIFY(!Form1->JvXPButton3->isEnabled());
        QVERIFY(QFileInfo(folder).isFile());
    }

    // "ternovia pokoj.json": the file among the arguments QApplication leaves.
    void roomFileArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("ignored");
        QTest::newRow("none") << QStringList{"ternovia"} << QString() << QStringList();
        QTest::newRow("one file") << QStringList{"ternovia", "pokoj.json"} << "pokoj.json" << QStringList();
        QTest::newRow("after an option that is not ours") << QStringList{"ternovia", "--nieznana", "pokoj.json"}
                                                         << "pokoj.json" << QStringList();
        QTest::newRow("a name that looks like an option") << QStringList{"ternovia", "--", "-pokoj.json"} << "-pokoj.json"
                                                         << QStringList();
        QTest::newRow("two files") << QStringList{"ternovia", "a.json", "b.json"} << "a.json" << QStringList{"b.json"};
    }
    void roomFileArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QStringList, ignored);
        QStringList rest;
        QCOMPARE(RoomFileArgument(arguments, &rest), file);
        QCOMPARE(rest, ignored);
    }

    // "ternovia $'pok\xf3j.json'": a file named in another encoding than UTF-8 is
    // taken byte for byte from the command line, as ternovia-calc takes it, and opens,
    // a room file and a project alike.
    void fileNamedInAnotherEncodingOpens_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("room file") << QByteArray(R"({"name": "Pokój", "people": 7})") << "pok\uFFFDj.json — Pokój — Ternovia";
        QTest::newRow("project") << QByteArray(R"({"project": "P", "rooms": [{"name": "Pokój", "people": 7}]})")
                                 << "pok\uFFFDj.json — Pokój — Ternovia";
    }
    void fileNamedInAnotherEncodingOpens()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        GuiSession s;
        s.Start();
        const QByteArray bytes = QFile::encodeName(s.TmpDir()) + "/pok\xf3j.json";
        {
            const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
            ::close(fd);
        }
        QByteArray program("ternovia"), file(bytes);
        char *argv[] = {program.data(), file.data(), nullptr};
        const QString path = RoomFileArgument(ArgumentsFromBytes(2, argv));
        QCOMPARE(RoomFile::FileNameBytes(path), bytes);
        QVERIFY(RoomDocument->OpenFile(path));
        QVERIFY2(s.Errors.isEmpty(), qPrintable(s.Errors.join(QLatin1Char('\n'))));
        QCOMPARE(Form1->mxFlatFloatEdit30->text(), QStringLiteral("7"));
        QCOMPARE(Form1->windowTitle(), title);  // the byte that is no UTF-8 shown as such
    }

    // Qt's own options, with one dash or two, and a value given apart or after "=",
    // pass on to QApplication; so does a file name after "--".
    void qtOptionsAreLeftToQApplication_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{"ternovia"};
        QTest::newRow("platform and a file") << QStringList{"ternovia", "-platform", "offscreen", "pokoj.json"};
        QTest::newRow("two dashes, =value") << QStringList{"ternovia", "--style=fusion", "-reverse"};
        QTest::newRow("X11's") << QStringList{"ternovia", "-display", ":0", "-nograb", "-geometry", "800x600"};
        QTest::newRow("a name that looks like an option") << QStringList{"ternovia", "--", "--bogus.json"};
    }
    void qtOptionsAreLeftToQApplication()
    {
        QFETCH(QStringList, arguments);
        std::vector<QByteArray> bytes;
        for (const QString &a : arguments)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        QCOMPARE(AnswerInfoOptions(int(bytes.size()), argv.data()), std::nullopt);
    }

#ifdef TERNOVIA_PROGRAM
    // An option that neither the program nor Qt takes: the error and a usage line on
    // standard error, status 2, before any window, with a display or without one.
    void unknownOptionIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("error");
        QTest::newRow("--bogus, no display") << QStringList{"--bogus"} << false << "nieznana opcja --bogus";
        QTest::newRow("--bogus, offscreen") << QStringList{"--bogus"} << true << "nieznana opcja --bogus";
        QTest::newRow("one dash, after a file") << QStringList{"pokoj.json", "-x=1"} << true << "nieznana opcja -x";
        QTest::newRow("after Qt's own") << QStringList{"-platform", "offscreen", "--fullscreen"} << true
                                        << "nieznana opcja --fullscreen";
        QTest::newRow("Qt's option without its value") << QStringList{"-style"} << false << "opcja -style wymaga wartości";
    }
    void unknownOptionIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(QString, error);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TERNOVIA_PROGRAM), arguments);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the program started instead of refusing the option");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 QStringLiteral("ternovia: ") + error +
                     QStringLiteral("\nUżycie: ternovia [opcje] [POKÓJ.json] (ternovia --help wyświetla pomoc)\n"));
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // Qt's translations missing (a qt.conf beside a copy of the program points Qt
    // elsewhere for them): the program says so and its window still comes up.
    void startsWithoutQtsTranslations()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("ternovia"));
        QVERIFY(QFile::copy(QStringLiteral(TERNOVIA_PROGRAM), program));
        QFile conf(dir.filePath(QStringLiteral("qt.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%2\nTranslations=%3\n")
                       .arg(QLibraryInfo::path(QLibraryInfo::PrefixPath), QLibraryInfo::path(QLibraryInfo::PluginsPath),
                            dir.filePath(QStringLiteral("brak")))
                       .toUtf8());
        conf.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), dir.path());
        env.insert(QStringLiteral("TERNOVIA_FIRST_PAINT_PROBE"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, QStringList{});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().startsWith("first-paint "));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("ternovia: brak tłumaczeń Qt (qtbase_pl.qm) w %1;").arg(dir.filePath(QStringLiteral("brak")))),
                 qPrintable(err));
    }

    // No display named, or one named that cannot be reached (over ssh, say): a plain
    // hint that names ternovia-calc where it stands, and status 1.
    void withoutDisplayTheProgramSaysSo_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none set") << QString() << "nie ustawiono DISPLAY ani WAYLAND_DISPLAY";
        QTest::newRow("unreachable") << ":991" << "nie można połączyć się z ekranem: DISPLAY=:991";
    }
    void withoutDisplayTheProgramSaysSo()
    {
        QFETCH(QString, display);
        QFETCH(QString, reason);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TERNOVIA_PROGRAM), QStringList{});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.startsWith(QStringLiteral("Ternovia: program okienkowy potrzebuje ekranu graficznego")),
                 qPrintable(err));
        QVERIFY2(err.contains(QLatin1Char('(') + reason + QStringLiteral(").\n")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("needs a graphical display")), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("plugin")), qPrintable(err));
        // The hint names the tool where it stands, so it can be run as written.
        const QString tool = QFileInfo(QStringLiteral(TERNOVIA_PROGRAM)).path() + QStringLiteral("/ternovia-calc");
        QVERIFY2(err.contains(tool + QStringLiteral(" --example > pokoj.json")), qPrintable(err));
        QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }
#endif
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
