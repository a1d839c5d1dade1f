// SPDX-License-Identifier: MIT
// What a screen reader is told of a memo on Qt, heard at the handler of Qt's
// accessibility updates behind the memos' filter: a composition an input
// method shows and commits, a text set from code or through the editable
// text interface. Qt tells of accessibility only while a screen reader is on,
// so this program runs on an X server, in a D-Bus session whose
// accessibility bus is on (the command CMake registers does both).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QAccessible>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "Platform.h"
#include "QtControlPeer.h"
#include "QtMemoAccessible.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

std::unique_ptr<TPlatform> platform;
std::vector<std::string> heard;

void hear(QAccessibleEvent* Event) {
    if (qobject_cast<QPlainTextEdit*>(Event->object()) == nullptr) return;
    switch (Event->type()) {
        case QAccessible::TextInserted: {
            const auto* e = static_cast<QAccessibleTextInsertEvent*>(Event);
            heard.push_back("insert " + std::to_string(e->changePosition()) + " " + e->textInserted().toStdString());
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* e = static_cast<QAccessibleTextRemoveEvent*>(Event);
            heard.push_back("delete " + std::to_string(e->changePosition()) + " " + e->textRemoved().toStdString());
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* e = static_cast<QAccessibleTextUpdateEvent*>(Event);
            heard.push_back("update " + std::to_string(e->changePosition()) + " " + e->textRemoved().toStdString() +
                            " -> " + e->textInserted().toStdString());
            break;
        }
        case QAccessible::TextCaretMoved:
            heard.push_back("caret " +
                            std::to_string(static_cast<QAccessibleTextCursorEvent*>(Event)->cursorPosition()));
            break;
        case QAccessible::TextSelectionChanged: {
            const auto* e = static_cast<QAccessibleTextSelectionEvent*>(Event);
            heard.push_back("selection " + std::to_string(e->selectionStart()) + " " +
                            std::to_string(e->selectionEnd()));
            break;
        }
        default:
            break;
    }
}

// An input method's event: a composition shown with its caret at its end,
// or (Preedit empty) what it commits.
void compose(QPlainTextEdit& Edit, const QString& Preedit, const QString& Commit = {}) {
    QInputMethodEvent event(
        Preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, static_cast<int>(Preedit.size()), 1)});
    event.setCommitString(Commit);
    QCoreApplication::sendEvent(&Edit, &event);
}

QAccessibleEditableTextInterface& editable(QPlainTextEdit& Edit) {
    return *QAccessible::queryAccessibleInterface(&Edit)->editableTextInterface();
}

struct TSpeechCase {
    const char* Name;
    int Anchor, Caret;  // in "abc def", before the steps
    std::function<void(QPlainTextEdit&, TMemo&)> Steps;
    std::vector<std::string> Heard;
};

const TSpeechCase speechCases[] = {
    {"ACommittedCompositionIsInsertedAndNothingBefore",
     4,
     4,
     [](QPlainTextEdit& edit, TMemo&) {
         compose(edit, "ni");
         compose(edit, "nihao");
         compose(edit, {}, "\u4F60\u597D");
     },
     {"insert 4 \u4F60\u597D", "caret 6"}},
    {"ACompositionCommittedOutsideTheBmp",
     7,
     7,
     [](QPlainTextEdit& edit, TMemo&) {
         compose(edit, "x");
         compose(edit, {}, "\U0001F600");
     },
     {"insert 7 \U0001F600", "caret 9"}},
    {"ACancelledCompositionTellsNothing",
     0,
     0,
     [](QPlainTextEdit& edit, TMemo&) {
         compose(edit, "nihao");
         compose(edit, {});
     },
     {}},
    {"ACompositionOverASelectionDeletesItFirst",
     4,
     7,
     [](QPlainTextEdit& edit, TMemo&) {
         compose(edit, "ni");
         compose(edit, {}, "\u4F60");
     },
     {"delete 4 def", "caret 4", "selection -1 -1", "insert 4 \u4F60", "caret 5"}},
    {"ATextSetFromCode",
     2,
     2,
     [](QPlainTextEdit&, TMemo& memo) { memo.SetText("one\ntwo"); },
     {"delete 0 abc def", "insert 0 one\ntwo", "caret 0"}},
    {"InsertedThroughTheEditableText",
     0,
     0,
     [](QPlainTextEdit& edit, TMemo&) { editable(edit).insertText(3, " x\n"); },
     {"insert 3  x\n"}},
    {"DeletedThroughTheEditableText",
     7,
     7,
     [](QPlainTextEdit& edit, TMemo&) { editable(edit).deleteText(1, 5); },
     {"delete 1 bc d", "caret 3"}},
};

void PrintTo(const TSpeechCase& Case, std::ostream* Out) { *Out << Case.Name; }

class MemoSpeech : public ::testing::TestWithParam<TSpeechCase> {};

TEST_P(MemoSpeech, TellsWhatChanged) {
    const TSpeechCase& c = GetParam();
    TPlatformFormHost host(*platform);
    TForm form(nullptr, &host);
    auto* memo = new TMemo(&form);  // owned by the form
    memo->SetText("abc def");
    memo->SetParent(&form);
    form.Show();
    auto& edit = *static_cast<QPlainTextEdit*>(static_cast<qt::TQtControlPeer*>(memo->Peer())->Widget());
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(c.Anchor);
    cursor.setPosition(c.Caret, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    heard.clear();
    c.Steps(edit, *memo);
    EXPECT_EQ(heard, c.Heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoSpeech, ::testing::ValuesIn(speechCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform = CreatePlatform();
    // The handler is put behind the memos' filter, which passes events on to
    // the handler installed before it.
    QAccessible::installUpdateHandler(hear);
    qt::FilterMemoUpdates();
    // Qt turns its accessibility on when it hears from the bus, once its loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!QAccessible::isActive() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!QAccessible::isActive()) {
        std::fprintf(stderr,
                     "Qt's accessibility did not come on within a minute: run this on an X server, in a D-Bus "
                     "session whose accessibility bus has org.a11y.Status.IsEnabled set\n");
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    platform.reset();
    return status;
}
