#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <boost/multiprecision/cpp_int.hpp>

namespace qv {

// A decimal number: mantissa × 10^exponent with at most 38 significant digits and
// the exponent in −128…127. Money never passes through binary floating point
// here: products and quotients are formed exactly on wide integers and rounded
// half to even to 38 digits. A failed operation yields NaN and says why.
class Decimal {
public:
    using Mantissa = boost::multiprecision::uint128_t;

    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // The outcome of an operation; lossOfPrecision is a success (the result was rounded).
    enum class Status { exact, lossOfPrecision, underflow, overflow, divideByZero };

    struct Result;

    Decimal() = default;  // zero
    Decimal(std::int64_t value);  // NOLINT: integers convert exactly
    Decimal(int value) : Decimal(static_cast<std::int64_t>(value)) {}

    static Decimal nan();
    // mantissa × 10^exponent, rounded and range-checked like an operation result.
    static Result make(const Mantissa& mantissa, int exponent, bool negative = false);

    // The POSIX number form: optional sign, digits with an optional "." and fraction,
    // optional exponent ("e" or "E", optional sign, digits). The whole text must match.
    // More than 38 significant digits round half to even; out of range gives nothing.
    static std::optional<Decimal> parse(std::string_view text);
    // A finite double through its shortest round-trip text, so 1.05 is exactly 1.05.
    static std::optional<Decimal> fromDouble(double value);

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && mantissa_ == 0; }
    bool isNegative() const { return !nan_ && negative_; }
    // -1, 0 or +1; 0 for NaN.
    int sign() const;
    const Mantissa& mantissa() const { return mantissa_; }
    int exponent() const { return exponent_; }

    static Result multiply(const Decimal& a, const Decimal& b);
    static Result divide(const Decimal& a, const Decimal& b);

    // Rounded half to even to at most `fractionDigits` digits after the point.
    Decimal rounded(int fractionDigits) const;

    // Plain digits without exponent and without trailing fraction zeros ("-0.015",
    // "1200"); "NaN" for NaN.
    std::string toString() const;

    // Numeric order; NaN is unordered and unequal to everything, itself included.
    friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    Mantissa mantissa_ = 0;
    int exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;
};

struct Decimal::Result {
    Decimal value;
    Status status = Status::exact;
    // Exact or merely rounded.
    bool ok() const { return status == Status::exact || status == Status::lossOfPrecision; }
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);
std::ostream& operator<<(std::ostream& out, Decimal::Status status);

}  // namespace qv
