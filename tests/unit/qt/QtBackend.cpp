// SPDX-License-Identifier: MIT
// The Qt side of the tests every backend runs: keystrokes as QKeyEvents, the
// focus chain as Qt keeps it, a QLabel as the static view, on Qt's offscreen platform unless the
// environment names another.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

#include "Backend.h"
#include "QtControlPeer.h"
#include "QtFormPeer.h"
#include "QtPlatform.h"

namespace framework::test {

// Drives Qt widgets for the backend tests and reads back what they show. The helpers reach the
// QWidget behind a peer by unchecked casts, so they need Qt peers, and the text editing ones need
// a QPlainTextEdit underneath. Input goes through QCoreApplication::sendEvent, which returns only
// after the widget has handled the event, so a test can look at the result straight away. Focus
// questions are answered by walking Qt's focus chain or asking the window, then matching the
// widget found against the peers the caller lists.
void TypeInto(TControlPeer& View, std::string_view Text) {
    QWidget* widget = static_cast<qt::TQtControlPeer&>(View).Widget();
    const QString text = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
    // Ctrl+End puts the caret after the last character and drops any selection, so the text is
    // appended and replaces nothing.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &end);
    // One event goes out per UTF-16 unit, so a character outside the BMP, such as U+1F600, arrives
    // as two presses, each with one surrogate. The key code is 0: only the event's text says what
    // is typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// Caret counts UTF-16 units from the start of the document, not UTF-8 bytes: after "é" it is 1,
// not 2.
void PlaceCaret(TControlPeer& View, std::size_t Caret) {
    auto* edit = static_cast<QPlainTextEdit*>(static_cast<qt::TQtControlPeer&>(View).Widget());
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(static_cast<int>(Caret));
    // textCursor() gives a copy, so the move takes effect only once the cursor is set back. Moving
    // without KeepAnchor also clears the selection.
    edit->setTextCursor(cursor);
}

namespace {

QPlainTextEdit* editOf(TControlPeer& View) {
    return static_cast<QPlainTextEdit*>(static_cast<qt::TQtControlPeer&>(View).Widget());
}

void press(QWidget* Widget, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(Widget, &press);
}

}  // namespace

std::size_t PressWordKey(TControlPeer& View, TWordKey Key) {
    QPlainTextEdit* edit = editOf(View);
    // Indexed by the value of TWordKey, so the entries must keep the enum's order. Left and Right
    // stand twice: the second pair is for the keys pressed with Shift as well.
    const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right, Qt::Key_Backspace,
                            Qt::Key_Delete, Qt::Key_Left,  Qt::Key_Right};
    const bool shift = Key == TWordKey::CtrlShiftLeft || Key == TWordKey::CtrlShiftRight;
    press(edit, keys[static_cast<int>(Key)], shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    return static_cast<std::size_t>(edit->textCursor().position());
}

void PressSelectionKey(TControlPeer& View, TSelectionKey Key) {
    QPlainTextEdit* edit = editOf(View);
    switch (Key) {
        case TSelectionKey::ShiftLeft:
            press(edit, Qt::Key_Left, Qt::ShiftModifier);
            break;
        case TSelectionKey::ShiftRight:
            press(edit, Qt::Key_Right, Qt::ShiftModifier);
            break;
        case TSelectionKey::CtrlA:
            press(edit, Qt::Key_A, Qt::ControlModifier);
            break;
        case TSelectionKey::ShiftCtrlEnd:
            press(edit, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
            break;
    }
}

// The start is never greater than the end, whichever way the selection was made. With nothing
// selected both are the caret's position.
std::pair<std::size_t, std::size_t> SelectedRange(TControlPeer& View) {
    const QTextCursor cursor = editOf(View)->textCursor();
    return {static_cast<std::size_t>(cursor.selectionStart()), static_cast<std::size_t>(cursor.selectionEnd())};
}

// Replaces what the clipboard held, then moves to the end before pasting so that no selection is
// overwritten.
void PasteInto(TControlPeer& View, std::string_view Text) {
    QPlainTextEdit* edit = editOf(View);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
    press(edit, Qt::Key_End, Qt::ControlModifier);
    edit->paste();
}

std::size_t ShownLineCount(TControlPeer& View) {
    QTextDocument* document = editOf(View)->document();
    std::size_t lines = 0;
    // A line separator breaks a block's line: the layout's lines, each block laid out first.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Called for its effect, not its result: a plain text layout lays blocks out lazily, and
        // one not yet laid out reports no lines.
        document->documentLayout()->blockBoundingRect(block);
        // A block counts as at least one line. Blocks "a", U+2028, "b" and then "" give 2 + 1 = 3,
        // if nothing wraps.
        lines += static_cast<std::size_t>(std::max(block.layout()->lineCount(), 1));
    }
    return lines;
}

TControlPeer* NextTabStop(TFormPeer&, TControlPeer& View, const std::vector<TControlPeer*>& Views) {
    QWidget* from = static_cast<qt::TQtControlPeer&>(View).Widget();
    // The chain is a ring, so the walk ends on coming back to its start. Widgets that belong to
    // none of Views are passed over, and the focus policy is not looked at.
    for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from; w = w->nextInFocusChain())
        for (TControlPeer* candidate : Views)
            if (static_cast<qt::TQtControlPeer*>(candidate)->Widget() == w) return candidate;
    return nullptr;
}

TControlPeer* FirstTabStop(TFormPeer& Window, const std::vector<TControlPeer*>& Views) {
    // Qt focuses the first widget after the window in its chain that takes
    // the focus from Tab.
    QWidget* window = &static_cast<qt::TQtFormPeer&>(Window).Widget();
    for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
        // TabFocus is a single bit that StrongFocus and WheelFocus also contain, hence the mask
        // and not a comparison.
        if ((w->focusPolicy() & Qt::TabFocus) == 0) continue;
        for (TControlPeer* candidate : Views)
            if (static_cast<qt::TQtControlPeer*>(candidate)->Widget() == w) return candidate;
        // The first widget that takes Tab settles the answer: if it is not among Views the result
        // is null, not a later view.
        return nullptr;
    }
    return nullptr;
}

