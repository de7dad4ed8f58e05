// Pointer-to-pixel latency through XTest: xlatency COUNT GAP-MS LEFT TOP SIZE.
// Each move goes to a new column and row of the square; then the screen
// pixel on the new vertical line, half the square away from the pointer's
// row, is polled until it turns red; then GAP-MS pass before the next move.
// Prints each latency in microseconds, one a line (-1: not red in 500 ms).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: xlatency COUNT GAP-MS LEFT TOP SIZE\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const int gap = std::atoi(argv[2]);
    const int left = std::atoi(argv[3]);
    const int top = std::atoi(argv[4]);
    const int size = std::atoi(argv[5]);
    Display *display = XOpenDisplay(nullptr);
    if (!display || count <= 0 || gap < 0 || size <= 0) {
        std::fprintf(stderr, "xlatency: no display, or a bad number\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < count; ++i) {
        const int column = (i * 7) % size, row = (i * 13) % size;
        const int x = left + column, probe = top + (row + size / 2) % size;
        XTestFakeMotionEvent(display, -1, x, top + row, CurrentTime);
        XFlush(display);
        const auto moved = Clock::now();
        long latency = -1;
        while (Clock::now() - moved < std::chrono::milliseconds(500)) {
            XImage *image = XGetImage(display, root, x, probe, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : 0;
            if (image)
                XDestroyImage(image);
            if (pixel == 0xff0000) {
                latency = long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - moved).count());
                break;
            }
        }
        std::printf("%ld\n", latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
    }
    XCloseDisplay(display);
    return 0;
}
