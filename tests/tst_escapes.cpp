/*
 * Passes strings through escapeControls with a fixed pair of named escapes, for newline and
 * backslash, and compares the results. Control characters without a name come out as a backslash,
 * x and two hexadecimal digits.
 */
#include "table/escapes.h"

#include <QTest>

// Control characters in a file name or a cell never reach a terminal or a
// quoted string as they are.
class TestEscapes : public QObject
{
    Q_OBJECT
private slots:
    void escapeControls_data();
    void escapeControls();
};

void TestEscapes::escapeControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "map.bin" << "map.bin";
    QTest::newRow("named newline") << "a\nb" << "a\\nb";
    QTest::newRow("named backslash") << "a\\b" << "a\\\\b";
    QTest::newRow("escape character") << QStringLiteral("a\x1b[2Jb") << "a\\x1b[2Jb";
    QTest::newRow("carriage return, unnamed") << "a\rb" << "a\\x0db";
    QTest::newRow("delete") << QStringLiteral("a\x7f") << "a\\x7f";
    // Built from a QChar because a plain literal would end at the NUL.
    QTest::newRow("NUL") << QString(QChar(0)) << "\\x00";
    QTest::newRow("Hungarian letters stay") << "árvíztűrő" << "árvíztűrő";
    QTest::newRow("a blank stays") << "a b" << "a b";
}

void TestEscapes::escapeControls()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    // The leading colons are needed: the slot of the same name hides the function under test.
    QCOMPARE(::escapeControls(text, { { QLatin1Char('\n'), "\\n" }, { QLatin1Char('\\'), "\\\\" } }), escaped);
}

QTEST_GUILESS_MAIN(TestEscapes)
#include "tst_escapes.moc"
