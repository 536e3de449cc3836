// The desktop program's command line: what is answered before any window or display.
#pragma once

#include <optional>

// Answers --help and --version on standard output, without a display or a
// QApplication. Returns the exit status when the program should stop there, and
// nothing when it should go on; every other argument is left to QApplication (Qt's
// own options such as -platform or -reverse) and to the program.
std::optional<int> AnswerInfoOptions(int argc, char *argv[]);
