/*
 * Decimal arithmetic on a sign-and-magnitude form: a 128-bit mantissa, an exponent, a negative
 * flag and a NaN flag. Parsing, multiplication, division and rounding each build the exact result
 * as a 512-bit integer with an exponent. They then hand it to finish, which rounds half to even to
 * 38 digits, keeps the exponent in range and strips trailing zeros. Each call returns a Result
 * whose status says whether the value was exact, rounded, or replaced by NaN. Comparison and text
 * output read the stored fields directly, so they also handle values that make stored without
 * normalizing.
 */
#include "WidgetCore/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>

namespace qv {

namespace {

// Exact products (76 digits) and scaled dividends (up to 115 digits) fit in 512 bits.
using Wide = boost::multiprecision::uint512_t;
constexpr int widestPower = 154;  // 10^154 < 2^512

// The powers 10^0 to 10^154 are built once, on the first call, through a static local. Callers
// must keep n within 0 to widestPower. The returned reference stays valid for the life of the
// program.
const Wide& pow10(int n) {
    static const auto table = [] {
        std::array<Wide, widestPower + 1> t;
        t[0] = 1;
        for (int i = 1; i <= widestPower; ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return table[static_cast<std::size_t>(n)];
}

// Decimal digits of n (1 for zero).
int digitCount(const Wide& n) {
    int d = 1;
    while (d <= widestPower && n >= pow10(d)) ++d;
    return d;
}

// Returns a partial_ordering so that operator<=> can combine it with the unordered NaN case. It
// never yields unordered itself.
std::partial_ordering compareWide(const Wide& x, const Wide& y) {
    if (x < y) return std::partial_ordering::less;
    if (x > y) return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

}  // namespace

// Turns the exact value n × 10^e (plus, when `sticky`, a non-zero remainder below the
// last digit of n) into a Decimal: half to even at 38 digits, or at the exponent floor
// for tiny values. A sticky remainder is only ever passed with at least one digit of
// n to drop, so ties are decided correctly.
static Decimal::Result finish(Wide n, long long e, bool sticky, bool negative) {
    using Status = Decimal::Status;
    // With no sticky remainder, zero is an exact positive zero. Any other zero input goes on and
    // ends as underflow.
    if (n == 0 && !sticky) return {Decimal(), Status::exact};

    const int d = digitCount(n);
    // drop is the number of low digits beyond 38 that must be removed. For example, a 40-digit n
    // gives drop = 2.
    long long drop = std::max(0, d - Decimal::maxDigits);
    bool subnormal = false;
    // If the exponent would fall below -128 after that drop, drop is raised so the exponent lands
    // exactly on -128. For example, n = 12345 with e = -130 gives drop = 2 and keeps 123 ×
    // 10^-128.
    if (e + drop < Decimal::minExponent) {
        drop = Decimal::minExponent - e;
        subnormal = true;
    }
    bool inexact = sticky;
    if (drop > 0) {
        if (drop > d) {
            // Below a tenth of the last kept unit: rounds to zero.
            n = 0;
            inexact = true;
        } else {
            const Wide& unit = pow10(static_cast<int>(drop));
            Wide q = n / unit;
            Wide r = n % unit;
            const Wide half = unit / 2;
            // The tie rule is half to even. For drop = 1, n = 125 keeps 12 and n = 135 becomes 14.
            // A sticky remainder means the true value lies above the tie, so it always rounds up.
            // half is exact because unit is a power of ten of at least 10.
            const bool up = r > half || (r == half && (sticky || (q & 1) != 0));
            inexact = inexact || r != 0;
            n = up ? q + 1 : q;
        }
        e += drop;
    }
    // For example, 38 nines rounded up become 10^38. This is stored as 10^37 with the exponent
    // raised by one.
    if (n == pow10(Decimal::maxDigits)) {  // rounding carried into a 39th digit
        n = pow10(Decimal::maxDigits - 1);
        ++e;
    }
    // Reaching zero here means a nonzero input rounded away entirely.
    if (n == 0) return {Decimal::nan(), Status::underflow};
    // A tiny value is accepted only when it is exact at exponent -128.
    if (subnormal && inexact) return {Decimal::nan(), Status::underflow};
    // An exponent that is too large is pulled back to 127 by padding the mantissa with zeros, as
    // long as it stays within 38 digits. For example, 5 × 10^130 becomes 5000 × 10^127, and 10^37
    // × 10^128 overflows.
    if (e > Decimal::maxExponent) {
        const long long need = e - Decimal::maxExponent;
        if (digitCount(n) + need > Decimal::maxDigits) return {Decimal::nan(), Status::overflow};
        n *= pow10(static_cast<int>(need));
        e = Decimal::maxExponent;
    }
    // n is below 10^38 at this point, and 10^38 is below 2^128, so the conversion loses nothing.
    auto m = static_cast<Decimal::Mantissa>(n);
    // Results of finish keep no trailing zeros unless the exponent is already 127. For example,
    // 1200 × 10^0 becomes 12 × 10^2.
    while (e < Decimal::maxExponent && m % 10 == 0) {
        m /= 10;
        ++e;
    }
    Decimal::Result result;
    result.status = inexact ? Status::lossOfPrecision : Status::exact;
    // m and e are already in range here, so make takes its direct path and does not call finish
    // again.
    result.value = Decimal::make(m, static_cast<int>(e), negative).value;
    return result;
}

Decimal::Decimal(std::int64_t value) {
    negative_ = value < 0;
    // Negating in unsigned arithmetic turns INT64_MIN into 2^63 without signed overflow. The
    // exponent stays 0, and 19 digits fit easily.
    const auto magnitude = negative_ ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    mantissa_ = magnitude;
}

Decimal Decimal::nan() {
    Decimal d;
    d.nan_ = true;
    return d;
}

Decimal::Result Decimal::make(const Mantissa& mantissa, int exponent, bool negative) {
    // In range, the value is stored as given, without rounding or stripping zeros. A zero mantissa
    // forces exponent 0 and a positive sign, so negative zero never exists. Anything else goes
    // through finish.
    if (mantissa < Mantissa(pow10(maxDigits)) && exponent >= minExponent && exponent <= maxExponent) {
        Decimal d;
        d.mantissa_ = mantissa;
        d.exponent_ = mantissa == 0 ? 0 : exponent;
        d.negative_ = negative && mantissa != 0;
        return {d, Status::exact};
    }
    return finish(Wide(mantissa), exponent, false, negative);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Keep the first 39 significant digits; anything beyond only matters as a sticky
    // remainder for rounding.
    Wide n = 0;
    int kept = 0;
    bool sticky = false;
    long long exponent = 0;
    bool anyDigit = false;
    // Leading zeros are not counted as digits, but in the fraction they still lower the exponent.
    // For example, "0.0012" gives n = 12 and exponent -4. Kept fraction digits lower the exponent
    // by one each. Whole-part digits beyond the kept ones raise it instead, since they are dropped
    // in place.
    auto take = [&](char c, bool fraction) {
        anyDigit = true;
        const int digit = c - '0';
        if (kept == 0 && digit == 0) {
            if (fraction) --exponent;
        } else if (kept < maxDigits + 1) {
            n = n * 10 + digit;
            ++kept;
            if (fraction) --exponent;
        } else {
            sticky = sticky || digit != 0;
            if (!fraction) ++exponent;
        }
    };
    auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    while (isDigit(i)) take(text[i++], false);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (isDigit(i)) take(text[i++], true);
    }
    // Text with no digit at all is rejected, such as "", "-" or ".". Both "5." and ".5" are
    // accepted.
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // An "e" must be followed by at least one digit, so "1e" and "1e+" fail.
        if (!isDigit(i)) return std::nullopt;
        long long value = 0;
        while (isDigit(i)) value = std::min<long long>(value * 10 + (text[i++] - '0'), 100000000);
        exponent += negativeExponent ? -value : value;
    }
    // Any character left over, including a space, rejects the whole text.
    if (i != text.size()) return std::nullopt;
    // An all-zero input such as "-0.00e5" becomes positive zero. Here sticky is never set, because
    // no digit was discarded.
    if (n == 0) return Decimal();
    auto result = finish(n, exponent, sticky, negative);
    // Rounded values are accepted, while overflow and underflow give nothing.
    if (!result.ok()) return std::nullopt;
    return result.value;
}

std::optional<Decimal> Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // The scientific form: the plain one writes large whole doubles as their exact binary
    // integer (12345678901234567168) instead of the shortest digits (1.2345678901234567e19).
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // such as "1.05e+00", which parse accepts.
    if (ec != std::errc()) return std::nullopt;
    return parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

int Decimal::sign() const {
    // Zero reports 0 whatever its stored sign flag.
    if (nan_ || mantissa_ == 0) return 0;
    return negative_ ? -1 : 1;
}

Decimal::Result Decimal::multiply(const Decimal& a, const Decimal& b) {
    // A NaN operand is reported with status overflow.
    if (a.nan_ || b.nan_) return {nan(), Status::overflow};
    const bool negative = a.negative_ != b.negative_;
    // A zero product is exact and positive, even when the signs differ.
    if (a.isZero() || b.isZero()) return {Decimal(), Status::exact};
    // Two mantissas below 10^38 give a product below 10^76. The exponent sum, from -256 to 254, is
    // checked by finish.
    return finish(Wide(a.mantissa_) * Wide(b.mantissa_), static_cast<long long>(a.exponent_) + b.exponent_, false,
                  negative);
}

Decimal::Result Decimal::divide(const Decimal& a, const Decimal& b) {
    if (a.nan_ || b.nan_) return {nan(), Status::overflow};
    if (b.isZero()) return {nan(), Status::divideByZero};
    if (a.isZero()) return {Decimal(), Status::exact};
    // Scale the dividend so the integer quotient has at least 39 digits; the remainder
    // then only breaks ties.
    const int k = maxDigits + 1 + digitCount(Wide(b.mantissa_)) - digitCount(Wide(a.mantissa_));
    const Wide dividend = Wide(a.mantissa_) * pow10(k);
    const Wide divisor = Wide(b.mantissa_);
    // A nonzero remainder is passed as sticky. Because finish always drops at least one of the 39
    // digits, the remainder sits below the rounding point.
    return finish(dividend / divisor, static_cast<long long>(a.exponent_) - b.exponent_ - k, dividend % divisor != 0,
                  a.negative_ != b.negative_);
}

Decimal Decimal::rounded(int fractionDigits) const {
    fractionDigits = std::max(fractionDigits, 0);
    // A negative count is treated as 0. A value already at or coarser than the requested precision
    // is returned as is, so drop is positive below.
    if (nan_ || mantissa_ == 0 || exponent_ >= -fractionDigits) return *this;
    const int drop = -fractionDigits - exponent_;
    const Wide n(mantissa_);
    // For example, 12345 × 10^-4 rounded to 2 digits gives drop = 2, q = 123 and r = 45 < 50,
    // which is 1.23. If drop exceeds the digit count, the value is below a tenth of the last kept
    // unit and becomes zero.
    if (drop > digitCount(n)) return Decimal();
    const Wide& unit = pow10(drop);
    Wide q = n / unit;
    const Wide r = n % unit;
    const Wide half = unit / 2;
    if (r > half || (r == half && (q & 1) != 0)) q += 1;
    // A value that rounds to zero becomes positive zero, so no sign is kept.
    if (q == 0) return Decimal();
    // The exponent is at least -128 here, so finish only strips trailing zeros. Its status is not
    // used.
    return finish(q, -fractionDigits, false, negative_).value;
}

std::string Decimal::toString() const {
    if (nan_) return "NaN";
    if (mantissa_ == 0) return "0";
    std::string digits = mantissa_.str();
    std::string text;
    if (exponent_ >= 0) {
        text = digits + std::string(static_cast<std::size_t>(exponent_), '0');
    } else {
        // For example, 15 × 10^-3 has point = -1, so whole is "0" and fraction is "015", giving
        // "0.015". Trailing zeros are removed because make can store mantissas that end in zero.
        const long long point = static_cast<long long>(digits.size()) + exponent_;
        std::string whole = point > 0 ? digits.substr(0, static_cast<std::size_t>(point)) : "0";
        std::string fraction = point > 0 ? digits.substr(static_cast<std::size_t>(point))
                                         : std::string(static_cast<std::size_t>(-point), '0') + digits;
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        text = fraction.empty() ? whole : whole + "." + fraction;
    }
    return negative_ ? "-" + text : text;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
    if (a.nan_ || b.nan_) return std::partial_ordering::unordered;
    const int sa = a.sign();
    const int sb = b.sign();
    if (sa != sb) return sa < sb ? std::partial_ordering::less : std::partial_ordering::greater;
    if (sa == 0) return std::partial_ordering::equivalent;
    Wide x(a.mantissa_);
    Wide y(b.mantissa_);
    const int dx = digitCount(x);
    const int dy = digitCount(y);
    std::partial_ordering magnitude = std::partial_ordering::equivalent;
    // dx + exponent is the position just above the leading digit. For example, 12 × 10^2 (position
    // 4) is greater than 999 × 10^0 (position 3) without comparing digits.
    if (dx + a.exponent_ != dy + b.exponent_) {
        magnitude = dx + a.exponent_ < dy + b.exponent_ ? std::partial_ordering::less : std::partial_ordering::greater;
    } else {
        // Same leading position: align the shorter mantissa (at most 37 digits apart).
        if (dx < dy) x *= pow10(dy - dx);
        else y *= pow10(dx - dy);
        magnitude = compareWide(x, y);
    }
    // For two negatives, the larger magnitude is the smaller number, so the ordering is reversed.
    return sa > 0 ? magnitude : 0 <=> magnitude;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.toString(); }

std::ostream& operator<<(std::ostream& out, Decimal::Status status) {
    switch (status) {
        case Decimal::Status::exact: return out << "exact";
        case Decimal::Status::lossOfPrecision: return out << "lossOfPrecision";
        case Decimal::Status::underflow: return out << "underflow";
        case Decimal::Status::overflow: return out << "overflow";
        case Decimal::Status::divideByZero: return out << "divideByZero";
    }
    // A status value outside the enumeration prints "?".
    return out << "?";
}

}  // namespace qv
