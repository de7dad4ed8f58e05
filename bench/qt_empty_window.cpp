// An empty Qt 6 window of the editor's size that follows the pointer and does
// nothing with it: what any Qt program pays for the same pointer moves.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setMouseTracking(true);
    window.resize(1145, 841);
    window.show();
    return application.exec();
}
