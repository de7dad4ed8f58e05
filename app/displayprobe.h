#pragma once

#include <QString>

// Which of the session's displays the editor can use, found before Qt is
// asked to open one: a platform that fails to open makes Qt abort.
struct DisplayChoice
{
    // The Qt platform to use ("wayland" or "xcb"), or empty when none can
    // be used; then why names every display that was tried.
    QString platform;
    QString why;
};

// A Wayland compositor at WAYLAND_DISPLAY, with Qt's Wayland plugin
// installed, comes first; then an X server at DISPLAY.
DisplayChoice chooseDisplay();
