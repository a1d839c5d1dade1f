// SPDX-License-Identifier: MIT
#include "QtMemoAccessible.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "Words.h"

namespace framework::qt {
namespace {

// The document's text as a screen reader reads it: Qt keeps the end of a
// paragraph as U+2029 and a line break the person typed inside one
// (Shift+Enter) as U+2028; both are read as a line break, one character each.
QString shownText(const QTextDocument& Document) {
    QString text = Document.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
    return text;
}

// Set while a memo sends its own events, which the filter lets through.
bool sendingOwn = false;
// Where the filter passes the events on; null for Qt's bridge.
QAccessible::UpdateHandler nextHandler = nullptr;

void send(QAccessibleEvent& Event) {
    const QScopedValueRollback<bool> own(sendingOwn, true);
    QAccessible::updateAccessibility(&Event);
}

// The events object following Object, when Object is a memo's edit.
TQtMemoTextEvents* eventsOf(QObject* Object) {
    if (qobject_cast<QPlainTextEdit*>(Object) == nullptr) return nullptr;
    for (QObject* child : Object->children())
        if (auto* events = dynamic_cast<TQtMemoTextEvents*>(child)) return events;
    return nullptr;
}

bool isTextEvent(QAccessible::Event Type) {
    switch (Type) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
            return true;
        default:
            return false;
    }
}

void filterUpdate(QAccessibleEvent* Event) {
    if (!sendingOwn && isTextEvent(Event->type()) && eventsOf(Event->object()) != nullptr) return;
    if (nextHandler != nullptr) {
        nextHandler(Event);
        return;
    }
    // Qt hands an event to its bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(Event);
    QAccessible::installUpdateHandler(filterUpdate);
}

// A memo's edit as a screen reader reads it. The text is the one its events
// object holds, so what the events said and what is read agree; the caret
// and the selection are the edit's own. Offsets count UTF-16 code units.
class TQtMemoAccessible final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    TQtMemoAccessible(QPlainTextEdit& AEdit, TQtMemoTextEvents& AEvents)
        : QAccessibleWidget(&AEdit, QAccessible::EditableText), events_(&AEvents) {}

