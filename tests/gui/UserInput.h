// Real keyboard and mouse input for the windows under test: keys, Tab, clicks, drop-down lists, the wheel.
#pragma once

#include <QPoint>
#include <QSet>
#include <QString>
#include <Qt>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QWidget;

// Makes a shown window the active one, as a window manager does when it opens or is
// clicked; true once it is active.
bool Activate(QWidget *window);
// The widget that has the keyboard focus once pending events are handled.
QWidget *FocusWidget();
// Presses and releases a key on the widget that has the focus.
void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab until `target` has the focus; false when it never gets it.
bool TabTo(QWidget *target, int limit = 300);
// Presses Tab from the focused widget until the focus is back on it; returns every
// widget that had the focus on the way, or nothing when the focus never came back.
QSet<QWidget *> TabRound();
// Types text key by key into the focused widget (any characters, Polish ones too).
void TypeText(const QString &text);
// Clicks into a field and types text into it, replacing its text.
void TypeInto(QWidget *field, const QString &text);

// Mouse press and release through the window system at a point of a widget: they go where
// a real one goes (to an open drop-down rather than to the widget beneath it). The point
// defaults to the widget's centre. Click sends both at once, as a quick click does.
void MousePress(QWidget *widget, QPoint at = QPoint(-1, -1));
void MouseRelease(QWidget *widget, QPoint at = QPoint(-1, -1));
void Click(QWidget *widget, QPoint at = QPoint(-1, -1));

// The text part and the arrow part of a list.
QPoint ListTextPoint(const QComboBox *list);
QPoint ListArrowPoint(const QComboBox *list);
bool DropDownOpen(const QComboBox *list);
// Picks entry `index` of a list as a user does: a click on its arrow opens the drop-down,
// the arrow keys move to the entry, Enter chooses it. Works for a list scrolled out of view.
void PickFromDropDown(QComboBox *list, int index);
// Clicks entry `index` in an open drop-down (it must be in view).
void ClickDropDownEntry(QComboBox *list, int index);

// What came of choosing a menu entry with the mouse.
enum class MenuChoice {
    Chosen,         // the click on the entry chose it and closed the menu
    EntryDisabled,  // the entry did not react and the menu stayed open; Escape closed it
    NotShown,       // the menu did not open, or the entry is not in it
};
// Chooses an entry of a menu of the menu bar with the mouse: a click on the menu's title,
// then a click on the entry.
MenuChoice ChooseFromMenu(QMenuBar *bar, QMenu *menu, QAction *entry);

// One notch of the mouse wheel (negative: towards the user) at a point of a widget, handed
// to the widget under that point as the window system hands it over.
void TurnWheel(QWidget *widget, QPoint at, int notches);
