// The per-test desktop session: forms, hooks and a private TempFolder.
#include "GuiSession.h"
#include "UserInput.h"

#include "ui/Application.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/WindowServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Gives one test a desktop program of its own: a temporary folder, a settings path inside it and
// hooks that stand in for the user wherever a window would block. The constructor redirects TMPDIR
// and installs the hooks, Start creates the forms, and the press helpers click real buttons and
// read what the hooks recorded in the public lists. The hooks capture this session, so the
// destructor takes them out again and restores TMPDIR. The free functions below work on files in
// the session's folder, run tools there and turn PDF output into pages and lines.
GuiSession::GuiSession()
{
    m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
    m_oldTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.path() + QStringLiteral("/config"));
    SetErrorBoxHook([this](const QString &text) { Errors << text; });
    SetChooseRoomFileHook([this](RoomFileChoice choice, const QString &) {
        FileDialogs << choice;
        return FilesToChoose.isEmpty() ? QString() : FilesToChoose.takeFirst();
    });
    SetUnsavedChangesHook([this](const QString &question) {
        Questions << question;
        return Answer;
    });
    SetChangedOnDiskHook([this](const QString &question) {
        DiskQuestions << question;
        return DiskAnswer;
    });
    SetShowModalHook([this](QDialog *dialog) {
        ShownModal << dialog;
        // Looked up at the moment of the call, so a test can set OnModal after some windows have
        // already been answered the default way. While it is set, nothing below runs and Results
        // stays as it was.
        if (OnModal)
            return OnModal(dialog);
        if (dialog == static_cast<QDialog *>(Form3)) {
            Results << Form3->Label11->text();
            return 0;
        }
        if (dialog == static_cast<QDialog *>(Form2)) {
            // The real dialog, closed by its own "Zamknij" once it runs.
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("JvXPButton2")))
                    QTest::mouseClick(close, Qt::LeftButton);
            });
            return dialog->exec();
        }
        return 0;
    });
}

GuiSession::~GuiSession()
{
    // The forms go first, while the hooks and the private TMPDIR are still in place for whatever
    // closing them does.
    if (m_started)
        TernoviaDestroyForms();
    SetErrorBoxHook({});
    SetShowModalHook({});
    SetOpenAddressHook({});
    SetChooseRoomFileHook({});
    SetUnsavedChangesHook({});
    SetChangedOnDiskHook({});
    if (m_hadTmpDir)
        qputenv("TMPDIR", m_oldTmpDir);
    else
        qunsetenv("TMPDIR");
}

void GuiSession::Start(bool show)
{
    m_started = true;
    if (!show) {
        TernoviaCreateForms();
        return;
    }
    // As the program starts: the main window first, the rest once it is painted.
    TernoviaStart();
    // RoomDocument doubles as the sign that the later windows exist.
    if (!QTest::qWaitFor([] { return RoomDocument != nullptr; }, 5000))
        qFatal("the windows after the main window's first paint were not created");
    if (!Activate(Form1))
        qWarning("Form1 did not become active");
}

void GuiSession::CloseRoomDataDialogOnce()
{
    Click(Form1->JvXPButton2);
    // The offscreen platform does not give the activation back by itself.
    QVERIFY(Activate(Form1));
}

QString GuiSession::PressOblicz()
{
    // Results keeps the totals of earlier presses, so only a longer list means a new one: after
    // one success, a failed press leaves the size at 1 and gives an empty string.
    const int before = Results.size();
    Click(Form1->JvXPButton3);
    return Results.size() > before ? Results.last() : QString();
}

QString GuiSession::TempFolder() const
{
    return Form1->JvComputerInfoEx1->TempFolder();
}

void LeaveField(QWidget *next)
{
    Click(next);
}


QString WriteFile(const GuiSession &s, const QString &name, const QByteArray &content)
{
    const QString path = s.TmpDir() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // The data is on disk when the caller gets the path, because f closes as the function returns.
    f.write(content);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

ToolRun RunTool(const GuiSession &s, const QString &program, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), s.TmpDir());
    process.setProcessEnvironment(env);
    process.start(program, args);
    ToolRun run;
    // Also false when the program could not be started; the caller then sees Status -1 and empty
    // output.
    if (!process.waitForFinished(60000))
        return run;
    run.Status = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

QString PdfText(const QString &path, PdfLayout layout)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext (poppler-utils, installed by scripts/setup.sh) is missing");
        return QString();
    }
    QStringList args{path, QStringLiteral("-")};
    if (layout == PdfLayout::Layout)
        args.prepend(QStringLiteral("-layout"));
    QProcess p;
    p.start(tool, args);
    // A long report on a loaded machine takes a while; text cut short by a time limit
    // would read as missing pages.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("pdftotext did not finish reading %s", qPrintable(path));
        return QString();
    }
    // Compatibility composition changes more than ligatures: "²" becomes "2" and a no-break space
    // a plain one, so expected texts must be written that way.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QStringList PdfPages(const QString &path, PdfLayout layout)
{
    const QString text = PdfText(path, layout);
    if (text.isNull())
        return {};
    QStringList pages = text.split(QLatin1Char('\f'));
    // Each page ends with a form feed, so "A\fB\f" splits into "A", "B" and an empty rest. Just
    // that one rest is dropped; an empty last page before it stays.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList PageLines(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    // A last line "12" is taken for the page number, while "Strona 12" stays.
    if (!lines.isEmpty() && QRegularExpression(QStringLiteral("^\\s*\\d+$")).match(lines.last()).hasMatch())
        lines.removeLast();
    return lines;
}
