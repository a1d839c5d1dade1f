// SPDX-License-Identifier: MIT
#include "TestViews.h"

#include "TestButton.h"

namespace framework::test {

// Chooses by the address of the class record: a control reporting TTestButton's gets the clickable
// view, others the backend's own.
std::unique_ptr<TControlPeer> TWithTestViews::CreateControlPeer(TControl& Control, TFormPeer& Parent) {
    if (&Control.ClassInfo() == &TTestButton::Class) return MakeClickableView(backend_, Control, Parent);
    return backend_.CreateControlPeer(Control, Parent);
}

}  // namespace framework::test
