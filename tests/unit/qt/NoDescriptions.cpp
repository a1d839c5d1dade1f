// SPDX-License-Identifier: MIT
// The tests build their forms in code: no form description is carried.
#include "EmbeddedDescriptions.h"

const std::span<const framework::TEmbeddedDescription> framework::EmbeddedDescriptions{};
