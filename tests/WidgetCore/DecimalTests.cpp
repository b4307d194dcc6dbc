/*
 * Tests Decimal, a signed decimal with at most 38 significant digits. It parses values up to
 * 10^164 and exponents down to -128. Parsing, reading doubles, multiplication, division,
 * comparison and rounding to fraction digits are checked case by case. A fixture file also
 * compares products and quotients against an independent implementation. Each arithmetic result
 * carries a status: exact, lossOfPrecision after a half-to-even rounding, or overflow, underflow
 * or divideByZero with a NaN value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "WidgetCore/Decimal.h"

using namespace qv;
using Status = Decimal::Status;

namespace {

// Falls back to NaN after a failed expectation, so a bad literal fails the test without crashing
// it.
Decimal dec(const std::string& text) {
    auto value = Decimal::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal::nan());
}

}  // namespace

TEST(Decimal, ParsesThePosixNumberForm) {
    struct Case { const char* text; const char* value; };  // value nullptr: refused
    // The 39-digit cases: ...785 keeps its even 8, and ...775 rounds its odd 7 up, so both become
    // ...780. The 43-digit case ends in 7750001, past half, so it rounds up.
    const Case cases[] = {
        {"0", "0"}, {"-0", "0"}, {"100.0", "100"}, {"1.05", "1.05"}, {"-0.5", "-0.5"}, {"+7", "7"},
        {"1e5", "100000"}, {"1E-3", "0.001"}, {"2.5e+2", "250"}, {".5", "0.5"}, {"5.", "5"},
        {"000123.4500", "123.45"},
        // 39 significant digits round half to even to 38.
        {"123456789012345678901234567890123456785", "123456789012345678901234567890123456780"},
        {"123456789012345678901234567890123456775", "123456789012345678901234567890123456780"},
        {"1234567890123456789012345678901234567750001", "1234567890123456789012345678901234567800000"},
        {"", nullptr}, {"-", nullptr}, {".", nullptr}, {"1e", nullptr}, {"1e+", nullptr}, {"1.2.3", nullptr},
        {"abc", nullptr}, {" 1", nullptr}, {"1 ", nullptr}, {"1,000", nullptr}, {"0x10", nullptr},
        {"1e200", nullptr}, {"1e-200", nullptr}, {"NaN", nullptr}, {"inf", nullptr},
    };
    for (const auto& c : cases) {
        auto got = Decimal::parse(c.text);
        ASSERT_EQ(got.has_value(), c.value != nullptr) << c.text;
        if (got) {
            EXPECT_EQ(got->toString(), c.value) << c.text;
        }
    }
    // The extremes of the range.
    EXPECT_EQ(Decimal::parse("1e164")->toString(), "1" + std::string(164, '0'));
    EXPECT_FALSE(Decimal::parse("1e165"));
    // 1e-128 is the smallest exponent accepted. 1e-129 is refused rather than rounded to zero.
    EXPECT_EQ(Decimal::parse("1e-128")->exponent(), -128);
    EXPECT_FALSE(Decimal::parse("1e-129"));
}

TEST(Decimal, ReadsDoublesThroughTheirShortestText) {
    struct Case { double value; const char* text; };
    // 9007199254740993.0 cannot be represented, so the literal is the double 9007199254740992, and
    // that is what is read.
    const Case cases[] = {
        {100.0, "100"}, {1.05, "1.05"}, {0.1, "0.1"}, {1e-5, "0.00001"}, {1000.7, "1000.7"},
        {123456789.123, "123456789.123"}, {-2.5, "-2.5"}, {1e20, "100000000000000000000"},
        {0.30000000000000004, "0.30000000000000004"}, {-0.0, "0"},
        // Whole doubles from 2^53 up: the shortest digits, not the exact binary integer.
        {1.2345678901234567e19, "12345678901234567000"}, {-1.2345678901234567e19, "-12345678901234567000"},
        {1e23, "100000000000000000000000"}, {9007199254740993.0, "9007199254740992"},
        {123456789012345680000.0, "123456789012345680000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::fromDouble(c.value)->toString(), c.text) << c.text;
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()));
    // 1e300 is above the range and 5e-324 below it, so both are refused, like NaN and infinity.
    EXPECT_FALSE(Decimal::fromDouble(1e300));
    EXPECT_FALSE(Decimal::fromDouble(5e-324));
}

TEST(Decimal, RoundsHalfToEven) {
    struct Case { const char* op; const char* a; const char* b; const char* result; Status status; };
    // 99999999999999999999999999999999999995 × 3 is 299999999999999999999999999999999999985, which
    // has 39 digits and ends in 5. The 38-digit prefix ends in an even 8, so it is kept. With
    // ...985 the product ends ...955; the prefix then ends in an odd 5 and rounds up to ...960.
    const Case cases[] = {
        // 39-digit products with a trailing 5 are exact ties.
        {"mul", "99999999999999999999999999999999999995", "3", "299999999999999999999999999999999999980", Status::lossOfPrecision},
        {"mul", "99999999999999999999999999999999999985", "3", "299999999999999999999999999999999999960", Status::lossOfPrecision},
        // and odd mantissas halved.
        {"div", "20000000000000000000000000000000000001", "2", "10000000000000000000000000000000000000", Status::lossOfPrecision},
        {"div", "20000000000000000000000000000000000003", "2", "10000000000000000000000000000000000002", Status::lossOfPrecision},
        // Past the tie (the remainder decides) and plain repeating fractions.
        {"div", "99999999999999999999999999999999999995", "3", "33333333333333333333333333333333333332", Status::lossOfPrecision},
        {"div", "1", "3", "0.33333333333333333333333333333333333333", Status::lossOfPrecision},
        {"div", "2", "3", "0.66666666666666666666666666666666666667", Status::lossOfPrecision},
        {"mul", "12345678901234567890123456789012345678", "1.5", "18518518351851851835185185183518518517", Status::exact},
        {"div", "1", "4", "0.25", Status::exact},
        {"div", "10000", "0.1", "100000", Status::exact},
        {"mul", "1000.7", "0.1", "100.07", Status::exact},
        {"div", "-7", "2", "-3.5", Status::exact},
        {"mul", "-1.5", "-1.5", "2.25", Status::exact},
    };
    for (const auto& c : cases) {
        const bool mul = std::string(c.op) == "mul";
        auto got = mul ? Decimal::multiply(dec(c.a), dec(c.b)) : Decimal::divide(dec(c.a), dec(c.b));
        EXPECT_EQ(got.value.toString(), c.result) << c.op << " " << c.a << " " << c.b;
        // A result that needed rounding reports lossOfPrecision, even when its value looks whole.
        EXPECT_EQ(got.status, c.status) << c.op << " " << c.a << " " << c.b;
    }
}

TEST(Decimal, ReportsFailures) {
    struct Case { const char* op; const char* a; const char* b; Status status; };
    // 1e127 × 1e38 = 1e165 overflows, while 1e127 × 1e37 = 1e164 below is exact. 123e-128 × 0.1
    // needs a digit below 10^-128, so it underflows, but 120e-128 × 0.1 = 12e-128 fits.
    const Case cases[] = {
        {"mul", "1e127", "1e38", Status::overflow},
        {"mul", "99999999999999999999999999999999999999e127", "10", Status::overflow},
        {"div", "1e127", "1e-128", Status::overflow},
        {"mul", "1e-128", "0.1", Status::underflow},
        {"div", "1e-128", "3", Status::underflow},
        {"mul", "123e-128", "0.1", Status::underflow},  // loses a digit at the floor
        {"div", "1", "0", Status::divideByZero},
        {"div", "0", "0", Status::divideByZero},
    };
    for (const auto& c : cases) {
        const bool mul = std::string(c.op) == "mul";
        auto got = mul ? Decimal::multiply(dec(c.a), dec(c.b)) : Decimal::divide(dec(c.a), dec(c.b));
        EXPECT_EQ(got.status, c.status) << c.op << " " << c.a << " " << c.b;
        EXPECT_FALSE(got.ok());
        EXPECT_TRUE(got.value.isNaN());
    }
    // Near the limits, exact results are fine.
    EXPECT_EQ(Decimal::multiply(dec("1e127"), dec("1e37")).status, Status::exact);
    EXPECT_EQ(Decimal::multiply(dec("1e-100"), dec("1e-28")).value, dec("1e-128"));
    EXPECT_EQ(Decimal::multiply(dec("120e-128"), dec("0.1")).status, Status::exact);
    EXPECT_EQ(Decimal::multiply(dec("0"), dec("1e127")).value, Decimal());
    // A NaN operand yields an overflow status, not a status of its own.
    EXPECT_EQ(Decimal::multiply(Decimal::nan(), dec("1")).status, Status::overflow);
}

TEST(Decimal, ComparesByValue) {
    // Equality ignores the exponent and trailing zeros.
    EXPECT_EQ(dec("100"), dec("1e2"));
    EXPECT_EQ(dec("0.10"), dec("0.1"));
    EXPECT_LT(dec("0.1"), dec("0.10000001"));
    EXPECT_LT(dec("-1"), Decimal());
    EXPECT_LT(dec("-2"), dec("-1.5"));
    EXPECT_GT(dec("1e-128"), Decimal());
    EXPECT_GT(dec("1e100"), dec("99999999999999999999999999999999999999"));
    // NaN is unequal to itself and is neither above nor below zero.
    EXPECT_FALSE(Decimal::nan() == Decimal::nan());
    EXPECT_FALSE(Decimal::nan() > Decimal());
    EXPECT_FALSE(Decimal::nan() < Decimal());
}

TEST(Decimal, RoundsToFractionDigits) {
    struct Case { const char* value; int digits; const char* result; };
    // -0.004 rounds to a plain 0 with no sign, and 0.005 ties to the even 0.
    const Case cases[] = {
        {"2.5", 0, "2"}, {"3.5", 0, "4"}, {"-2.5", 0, "-2"}, {"0.125", 2, "0.12"}, {"0.135", 2, "0.14"},
        {"1234567.891", 2, "1234567.89"}, {"0.004", 2, "0"}, {"-0.004", 2, "0"}, {"0.005", 2, "0"},
        {"0.0051", 2, "0.01"}, {"9.999", 2, "10"}, {"12", 8, "12"}, {"1e-128", 8, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.value).rounded(c.digits).toString(), c.result) << c.value << " " << c.digits;
    }
}

// Products and quotients checked against Python's decimal module (38 digits, half
// to even, the same exponent range); see scripts/golden/decimal-arithmetic.py.
TEST(Decimal, AgreesWithAnIndependentImplementation) {
    std::ifstream file(QUILLAVEN_FIXTURES "/decimal-arithmetic.txt");
    ASSERT_TRUE(file) << "missing fixture";
    std::string line;
    int checked = 0;
    int failures = 0;
    // Each line holds an op, two operands, an outcome word and, for exact or inexact, the expected
    // value. Blank lines and lines starting with '#' are skipped.
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string op, a, b, outcome, expected;
        fields >> op >> a >> b >> outcome >> expected;
        auto x = Decimal::parse(a);
        auto y = Decimal::parse(b);
        ASSERT_TRUE(x && y) << line;
        auto got = op == "mul" ? Decimal::multiply(*x, *y) : Decimal::divide(*x, *y);
        bool good = false;
        // exact and inexact outcomes must match both value and status; the other outcomes check
        // only the status.
        if (outcome == "exact" || outcome == "inexact") {
            auto want = Decimal::parse(expected);
            good = want && got.value == *want &&
                   got.status == (outcome == "exact" ? Status::exact : Status::lossOfPrecision);
        } else {
            good = (outcome == "overflow" && got.status == Status::overflow) ||
                   (outcome == "underflow" && got.status == Status::underflow) ||
                   (outcome == "divzero" && got.status == Status::divideByZero);
        }
        // Only the first ten mismatches are printed to keep the output short, but failures still
        // counts them all.
        if (!good && ++failures <= 10) ADD_FAILURE() << line << "\n  got " << got.value << " " << got.status;
        ++checked;
    }
    EXPECT_EQ(failures, 0);
    // The count stops a truncated or mostly commented-out fixture from passing with few real
    // checks.
    EXPECT_GT(checked, 5000);
}
