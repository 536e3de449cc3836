// Fixed4: the four-decimal fixed-point number of the engine, and its roundings.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>

// A value times 10000 in a signed 64-bit integer: 2.5 m is 25000.
using Fixed4 = std::int64_t;

// Rounds to the nearest integer, ties to the even neighbour (the FPU's default mode).
inline std::int64_t RoundHalfEven(long double v)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // The x87 store rounds in the current mode, as llrintl does, without a call: the
    // calculation rounds several times per surface and hour.
    std::int64_t r;
    __asm__("fistpll %0" : "=m"(r) : "t"(v) : "st");
    return r;
#else
    return std::llrint(v);
#endif
}

// The same rounding for a value that may lie outside the 64-bit range: false when v is
// not a number or rounds to a value that does not fit, and out is then left alone.
inline bool RoundHalfEvenInRange(long double v, std::int64_t &out)
{
    // -2^63 and 2^63 - 1 are exact in extended precision. Just under 2^63 the values
    // are half a unit apart, and 2^63 - 0.5 would round to the even 2^63: the upper
    // bound is therefore the largest integer itself. The negated test refuses NaN too.
    constexpr long double lowest = -9223372036854775808.0L;
    constexpr long double highest = 9223372036854775807.0L;
    if (!(v >= lowest && v <= highest))
        return false;
    out = RoundHalfEven(v);
    return true;
}

// Converts a floating value into Fixed4: v * 10000 in extended precision, then rounded.
Fixed4 ToFixed4(long double v);

// Exact integer division by 10000 rounded half to even: whole watts of a Fixed4 value.
std::int64_t Fixed4ToWhole(Fixed4 raw);

// numerator / denominator rounded to `decimals` decimals (0..8), ties to even, exactly:
// the result times 10^decimals. The denominator must not be 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator, int decimals);

// The exact decimal text of a Fixed4 value with four decimals and a point ("436.0941").
QString Fixed4ToString(Fixed4 raw);

// The same text written into buf, which must hold at least 26 characters; returns its length.
int Fixed4ToChars(Fixed4 raw, char *buf);
