#include "app/dialogs.h"
#include "app/qttranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

// Qt's own texts follow the user's language; the program's own do not.
class TestQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
};

void TestQtTranslation::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("dialog"); // the open dialog's buttons and its name label
    QTest::addColumn<QStringList>("questions"); // the buttons of a question, then of the close question
    QTest::newRow("Hungarian") << "hu_HU" << true << QStringList{ "&Megnyitás", "Mégse", "Fájl &neve:" }
                               << QStringList{ "&Igen", "&Nem", "|", "&Igen", "&Nem", "Mégse" };
    QTest::newRow("C") << "C" << false << QStringList{ "&Open", "Cancel", "File &name:" }
                       << QStringList{ "&Yes", "&No", "|", "&Yes", "&No", "Cancel" };
}

void TestQtTranslation::texts()
{
    QFETCH(QString, locale);
    QFETCH(bool, found);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, questions);
    QCOMPARE(installQtTranslation(*qApp, QLocale(locale)), found);

    QFileDialog box;
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList shown;
    for (QPushButton *button : box.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
        shown << button->text();
    shown << box.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text();
    QCOMPARE(shown, dialog);

    // The confirmation box keeps its own caption and buttons in any language.
    QStringList confirmation;
    QTimer::singleShot(0, [&] {
        auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(message);
        confirmation << message->windowTitle();
        for (QAbstractButton *button : message->buttons())
            confirmation << button->text();
        message->reject();
    });
    QtDialogs(nullptr).confirm(QStringLiteral("Módosítsam az adatbázisban az átmérőket"));
    QCOMPARE(confirmation, (QStringList{ "Confirm", "&Yes", "&No" }));

    // The program's own questions take Qt's buttons, in the user's language.
    QStringList asked;
    const auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(message);
            for (const QMessageBox::StandardButton which : { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel })
                if (QAbstractButton *button = message->button(which))
                    asked << button->text();
            message->reject();
        });
    };
    QtDialogs boxes(nullptr);
    answer();
    boxes.ask(QStringLiteral("térképszerkesztő"), QStringLiteral("A(z) map.bin már létezik. Lecseréljem?"),
              Prompts::Answer::No);
    asked << QStringLiteral("|");
    answer();
    boxes.askToSave(QStringLiteral("térképszerkesztő"), QStringLiteral("A térkép változott. Mentsem a változásokat?"));
    QCOMPARE(asked, questions);
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator), delete translator;
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
