/*
 * Pins how Culture turns numbers, booleans and dates into text and back. Tables of literal cases
 * fix the layout and the accepted and refused inputs, while seeded random loops cover values
 * nobody would list by hand. Fixed-point output is compared with an independent digit-string
 * rounding, and general number and date output is fed back through the parsers, so a change to a
 * formatter can also fail a parsing check.
 */
#include "engine/core/Culture.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using eng::DateTime;
using eng::DateTimeKind;
namespace Culture = eng::Culture;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reference rounding: the full exact expansion of the double (never more than 1074 decimals),
// rounded half away from zero on the digit string, then grouped.
std::string ReferenceFixed(double value, int decimals, bool grouped) {
    // Room for the longest expansion: up to 309 integer digits, the point and 1100 decimals.
    std::vector<char> buf(1600);
    // The sign is dropped here and put back at the end, once it is known whether the rounded
    // digits are all zero.
    const double magnitude = std::fabs(value);
    // Asking for 1100 decimals, more than a double can have, means to_chars itself never rounds.
    // The value must be finite, or there would be no point to find below.
    char* end = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::fixed, 1100).ptr;
    std::string exact(buf.data(), end);
    const size_t point = exact.find('.');
    std::string intPart = exact.substr(0, point);
    std::string frac = exact.substr(point + 1);
    // One digit decides, because the expansion is exact: 5 or more means at least half, and a tie
    // goes away from zero. 1.005 is stored as 1.00499..., so at two decimals the digit is 4 and it
    // stays 1.00.
    const bool up = frac[static_cast<size_t>(decimals)] >= '5';
    // Integer and fraction digits are joined so that a carry can run across the point.
    std::string digits = intPart + frac.substr(0, static_cast<size_t>(decimals));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
        // The digits were all nines. 9.999 at two decimals gives "999", which turns to "000" and
        // then "1000".
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            // Only the length of intPart is used from here on, so the added digit just moves the
            // split: "1000" becomes "10" and "00".
            intPart.insert(intPart.begin(), '0');
        } else {
            ++digits[static_cast<size_t>(i)];
        }
    }
    const std::string whole = digits.substr(0, intPart.size());
    const std::string fraction = digits.substr(intPart.size());
    std::string out;
    // The minus needs a non-zero digit left after rounding, so -0.4 at no decimals is "0".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos) out.push_back('-');
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: in 1234568 before
        // the 2 (six left) and before the 5 (three left).
        if (grouped && i > 0 && (whole.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(whole[i]);
    }
    if (decimals > 0) out += "." + fraction;
    return out;
}

// Compares representations rather than values, so 0.0 and -0.0 differ although == calls them
// equal.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

}  // namespace

// ---------------------------------------------------------------- N / F

struct FixedCase {
    // One value with its expected text; grouped chooses Culture::N, with thousands separators,
    // over Culture::F, without them.
    double value;
    int decimals;
    bool grouped;
    const char* expected;
};

