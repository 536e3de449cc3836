// The application's default error handling: the error box, its test hook and the guard around handlers.
#include "ui/ErrorReporting.h"

#include "data/EngineError.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <exception>
#include <new>

namespace {
std::function<void(const QString &)> &Hook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
} // namespace

void ShowErrorBox(const QString &text)
{
    if (Hook()) {
        Hook()(text);
        return;
    }
    AskWithButtons(QApplication::activeWindow(), QMessageBox::Critical, text, {{QStringLiteral("OK"), QMessageBox::AcceptRole}},
                   0, 0);
}

void SetErrorBoxHook(std::function<void(const QString &)> hook)
{
    Hook() = std::move(hook);
}

bool RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const EngineError &e) {
        ShowErrorBox(e.message());
    } catch (const std::bad_alloc &) {
        ShowErrorBox(QStringLiteral("Zabrakło pamięci, by dokończyć tę czynność; przerwano ją. Zamknij inne programy "
                                    "albo wybierz coś mniejszego i spróbuj ponownie."));
    } catch (const std::exception &) {
        // The library's own text (in English, for programmers) says nothing to the user.
        ShowErrorBox(QStringLiteral("Błąd wewnętrzny programu; czynność przerwano."));
    } catch (...) {
        // Nothing may escape into the event loop: that would end the program.
        ShowErrorBox(QStringLiteral("Nieznany błąd wewnętrzny programu."));
    }
    return false;
}