    void* interface_cast(QAccessible::InterfaceType Type) override {
        if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (Type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit().isReadOnly();
        state.readOnly = edit().isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text Kind) const override {
        return Kind == QAccessible::Value ? shown() : QAccessibleWidget::text(Kind);
    }

    void setText(QAccessible::Text Kind, const QString& Text) override {
        if (Kind == QAccessible::Value)
            replaceText(0, characterCount(), Text);
        else
            QAccessibleWidget::setText(Kind, Text);
    }

    // The text is the memo's only content: the scroll bars and the viewport
    // Qt keeps inside it are no objects of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*Index*/) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface* /*Child*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*X*/, int /*Y*/) const override { return nullptr; }

    void selection(int Index, int* Start, int* End) const override {
        const QTextCursor cursor = edit().textCursor();
        const bool selected = Index == 0 && cursor.hasSelection();
        *Start = selected ? cursor.selectionStart() : 0;
        *End = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return edit().textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int Start, int End) override { select(Start, End); }
    void removeSelection(int Index) override {
        if (Index == 0) select(cursorPosition(), cursorPosition());
    }
    void setSelection(int Index, int Start, int End) override {
        if (Index == 0) select(Start, End);
    }
    int cursorPosition() const override { return edit().textCursor().position(); }
    void setCursorPosition(int Position) override { select(Position, Position); }

    QString text(int Start, int End) const override {
        const QString& text = shown();
        if (End < 0 || End > text.size()) End = static_cast<int>(text.size());
        if (Start < 0 || Start > End) return {};
        return guarded(QString(), [&] { return text.mid(Start, End - Start); });
    }

    QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start, int* End) const override {
        return guarded(QString(), [&] { return unitText(Offset, Boundary, 0, Start, End); });
    }
    QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start, int* End) const override {
        return guarded(QString(), [&] { return unitText(Offset, Boundary, -1, Start, End); });
    }
    QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* Start, int* End) const override {
        return guarded(QString(), [&] { return unitText(Offset, Boundary, 1, Start, End); });
    }

    int characterCount() const override { return static_cast<int>(shown().size()); }

    QRect characterRect(int Offset) const override {
        return guarded(QRect(), [&] { return characterRectAt(Offset); });
    }

    int offsetAtPoint(const QPoint& Point) const override {
        return guarded(-1, [&] {
            const QWidget& viewport = *edit().viewport();
            const QPoint at = viewport.mapFromGlobal(Point);
            if (!viewport.rect().contains(at)) return -1;
            // Qt gives the caret place nearest the point; the character the
            // point is on may be the one before it.
            int offset = edit().cursorForPosition(at).position();
            if (offset > 0 && characterRectAt(offset - 1).contains(Point)) --offset;
            return offset;
        });
    }

    // Shows the range by bringing its end, then its start, into view; the
    // caret is left at its start, as when the text edit scrolls on its own.
    void scrollToSubstring(int Start, int End) override {
        guard([&] {
            QPlainTextEdit& edit = this->edit();
            QTextCursor cursor = edit.textCursor();
            for (const int offset : {End, Start}) {
                cursor.setPosition(clamped(offset));
                edit.setTextCursor(cursor);
                edit.ensureCursorVisible();
            }
        });
    }

    // The memo shows its text in one font and colour: no range carries
    // attributes of its own.
    QString attributes(int /*Offset*/, int* Start, int* End) const override {
        *Start = 0;
        *End = characterCount();
        return {};
    }

    void deleteText(int Start, int End) override { replaceText(Start, End, QString()); }
    void insertText(int Offset, const QString& Text) override { replaceText(Offset, Offset, Text); }
    // An edit through the document, as typing makes one: the person can undo
    // it, the memo's model hears of it, and the events tell of it.
    void replaceText(int Start, int End, const QString& Text) override {
        if (edit().isReadOnly()) return;
        guard([&] {
            QTextCursor cursor(edit().document());
            cursor.setPosition(clamped(Start));
            cursor.setPosition(clamped(End), QTextCursor::KeepAnchor);
            cursor.insertText(Text);
        });
    }

