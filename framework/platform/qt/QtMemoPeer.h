// SPDX-License-Identifier: MIT
// TQtMemoPeer: a memo's view on Qt, a QPlainTextEdit that does not wrap lines
// and shows its scroll bars as the text needs them.
#pragma once

#include <QPlainTextEdit>

#include "QtControlPeer.h"

namespace framework::qt {

class TQtFormPeer;

class TQtMemoPeer final : public TQtControlPeer {
public:
    // Makes the edit control in AParent's window.
    TQtMemoPeer(TQtPlatform& APlatform, TControl& AControl, TQtFormPeer& AParent);

    // TextState as UTF-8, each paragraph's end a "\n"; a line break the
    // person typed inside a paragraph (Shift+Enter) is U+2028.
    TViewValue State(const TViewState& Kind) const override;
    void SetState(const TViewState& Kind, const TViewValue& Value) override;

private:
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(Widget()); }
};

}  // namespace framework::qt
