// SPDX-License-Identifier: MIT
// The tests' own controls' views on Qt.
#include <QLabel>
#include <QPushButton>

#include "QtControlPeer.h"
#include "QtFormPeer.h"
#include "QtPlatform.h"
#include "TestViews.h"

namespace framework::test {

// Makes bare Qt views for the tests. Each function defines a local class that adds nothing to
// TQtControlPeer except the widget it hands to the base constructor: a push button here, a label
// in MakeStaticView. Both widgets are made from the control's name and the form's widget.
std::unique_ptr<TControlPeer> MakeClickableView(TPlatform& Backend, TControl& Control, TFormPeer& Window) {
    struct TClickableView final : qt::TQtControlPeer {
        TClickableView(qt::TQtPlatform& Platform, TControl& Control, qt::TQtFormPeer& Window)
            : TQtControlPeer(Platform, Control,
                             qt::makeWidget<QPushButton>("button '" + Control.Name() + "'", &Window.Widget())) {}
    };
    // These casts are unchecked: Backend and Window must be the Qt backend's own objects, or the
    // behaviour is undefined.
    return std::make_unique<TClickableView>(static_cast<qt::TQtPlatform&>(Backend), Control,
                                            static_cast<qt::TQtFormPeer&>(Window));
}

std::unique_ptr<TControlPeer> MakeStaticView(TPlatform& Backend, TControl& Control, TFormPeer& Window) {
    struct TStaticView final : qt::TQtControlPeer {
        TStaticView(qt::TQtPlatform& Platform, TControl& Control, qt::TQtFormPeer& Window)
            : TQtControlPeer(Platform, Control,
                             qt::makeWidget<QLabel>("label '" + Control.Name() + "'", &Window.Widget())) {}
    };
    return std::make_unique<TStaticView>(static_cast<qt::TQtPlatform&>(Backend), Control,
                                         static_cast<qt::TQtFormPeer&>(Window));
}

}  // namespace framework::test
