// SPDX-License-Identifier: MIT
// What each backend's test program provides to the tests every backend runs
// (this folder): its real platform, a host that hands forms that platform,
// the few things a person does that only the toolkit can fake, a view made of
// the base alone; the test-only controls' views are in TestViews.h.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform.h"

namespace framework::test {

// The backend's platform, brought up once by the test program's main.
TPlatform& BackendPlatform();
// Hands forms made in a test the backend's platform.
TFormHost& BackendHost();
// Types Text at the end of View's text through the toolkit (Ctrl+End, then
// one keystroke a character), as a person would.
void TypeInto(TControlPeer& View, std::string_view Text);
// Puts Text on the clipboard and pastes it at the end of View's text through
// the toolkit (Ctrl+End, then what Ctrl+V does).
void PasteInto(TControlPeer& View, std::string_view Text);
// How many lines View shows.
std::size_t ShownLineCount(TControlPeer& View);
// The word keys a person presses in a memo; with Shift, the caret moves and
// the selection's other end stays.
enum class TWordKey { CtrlLeft, CtrlRight, CtrlBackspace, CtrlDelete, CtrlShiftLeft, CtrlShiftRight };
// The keys that select: Shift+Left and Shift+Right move the caret by one
// character, Ctrl+A selects the whole text, Shift+Ctrl+End to its end.
enum class TSelectionKey { ShiftLeft, ShiftRight, CtrlA, ShiftCtrlEnd };
// Presses Key in View through the toolkit.
void PressSelectionKey(TControlPeer& View, TSelectionKey Key);
// View's selection as [first, last), counted as PlaceCaret counts.
std::pair<std::size_t, std::size_t> SelectedRange(TControlPeer& View);
// Puts View's caret at Caret, counted in UTF-16 code units of the memo's
// text as the framework keeps it (line breaks "\n"), with nothing selected.
void PlaceCaret(TControlPeer& View, std::size_t Caret);
// Presses Key in View through the toolkit; returns the caret after it,
// counted as PlaceCaret counts it.
std::size_t PressWordKey(TControlPeer& View, TWordKey Key);
// The view the keyboard focus moves to from View on Tab, or null.
TControlPeer* NextTabStop(TFormPeer& Window, TControlPeer& View, const std::vector<TControlPeer*>& Views);
// The view of Views the window gives the keyboard focus to when it is
// activated with no view focused, or null.
TControlPeer* FirstTabStop(TFormPeer& Window, const std::vector<TControlPeer*>& Views);

// What a person does to a view: clicks it with the pointer's first button,
// presses a key and lets it go (with Shift and Ctrl held as given) while it
// has the focus, or types Text at its caret. A key a test needs that is not
// here is one more row of TKey and of each backend's table of keys.
struct TAction {
    enum class TKind { Click, Key, Text };
    enum class TKey { Tab, Space, Enter, Escape, Left, Right, Up, Down, Home, End };
    TKind Kind = TKind::Click;
    TKey Key = TKey::Tab;
    bool Shift = false;
    bool Ctrl = false;
    std::string Text;
};
inline TAction Click() { return {}; }
inline TAction Press(TAction::TKey Key, bool Shift = false, bool Ctrl = false) {
    return {TAction::TKind::Key, Key, Shift, Ctrl, {}};
}
inline TAction Typing(std::string Text) { return {TAction::TKind::Text, {}, false, false, std::move(Text)}; }
// Does Action to View through the toolkit, the way the toolkit delivers it
// from the person: a key's press to View and its release to the view that
// has the focus then, each through the event loop where the loop handles it.
void Act(TControlPeer& View, const TAction& Action);
// Which of Views has the keyboard focus in its window, or null.
TControlPeer* FocusedView(const std::vector<TControlPeer*>& Views);

// The title the toolkit shows on Window.
std::string ShownCaption(TFormPeer& Window);

// The text the toolkit holds for View, as it is given to the toolkit.
std::string NativeText(TControlPeer& View);

// MakeStaticView of TestViews.h on the backend's platform.
std::unique_ptr<TControlPeer> MakeStaticView(TControl& Control, TFormPeer& Window);

// Runs the tests with Platform brought up; frees it before returning.
int RunBackendTests(int argc, char** argv);

}  // namespace framework::test
