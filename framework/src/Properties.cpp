// SPDX-License-Identifier: MIT
#include "framework/Properties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace framework {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

// The exact decimal value of a finite, non-negative double: its digits, with
// no zeros at either end ("0" for zero), and where the point goes, as the
// power of ten of the first digit. Every double is m * 2^e with a whole m of
// at most 53 bits: a whole number when e >= 0, else m * 5^-e / 10^-e, whose
// digits are those of the whole number m * 5^-e. Both are made in base 10^9
// (at most 86 limbs, for the smallest subnormal).
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

TDecimal exactDecimal(double v) {
    int e = 0;
    const double fraction = std::frexp(v, &e);  // v = fraction * 2^e, fraction in [0.5, 1)
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    e -= 53;
    if (m == 0) return {"0", 0};
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    std::vector<std::uint32_t> limbs;  // least significant first, each below 10^9
    for (; m != 0; m /= 1000000000) limbs.push_back(static_cast<std::uint32_t>(m % 1000000000));
    const auto multiply = [&limbs](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % 1000000000);
            carry = product / 1000000000;
        }
        for (; carry != 0; carry /= 1000000000) limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
    };
    // 2^31 and 5^13 are the largest powers under 2^32.
    for (int left = e; left > 0; left -= 31) multiply(std::uint32_t{1} << std::min(left, 31));
    for (int left = -e; left > 0; left -= 13) {
        std::uint32_t power = 1;
        for (int i = 0; i < std::min(left, 13); ++i) power *= 5;
        multiply(power);
    }
    TDecimal decimal;
    decimal.Digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(limbs[i]);
        decimal.Digits += std::string(9 - limb.size(), '0') + limb;
    }
    decimal.Exponent = static_cast<int>(decimal.Digits.size()) - 1 + std::min(e, 0);
    decimal.Digits.erase(decimal.Digits.find_last_not_of('0') + 1);
    return decimal;
}

// Decimal rounded to Count significant digits, to the nearest, a tie to the
// even digit, as printf's %.*e rounds.
TDecimal rounded(TDecimal Decimal, std::size_t Count) {
    std::string& digits = Decimal.Digits;
    if (digits.size() <= Count) return Decimal;
    const char next = digits[Count];
    const bool up = next > '5' || (next == '5' && (digits.find_first_not_of('0', Count + 1) != std::string::npos ||
                                                   (digits[Count - 1] - '0') % 2 == 1));
    digits.resize(Count);
    if (up) {
        std::size_t at = Count;
        while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
        if (at == 0) {
            digits.insert(digits.begin(), '1');
            ++Decimal.Exponent;
        } else {
            ++digits[at - 1];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return Decimal;
}

// The shortest text that reads back as v, as std::to_chars(double) writes it:
// the fewest significant digits, in fixed or scientific notation, whichever is
// shorter (fixed on a tie). Made from v's exact decimal value rather than with
// std::to_chars, whose floating-point half brings 180 KB of tables into a
// statically linked executable for the sake of messages, or snprintf, whose
// MinGW-w64 version brings 20 KB more; and always with '.', whatever the C
// locale's decimal point is (Qt on Linux takes the user's).
std::string floatText(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    const std::string sign = std::signbit(v) ? "-" : "";
    const TDecimal exact = exactDecimal(std::fabs(v));
    TDecimal shortest = rounded(exact, 17);  // 17 digits always read back
    for (std::size_t count = 1; count < 17; ++count) {
        if (count >= exact.Digits.size()) {
            shortest = exact;
            break;
        }
        const TDecimal candidate = rounded(exact, count);
        // Read back without a decimal point, which strtod takes from the locale.
        const std::string text =
            candidate.Digits + "e" + std::to_string(candidate.Exponent - static_cast<int>(candidate.Digits.size()) + 1);
        if (std::strtod(text.c_str(), nullptr) == std::fabs(v)) {
            shortest = candidate;
            break;
        }
    }
    const std::string& mantissa = shortest.Digits;
    const int exponent = shortest.Exponent;
    const int count = static_cast<int>(mantissa.size());

    const std::string exponentDigits = std::to_string(std::abs(exponent));
    const std::string sci = sign + mantissa.substr(0, 1) + (count > 1 ? "." + mantissa.substr(1) : std::string()) +
                            "e" + (exponent < 0 ? "-" : "+") + (exponentDigits.size() < 2 ? "0" : "") + exponentDigits;

    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written exactly, as fixed notation does; it has
        // as many characters as its shortest digits padded with zeros.
        fixed =
            sign + exact.Digits + std::string(static_cast<std::size_t>(exact.Exponent + 1) - exact.Digits.size(), '0');
    } else if (exponent >= 0) {
        fixed = sign + mantissa.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed = sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return fixed.size() <= sci.size() ? fixed : sci;
}

[[noreturn]] void mismatch(std::string_view expected, const TValue& found) {
    throw TValueError("expected " + std::string(expected) + ", found " + DescribeValue(found));
}

}  // namespace

std::string DescribeValue(const TValue& v) {
    switch (v.Kind) {
        case TValue::TKind::Integer:
            return "the integer " + std::to_string(v.Integer);
        case TValue::TKind::Float:
            return "the number " + floatText(v.Float);
        case TValue::TKind::String:
            return "the string " + quoted(ShortForMessage(v.Text));
        case TValue::TKind::Identifier:
            return "'" + ShortForMessage(v.Text) + "'";
        case TValue::TKind::Set: {
            // As many members as fit a message: a set may hold half a million.
            std::string members;
            for (const std::string& item : v.Items) {
                if (!members.empty()) members += ", ";
                if (members.size() > 64) {
                    members += "...";
                    break;
                }
                members += ShortForMessage(item);
            }
            return "the set [" + members + "]";
        }
    }
    return "a value";
}

int TValueTraits<int>::From(const TValue& v) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.Kind != TValue::TKind::Integer) mismatch("an integer", v);
    if (v.Integer < lo || v.Integer > hi)
        mismatch("an integer from " + std::to_string(lo) + " to " + std::to_string(hi), v);
    return static_cast<int>(v.Integer);
}
std::string TValueTraits<int>::ToText(int v) { return std::to_string(v); }

