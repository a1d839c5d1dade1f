// SPDX-License-Identifier: MIT
// formc-preview on Qt: a QTimer for the clock, QWidget::grab for the picture,
// the command line's bytes as the paths they name.
#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "AtomicWrite.h"
#include "PreviewToolkit.h"
#include "framework/Form.h"

namespace formc {

void StartClock(int Milliseconds, std::function<void()> Tick) {
    auto* timer = new QTimer(QApplication::instance());  // freed with the application
    QObject::connect(timer, &QTimer::timeout, timer, [tick = std::move(Tick)] { tick(); });
    timer->start(Milliseconds);
}

bool SaveClientArea(const framework::TForm& AForm, const std::string& Path, std::string& Error) {
    // A screenshot is taken of the one form shown; its top-level widget is
    // the client area.
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (AForm.Visible() && w->isVisible()) window = w;
    if (window == nullptr) {
        Error = "the form's window is not shown";
        return false;
    }
    const QPixmap picture = window->grab();
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        Error = "cannot make the PNG";
        return false;
    }
    std::string why;
    if (WriteAtomically(Path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), why))
        return true;
    Error = "cannot write the file: " + why + "; it is left as it was";
    return false;
}

std::vector<std::filesystem::path> Arguments(int argc, char** argv) { return {argv + std::min(argc, 1), argv + argc}; }

}  // namespace formc
