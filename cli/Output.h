// Output: ternovia-calc's standard output (buffered) and error lines, kept in order with each other.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>

class Output
{
public:
    Output() { m_buffer.reserve(Size); }
    ~Output() { Flush(); }

    void Write(QByteArrayView bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= Size)
            Flush();
    }

    void Flush()
    {
        if (!m_buffer.isEmpty()) {
            std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
            m_buffer.clear();
        }
        std::fflush(stdout);
    }

    // Whether everything written so far reached standard output (a full disk or a
    // closed pipe must not pass for a complete set of results).
    bool Delivered()
    {
        Flush();
        return !std::ferror(stdout);
    }

    // Error lines, each ending with a line feed; what was printed before them goes out first.
    void Errors(QByteArrayView lines)
    {
        Flush();
        std::fwrite(lines.data(), 1, size_t(lines.size()), stderr);
        std::fflush(stderr);
    }
    void Error(const QString &text) { Errors(text.toUtf8() + '\n'); }

private:
    static constexpr qsizetype Size = qsizetype(1) << 16;
    QByteArray m_buffer;
};
