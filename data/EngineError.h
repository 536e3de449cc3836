// EngineError: the one exception type the engine raises, carrying the user-facing text.
#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Every failure of a table read, a conversion or the extraction of the tables is
// reported with this type. The text is what the desktop program shows in its error
// box and what the command-line tool prints.
class EngineError : public std::exception
{
public:
    explicit EngineError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
