#include "framework/Properties.h"

#include <charconv>
#include <cmath>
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

std::string floatText(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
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
            return "the string " + quoted(v.Text.size() > 40 ? v.Text.substr(0, 40) + "..." : v.Text);
        case TValue::TKind::Identifier:
            return "'" + v.Text + "'";
        case TValue::TKind::Set: {
            std::vector<std::string_view> names(v.Items.begin(), v.Items.end());
            return "the set " + detail::joinSet(names);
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
    throw TValueError("'" + std::string(Name) + "' is not a " + std::string(TypeName) + "; expected one of " + choices);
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

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Base)
        if (c == &Other) return true;
    return false;
}

}  // namespace framework
