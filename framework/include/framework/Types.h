// SPDX-License-Identifier: MIT
// Basic value types shared by every part of the framework: points, colours,
// the stroke enumerations and a small typed set of enumeration values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace framework {

// A point in logical (device-independent) units.
struct TPointF {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TPointF&, const TPointF&) = default;
};

// A size in whole device pixels.
struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// A rectangle of whole device pixels: its left and top edges and its size.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// Logical units to device pixels at Scale device pixels per unit, rounding
// half away from zero, so a value and its negation land on mirrored pixels.
int ToDevicePixels(double Logical, double Scale);
// The device pixels a control at Position, Width x Height logical units,
// covers at Scale. The edges are rounded, not the size, so neighbouring
// controls neither overlap nor part at any scale. Every backend places its
// views by this one rule.
TRect ToDeviceRect(TPointF Position, float Width, float Height, double Scale);

// A 32-bit ARGB colour, alpha in the top byte (0xAARRGGBB).
using TAlphaColor = std::uint32_t;

namespace TAlphaColors {
inline constexpr TAlphaColor Null = 0x00000000;
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
inline constexpr TAlphaColor LightGreen = 0xFF90EE90;
}  // namespace TAlphaColors

enum class TBrushKind { None, Solid };
enum class TStrokeCap { Flat, Round };
enum class TStrokeJoin { Miter, Round, Bevel };
enum class TStrokeDash { Solid, Dash, Dot, DashDot };

// Where a form opens: at its stored Left/Top, or centred on the screen.
enum class TFormPosition { Designed, ScreenCenter };

enum class TDeviceKind { Desktop, Phone, Tablet };
enum class TInteractiveGesture { Zoom, Pan, Rotate, TwoFingerTap, PressAndTap, LongTap, DoubleTap };
enum class TDataDetectorType { PhoneNumber, Link, Address, CalendarEvent };

// A set of values of a small enumeration, stored as a bit mask.
template <class E>
class TSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values) Include(v);
    }
    constexpr void Include(E v) { bits_ |= bit(v); }
    constexpr void Exclude(E v) { bits_ &= ~bit(v); }
    constexpr bool Contains(E v) const { return (bits_ & bit(v)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(const TSet&, const TSet&) = default;

private:
    static constexpr std::uint32_t bit(E v) { return std::uint32_t{1} << static_cast<unsigned>(v); }
    std::uint32_t bits_ = 0;
};

using TDeviceKinds = TSet<TDeviceKind>;
using TInteractiveGestures = TSet<TInteractiveGesture>;
using TDataDetectorTypes = TSet<TDataDetectorType>;

}  // namespace framework
