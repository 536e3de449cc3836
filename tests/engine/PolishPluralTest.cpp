// Tests of the Polish plural forms after a number.
#include "model/PolishPlural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

QString Rooms(qint64 n)
{
    return PolishPlural::Count(n, QStringLiteral("pokój"), QStringLiteral("pokoje"), QStringLiteral("pokoi"));
}

} // namespace

// 1 takes the singular; numbers ending in 2-4 the "few" form, except those ending in
// 12-14; every other number (0, 5-21, 25-31, 111, ...) the "many" form.
TEST(PolishPlural, FormFollowsTheLastDigits)
{
    const struct
    {
        qint64 Count;
        const char *Text;
    } cases[] = {
        {1, "1 pokój"},       {2, "2 pokoje"},      {4, "4 pokoje"},      {5, "5 pokoi"},       {0, "0 pokoi"},
        {11, "11 pokoi"},     {12, "12 pokoi"},     {14, "14 pokoi"},     {21, "21 pokoi"},     {22, "22 pokoje"},
        {101, "101 pokoi"},   {102, "102 pokoje"},  {111, "111 pokoi"},   {112, "112 pokoi"},   {1004, "1004 pokoje"},
        {1012, "1012 pokoi"}, {-1, "-1 pokój"},     {-3, "-3 pokoje"},    {-13, "-13 pokoi"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Rooms(c.Count), QString::fromUtf8(c.Text)) << c.Count;

    // The extremes of the range neither overflow nor lose their last digits.
    EXPECT_EQ(Rooms(std::numeric_limits<qint64>::max()), QStringLiteral("9223372036854775807 pokoi"));
    EXPECT_EQ(Rooms(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808 pokoi"));
    EXPECT_EQ(PolishPlural::Form(9223372036854775802, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), QStringLiteral("b"));
}
