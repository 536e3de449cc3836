// Real keyboard and mouse input for the windows under test: keys, Tab, clicks, drop-down lists, the wheel.
#include "UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Sends keys, mouse buttons and wheel turns to widgets and then handles pending events, so that a
// caller sees their effect on return. Mouse points are given in a widget's own coordinates and
// mostly mapped to its top-level window. The keys of PressKey and TypeText go to whichever widget
// KeyReceiver finds at that moment. Nothing is remembered between calls: focus, open popup and
// active window are asked of QApplication afresh, so a window has to be shown and active before
// keys are sent. A point of (-1, -1) stands for the widget's centre.
QPoint CentreIfUnset(const QWidget *widget, QPoint at)
{
    return at == QPoint(-1, -1) ? widget->rect().center() : at;
}

// Where the window system hands a key: to the open drop-down while there is one, else to
// the focus widget.
QWidget *KeyReceiver()
{
    // Events still waiting can open or close a popup or move the focus, so they are handled before
    // the receiver is chosen.
    QApplication::processEvents();
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    // Null when no window is active either; PressKey stops the program on that.
    return QApplication::activeWindow();
}

void MouseAt(QWidget *widget, QPoint at, bool press)
{
    QWidget *top = widget->window();
    // The event goes to the top-level window's handle, so the point must be in that window's
    // coordinates. An 80x30 button placed at (10, 20) in its window has its centre at (39, 14) and
    // is pressed at (49, 34).
    const QPoint inWindow = widget->mapTo(top, CentreIfUnset(widget, at));
    if (press)
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    else
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    QApplication::processEvents();
}

} // namespace

bool Activate(QWidget *window)
{
    window->activateWindow();
    // activateWindow only asks the window system, which may answer later; this sets Qt's own
    // record at once. The wait below needs both to agree.
    QApplication::setActiveWindow(window);
    // Both the widget's window and the window system's focus window, or a tooltip or
    // popup shown next could see the activation change under it.
    return QTest::qWaitFor(
        [window] { return window->isActiveWindow() && QGuiApplication::focusWindow() == window->windowHandle(); },
        5000);
}

QWidget *FocusWidget()
{
    QApplication::processEvents();
    return QApplication::focusWidget();
}

void PressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *receiver = KeyReceiver();
    if (!receiver)
        qFatal("no widget to receive a key");
    QTest::keyClick(receiver, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

bool TabTo(QWidget *target, int limit)
{
    // The focus is checked before each Tab, so a target that already has it gets no key press.
    for (int i = 0; i < limit; ++i) {
        if (FocusWidget() == target)
            return true;
        PressKey(Qt::Key_Tab);
    }
    return FocusWidget() == target;
}

QSet<QWidget *> TabRound()
{
    QWidget *first = FocusWidget();
    QSet<QWidget *> passed;
    if (!first)
        return passed;
    do {
        // The starting widget is inserted when the focus returns to it: with A, B and C in the
        // round and A focused, the set fills as B, C, A.
        PressKey(Qt::Key_Tab);
        passed.insert(FocusWidget());
    } while (FocusWidget() != first && passed.size() < 1000);
    return FocusWidget() == first ? passed : QSet<QWidget *>();
}

void TypeText(const QString &text)
{
    for (const QChar ch : text) {
        // Looked up for each character, since the one before may have moved the focus or opened a
        // popup.
        QWidget *receiver = KeyReceiver();
        // The key code is 0 and the character travels as the event's text, so it needs no key of
        // its own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        // Marks the event as coming from the window system rather than from the program.
        QSpontaneKeyEvent::setSpontaneous(&press);
        QApplication::instance()->notify(receiver, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QSpontaneKeyEvent::setSpontaneous(&release);
        QApplication::instance()->notify(receiver, &release);
    }
    QApplication::processEvents();
}

void TypeInto(QWidget *field, const QString &text)
{
    // The click has to give the field the focus: the two key clicks below name the field, but
    // TypeText goes to the focus widget.
    QTest::mouseClick(field, Qt::LeftButton);
    QApplication::processEvents();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(text);
}

void MousePress(QWidget *widget, QPoint at) { MouseAt(widget, at, true); }

void MouseRelease(QWidget *widget, QPoint at) { MouseAt(widget, at, false); }

void Click(QWidget *widget, QPoint at)
{
    // Press and release arrive together, as from a quick click: nothing the press set off
    // runs before the release.
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(top, CentreIfUnset(widget, at)));
    QApplication::processEvents();
}

QPoint ListTextPoint(const QComboBox *list)
{
    // Only an editable list has a line edit; its geometry is already in the list's coordinates.
    if (const QLineEdit *text = list->lineEdit())
        return text->geometry().center();
    return list->rect().center();
}

QPoint ListArrowPoint(const QComboBox *list)
{
    // Filled in by hand because QComboBox keeps initStyleOption protected; the style works out the
    // arrow's place from these values.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.subControls = QStyle::SC_All;
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list).center();
}

