// SPDX-License-Identifier: MIT
#include "QtMemoPeer.h"

#include <QMimeData>
#include <QPointer>

#include "QtFormPeer.h"
#include "QtMemoAccessible.h"
#include "QtPlatform.h"
#include "ViewState.h"

namespace framework::qt {
namespace {

// Qt copies a selection as its plain text, which makes each no-break space a
// space and U+2028 a line break; the memo copies the characters it holds,
// each line break a "\n".
class TPlainTextEdit final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Told of each input method event the edit takes.
    void Follow(TQtMemoTextEvents* Events) { events_ = Events; }

protected:
    void inputMethodEvent(QInputMethodEvent* Event) override {
        if (events_ != nullptr) events_->SetComposing(true);
        QPlainTextEdit::inputMethodEvent(Event);
        if (events_ != nullptr) events_->SetComposing(false);
    }

    QMimeData* createMimeDataFromSelection() const override {
        QString text = textCursor().selectedText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    }

private:
    QPointer<TQtMemoTextEvents> events_;
};

}  // namespace

TQtMemoPeer::TQtMemoPeer(TQtPlatform& APlatform, TControl& AControl, TQtFormPeer& AParent)
    : TQtControlPeer(APlatform, AControl,
                     makeWidget<TPlainTextEdit>("memo '" + AControl.Name() + "'", &AParent.Widget())) {
    QPlainTextEdit& edit = *this->edit();
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit, [this] { report(TViewEvent::TextChanged); });
    // A child of the edit, freed with it.
    static_cast<TPlainTextEdit&>(edit).Follow(new TQtMemoTextEvents(APlatform, AControl, edit));
}

TViewValue TQtMemoPeer::State(const TViewState& Kind) const {
    if (edit() == nullptr || &Kind != &TextState) return {};
    // The document's own characters: toPlainText would also make each
    // no-break space a space, and U+2028 a line break.
    return edit()->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n').toStdString();
}

void TQtMemoPeer::SetState(const TViewState& Kind, const TViewValue& Value) {
    if (edit() == nullptr || &Kind != &TextState) return;
    const std::string& text = std::get<std::string>(Value);
    settingText_ = true;
    edit()->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    settingText_ = false;
}

}  // namespace framework::qt
