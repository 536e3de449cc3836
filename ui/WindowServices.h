// Services the windows share: guarded handlers, modal showing and opening addresses, each replaceable by tests.
#pragma once

#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

// Wraps a handler so that it runs through RunGuarded (the default error handling).
std::function<void()> Guarded(std::function<void()> handler);

// Shows a window modally, centred on the desktop, and returns when it closes.
// Tests install a hook to stand in for the user; pass {} to restore.
int ShowModalWindow(QDialog *dialog);
void SetShowModalHook(std::function<int(QDialog *)> hook);

// Asks the desktop to open a web or mailto: address; the outcome is not looked at.
void OpenAddress(const QUrl &url);
void SetOpenAddressHook(std::function<void(const QUrl &)> hook);

// Places a top-level window at the centre of the screen it is on.
void CenterOnScreen(QWidget *window);
// Once the window system has framed a shown window: a title bar placed above or left of
// the screen's free area is brought onto it (some window systems place the window's
// inside where its frame was asked for), the window keeping its size.
void KeepTitleBarOnScreen(QWidget *window);
