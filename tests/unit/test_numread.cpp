// Checked number conversion: what is read, what is refused, and what is left in the stream.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "util/numread.h"

namespace {

TEST(NumScanInt, ReadsLikePercentDButRefusesWhatDoesNotFit) {
    struct Case {
        const char *text;
        long lo, hi;
        int ok, value;
    } cases[] = {
        {"42", INT_MIN, INT_MAX, 1, 42},
        {"  -7 rest", INT_MIN, INT_MAX, 1, -7},
        {"+3", INT_MIN, INT_MAX, 1, 3},
        {"12abc", INT_MIN, INT_MAX, 1, 12},  // the number at the start, as "%d" reads it
        {"2147483647", INT_MIN, INT_MAX, 1, INT_MAX},
        {"-2147483648", INT_MIN, INT_MAX, 1, INT_MIN},
        {"2147483648", INT_MIN, INT_MAX, 0, 0},
        {"-2147483649", INT_MIN, INT_MAX, 0, 0},
        {"4294967298", INT_MIN, INT_MAX, 0, 0},  // would wrap to 2
        {"99999999999999999999", INT_MIN, INT_MAX, 0, 0},
        {"", INT_MIN, INT_MAX, 0, 0},
        {"abc", INT_MIN, INT_MAX, 0, 0},
        {"-", INT_MIN, INT_MAX, 0, 0},
        {"5", 0, 4, 0, 0},
        {"-1", 0, 4, 0, 0},
        {"4", 0, 4, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int v = -12345;
        EXPECT_EQ(num_scan_int(c.text, c.lo, c.hi, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -12345);  // a refusal leaves the value alone
    }
}

TEST(NumScanFloat, RefusesOverflowAndNonNumbers) {
    struct Case {
        const char *text;
        int ok;
        float value;
    } cases[] = {
        {"0.05", 1, 0.05f}, {" -3.5", 1, -3.5f}, {"1e3", 1, 1000.0f}, {"1e39", 0, 0},
        {"-1e39", 0, 0},    {"1e-50", 0, 0},     {"inf", 1, INFINITY}, {"x", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        float v = -1.25f;
        EXPECT_EQ(num_scan_float(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -1.25f);
    }
}

// The stream readers take one number and leave the next character in the stream, like fscanf.
TEST(NumRead, TakesOneNumberAtATimeFromAStream) {
    char text[] = "  12\n-3 99999999999 0.5 7x 8";
    FILE *f = fmemopen(text, strlen(text), "r");
    ASSERT_NE(f, nullptr);
    int i = 0;
    float x = 0;
    EXPECT_EQ(num_read_int(f, &i), 1);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(num_read_int(f, &i), 1);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(num_read_int(f, &i), 0);  // out of range: refused, not wrapped
    EXPECT_EQ(num_read_float(f, &x), 1);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(num_read_int(f, &i), 1);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(fgetc(f), 'x');
    EXPECT_EQ(num_read_int(f, &i), 1);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(num_read_int(f, &i), 0);  // the end
    fclose(f);
}

// A run of digits longer than any int is refused whole, not read in pieces.
TEST(NumRead, AVeryLongNumberIsOneBadValue) {
    std::string text(200, '9');
    text += " 5";
    FILE *f = fmemopen(&text[0], text.size(), "r");
    ASSERT_NE(f, nullptr);
    int i = 0;
    EXPECT_EQ(num_read_int(f, &i), 0);
    EXPECT_EQ(num_read_int(f, &i), 1);
    EXPECT_EQ(i, 5);
    fclose(f);
}

// The wide reader takes numbers of any size for fields that mend what lies outside their range.
TEST(NumRead, WideNumbersAreHeldToTheLongLongRange) {
    char text[] = " 99999999999\n-99999999999999999999999 +12 -7x 3-4 - 5";
    FILE *f = fmemopen(text, strlen(text), "r");
    ASSERT_NE(f, nullptr);
    long long v = 0;
    const long long expected[] = {99999999999LL, LLONG_MIN, 12, -7};
    for (long long e : expected) {
        EXPECT_EQ(num_read_wide(f, &v), 1);
        EXPECT_EQ(v, e);
    }
    EXPECT_EQ(fgetc(f), 'x');
    EXPECT_EQ(num_read_wide(f, &v), 0);  // "3-4" is not a number
    EXPECT_EQ(num_read_wide(f, &v), 0);  // nor is a lone sign
    EXPECT_EQ(num_read_wide(f, &v), 1);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(num_read_wide(f, &v), 0);  // the end
    fclose(f);
}

}  // namespace
