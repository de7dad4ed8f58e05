#pragma once

#include <QString>
#include <QStringList>

// What the editor's command line asks for: the window, with a map file to
// open or none, or a text to print instead.
struct EditorCommand
{
    enum Action { Run, Help, Version, Usage };
    Action action = Run;
    QString file; // Run: the map file to open, or empty
    bool view = false; // Run: show file read-only, as the ground centre's display
    bool fullScreen = false; // Run: the display starts full screen
    bool askFile = false; // Run: a display with no file asks for one with the open dialog
    QString text; // Help and Version: what goes to standard output; Usage: the error
};

// Reads the arguments, program name first. Qt's own options (-platform,
// -reverse, …) are taken and left to Qt. Needs a QCoreApplication, but no
// display.
EditorCommand parseEditorCommandLine(const QStringList &arguments);
