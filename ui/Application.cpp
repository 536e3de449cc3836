// Start-up order of the windows and the data module, and their removal at the end.
#include "ui/Application.h"

#include "data/uDataModule.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Pictures.h"
#include "ui/Globals.h"
#include "ui/ImportWindow.h"
#include "ui/Manual.h"
#include "ui/ProjectDocument.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <utility>

bool InstallQtTranslations(const QString &folder)
{
    const QString name = QStringLiteral("QtTranslations");
    if (QCoreApplication::instance()->findChild<QTranslator *>(name))
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(name);
    // Polish whatever the user's locale: the program itself speaks nothing else.
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        std::fprintf(stderr,
                     "ternovia: brak tłumaczeń Qt (qtbase_pl.qm) w %s; okna wyboru plików i drukowania będą po "
                     "angielsku (pakiet qt6-translations-l10n)\n",
                     qPrintable(folder));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// The icon's resources, in a static library: initialised by hand, outside any namespace.
static void InitIconResource()
{
    Q_INIT_RESOURCE(ternovia_icon);
}

namespace {

// What the main window's first paint needs: Qt's translations, the look, the icon,
// the main window and the tables its first showing reads.
void CreateMainWindow()
{
    InstallQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ApplyTernoviaLook();
    // The main window's pictures are painted beside its construction.
    StartDrawingMainPictures(MainEmblemSize, CornerMarkSize);
    // On Wayland the desktop entry's id is what the compositor matches to find the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(TERNOVIA_APP_ID));
    Form1 = new TForm1;
    DataM = new TDataM;
    RunGuarded([] { DataM->DataModuleCreate(); });
}

// Runs `then` once the window's first paint is done: after the first expose that finds
// it on screen, which paints it, has been handled; at the latest after a second, should
// no expose come (a window started minimised, say).
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Run(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Run()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::exchange(m_then, {});
        then();
    }

    std::function<void()> m_then;
};

} // namespace

void TernoviaCreateOtherWindows()
{
    if (Form2)
        return;
    // Every window carries the program's icon. It comes once the main window is on
    // screen: reading the pictures (the image readers are looked up first) and handing
    // them to the display are no part of the first paint.
    InitIconResource();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/ternovia-48.png"));
    icon.addFile(QStringLiteral(":/icons/ternovia-256.png"));
    QApplication::setWindowIcon(icon);
    // The others are owned by the main window, so that only it has a task-bar entry.
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Form5 = new TForm5(Form1);
    Form4 = new TForm4(Form1);
    // The room on screen as a file: the "Plik" menu's entries and the title.
    RoomDocument = new TRoomDocument(Form1);
    // A project of many rooms in the room document's place while one is open.
    // "Plik → Importuj z gbXML…": a building model's spaces as a new project.
    new TGbxmlImport(new TProjectDocument(Form1, RoomDocument), RoomDocument);
    // "Pomoc → Podręcznik" and F1.
    InstallManual(Form1);
    // A main window already shown took its surface records from the dialog's start
    // values; now from the dialog itself.
    if (Form1->isVisible())
        RunGuarded([] { Form1->UpdateSurfaceRecords(); });
}

void TernoviaCreateForms()
{
    CreateMainWindow();
    TernoviaCreateOtherWindows();
}

void TernoviaStart(std::function<void()> then)
{
    CreateMainWindow();
    Form1->show();
    new AfterFirstPaint(Form1, [then = std::move(then)] {
        TernoviaCreateOtherWindows();
        if (then)
            then();
    });
}

void TernoviaDestroyForms()
{
    delete Form4;
    Form4 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete DataM;
    DataM = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    RoomDocument = nullptr;  // owned by Form1
    delete Form1;
    Form1 = nullptr;
}
