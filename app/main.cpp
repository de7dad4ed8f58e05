#include "app/commandline.h"
#include "app/dialogs.h"
#include "app/displayprobe.h"
#include "app/qttranslation.h"
#include "app/displaywindow.h"
#include "app/tform1.h"

#include <memory>

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("terkepszerkeszto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERKEP_VERSION));
    // The desktop entry's name: a Wayland compositor and a launcher's
    // startup notice match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.marsjaroverseny.terkepszerkeszto"));
    EditorCommand command;
    {
        // The command line is read before there is a window, so that --help
        // and --version need no display.
        QCoreApplication reader(argc, argv);
        command = parseEditorCommandLine(QCoreApplication::arguments());
    }
    switch (command.action) {
    case EditorCommand::Help:
    case EditorCommand::Version:
        std::fputs(command.text.toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case EditorCommand::Usage:
        std::fprintf(stderr, "terkepszerkeszto: %s\nUsage: terkepszerkeszto [--view] [FILE]; "
                             "terkepszerkeszto --help tells more.\n",
                     command.text.toLocal8Bit().constData());
        return 2;
    case EditorCommand::Run:
        break;
    }

    // A display Qt cannot open makes it abort, with a message that blames
    // the installation; one the user chose is theirs to get right.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const DisplayChoice display = chooseDisplay();
        if (display.platform.isEmpty()) {
            std::fprintf(stderr, "terkepszerkeszto: %s\n", display.why.toLocal8Bit().constData());
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", display.platform.toLatin1());
    }
    useHungarianLocale();
    QApplication application(argc, argv);
    installQtTranslation(application);
    installProgramTranslation(application);
    if (command.askFile && command.file.isEmpty()) {
        // Started from a menu, with no terminal to tell a missing file to.
        FileDialogState chosen(FileDialogState::Open);
        QtDialogs boxes(nullptr);
        if (!boxes.execute(chosen))
            return 0;
        command.file = chosen.fileName;
    }
    std::unique_ptr<MapWindow> window;
    if (command.view)
        window = std::make_unique<DisplayWindow>(nullptr, fileio::SystemCalls::system());
    else
        window = std::make_unique<TForm1>(nullptr, fileio::SystemCalls::system());
    if (!command.file.isEmpty())
        window->openWhenShown(command.file);
    if (command.fullScreen)
        window->toggleFullScreen();
    else
        window->showMaximized();
    return application.exec();
}
