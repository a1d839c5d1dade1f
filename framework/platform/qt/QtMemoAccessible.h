// SPDX-License-Identifier: MIT
// What a screen reader reads of a memo on Qt: the memo's own accessible
// object (its text, caret, selection, words and shown lines, editable through
// the accessibility bus), and the events that tell of each change to them,
// every deletion with the text it removed, whatever made the change.
#pragma once

#include <utility>

#include <QAccessible>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>

#include "Platform.h"

namespace framework::qt {

// Follows a memo's edit and tells screen readers of each change: the text
// removed and inserted (held here, since Qt says only how much it removed),
// then where the caret and the selection went. A composition that an input
// method has not committed changes nothing until it is committed. Made as a
// child of AEdit, which frees it; what its slots raise goes to the platform.
class TQtMemoTextEvents final : public QObject {
public:
    TQtMemoTextEvents(TPlatform& APlatform, TControl& AControl, QPlainTextEdit& AEdit);

    // The memo's text as screen readers read it: each line break a "\n".
    const QString& Text() const { return text_; }
    // Set while the edit takes an input method's event: Qt then reports the
    // paragraph of the composition as changed, whatever changed in it.
    void SetComposing(bool Composing) { composing_ = Composing; }
    // Runs Work from a call Qt made; what it raises goes to the platform.
    // Returns whether Work finished.
    template <class F>
    bool Guarded(F&& Work) noexcept {
        return CallGuarded(platform_, &control_, std::forward<F>(Work));
    }

private:
    // False once the edit is being freed, when its signals are no longer followed.
    bool following() const { return qobject_cast<const QPlainTextEdit*>(parent()) != nullptr; }
    void contentsChanged(int From, int Removed, int Added);
    void caretOrSelectionMoved();

    TPlatform& platform_;
    TControl& control_;
    QPlainTextEdit& edit_;
    QString text_;  // as the last change left it
    bool composing_ = false;
    int caret_ = 0;
    int selectionStart_ = -1;  // -1 while nothing is selected
    int selectionEnd_ = -1;
};

// The accessible object of a memo's edit (an edit that a TQtMemoTextEvents
// follows); null for any other object. Made for QAccessible's factory.
QAccessibleInterface* MemoAccessible(QObject* Object);

// Puts the memos' filter in front of the accessibility updates: the text,
// caret and selection events Qt's own text control sends for a memo (whose
// deletions carry blanks) are dropped, since the memo sends its own, and
// every other event goes on to the handler installed before, or else to
// Qt's bridge to the screen readers.
void FilterMemoUpdates();

}  // namespace framework::qt
