#include "app/fittedlabel.h"

#include <QTest>

// A label that sizes itself to its text.
class TestFittedLabel : public QObject
{
    Q_OBJECT
private slots:
    void sizesToItsText_data();
    void sizesToItsText();
    void keepsItsPlace();
};

void TestFittedLabel::sizesToItsText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("one text") << QStringList{ "Marsi homok" };
    QTest::newRow("shorter") << QStringList{ "Marsi homok", "0" };
    QTest::newRow("longer") << QStringList{ "0", "e-kocka 199" };
    // A text seen before takes the size it took then.
    QTest::newRow("back again") << QStringList{ "0", "Marsi homok", "0", "Marsi homok" };
}

void TestFittedLabel::sizesToItsText()
{
    QFETCH(QStringList, texts);
    QWidget parent;
    FittedLabel label(&parent);
    for (const QString &text : texts) {
        label.setFittedText(text);
        QCOMPARE(label.text(), text);
        // What a fresh label of that text would ask for, and fixed there.
        QLabel fresh(text);
        fresh.setFont(label.font());
        QCOMPARE(label.size(), fresh.sizeHint());
        QCOMPARE(label.minimumSize(), label.size());
        QCOMPARE(label.maximumSize(), label.size());
    }
}

void TestFittedLabel::keepsItsPlace()
{
    QWidget parent;
    FittedLabel label(&parent);
    label.move(252, 820);
    label.setFittedText(QStringLiteral("Marsi homok"));
    label.setFittedText(QStringLiteral("e-kocka 1"));
    QCOMPARE(label.pos(), QPoint(252, 820));
}

QTEST_MAIN(TestFittedLabel)
#include "tst_fittedlabel.moc"