TEST(CultureFixed, RoundsHalfAwayFromZeroOnTheExactValue) {
    // Rounding looks at the stored double, not the literal as written: 2.05 lies just under the
    // tie and gives 2.0, while 0.05 lies just over and gives 0.1. 1e23 prints the digits of its
    // nearest double. The two divisions by 100.0f check a float widened to double, whose extra
    // error must not reach the second decimal.
    const FixedCase cases[] = {
        {1234567.5, 0, true, "1,234,568"},
        {0.5, 0, true, "1"},
        {1.5, 0, true, "2"},
        {2.5, 0, true, "3"},
        {-2.5, 0, true, "-3"},
        {0.49999999999999994, 0, true, "0"},  // adding 0.5 would wrongly give 1
        {-35, 0, true, "-35"},
        {1500, 0, true, "1,500"},
        {999.5, 0, true, "1,000"},
        {999999.5, 0, true, "1,000,000"},
        {123, 0, true, "123"},
        {1234, 0, true, "1,234"},
        {-1234.5, 0, true, "-1,235"},
        {1e23, 0, true, "99,999,999,999,999,991,611,392"},
        {12345678901234567890.0, 0, true, "12,345,678,901,234,567,168"},
        {1234.56, 2, true, "1,234.56"},
        {1.125, 2, true, "1.13"},       // exact tie
        {-1.125, 2, true, "-1.13"},
        {0.125, 2, true, "0.13"},
        {1.005, 2, true, "1.00"},       // 1.00499999999999989...
        {9.995, 2, true, "9.99"},       // 9.99499999999999921...
        {9.999, 2, true, "10.00"},
        {0, 2, true, "0.00"},
        {static_cast<double>(199 / 100.0f), 2, true, "1.99"},
        {static_cast<double>(123456 / 100.0f), 2, true, "1,234.56"},
        {1.25, 1, false, "1.3"},
        {1.35, 1, false, "1.4"},        // 1.35000000000000008...
        {1.45, 1, false, "1.4"},        // 1.44999999999999995...
        {2.05, 1, false, "2.0"},
        {0.05, 1, false, "0.1"},
        {1234.5, 1, false, "1234.5"},
        {1234567.25, 1, false, "1234567.3"},
        {1e21, 0, false, "1000000000000000000000"},
        {0.0625, 3, true, "0.063"},
        {1234567.0625, 3, true, "1,234,567.063"},
    };
    for (const auto& c : cases) {
        const std::string got = c.grouped ? Culture::N(c.value, c.decimals) : Culture::F(c.value, c.decimals);
        EXPECT_EQ(got, c.expected) << "value " << c.value << " decimals " << c.decimals;
    }
    EXPECT_EQ(Culture::N0(1234567.5), "1,234,568");
    EXPECT_EQ(Culture::N2(1234.56), "1,234.56");
}

TEST(CultureFixed, NegativeThatRoundsToZeroHasNoSign) {
    EXPECT_EQ(Culture::N0(-0.4), "0");
    EXPECT_EQ(Culture::N0(-0.0), "0");
    EXPECT_EQ(Culture::N2(-0.001), "0.00");
    EXPECT_EQ(Culture::F(-0.04, 1), "0.0");
    // Rounds away from zero to a real -1, so here the sign stays.
    EXPECT_EQ(Culture::N0(-0.5), "-1");
}

TEST(CultureFixed, SpecialValuesAndDecimalRange) {
    for (int decimals : {0, 2}) {
        EXPECT_EQ(Culture::N(kNaN, decimals), "NaN");
        EXPECT_EQ(Culture::N(kInf, decimals), "\xE2\x88\x9E");
        EXPECT_EQ(Culture::F(-kInf, decimals), "-\xE2\x88\x9E");
    }
    EXPECT_EQ(Culture::N(1.5, -3), "2");  // below range acts as 0
    // 101 characters are the "0." and 99 decimals.
    EXPECT_EQ(Culture::F(0.1, 99).size(), 101u);
    EXPECT_EQ(Culture::F(0.1, 500).size(), 101u);  // capped at 99

    // The largest double prints every digit, grouped.
    const std::string max = Culture::N0(std::numeric_limits<double>::max());
    EXPECT_EQ(max.substr(0, 12), "179,769,313,");
    // 309 digits need 102 commas, one before every group of three but the first.
    EXPECT_EQ(max.size(), 309u + 102u);
}

TEST(CultureFixed, MatchesExactReferenceOnRandomValues) {
    // The fixed seed repeats the same engine output on each run, so a failure can be reproduced.
    std::mt19937_64 rng(20260101);
    std::uniform_int_distribution<int> decimalsDist(0, 6);
    std::uniform_int_distribution<int> exponentDist(-30, 70);
    std::uniform_int_distribution<int64_t> smallInt(-2'000'000, 2'000'000);
    std::uniform_int_distribution<int> shiftDist(0, 12);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = decimalsDist(rng);
        double value;
        // Even rounds take an integer divided by a power of two up to 4096. Such values end in few
        // binary places and often fall exactly on a tie, as 5 / 8 = 0.625 does at two decimals;
        // plain random doubles hardly ever would.
        if (i % 2 == 0) {
            // Dyadic values: many exact ties.
            value = std::ldexp(static_cast<double>(smallInt(rng)), -shiftDist(rng));
        } else {
            const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
            // Exponents from -30 to 70 reach from values that round to zero up to integers of 22
            // digits.
            value = std::ldexp(mantissa, exponentDist(rng));
        }
        // Two rounds in three are grouped. Since the kind of value alternates by two, both kinds
        // meet both formatters.
        const bool grouped = i % 3 != 0;
        const std::string got = grouped ? Culture::N(value, decimals) : Culture::F(value, decimals);
        ASSERT_EQ(got, ReferenceFixed(value, decimals, grouped)) << "value " << value << " decimals " << decimals;
    }
}