float TValueTraits<float>::From(const TValue& v) {
    double d = 0;
    if (v.Kind == TValue::TKind::Float)
        d = v.Float;
    else if (v.Kind == TValue::TKind::Integer)
        d = static_cast<double>(v.Integer);
    else
        mismatch("a number", v);
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        mismatch("a number within the range of a 32-bit float", v);
    return static_cast<float>(d);
}
std::string TValueTraits<float>::ToText(float v) {
    std::string s = floatText(v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

bool TValueTraits<bool>::From(const TValue& v) {
    if (v.Kind == TValue::TKind::Identifier) {
        if (v.Text == "True") return true;
        if (v.Text == "False") return false;
    }
    mismatch("True or False", v);
}
std::string TValueTraits<bool>::ToText(bool v) { return v ? "True" : "False"; }

std::string TValueTraits<std::string>::From(const TValue& v) {
    if (v.Kind != TValue::TKind::String) mismatch("a quoted string", v);
    return v.Text;
}
std::string TValueTraits<std::string>::ToText(const std::string& v) { return quoted(v); }

namespace detail {

std::size_t findEnumName(std::string_view TypeName, const std::string_view* Names, std::size_t Count,
                         std::string_view Name) {
    for (std::size_t i = 0; i < Count; ++i)
        if (Names[i] == Name) return i;
    std::string choices;
    for (std::size_t i = 0; i < Count; ++i) choices += (i == 0 ? "" : ", ") + std::string(Names[i]);
    throw TValueError("'" + ShortForMessage(Name) + "' is not a " + std::string(TypeName) + "; expected one of " +
                      choices);
}

std::string_view identifierOf(const TValue& v, std::string_view TypeName) {
    if (v.Kind != TValue::TKind::Identifier) mismatch("a " + std::string(TypeName) + " name", v);
    return v.Text;
}

const std::vector<std::string>& itemsOf(const TValue& v, std::string_view TypeName) {
    if (v.Kind != TValue::TKind::Set) mismatch("a set of " + std::string(TypeName) + " in brackets", v);
    return v.Items;
}

std::string joinSet(const std::vector<std::string_view>& Names) {
    std::string out = "[";
    for (std::size_t i = 0; i < Names.size(); ++i) out += (i == 0 ? "" : ", ") + std::string(Names[i]);
    return out + "]";
}

}  // namespace detail

TPropertyInfo InRange(TPropertyInfo AProperty, double AMin, double AMax) {
    const std::string expected = std::string(AProperty.TypeName == "Integer" ? "an integer" : "a number") + " from " +
                                 floatText(AMin) + " to " + floatText(AMax);
    AProperty.Set = [set = std::move(AProperty.Set), expected, AMin, AMax](TObject& o, const TValue& v) {
        // Other kinds of value go on to the property's own conversion, which names them.
        const bool isNumber = v.Kind == TValue::TKind::Integer || v.Kind == TValue::TKind::Float;
        const double d = v.Kind == TValue::TKind::Integer ? static_cast<double>(v.Integer) : v.Float;
        if (isNumber && !(d >= AMin && d <= AMax)) mismatch(expected, v);
        set(o, v);
    };
    return AProperty;
}

const TPropertyInfo* TClassInfo::FindProperty(std::string_view AName) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Base)
        for (const TPropertyInfo& p : c->Properties)
            if (p.Name == AName) return &p;
    return nullptr;
}

std::vector<const TPropertyInfo*> TClassInfo::AllProperties() const {
    std::vector<const TPropertyInfo*> result;
    if (Base != nullptr) result = Base->AllProperties();
    for (const TPropertyInfo& p : Properties) result.push_back(&p);
    return result;
}

}  // namespace framework
