// SPDX-License-Identifier: MIT
// TQtFormPeer: a form's window on Qt, a top-level QWidget that paints the
// form's back buffer, and the peer through which the core drives it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "Platform.h"

namespace framework::qt {

class TQtPlatform;

// The top-level window of a form. Its size is the form's client area in
// logical units; Qt maps those to device pixels.
class TQtFormWidget final : public QWidget {
public:
    TQtFormWidget(TQtPlatform& APlatform, TForm& AForm);

    // The form's scene: the client area at the current device pixel ratio.
    // Made when first asked for, by a canvas about to draw.
    QImage& BackBuffer();
    // Resizes the back buffer, if there is one, to the client area, keeping
    // what was drawn.
    void FitBackBuffer();
    // A scene is drawn on the back buffer between these: meanwhile it is not
    // replaced, and a size change waits for the scene's end.
    void SceneBegan() { sceneOpen_ = true; }
    void SceneEnded();
    // The whole size the window was said to have once framed: when the
    // window manager frames it otherwise, the form is told.
    void ExpectFrame(QSize Size) { expectedFrame_ = Size; }

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void noteScale();
    void noteFrame();
    void resizeBackBuffer();

    TQtPlatform& platform_;
    TForm& form_;
    QImage backBuffer_;
    qreal scale_;
    bool sceneOpen_ = false;
    bool refitAfterScene_ = false;
    QSize expectedFrame_;
};

class TQtFormPeer final : public TFormPeer {
public:
    TQtFormPeer(TQtPlatform& APlatform, TForm& AForm);
    ~TQtFormPeer() override;

    void SetCaption(std::string_view ACaption) override;
    // Sizes the client area from the form and, unless the form is placed
    // where it was designed, centres the window on its screen, then shows it.
    void Show(bool Activate) override;
    void Hide() override;
    bool Active() const override;
    float Scale() const override;
    std::unique_ptr<TCanvasPeer> CreateCanvas() override;
    void SetTabOrder(const std::vector<TControlPeer*>& Peers) override;
    void InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) override;
    // Before the window is first shown, its client area and the frame the
    // window manager announces, if any.
    TSize WindowSize() const override;
    void MoveTo(int Left, int Top) override;

    TQtFormWidget& Widget() const { return *widget_; }

private:
    TForm& form_;
    QPointer<TQtFormWidget> widget_;
};

}  // namespace framework::qt
