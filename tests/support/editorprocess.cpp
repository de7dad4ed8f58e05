// The editor in a process of its own, for tests that end it as a crash would.
//   editorprocess type TEXT      types TEXT into the first cell, has the
//                                recovery file written, says "ready" with its
//                                name, and runs on
//   editorprocess answer yes|no  answers what the window asks at start, and
//                                prints the questions and the first row
//   editorprocess place TEXT     types TEXT into the first cell, then at once
//                                presses on the map and leaves the diameter
//                                box open for ever, saying "asking"
#include "support/windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

namespace {

QString recoveryFileHolding(const QString &text)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/terkepszerkeszto"));
    for (const QString &name : folder.entryList({ QStringLiteral("*.json") })) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            return file.fileName();
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    ScriptedDialogs boxes;
    boxes.answers << (arguments[2] == QLatin1String("yes"));
    TForm1 form(&boxes, fileio::SystemCalls::system());
    FormProbe probe(form);
    form.show();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    if (arguments[1] == QLatin1String("type")) {
        probe.StringGrid1()->setFocus();
        for (const QChar c : arguments[2])
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Its keeper writes within a second; asked, it writes now.
        probe.recovery().write();
        const QString file = recoveryFileHolding(arguments[2]);
        if (file.isEmpty())
            return 1;
        std::printf("ready %s\n", qPrintable(file));
        std::fflush(stdout);
        return application.exec();
    }
    if (arguments[1] == QLatin1String("place")) {
        probe.StringGrid1()->setFocus();
        for (const QChar c : arguments[2])
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        boxes.whileAsking = [] {
            std::printf("asking\n");
            std::fflush(stdout);
            // Nobody answers: the box stays until the process is ended.
            for (;;)
                QTest::qWait(100);
        };
        probe.moveOverMap(100, 100);
        probe.press(Qt::LeftButton);
        return 1;
    }
    QTest::qWait(300);
    for (const ScriptedDialogs::Box &question : boxes.questions)
        std::printf("asked: %s\n", question.text.toUtf8().constData());
    std::printf("row 1: %s\n", probe.cell(ObjectTable::Name, 1).toUtf8().constData());
    return 0;
}
