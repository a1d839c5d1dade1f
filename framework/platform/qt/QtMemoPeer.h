// A memo's native control on Qt: a QPlainTextEdit inside its form's window.
#pragma once

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>

#include "Platform.h"

namespace framework {

class TQtFormWidget;

class TQtMemoPeer final : public TMemoPeer {
public:
    // Makes the edit control in AParent at the memo's place, in its tab order.
    TQtMemoPeer(TMemo& AMemo, TQtFormWidget& AParent);
    ~TQtMemoPeer() override;

    // The text as UTF-8, lines separated by "\n".
    std::string Text() const override;
    // Replaces the text; setting the text it already holds changes nothing.
    void SetText(std::string_view AText) override;
    void UpdateBounds() override;

private:
    TMemo& memo_;
    QPointer<QPlainTextEdit> edit_;  // owned here unless its window went first
    QMetaObject::Connection textChanged_;
};

}  // namespace framework