// ---------------------------------------------------------------- General

TEST(CultureGeneral, DoubleLayout) {
    // Plain notation holds below 1e15 and from 0.0001 up. From 1e15 the exponent form takes over,
    // unless the shortest digits fill the places anyway, as the 17 digits of 12345678901234568 do.
    // Exponents have a sign and at least two digits. Unlike N0, General keeps the sign of negative
    // zero.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {250, "250"},
        {0.1, "0.1"},
        {-35, "-35"},
        {-60, "-60"},
        {1234.5, "1234.5"},
        {0.30000000000000004, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {1e14, "100000000000000"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {12345678901234568.0, "12345678901234568"},  // the digits themselves need 17 places
        {1.2345678901234568e20, "1.2345678901234568E+20"},
        {1e100, "1E+100"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {-2.5e-10, "-2.5E-10"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {0.0, "0"},
        {-0.0, "-0"},
        {kNaN, "NaN"},
        {kInf, "\xE2\x88\x9E"},
        {-kInf, "-\xE2\x88\x9E"},
    };
    for (const auto& c : cases) EXPECT_EQ(Culture::General(c.value), c.expected) << c.expected;
}

TEST(CultureGeneral, FloatLayout) {
    // Floats switch to the exponent form at 1e7, but 16777216 stays plain because it needs all
    // eight digits. The digits are the shortest for a float: widening 0.1f to double first would
    // print a longer tail.
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1234567.0f, "1234567"},
        {1e6f, "1000000"},
        {1e7f, "1E+07"},
        {16777216.0f, "16777216"},
        {1.5e-5f, "1.5E-05"},
        {0.0001f, "0.0001"},
        {3.4028235e38f, "3.4028235E+38"},
        {-0.0f, "-0"},
        {-2.5f, "-2.5"},
        {std::numeric_limits<float>::infinity(), "\xE2\x88\x9E"},
    };
    for (const auto& c : cases) EXPECT_EQ(Culture::General(c.value), c.expected) << c.expected;
}

TEST(CultureGeneral, RoundTripsRandomBitPatterns) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread over the whole exponent range, including subnormals, which a uniform
        // distribution would practically never produce.
        const double d = std::bit_cast<double>(rng());
        // NaN and infinity are left out here and checked after the loop, as a NaN's payload bits
        // do not survive as text.
        if (std::isfinite(d)) {
            const auto back = Culture::ParseDouble(Culture::General(d));
            ASSERT_TRUE(back.has_value()) << Culture::General(d);
            // Equal bits are required, so even the last digit and the sign of zero must survive.
            ASSERT_TRUE(SameBits(*back, d)) << Culture::General(d);
        }
        const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        if (std::isfinite(f)) {
            const auto back = Culture::ParseFloat(Culture::General(f));
            ASSERT_TRUE(back.has_value()) << Culture::General(f);
            ASSERT_TRUE(SameBits(*back, f)) << Culture::General(f);
        }
    }
    // NaN is unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(*Culture::ParseDouble(Culture::General(kNaN))));
    EXPECT_EQ(*Culture::ParseDouble(Culture::General(-kInf)), -kInf);
}

// ---------------------------------------------------------------- number parsing

