// The application's default error handling: one error box, replaceable by tests.
#pragma once

#include <QString>
#include <functional>

// Shows the error box with the error's text as plain text (a modal QMessageBox unless a
// hook is set).
void ShowErrorBox(const QString &text);

// Tests install a hook so that no modal box ever blocks them; pass {} to restore.
void SetErrorBoxHook(std::function<void(const QString &)> hook);

// Runs a handler guarded: an exception raised inside it is shown in the error box (an
// engine error by its Polish message, running out of memory and anything else by a
// Polish text of the program's, never a library's raw text), the handler stops there
// and the program goes on. Returns false when it failed.
bool RunGuarded(const std::function<void()> &handler);
