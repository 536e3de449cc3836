// Start-up measurement: when a window's first paint is done, what it cost; for the start-up benchmark.
#pragma once

class QWidget;

// When the environment variable TERNOVIA_FIRST_PAINT_PROBE is set, waits for the first
// paint of `window` (shown, or about to be) to be handed to the display, then prints one line
// on standard output, "first-paint cpu_ms=<user+system CPU time> threads=<threads>
// size=<width>x<height>", and ends the program at once with status 0. Without the
// variable it does nothing.
void WatchFirstPaint(QWidget *window);
