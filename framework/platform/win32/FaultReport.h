// SPDX-License-Identifier: MIT
// The report of a hardware fault in the program's own code (an access
// violation, an illegal instruction, a division by zero): the person is told
// what happened and where, and the process ends with the fault's code.
//
// A vectored handler sees the fault before any frame's handler does. That
// matters: the dispatcher that runs window procedures on user32's behalf
// swallows what its callbacks raise (Wine's does, and so does 64-bit Windows
// for 32-bit programs), and the program would go on in a broken state. The
// i686 image registers no frame handler of its own (it is marked NO_SEH), so
// this report is the only one its faults reach.
#pragma once

namespace framework::win32 {

// Installs the report for the rest of the process; a second call does
// nothing. Faults outside the executable's image are left to whoever handles
// them: system DLLs probe memory and catch their own faults.
void reportFaultsInImage() noexcept;

}  // namespace framework::win32
