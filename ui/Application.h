// Start-up and shut-down of the desktop program's single instances.
#pragma once

// Applies the program's look and creates, each once and hidden and in this order,
// Form1, Form2, Form3, DataM (which writes the reference tables into TempFolder; a
// failure there shows one error box and start-up goes on), Form5 and Form4, then the
// room document that gives the main window its "Plik" entries.
void TernoviaCreateForms();

// Destroys them again (tests create and destroy them once per case).
void TernoviaDestroyForms();
