// A platform for the core's unit tests: windows and memos are plain records,
// the event loop runs a script the test gives it, and errors are collected.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace framework::test {

struct TDrawnLine {
    TPointF P1, P2;
    float Opacity;
    TAlphaColor Color;
    float Thickness;
};

// A canvas that records what is drawn on it.
class TRecordingCanvas : public TCanvasPeer {
public:
    TRecordingCanvas(float AWidth, float AHeight) : width_(AWidth), height_(AHeight) {}
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    bool BeginScene() override { return true; }
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) override {
        Lines.push_back({P1, P2, Opacity, Brush.Color, Brush.Thickness});
    }
    void EndScene() override { ++EndedScenes; }
    TAlphaColor Pixel(int, int) const override { return 0; }

    std::vector<TDrawnLine> Lines;
    int EndedScenes = 0;

private:
    float width_, height_;
};

class TTestPlatform : public TPlatform {
public:
    // What RunLoop does before it returns; by default, nothing.
    std::function<void()> Loop;
    std::map<std::string, std::string, std::less<>> Descriptions;
    std::vector<std::string> Errors;
    bool QuitCalled = false;
    int LoopsRun = 0;

    void RunLoop() override {
        ++LoopsRun;
        QuitCalled = false;
        if (Loop) Loop();
    }
    void Quit() override { QuitCalled = true; }
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override;
    std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo& Memo, TFormPeer& Parent) override;
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override {
        return std::make_unique<TRecordingCanvas>(static_cast<float>(Width), static_cast<float>(Height));
    }
    void ShowError(std::string_view Message) override;
    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        auto it = Descriptions.find(Name);
        if (it == Descriptions.end()) return std::nullopt;
        return it->second;
    }
};

// The test platform Application was initialised with.
TTestPlatform& Platform();

// A memo peer: the text a person would see, and a way to type into it.
class TTestMemoPeer : public TMemoPeer {
public:
    explicit TTestMemoPeer(TMemo& AMemo) : memo_(AMemo) {}
    std::string Text() const override { return text_; }
    void SetText(std::string_view AText) override { text_ = AText; }
    void UpdateBounds() override { ++BoundsUpdates; }
    // Types Text as a person would: the peer reports the change, catching
    // what the handler raises as a real backend does.
    void Type(std::string_view AText);
    int BoundsUpdates = 0;

private:
    TMemo& memo_;
    std::string text_;
};

}  // namespace framework::test
