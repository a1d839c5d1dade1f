// SPDX-License-Identifier: MIT
#include "framework/Memo.h"

#include <string_view>

#include "Platform.h"
#include "ViewEvent.h"

namespace framework {
namespace {

// Keeps a memo's text in one normal form, with '\n' as the only line break and well-formed UTF-8
// throughout, whether it comes from the program or from the view. An edit in the view only marks
// text_ as out of date; the next Text call, or the view's destruction, fetches and normalises it.
// Typing therefore costs no copy of the whole text unless something reads it.
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view LineSeparator = "\xE2\x80\xA8";         // U+2028
constexpr std::string_view ParagraphSeparator = "\xE2\x80\xA9";    // U+2029

struct TSequence {
    std::size_t Length;
    bool WellFormed;
};

// The UTF-8 sequence that starts at Text[At], a byte of 0x80 or more: a whole
// character, or the longest start of one that Text holds there (at least one
// byte), which stands for one U+FFFD. The ranges are Unicode's table of
// well-formed sequences: no overlong form, no surrogate, nothing past U+10FFFF.
TSequence sequenceAt(std::string_view Text, std::size_t At) {
    const auto lead = static_cast<unsigned char>(Text[At]);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray continuation byte, or a lead byte that can start no character, is replaced
        // alone.
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (At + i >= Text.size()) return {i, false};
        const auto next = static_cast<unsigned char>(Text[At + i]);
        // The offending byte is left out of the length, since it may start a character itself: in
        // E2 82 41 the first two bytes become one U+FFFD and the 'A' survives.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {i, false};
    }
    return {length, true};
}

// Text as the memo stores it, by the rule in Memo.h.
std::string storedText(std::string_view Text) {
    std::string stored;
    stored.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        const char c = Text[i];
        if (c == '\r') {
            stored += '\n';
            // A pair counts as one break, so "a\r\r\nb" is stored with two. At the end of Text,
            // substr gives just the '\r'.
            i += Text.substr(i, 2) == "\r\n" ? 2 : 1;
        } else if (c == '\0') {
            stored += ReplacementCharacter;
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x80) {
            stored += c;
            ++i;
        } else {
            const auto [length, wellFormed] = sequenceAt(Text, i);
            const std::string_view sequence = Text.substr(i, length);
            if (!wellFormed)
                stored += ReplacementCharacter;
            else if (sequence == LineSeparator || sequence == ParagraphSeparator)
                stored += '\n';
            else
                stored += sequence;
            i += length;
        }
    }
    return stored;
}

}  // namespace

const TClassInfo TMemo::Class{
    "TMemo",
    &TControl::Class,
    {
        Property("Text", &TMemo::Text, &TMemo::SetText),
        Property("Touch.InteractiveGestures", &TMemo::Touch, &TTouchManager::InteractiveGestures),
        Property("DataDetectorTypes", &TMemo::DataDetectorTypes),
        Property("Viewport.Width", &TMemo::Viewport, &TSizeF::Width),
        Property("Viewport.Height", &TMemo::Viewport, &TSizeF::Height),
        EventProperty("OnChange", &TMemo::OnChange),
    }};

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
    if (viewIsNewer_) {
        // PeerDestroying clears the flag, so a set flag means there is still a view to ask.
        text_ = storedText(Peer()->Text());
        viewIsNewer_ = false;
    }
    return text_;
}

void TMemo::SetText(std::string AText) {
    AText = storedText(AText);
    // Compared after normalising, so setting "a\r\nb" over "a\nb" raises no OnChange. The call to
    // Text also takes in any pending edit and clears the flag, which would otherwise let a later
    // read replace the new text.
    if (AText == Text()) return;
    // The view goes first: if it throws, text_ keeps the old value and OnChange is not raised.
    if (TControlPeer* peer = Peer()) peer->SetText(AText);
    text_ = std::move(AText);
    OnChange(this);
}

std::vector<std::string> TMemo::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final '\n' ends the last line and starts no other: "a\n\nb\n" gives "a", "" and "b", and
    // an empty text gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void TMemo::PeerCreated(TControlPeer& APeer) {
    APeer.SetText(text_);
    viewIsNewer_ = false;
}

void TMemo::PeerDestroying(TControlPeer& APeer) {
    // The last chance to read an edit that nobody has asked for; PeerCreated hands the saved text
    // to the next view.
    if (viewIsNewer_) text_ = storedText(APeer.Text());
    viewIsNewer_ = false;
}

void TMemo::PeerEvent(TViewEvent AEvent) {
    if (AEvent != TViewEvent::TextChanged) return;
    // Set before OnChange, so a handler that reads Text gets the new text.
    viewIsNewer_ = true;
    OnChange(this);
}

}  // namespace framework
