// Start-up measurement: when a window's first paint is done, what it cost; for the start-up benchmark.
#include "app/FirstPaintProbe.h"

#include <QDir>
#include <QEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class Probe : public QObject
{
public:
    explicit Probe(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window paints its content and hands it to the display while it handles
        // its first expose: that is delivered here, and the report follows at once,
        // before anything the program does after it.
        if (event->type() != QEvent::Expose || m_reported || !static_cast<QWindow *>(watched)->isExposed())
            return QObject::eventFilter(watched, event);
        m_reported = true;
        QCoreApplication::sendEvent(watched, event);
        Report();
        return true;
    }

private:
    void Report()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
        const qsizetype threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        std::printf("first-paint cpu_ms=%ld threads=%lld size=%dx%d\n", cpuMs, static_cast<long long>(threads),
                    m_window->width(), m_window->height());
        std::fflush(stdout);
        std::_Exit(0);
    }

    QWidget *m_window;
    bool m_reported = false;
};

} // namespace

void WatchFirstPaint(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("TERNOVIA_FIRST_PAINT_PROBE"))
        return;
    // The window of the window system, watched from its first expose on; installed
    // last, the probe sees that expose before any other watcher.
    window->winId();
    window->windowHandle()->installEventFilter(new Probe(window));
}