namespace {

QWidget* widgetOf(TControlPeer& View) { return static_cast<qt::TQtControlPeer&>(View).Widget(); }

// Each TAction::TKey, in its order: Qt's key and the text it types.
struct TQtKey {
    Qt::Key Key;
    const char* Text;
};
const TQtKey qtKeys[] = {
    {Qt::Key_Tab, "\t"}, {Qt::Key_Space, " "}, {Qt::Key_Return, "\r"}, {Qt::Key_Escape, "\x1b"}, {Qt::Key_Left, ""},
    {Qt::Key_Right, ""}, {Qt::Key_Up, ""},     {Qt::Key_Down, ""},     {Qt::Key_Home, ""},       {Qt::Key_End, ""},
};
// Checks the number of rows only, and relies on End being the last key. Rows must still be put in
// the enum's order by hand.
static_assert(std::size(qtKeys) == static_cast<std::size_t>(TAction::TKey::End) + 1, "a row for each key");

void sendMouse(QWidget* Widget, QEvent::Type Type) {
    const QPointF at = QRectF(Widget->rect()).center();
    // The event names the left button as its cause both times, but the buttons held are those
    // after the event: left on a press, none on a release.
    QMouseEvent event(Type, at, Widget->mapToGlobal(at), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &event);
}

}  // namespace

void Act(TControlPeer& View, const TAction& Action) {
    QWidget* widget = widgetOf(View);
    switch (Action.Kind) {
        case TAction::TKind::Click:
            sendMouse(widget, QEvent::MouseButtonPress);
            sendMouse(widget, QEvent::MouseButtonRelease);
            break;
        case TAction::TKind::Key: {
            Qt::KeyboardModifiers modifiers = Qt::NoModifier;
            if (Action.Shift) modifiers |= Qt::ShiftModifier;
            if (Action.Ctrl) modifiers |= Qt::ControlModifier;
            const TQtKey& key = qtKeys[static_cast<std::size_t>(Action.Key)];
            // As X delivers it: Shift+Tab comes as Backtab, Shift still held,
            // with no text (its key symbol is no character); a key with Ctrl
            // types nothing.
            const bool backtab = Action.Key == TAction::TKey::Tab && Action.Shift;
            const Qt::Key code = backtab ? Qt::Key_Backtab : key.Key;
            const QString text = Action.Ctrl || backtab ? QString() : QString::fromLatin1(key.Text);
            QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
            QCoreApplication::sendEvent(widget, &press);
            // The release goes where the focus is now: the press may have moved it.
            QWidget* focus = widget->window()->focusWidget();
            QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
            // Falls back to the widget that got the press when the window has no focus widget.
            QCoreApplication::sendEvent(focus != nullptr ? focus : widget, &release);
            break;
        }
        case TAction::TKind::Text:
            // Types at the present caret, over any selection, where TypeInto first goes to the
            // end.
            for (const QChar c : QString::fromStdString(Action.Text)) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(widget, &press);
            }
            break;
    }
}

TControlPeer* FocusedView(const std::vector<TControlPeer*>& Views) {
    // The window's own focus widget: on the offscreen platform no window is
    // active, so the application's has none.
    for (TControlPeer* view : Views) {
        QWidget* widget = widgetOf(*view);
        if (widget != nullptr && widget->window()->focusWidget() == widget) return view;
    }
    return nullptr;
}

std::string ShownCaption(TFormPeer& Window) {
    // The native window's: the widget's own is the text it was given.
    const QWindow* window = static_cast<qt::TQtFormPeer&>(Window).Widget().windowHandle();
    // A widget has no window handle until its native window is created; the caption is then empty.
    return window != nullptr ? window->title().toStdString() : std::string();
}

// Read by property name, so it serves any widget class with a "text" property, such as QLabel.
// Without one the result is empty.
std::string NativeText(TControlPeer& View) { return widgetOf(View)->property("text").toString().toStdString(); }

}  // namespace framework::test

#ifndef ZANTEREL_BACKEND_HELPERS_ONLY
int main(int argc, char** argv) {
    // The final 0 keeps a value already in the environment. Qt reads the variable when the
    // application object is constructed, so it has to be set before the tests start.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return framework::test::RunBackendTests(argc, argv);
}
#endif
