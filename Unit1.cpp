// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "framework/Canvas.h"

using namespace framework;

TForm1* Form1 = nullptr;

const FormBindings<TForm1> TForm1::Bindings{
    "TForm1",
    {
        Field("Memo1", &TForm1::Memo1),
        Handler("FormCreate", &TForm1::FormCreate),
    },
};

void TForm1::FormCreate(TObject* /*Sender*/) {
    Memo1 = new TMyMemo(this);  // owned by the form; it has no parent, so it is not shown
}

TMyMemo::TMyMemo(TComponent* AOwner) : TMemo(AOwner) {
    SetText("123");
    const auto [p1, p2] = CornerLine(*this);
    // A memo without a parent has no canvas to draw on; then there is nothing
    // to stroke, which is not an error.
    if (TCanvas* canvas = Canvas()) StrokeCornerLine(*canvas, p1, p2);
}

TCornerLine CornerLine(const TControl& AControl) {
    const TPointF p1{AControl.Position.X, AControl.Position.Y};
    const TPointF p2{AControl.Width() + AControl.Position.X, AControl.Height() + AControl.Position.Y};
    return {p1, p2};
}

void StrokeCornerLine(TCanvas& ACanvas, TPointF p1, TPointF p2) {
    TStrokeBrush mybrush(TBrushKind::Solid, TAlphaColors::LightGreen);
    mybrush.Cap = TStrokeCap::Flat;
    mybrush.Join = TStrokeJoin::Miter;
    mybrush.Thickness = 3;

    ACanvas.BeginScene();  // a refusal shows at DrawLine
    ACanvas.DrawLine(p1, p2, 1, mybrush);
    ACanvas.EndScene();
}
