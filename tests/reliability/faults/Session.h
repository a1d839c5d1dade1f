// SPDX-License-Identifier: MIT
// What the fault sweep asks of the backend it runs on: the few things a
// person does to a window that only the toolkit can fake, a way to run the
// session's steps from the toolkit's loop, and a count of the native windows
// the process still holds.
#pragma once

#include <functional>
#include <string_view>

#include "Platform.h"

namespace framework::sweep {

// Runs Step from the toolkit's message loop, after what is queued now.
void Post(std::function<void()> Step);
// Forgets the steps posted and not yet run.
void DropPosted();
// Types Text at the end of View's text, one keystroke a character.
void TypeInto(TControlPeer& View, std::string_view Text);
// Gives Window's client area a new size in logical units, as a person's drag does.
void Resize(TFormPeer& Window, int Width, int Height);
// Tells Window that its monitor's DPI is now Dpi, where the toolkit can be told.
void ChangeDpi(TFormPeer& Window, unsigned Dpi);
// Asks Window to close, as its close button does.
void RequestClose(TFormPeer& Window);
// The native windows (and, where they can be counted, drawing objects) the
// process holds.
int NativeObjects();

}  // namespace framework::sweep
