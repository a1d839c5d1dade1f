// SPDX-License-Identifier: MIT
// What formc-preview needs of the toolkit beyond the framework's seam: a
// clock to look at the file with, and (on Qt) a picture of the window. One
// file per backend implements it: PreviewQt.cpp, PreviewWin32.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace framework {
class TForm;
}

namespace formc {

// Calls Tick every Milliseconds on the event loop's thread, from the loop,
// for as long as the program runs. Tick must not raise.
void StartClock(int Milliseconds, std::function<void()> Tick);

// Writes the client area of AForm's shown window as a PNG at Path, in device
// pixels; on failure returns false and says why in Error.
bool SaveClientArea(const framework::TForm& AForm, const std::string& Path, std::string& Error);

// The command line's arguments after the program's name, as paths. On
// Windows they are read as UTF-16, so a name outside the ANSI code page reads
// as it was given.
std::vector<std::filesystem::path> Arguments(int argc, char** argv);

}  // namespace formc
