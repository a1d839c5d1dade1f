// SPDX-License-Identifier: MIT
// What each backend's test program provides to the tests every backend runs
// (this folder): its real platform, a host that hands forms that platform,
// the few things a person does that only the toolkit can fake, and a view
// made of the base alone.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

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

// A view of Control in Window made as a static text control's would be: the
// backend's base view given only the toolkit's label class and its styles.
std::unique_ptr<TControlPeer> MakeStaticView(TControl& Control, TFormPeer& Window);

// Runs the tests with Platform brought up; frees it before returning.
int RunBackendTests(int argc, char** argv);

}  // namespace framework::test
