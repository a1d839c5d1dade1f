// SPDX-License-Identifier: MIT
#include "framework/Properties.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

// The shortest text that reads back as v, as std::to_chars(double) writes it:
// the fewest significant digits, in fixed or scientific notation, whichever is
// shorter (fixed on a tie). Written with snprintf rather than std::to_chars,
// whose floating-point half brings 180 KB of tables into a statically linked
// executable for the sake of messages; and with '.' whatever the C locale's
// decimal point is (Qt on Linux takes the user's).
std::string floatText(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    char scientific[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, v);
        if (std::strtod(scientific, nullptr) == v) break;
    }
    if (digits == 17) std::snprintf(scientific, sizeof scientific, "%.16e", v);

    const char* at = scientific;
    std::string sign;
    if (*at == '-') {
        sign = "-";
        ++at;
    }
    std::string mantissa;  // the significant digits, without the point
    for (; *at != 'e'; ++at)
        if (*at >= '0' && *at <= '9') mantissa += *at;
    const int exponent = std::atoi(at + 1);
    const int count = static_cast<int>(mantissa.size());

    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    const std::string sci =
        sign + mantissa.substr(0, 1) + (count > 1 ? "." + mantissa.substr(1) : std::string()) + exponentText;

    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written exactly, as fixed notation does; it has
        // as many characters as its shortest digits padded with zeros.
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", v);
        fixed = whole;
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
