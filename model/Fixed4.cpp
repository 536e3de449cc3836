// Fixed4 roundings and exact decimal text.
#include "model/Fixed4.h"

#include <cmath>
#include <cstdlib>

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

std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator, int decimals)
{
    // In 128 bits: the numerator scaled by 10^8 cannot overflow, and the quotient of
    // any figure the program shows fits 64 bits.
    __int128 n = numerator;
    for (int i = 0; i < decimals; ++i)
        n *= 10;
    __int128 d = denominator;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    const __int128 r = n % d;  // same sign as n
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        q += r < 0 ? -1 : 1;
    return std::int64_t(q);
}

int Fixed4ToChars(Fixed4 raw, char *buf)
{
    // Digits are produced from the right; the magnitude is unsigned so that the
    // smallest value has no overflow.
    const bool negative = raw < 0;
    std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(raw) + 1) : static_cast<std::uint64_t>(raw);
    char digits[24];
    int n = 0;
    for (int i = 0; i < 4; ++i, mag /= 10)
        digits[n++] = static_cast<char>('0' + mag % 10);
    digits[n++] = '.';
    do {
        digits[n++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag != 0);
    int len = 0;
    if (negative)
        buf[len++] = '-';
    while (n > 0)
        buf[len++] = digits[--n];
    return len;
}

QString Fixed4ToString(Fixed4 raw)
{
    char buf[26];
    return QString::fromLatin1(buf, Fixed4ToChars(raw, buf));
}
