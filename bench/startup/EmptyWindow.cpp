// The start-up benchmark's yardstick: an empty window of a given size titled "Ternovia", nothing else.
#include "app/FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // WIDTHxHEIGHT: the main window's size, as its own probe reported it.
    const QStringList size = QCoreApplication::arguments().value(1, QStringLiteral("751x622")).split(QLatin1Char('x'));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Ternovia"));
    window.setFixedSize(size.value(0).toInt(), size.value(1).toInt());
    WatchFirstPaint(&window);
    window.show();
    return app.exec();
}
