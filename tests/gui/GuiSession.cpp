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
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>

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
    SetShowModalHook([this](QDialog *dialog) {
        ShownModal << dialog;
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
    if (m_started)
        TernoviaDestroyForms();
    SetErrorBoxHook({});
    SetShowModalHook({});
    SetOpenAddressHook({});
    SetChooseRoomFileHook({});
    SetUnsavedChangesHook({});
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

