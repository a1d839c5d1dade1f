#include "QtMemoPeer.h"

#include <cmath>

#include "QtFormPeer.h"
#include "QtGuard.h"
#include "framework/Memo.h"

namespace framework {

namespace {

// Qt places widgets on whole logical units. Rounding the edges rather than
// the size keeps neighbouring controls from overlapping or parting.
QRect logicalRect(TPointF position, float width, float height) {
    const int left = static_cast<int>(std::lround(position.X));
    const int top = static_cast<int>(std::lround(position.Y));
    const int right = static_cast<int>(std::lround(position.X + width));
    const int bottom = static_cast<int>(std::lround(position.Y + height));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

TQtMemoPeer::TQtMemoPeer(TMemo& AMemo, TQtFormWidget& AParent) : memo_(AMemo), edit_(new QPlainTextEdit(&AParent)) {
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The memo's text moves into the control before changes are reported:
    // showing a memo is no change of its text.
    const std::string text = memo_.Text();
    edit_->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    textChanged_ = QObject::connect(edit_, &QPlainTextEdit::textChanged,
                                    [this] { CallGuarded(&memo_, [this] { memo_.PeerTextChanged(); }); });
    UpdateBounds();
    AParent.AddTabStop(memo_.TabOrder, edit_);
    edit_->show();
}

TQtMemoPeer::~TQtMemoPeer() {
    QObject::disconnect(textChanged_);
    delete edit_.data();
}

std::string TQtMemoPeer::Text() const { return edit_ ? edit_->toPlainText().toStdString() : std::string(); }

void TQtMemoPeer::SetText(std::string_view AText) {
    if (!edit_) return;
    const QString text = QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
    if (text != edit_->toPlainText()) edit_->setPlainText(text);
}

void TQtMemoPeer::UpdateBounds() {
    if (edit_) edit_->setGeometry(logicalRect(memo_.Position, memo_.Width(), memo_.Height()));
}

}  // namespace framework
