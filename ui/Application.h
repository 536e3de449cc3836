// Start-up and shut-down of the desktop program's single instances.
#pragma once

#include <QString>

// Puts Qt's own texts (the file and print dialogs, message box buttons, a field's
// context menu) into Polish with the qtbase translations in folder, once per
// application. When they are not there, says so on standard error and returns false;
// those texts then stay in English and everything else works as before.
bool InstallQtTranslations(const QString &folder);

// Installs Qt's Polish translations from Qt's translations folder, applies the
// program's look and creates, each once and hidden and in this order, Form1, Form2,
// Form3, DataM (which writes the reference tables into TempFolder; a failure there
// shows one error box and start-up goes on), Form5 and Form4, then the room document
// that gives the main window its "Plik" entries.
void TernoviaCreateForms();

// Destroys them again (tests create and destroy them once per case).
void TernoviaDestroyForms();