private:
    QPlainTextEdit& edit() const { return *static_cast<QPlainTextEdit*>(widget()); }

    const QString& shown() const {
        static const QString none;
        return events_ ? events_->Text() : none;
    }

    int clamped(int Offset) const { return std::clamp(Offset, 0, characterCount()); }

    // Runs Work, called by Qt's bridge, so that what it raises stops here.
    template <class F>
    void guard(F&& Work) const noexcept {
        if (events_) events_->Guarded(std::forward<F>(Work));
    }
    template <class R, class F>
    R guarded(R Fallback, F&& Work) const noexcept {
        R result = std::move(Fallback);
        guard([&] { result = Work(); });
        return result;
    }

    void select(int Anchor, int Position) {
        guard([&] {
            QTextCursor cursor = edit().textCursor();
            cursor.setPosition(clamped(Anchor));
            cursor.setPosition(clamped(Position), QTextCursor::KeepAnchor);
            edit().setTextCursor(cursor);
        });
    }

    // The unit of Boundary at Offset (0 <= Offset <= the text's size), as
    // [first, second).
    std::pair<int, int> unitAt(int Offset, QAccessible::TextBoundaryType Boundary) const {
        const QString& text = shown();
        const int size = static_cast<int>(text.size());
        switch (Boundary) {
            case QAccessible::CharBoundary: {
                if (Offset == size) return {size, size};
                // A character outside the BMP is one, its two halves never apart.
                int first = Offset;
                if (text[first].isLowSurrogate() && first > 0 && text[first - 1].isHighSurrogate()) --first;
                int last = first + 1;
                if (text[first].isHighSurrogate() && last < size && text[last].isLowSurrogate()) ++last;
                return {first, last};
            }
            case QAccessible::WordBoundary: {
                const auto [first, last] =
                    SpokenWordAt(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()),
                                 static_cast<std::size_t>(Offset));
                return {static_cast<int>(first), static_cast<int>(last)};
            }
            case QAccessible::LineBoundary:
                return lineAt(Offset);
            case QAccessible::SentenceBoundary:
            case QAccessible::ParagraphBoundary: {
                const QTextBlock block = blockAt(Offset);
                return {block.position(), std::min(block.position() + block.length(), size)};
            }
            case QAccessible::NoBoundary:
                break;
        }
        return {0, size};
    }

    QTextBlock blockAt(int Offset) const {
        const QTextBlock block = edit().document()->findBlock(Offset);
        return block.isValid() ? block : edit().document()->lastBlock();
    }

    // The line shown at Offset, from its start to the next line's start, or
    // to its line break: a line break is read with its line, but is no part
    // of the range, since Qt's bridge measures a range's box with the
    // character at its end, and the next line's first one would make a line
    // reach into the next (a screen reader's review of the screen then reads
    // the two as one).
    std::pair<int, int> lineAt(int Offset) const {
        const QTextBlock block = blockAt(Offset);
        // A block the memo has not shown yet has no lines until it is laid out.
        edit().document()->documentLayout()->blockBoundingRect(block);
        const int blockEnd = std::min(block.position() + block.length(), characterCount());
        const QTextLayout* layout = block.layout();
        const QTextLine line = layout != nullptr ? layout->lineForTextPosition(Offset - block.position()) : QTextLine();
        if (!line.isValid()) return {block.position(), block.position() + block.length() - 1};
        const QTextLine next = layout->lineAt(line.lineNumber() + 1);
        const int first = block.position() + line.textStart();
        int last = next.isValid() ? block.position() + next.textStart() : blockEnd;
        if (last > first && shown()[last - 1] == u'\n') --last;
        return {first, last};
    }

    // The text of the unit of Boundary at Offset, or (Step -1) the unit
    // before it, or (Step 1) the one after it; none past either end.
    QString unitText(int Offset, QAccessible::TextBoundaryType Boundary, int Step, int* Start, int* End) const {
        const int size = characterCount();
        *Start = *End = -1;
        if (Offset < 0 || Offset > size) return {};
        auto [first, last] = unitAt(Offset, Boundary);
        if (Step < 0) {
            if (first == 0)
                first = last = 0;
            else
                std::tie(first, last) = unitAt(first - 1, Boundary);
        } else if (Step > 0) {
            // The line after one that ends at its line break starts past it.
            const int next =
                Boundary == QAccessible::LineBoundary && last < size && shown()[last] == u'\n' ? last + 1 : last;
            if (next >= size)
                first = last = size;
            else
                std::tie(first, last) = unitAt(next, Boundary);
        }
        *Start = first;
        *End = last;
        return shown().mid(first, last - first);
    }

    // The character's box on the screen: the height of its line, the width
    // it takes (none for a line break), in Qt's logical units.
    QRect characterRectAt(int Offset) const {
        const int size = characterCount();
        if (Offset < 0 || Offset > size) return {};
        const QPlainTextEdit& edit = this->edit();
        QTextCursor cursor(edit.document());
        cursor.setPosition(Offset);
        const QRect caret = edit.cursorRect(cursor);  // the line's top and height, in the viewport
        const QTextBlock block = cursor.block();
        const QTextLayout* layout = block.layout();
        int width = 0;
        if (layout != nullptr && Offset < size) {
            const int at = Offset - block.position();
            const int next = at + (unitAt(Offset, QAccessible::CharBoundary).second - Offset);
            const QTextLine line = layout->lineForTextPosition(at);
            if (line.isValid() && next <= line.textStart() + line.textLength())
                width = static_cast<int>(std::lround(std::abs(line.cursorToX(next) - line.cursorToX(at))));
        }
        return {edit.viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
    }

    QPointer<TQtMemoTextEvents> events_;
};

}  // namespace

