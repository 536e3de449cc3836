// Guarded handlers, modal showing and address opening for all windows.
#include "ui/WindowServices.h"

#include "ui/ErrorReporting.h"

#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// Wraps handlers in RunGuarded, shows modal dialogs, opens addresses and positions windows. Two
// replaceable hooks, kept in function statics, take over modal showing and address opening while
// set; when empty, the dialog's own loop and the desktop service are used.
std::function<int(QDialog *)> &ModalHook()
{
    static std::function<int(QDialog *)> hook;
    return hook;
}
std::function<void(const QUrl &)> &OpenHook()
{
    static std::function<void(const QUrl &)> hook;
    return hook;
}
} // namespace

std::function<void()> Guarded(std::function<void()> handler)
{
    // The closure owns the handler, so it can be called long after Guarded returns.
    return [handler = std::move(handler)] { RunGuarded(handler); };
}

int ShowModalWindow(QDialog *dialog)
{
    // A hook gets the dialog uncentred, and its result stands in for that of exec().
    if (ModalHook())
        return ModalHook()(dialog);
    CenterOnScreen(dialog);
    return dialog->exec();
}

void SetShowModalHook(std::function<int(QDialog *)> hook)
{
    ModalHook() = std::move(hook);
}

void OpenAddress(const QUrl &url)
{
    if (OpenHook()) {
        OpenHook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void SetOpenAddressHook(std::function<void(const QUrl &)> hook)
{
    OpenHook() = std::move(hook);
}

void CenterOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize size = window->frameGeometry().size();
    // A hidden window may have no frame measured yet, so its plain size is used.
    if (!window->isVisible() || size.isEmpty())
        size = window->size();
    // On a 1920 by 1080 area at (0, 0), a 600 by 300 window moves to (659, 389).
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void KeepTitleBarOnScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen || !window->isVisible())
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (frame == window->geometry())
        return;  // not framed (yet): nothing known to correct
    // Only the top and left edges count; overhang at the right or bottom is left alone.
    if (frame.top() >= area.top() && frame.left() >= area.left())
        return;
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}
