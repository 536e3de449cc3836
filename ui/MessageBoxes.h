// MessageBoxes: every message box and question of the program is made here: text as plain text, a long text scrolling in a box that fits the screen.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <memory>

// A box titled "Ternovia" with the icon and the text. The text is always plain text:
// it quotes file names, room names and what files hold, which must show as they are,
// never read as markup. A text too long for the screen shows its first line above a
// field that scrolls through the rest, so that the box and its buttons fit the screen.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text);

struct BoxButton
{
    QString Text;
    QMessageBox::ButtonRole Role;
};

// Shows such a box with the buttons, in order, modally; returns the index of the
// button pressed, or escapeIndex when the box was closed another way.
int AskWithButtons(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QList<BoxButton> &buttons,
                   int defaultIndex, int escapeIndex);
