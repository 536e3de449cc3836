// Fixed4 roundings and exact decimal text.
#include "model/Fixed4.h"

#include <cmath>
#include <cstdlib>

std::int64_t RoundHalfEven(long double v)
{
    // llrintl rounds in the current mode, which is to-nearest-even unless changed.
    return std::llrint(v);
}

Fixed4 ToFixed4(long double v)
{
    return RoundHalfEven(v * 10000.0L);
}

std::int64_t Fixed4ToWhole(Fixed4 raw)
{
    std::int64_t q = raw / 10000;
    std::int64_t r = raw % 10000;  // same sign as raw
    if (r > 5000 || (r == 5000 && (q % 2 != 0)))
        ++q;
    else if (r < -5000 || (r == -5000 && (q % 2 != 0)))
        --q;
    return q;
}

QString Fixed4ToString(Fixed4 raw)
{
    const bool negative = raw < 0;
    // Work on the magnitude as unsigned so that the smallest value has no overflow.
    const std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(raw) + 1) : static_cast<std::uint64_t>(raw);
    QString text = QString::number(mag / 10000) + QLatin1Char('.')
                 + QStringLiteral("%1").arg(static_cast<qulonglong>(mag % 10000), 4, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}
