// SPDX-License-Identifier: MIT
// Published properties: each class lists what a form description may set in
// one table of typed member pointers beside the class, chained to its base's.
//
//   const TClassInfo TMemo::Class{"TMemo", &TControl::Class, {
//       Property("Text", &TMemo::Text, &TMemo::SetText),
//       Property("Viewport.Width", &TMemo::Viewport, &TSizeF::Width),
//   }};
//
// A value is converted by the property's own type; a value of the wrong kind
// or out of range raises TValueError, which the loader turns into a
// TDescriptionError at the value's line and column.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Component.h"
#include "framework/Errors.h"
#include "framework/Types.h"

namespace framework {

// A value as a description spells it, before a property gives it a type.
struct TValue {
    enum class TKind { Integer, Float, String, Identifier, Set };
    TKind Kind = TKind::Integer;
    std::int64_t Integer = 0;
    double Float = 0.0;
    std::string Text;                // String: the decoded text; Identifier: the name
    std::vector<std::string> Items;  // Set: the member names
};

// How a value reads in a description: 750, 1.5, 'text', Designed, [Pan].
std::string DescribeValue(const TValue& Value);

// A value that does not fit its property. The message says what was expected
// and what was found.
class TValueError : public TError {
public:
    using TError::TError;
};

// The names of an enumeration's values, as descriptions spell them.
template <class E>
struct TEnumInfo;

#define FRAMEWORK_ENUM_INFO(E, ...)                                                   \
    template <>                                                                       \
    struct TEnumInfo<E> {                                                             \
        static constexpr std::string_view TypeName = #E;                              \
        static constexpr auto Names = std::to_array<std::string_view>({__VA_ARGS__}); \
    };

FRAMEWORK_ENUM_INFO(TFormPosition, "Designed", "ScreenCenter")
FRAMEWORK_ENUM_INFO(TDeviceKind, "Desktop", "Phone", "Tablet")
FRAMEWORK_ENUM_INFO(TInteractiveGesture, "Zoom", "Pan", "Rotate", "TwoFingerTap", "PressAndTap", "LongTap", "DoubleTap")
FRAMEWORK_ENUM_INFO(TDataDetectorType, "PhoneNumber", "Link", "Address", "CalendarEvent")
#undef FRAMEWORK_ENUM_INFO

// Conversion between a property's C++ type and description values.
// Specialised for int, float, bool, std::string, enumerations and sets.
template <class T>
struct TValueTraits;

template <>
struct TValueTraits<int> {
    static constexpr std::string_view TypeName = "Integer";
    static int From(const TValue& v);
    static std::string ToText(int v);
};
template <>
struct TValueTraits<float> {
    static constexpr std::string_view TypeName = "Single";
    static float From(const TValue& v);
    static std::string ToText(float v);
};
template <>
struct TValueTraits<bool> {
    static constexpr std::string_view TypeName = "Boolean";
    static bool From(const TValue& v);
    static std::string ToText(bool v);
};
template <>
struct TValueTraits<std::string> {
    static constexpr std::string_view TypeName = "String";
    static std::string From(const TValue& v);
    static std::string ToText(const std::string& v);
};

namespace detail {
// Index of Name in Names, or throws TValueError naming the choices.
std::size_t findEnumName(std::string_view TypeName, const std::string_view* Names, std::size_t Count,
                         std::string_view Name);
std::string_view identifierOf(const TValue& v, std::string_view TypeName);
const std::vector<std::string>& itemsOf(const TValue& v, std::string_view TypeName);
std::string joinSet(const std::vector<std::string_view>& Names);
}  // namespace detail

template <class E>
requires std::is_enum_v<E>
struct TValueTraits<E> {
    static constexpr std::string_view TypeName = TEnumInfo<E>::TypeName;
    static E From(const TValue& v) {
        const auto& names = TEnumInfo<E>::Names;
        return static_cast<E>(
            detail::findEnumName(TypeName, names.data(), names.size(), detail::identifierOf(v, TypeName)));
    }
    static std::string ToText(E v) { return std::string(TEnumInfo<E>::Names.at(static_cast<std::size_t>(v))); }
};

template <class E>
struct TValueTraits<TSet<E>> {
    static constexpr std::string_view TypeName = TEnumInfo<E>::TypeName;
    static TSet<E> From(const TValue& v) {
        TSet<E> result;
        for (const std::string& item : detail::itemsOf(v, TypeName))
            result.Include(TValueTraits<E>::From(TValue{TValue::TKind::Identifier, 0, 0.0, item, {}}));
        return result;
    }
    static std::string ToText(const TSet<E>& v) {
        std::vector<std::string_view> names;
        for (std::size_t i = 0; i < TEnumInfo<E>::Names.size(); ++i)
            if (v.Contains(static_cast<E>(i))) names.push_back(TEnumInfo<E>::Names[i]);
        return detail::joinSet(names);
    }
};

// One published property. Exactly one of Set and SetEvent is present.
struct TPropertyInfo {
    std::string Name;      // as the description spells it: "Position.X"
    std::string TypeName;  // what a value must be: "Single", "TFormPosition", "event"
    std::function<void(TObject&, const TValue&)> Set;
    std::function<void(TObject&, const TNotifyEvent&)> SetEvent;
    std::function<std::string(const TObject&)> Get;  // the value as description text
};

// A class's name, its base's class info, and the properties it publishes.
struct TClassInfo {
    std::string_view Name;
    const TClassInfo* Base = nullptr;
    std::vector<TPropertyInfo> Properties;

