// Start-up and shut-down of the desktop program's single instances.
#pragma once

#include <QString>

#include <functional>

// Puts Qt's own texts (the file and print dialogs, message box buttons, a field's
// context menu) into Polish with the qtbase translations in folder, once per
// application. When they are not there, says so on standard error and returns false;
// those texts then stay in English and everything else works as before.
bool InstallQtTranslations(const QString &folder);

// Installs Qt's Polish translations from Qt's translations folder, applies the
// program's look and creates, each once and hidden, Form1 and DataM (which writes the
// reference tables into TempFolder; a failure there shows one error box and start-up
// goes on), then the other windows (TernoviaCreateOtherWindows).
void TernoviaCreateForms();

// The program's start: what TernoviaCreateForms does, with the main window shown as
// soon as it and the tables are there; the other windows are created once its first
// paint is done, and then `then` runs (opening a room file given at start, say).
void TernoviaStart(std::function<void()> then = {});

// Creates, once, what the main window's first paint does not need: Form2, Form3, Form5
// and Form4, then the room document that gives the main window its "Plik" entries.
// The main window's commands that open those windows call it first.
void TernoviaCreateOtherWindows();

// Destroys them again (tests create and destroy them once per case).
void TernoviaDestroyForms();
