/* Says what the X server's screen saver is doing, as its extension tells a
 * client: "off" (waiting for idle), "on" or "disabled" (no timeout). With
 * "timeout N" it first sets the server's idle time to N seconds. */
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xsaverstate: no X server\n");
        return 1;
    }
    if (argc == 3 && strcmp(argv[1], "timeout") == 0) {
        XSetScreenSaver(display, atoi(argv[2]), 0, DontPreferBlanking, AllowExposures);
        XSync(display, False);
    }
    int event = 0, error = 0;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!XScreenSaverQueryExtension(display, &event, &error) || !info
        || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        fprintf(stderr, "xsaverstate: no screen saver extension\n");
        return 1;
    }
    puts(info->state == ScreenSaverOn ? "on" : info->state == ScreenSaverOff ? "off" : "disabled");
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