TEST(CultureParse, DoubleAccepts) {
    // Surrounding whitespace, a leading plus and a missing digit on one side of the point are all
    // fine. A number too small for a double, such as 1e-400, becomes zero instead of being
    // refused.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1,234.5", 1234.5},
        {"1,234,567", 1234567},
        {"1,2,3", 123},  // separators are not checked for position
        {"  42 ", 42},
        {"\t-7\n", -7},
        {"+1.5", 1.5},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"2.5e-3", 0.0025},
        {"000123.4500", 123.45},
        {"1e-400", 0},
        {"4.9406564584124654E-324", 5e-324},
        {"1.7976931348623157E+308", std::numeric_limits<double>::max()},
        {"Infinity", kInf},
        {"-infinity", -kInf},
        {"\xE2\x88\x9E", kInf},
        {"-\xE2\x88\x9E", -kInf},
    };
    for (const auto& c : cases) {
        const auto got = Culture::ParseDouble(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
    }
    // Signs of zero are checked apart, since the == in the table treats -0 and 0 as the same. An
    // underflow keeps its sign too.
    EXPECT_TRUE(std::signbit(*Culture::ParseDouble("-0")));
    EXPECT_TRUE(std::signbit(*Culture::ParseDouble("-1e-999")));
    EXPECT_TRUE(std::isnan(*Culture::ParseDouble("nan")));
}

TEST(CultureParse, DoubleRejects) {
    // Overflow such as 1e400 is refused rather than turned into infinity. A separator may not come
    // first or after the point, an exponent needs digits on both sides, and "inf" is no short form
    // of "Infinity".
    for (const char* text : {"", "   ", "abc", "1.2.3", ",5", "1e", "1e+", "e5", "12a", "0x10", "1 2", "inf",
                             "nan(1)", "1e400", "-1e400", "1.5,0", "--1", "+", ".", "-", "1,234.5 x", "Infinityx"}) {
        EXPECT_FALSE(Culture::ParseDouble(text).has_value()) << text;
    }
}

