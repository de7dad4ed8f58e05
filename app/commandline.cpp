/*
 * Turns the argument list into an EditorCommand without printing, exiting or opening a file. The
 * parser is first given the editor's options and Qt's own, since an undeclared one makes parse
 * fail. Then the checks run from a parse error through help and version to the file and the
 * display options, and the first that applies decides the action. Run is left only when none of
 * them has returned, so a caller must look at action before the other fields.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// The options QGuiApplication and QApplication read themselves.
void addQtOptions(QCommandLineParser &parser)
{
    const char *valued[] = { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "name", "style", "stylesheet", "session",
                             "geometry", "title", "qmljsdebugger" };
    const char *flags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" };
    // These are declared with a value name, so that in "-platform xcb" the parser takes xcb as the
    // option's value. Declared as a flag, the option would leave xcb among the positional
    // arguments, where it would count as the map file.
    for (const char *name : valued) {
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option{ QString::fromLatin1(name) };
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

EditorCommand parseEditorCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words, as "-platform xcb".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
            QStringLiteral("The map editor of the rover-model contest's test track. With FILE, the window opens with "
                           "that map file loaded, as Betöltés loads it."));
    // Qt's --help-all would list Qt's own options: taken, but not offered.
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Displays this help."));
    parser.addOption(help);
    QCommandLineOption helpAll(QStringLiteral("help-all"));
    helpAll.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(helpAll);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The map file to open."),
                                 QStringLiteral("[FILE]"));
    const QCommandLineOption view(QStringLiteral("view"),
                                  QStringLiteral("Show FILE (or an http:// or https:// URL) read-only, full screen with F11, always its latest "
                                                 "version: the ground centre's display."));
    parser.addOption(view);
    const QCommandLineOption fullScreen(QStringLiteral("full-screen"),
                                        QStringLiteral("With --view: start full screen, as a wall screen with no "
                                                       "window manager and no one at the keyboard needs it."));
    parser.addOption(fullScreen);
    const QCommandLineOption askFile(QStringLiteral("ask-file"),
                                     QStringLiteral("With --view and no FILE: ask for the map file with the open "
                                                    "dialog, as the desktop's Megjelenítés action does; Cancel quits."));
    parser.addOption(askFile);
    addQtOptions(parser);

    EditorCommand command;
    // Fields filled in before the error stay as they are: for "--ask-file map", file is already
    // map and askFile true when the action becomes Usage.
    const auto usage = [&](const QString &message) {
        command.action = EditorCommand::Usage;
        command.text = message;
        return command;
    };
    // parse, unlike process, reports a bad option by returning false and leaves the program
    // running. It comes before help, so --help beside an unknown option gives Usage.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        command.action = EditorCommand::Help;
        command.text = parser.helpText();
        return command;
    }
    if (parser.isSet(version)) {
        command.action = EditorCommand::Version;
        command.text = QCoreApplication::applicationName() + QLatin1Char(' ')
                + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return command;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usage(QStringLiteral("Only one map file can be opened, not %1.").arg(files.size()));
    // value(0) gives an empty string when no file was named, where at(0) would be out of range.
    command.file = files.value(0);
    command.view = parser.isSet(view);
    command.askFile = parser.isSet(askFile);
    if (command.askFile && !command.view)
        return usage(QStringLiteral("--ask-file is for the display: give it with --view."));
    // A file together with --ask-file passes, and both are handed on; only --view with neither is
    // refused here.
    if (command.view && command.file.isEmpty() && !command.askFile)
        return usage(QStringLiteral("--view needs the map file to show."));
    command.fullScreen = parser.isSet(fullScreen);
    if (command.fullScreen && !command.view)
        return usage(QStringLiteral("--full-screen is for the display: give it with --view."));
    return command;
}
