// SPDX-License-Identifier: MIT
// What the person did in a control's view: the one channel from every view to
// the core, part of the seam. Only the views and the controls that handle an
// event include it, so a new kind of event rebuilds those and nothing else.
#pragma once

namespace framework {

class TControl;
class TPlatform;

// A view only reports; the control decides whether and when its events fire
// (TControl::PeerEvent). A new kind of event is a new row here.
enum class TViewEvent : int {
    TextChanged,  // the person edited the text the view shows
    Clicked,      // the person clicked the view, or pressed it from the keyboard
};

// Reports AEvent in AControl's view to the control, through CallGuarded on
// APlatform. Never raises.
void ReportViewEvent(TPlatform& APlatform, TControl& AControl, TViewEvent AEvent) noexcept;

}  // namespace framework
