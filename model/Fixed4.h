// Fixed4: the four-decimal fixed-point number of the engine, and its roundings.
#pragma once

#include <QString>
#include <cstdint>

// A value times 10000 in a signed 64-bit integer: 2.5 m is 25000.
using Fixed4 = std::int64_t;

// Rounds to the nearest integer, ties to the even neighbour (the FPU's default mode).
std::int64_t RoundHalfEven(long double v);

// The same rounding for a value that may lie outside the 64-bit range: false when v is
// not a number or rounds to a value that does not fit, and out is then left alone.
bool RoundHalfEvenInRange(long double v, std::int64_t &out);

// Converts a floating value into Fixed4: v * 10000 in extended precision, then rounded.
Fixed4 ToFixed4(long double v);

// Exact integer division by 10000 rounded half to even: whole watts of a Fixed4 value.
std::int64_t Fixed4ToWhole(Fixed4 raw);

// The exact decimal text of a Fixed4 value with four decimals and a point ("436.0941").
QString Fixed4ToString(Fixed4 raw);

// The same text written into buf, which must hold at least 26 characters; returns its length.
int Fixed4ToChars(Fixed4 raw, char *buf);