TQtMemoTextEvents::TQtMemoTextEvents(TPlatform& APlatform, TControl& AControl, QPlainTextEdit& AEdit)
    : QObject(&AEdit), platform_(APlatform), control_(AControl), edit_(AEdit), text_(shownText(*AEdit.document())) {
    const QTextCursor cursor = edit_.textCursor();
    caret_ = cursor.position();
    if (cursor.hasSelection()) {
        selectionStart_ = cursor.selectionStart();
        selectionEnd_ = cursor.selectionEnd();
    }
    connect(edit_.document(), &QTextDocument::contentsChange, this, [this](int From, int Removed, int Added) {
        if (following()) Guarded([&] { contentsChanged(From, Removed, Added); });
    });
    const auto moved = [this] {
        if (following()) Guarded([this] { caretOrSelectionMoved(); });
    };
    connect(&edit_, &QPlainTextEdit::cursorPositionChanged, this, moved);
    connect(&edit_, &QPlainTextEdit::selectionChanged, this, moved);
}

void TQtMemoTextEvents::contentsChanged(int From, int Removed, int Added) {
    QString now = shownText(*edit_.document());
    // Qt says where the change lies, [From, From + Removed) of the text before
    // and [From, From + Added) after, counting the document's closing
    // paragraph mark, which the text leaves out; it says nothing of what was
    // removed. A range that shows no change is a repaint (an input method's
    // composition shown or moved); while an input method commits, the range
    // is its whole paragraph, and the change is what differs within it.
    const qsizetype before = text_.size();
    qsizetype first = std::clamp<qsizetype>(From, 0, std::min(before, now.size()));
    qsizetype oldEnd = std::clamp<qsizetype>(qsizetype{From} + Removed, first, before);
    qsizetype newEnd = std::clamp<qsizetype>(qsizetype{From} + Added, first, now.size());
    bool narrow = composing_;
    if (before - oldEnd != now.size() - newEnd) {
        // A range that does not fit the two texts: they are compared whole.
        first = 0;
        oldEnd = before;
        newEnd = now.size();
        narrow = true;
    }
    if (QStringView(text_).sliced(first, oldEnd - first) == QStringView(now).sliced(first, newEnd - first)) {
        text_ = std::move(now);
        return;
    }
    if (narrow) {
        while (first < oldEnd && first < newEnd && text_[first] == now[first]) ++first;
        while (oldEnd > first && newEnd > first && text_[oldEnd - 1] == now[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
        // The two halves of a character outside the BMP go together.
        if (first > 0 && text_[first - 1].isHighSurrogate()) --first;
        if (oldEnd < before && text_[oldEnd].isLowSurrogate()) {
            ++oldEnd;
            ++newEnd;
        }
    }
    const QString removed = text_.mid(first, oldEnd - first);
    const QString inserted = now.mid(first, newEnd - first);
    text_ = std::move(now);
    if (QAccessible::isActive()) {
        const int at = static_cast<int>(first);
        if (!removed.isEmpty()) {
            QAccessibleTextRemoveEvent event(&edit_, at, removed);
            send(event);
        }
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent event(&edit_, at, inserted);
            send(event);
        }
    }
    // The caret moved with the text: that is told after the text.
    caretOrSelectionMoved();
}

void TQtMemoTextEvents::caretOrSelectionMoved() {
    const QTextCursor cursor = edit_.textCursor();
    const int caret = cursor.position();
    // While Qt replaces the whole text, the edit's cursor is nowhere for a moment.
    if (cursor.isNull() || caret < 0) return;
    const int start = cursor.hasSelection() ? cursor.selectionStart() : -1;
    const int end = cursor.hasSelection() ? cursor.selectionEnd() : -1;
    const bool moved = caret != caret_;
    const bool reselected = start != selectionStart_ || end != selectionEnd_;
    caret_ = caret;
    selectionStart_ = start;
    selectionEnd_ = end;
    if (!QAccessible::isActive()) return;
    if (moved) {
        QAccessibleTextCursorEvent event(&edit_, caret);
        send(event);
    }
    if (reselected) {
        QAccessibleTextSelectionEvent event(&edit_, start, end);
        send(event);
    }
}

QAccessibleInterface* MemoAccessible(QObject* Object) {
    TQtMemoTextEvents* events = eventsOf(Object);
    return events != nullptr ? new TQtMemoAccessible(*static_cast<QPlainTextEdit*>(Object), *events) : nullptr;
}

void FilterMemoUpdates() {
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(filterUpdate);
    if (previous != filterUpdate) nextHandler = previous;
}

}  // namespace framework::qt
