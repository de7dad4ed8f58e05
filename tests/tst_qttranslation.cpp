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
    QTest::newRow("Hungarian") << "hu_HU" << true << QStringList{ "&Megnyitás", "Mégse", "Fájl &neve:" };
    QTest::newRow("C") << "C" << false << QStringList{ "&Open", "Cancel", "File &name:" };
}

void TestQtTranslation::texts()
{
    QFETCH(QString, locale);
    QFETCH(bool, found);
    QFETCH(QStringList, dialog);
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
    for (QTranslator *translator : qApp->findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator), delete translator;
}

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
