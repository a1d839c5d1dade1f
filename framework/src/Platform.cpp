// SPDX-License-Identifier: MIT
#include "Platform.h"
#include "ViewEvent.h"
#include "ViewState.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace framework {
namespace {

// A rectangle by its edges, wide enough that no edge of an int rectangle overflows.
struct TEdges {
    std::int64_t Left, Top, Right, Bottom;
};

TEdges edgesOf(const TRect& R) {
    return {R.Left, R.Top, std::int64_t{R.Left} + R.Width, std::int64_t{R.Top} + R.Height};
}

bool contains(const TEdges& Outer, const TEdges& Inner) {
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

// How far apart two extents along one axis are: 0 where they meet.
std::int64_t gap(std::int64_t Start1, std::int64_t End1, std::int64_t Start2, std::int64_t End2) {
    return std::max<std::int64_t>({0, Start2 - End1, Start1 - End2});
}

std::int64_t overlap(std::int64_t Start1, std::int64_t End1, std::int64_t Start2, std::int64_t End2) {
    return std::max<std::int64_t>(0, std::min(End1, End2) - std::max(Start1, Start2));
}

// Moves an extent of Length starting at Start into [AreaStart, AreaEnd) as
// little as needed; one longer than the area starts where the area does.
std::int64_t into(std::int64_t Start, std::int64_t Length, std::int64_t AreaStart, std::int64_t AreaEnd) {
    return std::max(AreaStart, std::min(Start, AreaEnd - Length));
}

}  // namespace

TRect ReachableWindowRect(const TRect& Window, const std::vector<TRect>& WorkAreas) {
    const TEdges window = edgesOf(Window);
    // The nearest: the most overlapped area, then the one at the least
    // distance; the first of equals.
    std::optional<TEdges> nearest;
    std::int64_t bestOverlap = 0;
    double bestDistance = 0;
    for (const TRect& rect : WorkAreas) {
        const TEdges area = edgesOf(rect);
        if (contains(area, window)) return Window;
        const std::int64_t shared = overlap(window.Left, window.Right, area.Left, area.Right) *
                                    overlap(window.Top, window.Bottom, area.Top, area.Bottom);
        // In double: squared, a gap across the whole int range overflows 64 bits.
        const auto dx = static_cast<double>(gap(window.Left, window.Right, area.Left, area.Right));
        const auto dy = static_cast<double>(gap(window.Top, window.Bottom, area.Top, area.Bottom));
        const double distance = dx * dx + dy * dy;
        if (!nearest || shared > bestOverlap || (shared == bestOverlap && distance < bestDistance)) {
            nearest = area;
            bestOverlap = shared;
            bestDistance = distance;
        }
    }
    if (!nearest) return Window;
    return {static_cast<int>(into(window.Left, Window.Width, nearest->Left, nearest->Right)),
            static_cast<int>(into(window.Top, Window.Height, nearest->Top, nearest->Bottom)), Window.Width,
            Window.Height};
}

void TPlatform::ReportException(TObject* Sender) noexcept {
    const std::exception_ptr error = std::current_exception();
    if (exceptionHandler_) {
        try {
            exceptionHandler_(Sender);
            return;
        } catch (...) {
            // The handler itself failed; fall back to showing the message.
        }
    }
    try {
        ShowError(ExceptionMessage(error));
    } catch (...) {
        // Nothing is left that could tell the person; unwinding on would
        // cross the toolkit's frames.
        std::fputs("an error occurred, and its message could not be shown\n", stderr);
    }
}

void TControlPeer::SetState(const TViewState& /*Kind*/, const TViewValue& /*Value*/) {}

TViewValue TControlPeer::State(const TViewState& /*Kind*/) const { return {}; }

std::string TControlPeer::Text() const {
    TViewValue text = State(TextState);
    std::string* held = std::get_if<std::string>(&text);
    return held != nullptr ? std::move(*held) : std::string();
}

void TControlPeer::SetText(std::string_view AText) { SetState(TextState, std::string(AText)); }

std::string AmpersandsDoubled(std::string_view Text) {
    std::string doubled;
    doubled.reserve(Text.size());
    for (const char c : Text) {
        if (c == '&') doubled += '&';
        doubled += c;
    }
    return doubled;
}

std::string AmpersandsHalved(std::string_view Text) {
    std::string halved;
    halved.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        halved += Text[i];
        if (Text[i] == '&' && i + 1 < Text.size() && Text[i + 1] == '&') ++i;
    }
    return halved;
}

void ReportViewEvent(TPlatform& APlatform, TControl& AControl, TViewEvent AEvent) noexcept {
    CallGuarded(APlatform, &AControl, [&] { AControl.PeerEvent(AEvent); });
}

TControl* FocusTarget(TControl& From, TFocusKey Key) {
    const bool ctrl = Key == TFocusKey::CtrlTab || Key == TFocusKey::CtrlShiftTab;
    if (From.FocusKind() == TFocusKind::TakesTab && !ctrl) return nullptr;
    if (From.Parent() == nullptr) return &From;
    const std::vector<TControl*> order = From.Parent()->TabOrderedControls();
    const auto at = std::find(order.begin(), order.end(), &From);
    if (at == order.end()) return &From;
    const std::size_t count = order.size();
    const std::size_t step = Key == TFocusKey::ShiftTab || Key == TFocusKey::CtrlShiftTab ? count - 1 : 1;
    for (std::size_t i = static_cast<std::size_t>(at - order.begin()), n = 1; n < count; ++n) {
        i = (i + step) % count;
        TControl* candidate = order[i];
        if (candidate->FocusKind() != TFocusKind::None && candidate->Visible() && candidate->Peer() != nullptr)
            return candidate;
    }
    return &From;
}

bool FocusKeyPressed(TPlatform& APlatform, TControl& AControl, TFocusKey Key) noexcept {
    bool used = false;
    CallGuarded(APlatform, &AControl, [&] {
        TControl* target = FocusTarget(AControl, Key);
        used = target != nullptr;
        if (target != nullptr && target != &AControl) target->Peer()->SetFocus();
    });
    return used;
}

}  // namespace framework
