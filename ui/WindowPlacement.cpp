// Window places: beside the main window within the screen, and remembered between runs.
#include "ui/WindowPlacement.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

// The user's settings, as the list of recent files keeps them; none when a file they are
// read from is there but is not a regular file (QSettings would wait on a FIFO).
std::unique_ptr<QSettings> Settings()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString &name : {QStringLiteral("/Ternovia/Ternovia.conf"), QStringLiteral("/Ternovia.conf")}) {
        const QFileInfo file(folder + name);
        if (file.exists() && !file.isFile())
            return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Ternovia"), QStringLiteral("Ternovia"));
}

// A rectangle of the given size moved (not resized) to lie within area where it can.
QRect Within(QRect r, const QRect &area)
{
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width() + 1)));
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height() + 1)));
    return r;
}

} // namespace

QRect PlaceBeside(const QRect &main, QSize frame, const QRect &area)
{
    frame = frame.boundedTo(area.size());
    constexpr int Gap = 8;
    int x = main.right() + 1 + Gap;
    if (x + frame.width() - 1 > area.right())
        x = main.left() - Gap - frame.width() >= area.left() ? main.left() - Gap - frame.width()
                                                             : area.right() - frame.width() + 1;
    return Within(QRect(QPoint(x, main.top()), frame), area);
}

QRect RememberedFrame(const QString &key)
{
    const std::unique_ptr<QSettings> settings = Settings();
    if (!settings)
        return QRect();
    const QRect r = settings->value(key).toRect();
    return r.isValid() ? r : QRect();
}

void RememberFrame(const QString &key, const QWidget *window)
{
    if (const std::unique_ptr<QSettings> settings = Settings())
        settings->setValue(key, window->frameGeometry());
}

void ShowWithFrame(QWidget *window, const QRect &frame, const QRect &area, QSize frameExtra)
{
    const QRect fitted = Within(QRect(frame.topLeft(), frame.size().boundedTo(area.size())), area);
    const auto apply = [&](QSize extra) {
        window->resize((fitted.size() - extra).expandedTo(QSize(1, 1)));
        window->move(fitted.topLeft());
    };
    apply(frameExtra);
    window->show();
    // Once shown, the window's own frame, which a window manager may have made other.
    const QSize extra = window->frameGeometry().size() - window->size();
    if (!extra.isNull() && extra != frameExtra)
        apply(extra);
}
