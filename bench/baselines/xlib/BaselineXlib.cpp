// SPDX-License-Identifier: MIT
// The floor of the start-up benchmark: a window titled "Form1", client area
// 368 x 180 at (750, 360), with a white bordered rectangle at (120, 56),
// 137 x 65, where the text box would be. Bare Xlib, no toolkit: no text box,
// no fonts, no input handling beyond a polite close (WM_DELETE_WINDOW).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "baseline_xlib: cannot open the X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const unsigned long white = WhitePixel(display, screen);
    const unsigned long black = BlackPixel(display, screen);
    const unsigned long grey = 0xEFEFEF;  // a window background close to Qt's

    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 750, 360, 368, 180, 0, black, grey);
    XStoreName(display, window, "Form1");
    const char title[] = "Form1";
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    // The position is the program's choice, as the other windows' is.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | PSize;
    hints.x = 750;
    hints.y = 360;
    hints.width = 368;
    hints.height = 180;
    XSetWMNormalHints(display, window, &hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XSetForeground(display, gc, white);
            XFillRectangle(display, window, gc, 120, 56, 137, 65);
            XSetForeground(display, gc, black);
            XDrawRectangle(display, window, gc, 120, 56, 136, 64);
            XFlush(display);
        } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
