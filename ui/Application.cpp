// Start-up order of the windows and the data module, and their removal at the end.
#include "ui/Application.h"

#include "data/uDataModule.h"
#include "ui/ErrorReporting.h"
#include "ui/FlatControls.h"
#include "ui/Globals.h"
#include "ui/ProjectDocument.h"
#include "ui/RoomDocument.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

#include <QApplication>
#include <QIcon>

void TernoviaCreateForms()
{
    ApplyTernoviaLook();
    // Every window carries the program's icon; on Wayland the desktop entry's id is what
    // the compositor matches to find it.
    Q_INIT_RESOURCE(ternovia_icon);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/ternovia-48.png"));
    icon.addFile(QStringLiteral(":/icons/ternovia-256.png"));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(TERNOVIA_APP_ID));
    // Form1 first: it is the main window, and Form2 reads its room dimensions.
    Form1 = new TForm1;
    // The others are owned by the main window, so that only it has a task-bar entry.
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    DataM = new TDataM;
    RunGuarded([] { DataM->DataModuleCreate(); });
    Form5 = new TForm5(Form1);
    Form4 = new TForm4(Form1);
    // The room on screen as a file: the "Plik" menu's entries and the title.
    RoomDocument = new TRoomDocument(Form1);
    // A project of many rooms in the room document's place while one is open.
    new TProjectDocument(Form1, RoomDocument);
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
