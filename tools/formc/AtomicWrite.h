// SPDX-License-Identifier: MIT
// The one way formc and its preview write a file: whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace formc {

// Writes Bytes to Path so that Path holds either its old content or all of
// Bytes, whatever happens meanwhile: a new file beside it, with the old
// file's permissions, is written, flushed to the disk and renamed over it
// (over a symbolic link's target, so the link stays). On failure the new file
// is removed, Path is left as it was, and Error says why; returns false.
bool WriteAtomically(const std::filesystem::path& Path, std::string_view Bytes, std::string& Error);

}  // namespace formc
