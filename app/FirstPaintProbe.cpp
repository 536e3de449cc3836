// Start-up measurement: when a window's first paint is done, what it cost; for the start-up benchmark.
#include "app/FirstPaintProbe.h"

#include <QDir>
#include <QEvent>
#include <QTimer>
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
        // The window paints its content while it handles its first expose; the report
        // comes once that has returned.
        if (event->type() == QEvent::Expose && !m_reported && static_cast<QWindow *>(watched)->isExposed()) {
            m_reported = true;
            QTimer::singleShot(0, this, [this] { Report(); });
        }
        return QObject::eventFilter(watched, event);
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
    window->winId();  // the window of the window system, to be watched from its first expose
    window->windowHandle()->installEventFilter(new Probe(window));
}
