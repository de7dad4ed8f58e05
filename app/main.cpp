#include "app/commandline.h"
#include "app/qttranslation.h"
#include "app/tform1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("terkepszerkeszto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TERKEP_VERSION));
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
        std::fprintf(stderr, "terkepszerkeszto: %s\nUsage: terkepszerkeszto [FILE]; "
                             "terkepszerkeszto --help tells more.\n",
                     command.text.toLocal8Bit().constData());
        return 2;
    case EditorCommand::Run:
        break;
    }

    QApplication application(argc, argv);
    installQtTranslation(application);
    TForm1 Form1;
    if (!command.file.isEmpty())
        Form1.openWhenShown(command.file);
    Form1.showMaximized();
    return application.exec();
}
