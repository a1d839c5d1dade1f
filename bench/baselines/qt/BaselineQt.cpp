// SPDX-License-Identifier: MIT
// Form1 written directly with Qt 6 Widgets: a window titled "Form1", its
// client area 368 x 180 at (750, 360), holding one QPlainTextEdit at
// (120, 56), 137 x 65. Closing the window ends the program.
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget form;
    form.setWindowTitle("Form1");
    form.resize(368, 180);
    form.move(750, 360);
    auto* memo = new QPlainTextEdit(&form);  // owned by the form
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setGeometry(120, 56, 137, 65);
    form.show();
    return app.exec();
}
