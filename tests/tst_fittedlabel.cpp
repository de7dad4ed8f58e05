#include "app/fittedlabel.h"

#include <QApplication>
#include <QTest>

// A label that sizes itself to its text.
class TestFittedLabel : public QObject
{
    Q_OBJECT
private slots:
    void sizesToItsText_data();
    void sizesToItsText();
    void keepsItsPlace();
    void drawsAsALabelDoes_data();
    void drawsAsALabelDoes();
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

void TestFittedLabel::drawsAsALabelDoes_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("change");
    QTest::newRow("a name") << QStringList{ "Marsi homok" } << QString();
    QTest::newRow("texts in turn") << QStringList{ "0", "e-kocka 199", "0" } << QString();
    // A text drawn once in the old colour or font is drawn anew.
    QTest::newRow("colour") << QStringList{ "799", "799" } << "colour";
    QTest::newRow("font") << QStringList{ "799", "799" } << "font";
    QTest::newRow("disabled") << QStringList{ "799", "799" } << "disabled";
}

void TestFittedLabel::drawsAsALabelDoes()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, change);
    QWidget parent;
    FittedLabel label(&parent);
    QFont font = label.font();
    font.setPointSize(11);
    label.setFont(font);
    parent.resize(400, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    for (int i = 0; i < texts.size(); ++i) {
        if (i == texts.size() - 1 && change == "colour") {
            QPalette palette = label.palette();
            palette.setColor(QPalette::WindowText, Qt::red);
            label.setPalette(palette);
        } else if (i == texts.size() - 1 && change == "font") {
            font.setPointSize(16);
            label.setFont(font);
            label.refit();
        } else if (i == texts.size() - 1 && change == "disabled") {
            label.setEnabled(false);
        }
        label.setFittedText(texts[i]);
        QLabel plain(texts[i]);
        plain.setBackgroundRole(QPalette::Button);
        plain.setAutoFillBackground(true);
        plain.setForegroundRole(QPalette::WindowText);
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(label.font());
        plain.setPalette(label.palette());
        plain.setEnabled(label.isEnabled());
        plain.resize(label.size());
        QCOMPARE(label.grab().toImage(), plain.grab().toImage());
    }
}

QTEST_MAIN(TestFittedLabel)
#include "tst_fittedlabel.moc"
