// SPDX-License-Identifier: MIT
#include "QtMemoPeer.h"

#include "QtFormPeer.h"
#include "QtPlatform.h"

namespace framework::qt {

TQtMemoPeer::TQtMemoPeer(TQtPlatform& APlatform, TControl& AControl, TQtFormPeer& AParent)
    : TQtControlPeer(APlatform, AControl,
                     makeWidget<QPlainTextEdit>("memo '" + AControl.Name() + "'", &AParent.Widget())) {
    QPlainTextEdit& edit = *this->edit();
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [this] {
        if (!settingText_) CallGuarded(platform_, &control_, [this] { control_.PeerTextChanged(); });
    });
}

std::string TQtMemoPeer::Text() const {
    return edit() != nullptr ? edit()->toPlainText().toStdString() : std::string();
}

void TQtMemoPeer::SetText(std::string_view AText) {
    if (edit() == nullptr) return;
    settingText_ = true;
    edit()->setPlainText(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
    settingText_ = false;
}

}  // namespace framework::qt
