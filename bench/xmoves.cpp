// Sends pointer moves through XTest at a steady pace, each to a new row and
// column of a square on the screen: xmoves COUNT PER-SECOND LEFT TOP SIZE.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: xmoves COUNT PER-SECOND LEFT TOP SIZE\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int rate = std::atoi(argv[2]);
    const int left = std::atoi(argv[3]);
    const int top = std::atoi(argv[4]);
    const int size = std::atoi(argv[5]);
    Display *display = XOpenDisplay(nullptr);
    if (!display || count <= 0 || rate <= 0 || size <= 0) {
        std::fprintf(stderr, "xmoves: no display, or a bad number\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // Steps that are prime to the size visit every row and column in turn.
        XTestFakeMotionEvent(display, -1, left + (i * 7) % size, top + (i * 13) % size, CurrentTime);
        XFlush(display);
        std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * (i + 1) / rate));
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
