// Output: ternovia-calc's standard output and its error lines, kept in order with each other.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>

#include <sys/stat.h>

// Results go out through a buffer. Error lines keep their place among the results when
// both streams reach the same place (a terminal, or 2>&1): the results before an error
// are written first. When they go to different places, the order between the two does
// not show, and error lines are collected too, so that a batch with a warning in every
// room does not write every room on its own.
class Output
{
public:
    Output() : m_together(SamePlace())
    {
        m_buffer.reserve(Size);
    }
    ~Output() { Flush(); }

    void Write(QByteArrayView bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= Size)
            Flush();
    }

    // Writes out what is collected of both streams.
    void Flush()
    {
        if (!m_buffer.isEmpty()) {
            std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
            m_buffer.resize(0);  // keeps its memory for what comes next
        }
        std::fflush(stdout);
        FlushErrors();
    }

    // Whether everything written so far reached standard output (a full disk or a
    // closed pipe must not pass for a complete set of results).
    bool Delivered()
    {
        Flush();
        return !std::ferror(stdout);
    }

    // Error lines, each ending with a line feed.
    void Errors(QByteArrayView lines)
    {
        if (m_together) {
            Flush();
            m_errors.append(lines);
            FlushErrors();
            return;
        }
        m_errors.append(lines);
        if (m_errors.size() >= Size)
            FlushErrors();
    }
    void Error(const QString &text)
    {
        Errors(text.toUtf8() + '\n');
        FlushErrors();
    }

    void FlushErrors()
    {
        if (m_errors.isEmpty())
            return;
        std::fwrite(m_errors.constData(), 1, size_t(m_errors.size()), stderr);
        std::fflush(stderr);
        m_errors.resize(0);
    }

private:
    static constexpr qsizetype Size = qsizetype(1) << 16;

    static bool SamePlace()
    {
        struct stat out {}, err {};
        if (::fstat(1, &out) != 0 || ::fstat(2, &err) != 0)
            return true;
        return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
    }

    const bool m_together;
    QByteArray m_buffer;
    QByteArray m_errors;
};
