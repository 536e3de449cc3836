// A window's place and size on the screen: kept within the screen's free area, remembered in the user's settings.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The place for a window of the given frame size (the window with its title bar and
// borders) beside the main window's frame `main` within the screen's free `area`: to its
// right, else to its left, else over it at the area's right edge; its top level with the
// main window's where it fits. The size is made to fit the area first.
QRect PlaceBeside(const QRect &main, QSize frame, const QRect &area);

// The frame a window had when it was last hidden, from the user's settings under key;
// an empty rectangle when none was kept.
QRect RememberedFrame(const QString &key);
// Keeps the window's frame under key in the user's settings.
void RememberFrame(const QString &key, const QWidget *window);

// Shows window with the given frame rectangle (title bar and borders included), made to fit
// `area`: the frame's size is known only once the window is on screen (a window manager
// adds it), so the size of an earlier window's frame is taken as a guide until then.
void ShowWithFrame(QWidget *window, const QRect &frame, const QRect &area, QSize frameExtra);
