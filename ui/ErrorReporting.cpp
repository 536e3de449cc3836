// The application's default error handling: the error box, its test hook and the guard around handlers.
#include "ui/ErrorReporting.h"

#include "data/EngineError.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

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
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ternovia"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // The text quotes file names and room files: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Nothing may escape into the event loop: that would end the program.
        ShowErrorBox(QStringLiteral("Nieznany błąd wewnętrzny programu."));
    }
    return false;
}