    // The property of this class or one of its bases, or null.
    const TPropertyInfo* FindProperty(std::string_view AName) const;
    // Every property of this class and its bases, bases first.
    std::vector<const TPropertyInfo*> AllProperties() const;
};

// A property stored in a member of the class.
template <class C, class T>
TPropertyInfo Property(std::string AName, T C::*Member) {
    using Traits = TValueTraits<T>;
    return {std::move(AName), std::string(Traits::TypeName),
            [Member](TObject& o, const TValue& v) { static_cast<C&>(o).*Member = Traits::From(v); }, nullptr,
            [Member](const TObject& o) { return Traits::ToText(static_cast<const C&>(o).*Member); }};
}

// A property stored in a member of a member: "Position.X".
template <class C, class S, class T>
TPropertyInfo Property(std::string AName, S C::*Outer, T S::*Inner) {
    using Traits = TValueTraits<T>;
    return {std::move(AName), std::string(Traits::TypeName),
            [Outer, Inner](TObject& o, const TValue& v) { (static_cast<C&>(o).*Outer).*Inner = Traits::From(v); },
            nullptr,
            [Outer, Inner](const TObject& o) { return Traits::ToText((static_cast<const C&>(o).*Outer).*Inner); }};
}

// A property read and written through accessors.
template <class C, class G, class T>
TPropertyInfo Property(std::string AName, G (C::*Getter)() const, void (C::*Setter)(T)) {
    using Value = std::remove_cvref_t<T>;
    using Traits = TValueTraits<Value>;
    return {std::move(AName), std::string(Traits::TypeName),
            [Setter](TObject& o, const TValue& v) { (static_cast<C&>(o).*Setter)(Traits::From(v)); }, nullptr,
            [Getter](const TObject& o) { return Traits::ToText((static_cast<const C&>(o).*Getter)()); }};
}

// An event: its value names a handler of the form.
template <class C>
TPropertyInfo EventProperty(std::string AName, TNotifyEvent C::*Member) {
    return {std::move(AName), "event", nullptr,
            [Member](TObject& o, const TNotifyEvent& e) { static_cast<C&>(o).*Member = e; },
            [Member](const TObject& o) {
                const TNotifyEvent& e = static_cast<const C&>(o).*Member;
                return e.Name.empty() ? std::string(e ? "(code)" : "(none)") : e.Name;
            }};
}

// AProperty, taking only numbers from AMin to AMax; any other number raises
// TValueError naming the range. For geometry: a window system cannot show a
// window without a client area, nor take coordinates of any size.
TPropertyInfo InRange(TPropertyInfo AProperty, double AMin, double AMax);

}  // namespace framework
