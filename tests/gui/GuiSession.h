// A whole desktop program for one test: private TempFolder, error-box and modal hooks, forms created in order.
#pragma once

#include "ui/FileDialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class GuiSession
{
public:
    // Points TempFolder at a fresh folder (TMPDIR) and the user's settings into it,
    // before anything asks for them, and installs the hooks: error boxes are recorded,
    // never shown; a modal window is recorded and, unless onModal says otherwise, Form2
    // is closed with "Zamknij" and Form3's total is recorded without blocking. A file
    // dialog is recorded and answered with the next of FilesToChoose (cancelled when
    // none is left); the unsaved-changes question is recorded and answered with Answer.
    GuiSession();
    ~GuiSession();

    // Creates the forms (start-up) and, when show is true, starts as the program does:
    // shows Form1, waits until the other windows have been created after its first
    // paint and until it is the active window.
    void Start(bool show = true);

    // Opens the room data dialog from the main window and closes it with "Zamknij".
    void CloseRoomDataDialogOnce();
    // Presses "Oblicz" and returns the total shown in Form3, or an empty string
    // when no result window was shown.
    QString PressOblicz();

    QString TempFolder() const;
    QString TmpDir() const { return m_tmp.path(); }

    QStringList Errors;
    QList<QDialog *> ShownModal;
    QStringList Results;
    std::function<int(QDialog *)> OnModal;
    QStringList FilesToChoose;
    QList<RoomFileChoice> FileDialogs;
    QStringList Questions;
    UnsavedAnswer Answer = UnsavedAnswer::Cancel;

private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmpDir;
    bool m_hadTmpDir = false;
    bool m_started = false;
};

// Leaves the focused field with a click on another one.
void LeaveField(QWidget *next);
