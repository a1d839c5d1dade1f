// SPDX-License-Identifier: MIT
// TQtControlPeer: the base of every control's view on Qt, a widget inside its
// form's window placed in device pixels, showing its text when Qt gives it
// one, reporting a button's clicks, taking the focus as the core's model
// says, and moving it on the keys the core decides. The widget takes its window's font, which Qt scales for
// the screen.
#pragma once

#include <QPointer>
#include <QWidget>

#include "Platform.h"
#include "ViewEvent.h"

namespace framework::qt {

class TQtPlatform;

class TQtControlPeer : public TControlPeer {
public:
    ~TQtControlPeer() override;

    // Qt places widgets in its own logical units: device pixels divided by
    // the window's device pixel ratio, edges rounded.
    void SetBounds(const TRect& Bounds) override;
    void SetVisible(bool Visible) override;
    TRect ShownBounds() const override;
    // TextState is the widget's "text" property, which Qt's labels, buttons
    // and line edits have; a widget without one holds no text. Signals the
    // widget sends while it is set come with settingText_ set.
    void SetState(const TViewState& Kind, const TViewValue& Value) override;
    TViewValue State(const TViewState& Kind) const override;
    void SetFocus() override;
    // The widget its window gives the focus to, active or not.
    bool HasFocus() const override;
    void ClearFocus() override;

    // The widget, or null when its window took it first.
    QWidget* Widget() const { return widget_.data(); }

protected:
    // Takes AWidget, a child of the form's window, for AControl: a tab stop
    // when the control takes the focus, and none otherwise.
    TQtControlPeer(TQtPlatform& APlatform, TControl& AControl, QWidget* AWidget);
    // Tells the core what the person did; nothing while settingText_.
    void report(TViewEvent Event);

    TQtPlatform& platform_;
    TControl& control_;
    bool settingText_ = false;  // a change the core made, not the person

private:
    // Whether the widget takes '&' as its shortcut's marker.
    bool marksShortcuts() const;

    QPointer<QWidget> widget_;  // owned here unless its window went first
};

}  // namespace framework::qt