// As with doubles, underflow gives zero and overflow gives no value. In the last case a double
// would lose the final digits and land on the tie 1 + 2^-24, which then rounds to even, down to
// 1.0; reading straight to float gives the next float up.
TEST(CultureParse, FloatRoundsOnceAndRejectsOverflow) {
    EXPECT_EQ(*Culture::ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(*Culture::ParseFloat("3.4028235e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(*Culture::ParseFloat("1,000.25"), 1000.25f);
    EXPECT_EQ(*Culture::ParseFloat("1e-50"), 0.0f);
    EXPECT_FALSE(Culture::ParseFloat("3.5e38").has_value());
    EXPECT_FALSE(Culture::ParseFloat("1e39").has_value());
    // Read straight to float, not through a double: this text sits just past a float tie.
    EXPECT_EQ(*Culture::ParseFloat("1.00000005960464477539062500001"), std::nextafter(1.0f, 2.0f));
}

TEST(CultureParse, Integers) {
    // Comparing the optional itself is enough: an empty one equals no number, so a refused text
    // fails the check without being dereferenced.
    EXPECT_EQ(Culture::ParseInt("42"), 42);
    EXPECT_EQ(Culture::ParseInt(" -17 "), -17);
    EXPECT_EQ(Culture::ParseInt("+5"), 5);
    EXPECT_EQ(Culture::ParseInt("0007"), 7);
    EXPECT_EQ(Culture::ParseInt("2147483647"), 2147483647);
    // The lowest value has no positive counterpart in 32 bits, so reading the digits as a positive
    // int and negating would overflow.
    EXPECT_EQ(Culture::ParseInt("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Culture::ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Culture::ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    // Separators, points and exponents are refused even when the value would be whole, and one
    // step past either end of the range gives no value.
    for (const char* text : {"", " ", "-", "2147483648", "-2147483649", "1,000", "1.0", "12 3", "0x1", "1e3", "--1"}) {
        EXPECT_FALSE(Culture::ParseInt(text).has_value()) << text;
    }
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "99999999999999999999999", "abc"}) {
        EXPECT_FALSE(Culture::ParseInt64(text).has_value()) << text;
    }
}

TEST(CultureParse, GroupedIntegersReadPrices) {
    EXPECT_EQ(Culture::ParseIntGrouped("1,500"), 1500);
    // What N0 prints for the largest int can be read back, separators included.
    EXPECT_EQ(Culture::ParseIntGrouped(Culture::N0(2147483647)), 2147483647);
    // As with doubles, the separator's position is not checked, so "-1,5" is -15.
    EXPECT_EQ(Culture::ParseIntGrouped("-1,5"), -15);
    EXPECT_EQ(Culture::ParseInt64Grouped("9,223,372,036,854,775,807"), std::numeric_limits<int64_t>::max());
    // A leading comma, decimals, and a value one above the int range are still refused.
    for (const char* text : {",5", "1,500.00", "2,147,483,648", "", ","}) {
        EXPECT_FALSE(Culture::ParseIntGrouped(text).has_value()) << text;
    }
}

TEST(CultureParse, Bool) {
    EXPECT_EQ(Culture::ParseBool("True"), true);
    // An empty optional is not equal to false, so this cannot pass just because parsing failed.
    EXPECT_EQ(Culture::ParseBool("false"), false);
    EXPECT_EQ(Culture::ParseBool("TRUE"), true);
    EXPECT_EQ(Culture::ParseBool("  fAlSe "), false);
    for (const char* text : {"", "yes", "1", "0", "Tru", "True1", "T rue"}) {
        EXPECT_FALSE(Culture::ParseBool(text).has_value()) << text;
    }
}

// ---------------------------------------------------------------- date-time text

TEST(CultureDateTime, GeneralText) {
    // On the 12-hour clock both midnight and noon show 12, and 13 shows 1. Month, day and hour are
    // not padded, the year has four digits, and a fraction of a second is cut, not rounded:
    // 11:59:59.999 stays 11:59:59.
    const struct {
        DateTime value;
        const char* expected;
    } cases[] = {
        {DateTime(1970, 1, 1), "1/1/1970 12:00:00 AM"},
        {DateTime(2026, 12, 31, 23, 59, 59), "12/31/2026 11:59:59 PM"},
        {DateTime(2026, 7, 4, 12, 0, 0), "7/4/2026 12:00:00 PM"},
        {DateTime(2026, 7, 4, 11, 59, 59, 999), "7/4/2026 11:59:59 AM"},
        {DateTime(2026, 7, 4, 13, 5, 9), "7/4/2026 1:05:09 PM"},
        {DateTime::MinValue(), "1/1/0001 12:00:00 AM"},
        {DateTime::MaxValue(), "12/31/9999 11:59:59 PM"},
    };
    for (const auto& c : cases) EXPECT_EQ(Culture::DateTimeG(c.value), c.expected);
}

TEST(CultureDateTime, ParsesAcceptedForms) {
    // Slash dates are month first and may be padded. The time, its seconds and the AM/PM mark can
    // each be left out, and without a mark the hour counts to 24. ISO dates take a T or a space
    // before the time.
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"1/1/1970 12:00:00 AM", DateTime(1970, 1, 1)},
        {"12/31/2026 11:59:59 PM", DateTime(2026, 12, 31, 23, 59, 59)},
        {"7/4/2026 12:30:00 pm", DateTime(2026, 7, 4, 12, 30, 0)},
        {"7/4/2026 1:05 PM", DateTime(2026, 7, 4, 13, 5, 0)},
        {"7/4/2026 1:05:09PM", DateTime(2026, 7, 4, 13, 5, 9)},
        {"  7/4/2026 1:05:09 am  ", DateTime(2026, 7, 4, 1, 5, 9)},
        {"01/01/1970", DateTime(1970, 1, 1)},
        {"1/1/1970", DateTime(1970, 1, 1)},
        {"2/29/2028", DateTime(2028, 2, 29)},
        {"1/1/1970 13:05:00", DateTime(1970, 1, 1, 13, 5, 0)},
        {"1/1/1970 0:00", DateTime(1970, 1, 1)},
        {"12/31/9999 11:59:59 PM", DateTime(9999, 12, 31, 23, 59, 59)},
        {"2026-01-02T03:04:05", DateTime(2026, 1, 2, 3, 4, 5)},
        {"2026-01-02 03:04", DateTime(2026, 1, 2, 3, 4, 0)},
        {"2026-01-02", DateTime(2026, 1, 2)},
    };
    for (const auto& c : cases) {
        const auto got = Culture::ParseDateTime(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->Ticks(), c.expected.Ticks()) << c.text;
        // Text without a zone must not be given one, so the kind stays Unspecified.
        EXPECT_EQ(got->Kind(), DateTimeKind::Unspecified) << c.text;
    }
}

TEST(CultureDateTime, IsoWithZoneBecomesUtc) {
    // The offset is subtracted to reach UTC: 03:04:05 at -05:30 is 08:34:05, and 01:00 on New
    // Year's Day at +02 falls in the previous year. The offset may be written with a colon,
    // without one, or as hours alone.
    const struct {
        const char* text;
        DateTime expectedUtc;
    } cases[] = {
        {"2026-01-02T03:04:05Z", DateTime(2026, 1, 2, 3, 4, 5)},
        {"2026-01-02T03:04:05.123Z", DateTime(2026, 1, 2, 3, 4, 5, 123)},
        {"2026-01-02T03:04:05+02:00", DateTime(2026, 1, 2, 1, 4, 5)},
        {"2026-01-02T03:04:05-05:30", DateTime(2026, 1, 2, 8, 34, 5)},
        {"2026-01-02T03:04:05+0200", DateTime(2026, 1, 2, 1, 4, 5)},
        {"2026-01-01T01:00:00+02", DateTime(2025, 12, 31, 23, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto got = Culture::ParseDateTime(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->Ticks(), c.expectedUtc.Ticks()) << c.text;
        EXPECT_EQ(got->Kind(), DateTimeKind::Utc) << c.text;
    }
    // Seven fraction digits are ticks; an eighth rounds.
    EXPECT_EQ(Culture::ParseDateTime("2026-01-02T03:04:05.1234567Z")->Ticks(),
              DateTime(2026, 1, 2, 3, 4, 5).Ticks() + 1'234'567);
    // The eighth digit is 8, so 1234567 ticks go up to 1234568.
    EXPECT_EQ(Culture::ParseDateTime("2026-01-02T03:04:05.12345678Z")->Ticks(),
              DateTime(2026, 1, 2, 3, 4, 5).Ticks() + 1'234'568);
}

TEST(CultureDateTime, RejectsEverythingElse) {
    // Besides broken syntax the list holds impossible dates such as 2/29/2027, an hour of 13 with
    // PM, and a two-digit year. The two texts at the ends of the calendar are well formed, but
    // moving them to UTC would leave the range DateTime can hold. A zone after a bare date is
    // refused as well.
    for (const char* text : {"", "   ", "garbage", "1/1/1970 12:00:00 AM x", "13/1/2026", "2/29/2027", "2/30/2026",
                             "0/1/2026", "1/0/2026", "1/1/70", "001/1/1970", "1/1/19701", "1/1/1970 24:00:00",
                             "1/1/1970 13:00:00 PM", "1/1/1970 12:60:00", "1/1/1970 12:00:60", "1/1/1970 12",
                             "1/1/1970 12:00:00 XM", "1/1/1970T12:00", "1/1/1970 12:0", "1-1-1970",
                             "2026-13-01", "2026-1-2", "2026-01-02T25:00:00", "2026-01-02T03:04:05+15:00",
                             "2026-01-02T03:04:05.Z", "2026-01-02T03:04:05Zz", "2026-01-02T", "0001-01-01T00:00:00+01:00",
                             "9999-12-31T23:59:59-01:00", "2026-01-02Z"}) {
        EXPECT_FALSE(Culture::ParseDateTime(text).has_value()) << "'" << text << "'";
    }
}

TEST(CultureDateTime, GeneralTextRoundTrips) {
    std::mt19937_64 rng(99);
    // Whole seconds are drawn because the text form drops fractions. The division rounds down, so
    // the largest draw times TicksPerSecond stays within MaxTicks.
    std::uniform_int_distribution<int64_t> seconds(0, DateTime::MaxTicks / DateTime::TicksPerSecond);
    for (int i = 0; i < 5000; ++i) {
        const DateTime value(seconds(rng) * DateTime::TicksPerSecond);
        const auto back = Culture::ParseDateTime(Culture::DateTimeG(value));
        ASSERT_TRUE(back.has_value()) << Culture::DateTimeG(value);
        ASSERT_EQ(back->Ticks(), value.Ticks()) << Culture::DateTimeG(value);
    }
}