bool DropDownOpen(const QComboBox *list)
{
    QApplication::processEvents();
    return list->view()->isVisible();
}

void PickFromDropDown(QComboBox *list, int index)
{
    // A press and release on the arrow itself, wherever the list is scrolled to.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, ListArrowPoint(list));
    if (!QTest::qWaitFor([list] { return DropDownOpen(list); }, 2000))
        qFatal("the drop-down of %s did not open", qPrintable(list->objectName()));
    // Each press moves one step towards the entry: from row 1 to index 4 that is Down three times.
    // The guard ends the loop after 500 presses if the row is never reached.
    QAbstractItemView *view = list->view();
    for (int guard = 0; view->currentIndex().row() != index && guard < 500; ++guard)
        PressKey(view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    PressKey(Qt::Key_Return);
    if (DropDownOpen(list))
        qFatal("the drop-down of %s stayed open after Enter", qPrintable(list->objectName()));
}

void ClickDropDownEntry(QComboBox *list, int index)
{
    QAbstractItemView *view = list->view();
    QWidget *viewport = view->viewport();
    // visualRect answers in viewport coordinates, so the click is aimed at the viewport and not at
    // the view.
    const QPoint at = view->visualRect(list->model()->index(index, list->modelColumn())).center();
    // The drop-down makes the entry under the moving pointer current, so the pointer has to arrive
    // before the click.
    QTest::mouseMove(viewport->window()->windowHandle(), viewport->mapTo(viewport->window(), at));
    Click(viewport, at);
}

void TurnWheel(QWidget *widget, QPoint at, int notches)
{
    // Null when no child lies at the point; the widget itself then takes the wheel.
    QWidget *target = widget->childAt(at);
    if (!target)
        target = widget;
    const QPoint local = target->mapFrom(widget, at);
    // Qt counts 120 units of angle for one notch, so -2 notches give -240.
    QWheelEvent wheel(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(target, &wheel);
    QApplication::processEvents();
}

MenuChoice ChooseFromMenu(QMenuBar *bar, QMenu *menu, QAction *entry)
{
    Click(bar, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return MenuChoice::NotShown;
    // The menu is already open here, so Escape closes it before returning; left open, it would
    // take the next keys.
    if (!menu->actions().contains(entry)) {
        PressKey(Qt::Key_Escape);
        return MenuChoice::NotShown;
    }
    // Read before the click: a chosen entry may be gone once its command has run (the
    // last-files entries are made anew when a file is opened).
    const bool enabled = entry->isEnabled();
    Click(menu, menu->actionGeometry(entry).center());
    // A disabled entry is expected to leave the menu open, so it gets only 100 ms; an enabled one
    // gets 2 seconds.
    if (QTest::qWaitFor([menu] { return !menu->isVisible(); }, enabled ? 2000 : 100))
        return MenuChoice::Chosen;
    PressKey(Qt::Key_Escape);
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000))
        qFatal("the menu %s stayed open after Escape", qPrintable(menu->objectName()));
    return MenuChoice::EntryDisabled;
}
