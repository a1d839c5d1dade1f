// SPDX-License-Identifier: MIT
// The program's own classes: the main form TForm1 and the custom memo TMyMemo.
#pragma once

#include "framework/Canvas.h"
#include "framework/Form.h"
#include "framework/Memo.h"

// A memo that presets its text and strokes a light-green line from its
// top-left to its bottom-right corner when it is made.
class TMyMemo : public framework::TMemo {
public:
    // Makes the memo owned by AOwner, without a parent; see Unit1.cpp.
    explicit TMyMemo(framework::TComponent* AOwner);
};

// The line TMyMemo strokes: from its top-left to its bottom-right corner, in
// its parent's coordinates.
struct TCornerLine {
    framework::TPointF p1;
    framework::TPointF p2;
};
TCornerLine CornerLine(const framework::TControl& AControl);

// Strokes p1-p2 on ACanvas in a scene of its own, 3 units thick in light
// green, with flat caps and a mitred join. Raises TCanvasError when the canvas
// refuses the scene.
void StrokeCornerLine(framework::TCanvas& ACanvas, framework::TPointF p1, framework::TPointF p2);

// The main form, laid out by the description TFORM1 (Unit1.form).
class TForm1 : public framework::TForm {
public:
    using TForm::TForm;

    framework::TMemo* Memo1 = nullptr;
    void FormCreate(framework::TObject* Sender);

    // What TFORM1 may refer to by name.
    static const framework::FormBindings<TForm1> Bindings;
};

extern TForm1* Form1;
