#pragma once

class QWidget;

// What a top-level window does itself where no window manager does it for
// it, as in a kiosk session.
namespace nowindowmanager {

// Takes the keyboard once window is on the screen, so that its keys work
// with no click first.
void takeTheKeyboard(QWidget *window);
// Covers window's screen once a full-screen request has had its chance,
// while stillWanted() says full screen is still asked for.
void coverTheScreen(QWidget *window, bool (*stillWanted)(QWidget *window));

} // namespace nowindowmanager
