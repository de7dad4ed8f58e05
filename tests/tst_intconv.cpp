/*
 * Checks the conversion between cell text and 32-bit integers, and the arithmetic done on them. A
 * table of texts goes through parseInteger, which answers with an optional, while readInteger is
 * checked for the message of the Failure it throws on bad text. Writing is checked as a round trip
 * through integerText and back. The last test pins the arithmetic helpers at the ends of the
 * 32-bit range. The tests share no state and can run in any order.
 */
#include "table/failure.h"
#include "table/intconv.h"

#include <QTest>

class TestIntConv : public QObject
{
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void failureMessage();
    void writing_data();
    void writing();
    void wrapping();
};

void TestIntConv::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Compared only when the text is valid, so the 0 in the refused rows is just a filler.
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading blanks") << "   12" << true << 12;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("unit after") << "12 cm" << false << 0;
    // Only blanks may stand before the number; a tab is refused, not skipped.
    QTest::newRow("leading tab") << "\t12" << false << 0;
    QTest::newRow("leading zeros") << "0000012" << true << 12;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("minus") << "-7" << true << -7;
    QTest::newRow("two signs") << "+-7" << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("blanks then sign") << "  -5" << true << -5;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("max+1") << "2147483648" << false << 0;
    // 2147483648 does not fit an int, so the literal is a long long and is narrowed after the
    // minus is applied.
    QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("min-1") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    // The value sets the limit, not the count of digits: leading zeros may make the text longer
    // than any 32-bit number.
    QTest::newRow("many zeros then max") << "000000000002147483647" << true << 2147483647;
    QTest::newRow("letter") << "1a" << false << 0;
    QTest::newRow("x1A") << "x1A" << true << 26;
    QTest::newRow("$1a") << "$1a" << true << 26;
    QTest::newRow("0X1A") << "0X1A" << true << 26;
    QTest::newRow("0x1a") << "0x1a" << true << 26;
    QTest::newRow("X1a") << "X1a" << true << 26;
    // Hex digits fill the 32 bits as a pattern, so the top bit makes the value negative: $FFFFFFFF
    // is -1, while decimal 2147483648 is refused.
    QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << true << -1;
    QTest::newRow("$80000000") << "$80000000" << true << int(-2147483648LL);
    QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << true << 2147483647;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0;
    QTest::newRow("hex leading zeros") << "$000000000FF" << true << 255;
    QTest::newRow("minus hex") << "-$10" << true << -16;
    QTest::newRow("plus 0x") << "+0x10" << true << 16;
    // $80000000 is already the lowest value, and negating that in 32 bits gives the same value
    // again.
    QTest::newRow("minus $80000000 wraps") << "-$80000000" << true << int(-2147483648LL);
    QTest::newRow("prefix only") << "$" << false << 0;
    QTest::newRow("0x only") << "0x" << false << 0;
    QTest::newRow("x only") << "x" << false << 0;
    QTest::newRow("blank after prefix") << "$ 1" << false << 0;
    QTest::newRow("hex then blank") << "$1 " << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("lowercase hex up to f") << "$abcdef" << true << 0xabcdef;
    QTest::newRow("lowercase x, digits a to f") << "xfedcba" << true << 0xfedcba;
    QTest::newRow("lowercase g") << "$fg" << false << 0;
    QTest::newRow("minus after $") << "$-1" << false << 0;
    QTest::newRow("plus after x") << "x+1" << false << 0;
    QTest::newRow("minus after 0x") << "0x-1" << false << 0;
    QTest::newRow("hex digits without prefix") << "FF" << false << 0;
    QTest::newRow("double prefix") << "0x$1" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // These are digits to Unicode, but only 0 to 9 of ASCII count here.
    QTest::newRow("full-width digit") << QString::fromUtf8("１２") << false << 0;
}

void TestIntConv::reading()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto result = parseInteger(text);
    QCOMPARE(result.has_value(), valid);
    // A failed QCOMPARE leaves the function, so the optional is known to hold a value here.
    if (valid)
        QCOMPARE(*result, value);
}

void TestIntConv::failureMessage()
{
    // The message carries the cell's whole text, blanks included.
    try {
        readInteger(QStringLiteral(" 12 cm "));
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("' 12 cm ' is not a valid integer value"));
    }
    try {
        // A null string is reported just as an empty one, with nothing between the quotes.
        readInteger(QString());
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), QStringLiteral("'' is not a valid integer value"));
    }
}

void TestIntConv::writing_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("negative") << qint64(-42) << "-42";
    QTest::newRow("min") << qint64(-2147483648LL) << "-2147483648";
    QTest::newRow("no grouping") << qint64(1234567) << "1234567";
}

void TestIntConv::writing()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(integerText(value), text);
    // readInteger yields 32 bits, so each value in this table has to lie in that range although
    // the column is wider.
    QCOMPARE(qint64(readInteger(text)), value);
}

void TestIntConv::wrapping()
{
    // Plain signed overflow is undefined in C++; the helpers must wrap instead, so the maximum
    // plus 1 is the minimum.
    QCOMPARE(wrapAdd(2147483647, 1), qint32(-2147483648LL));
    QCOMPARE(wrapSub(qint32(-2147483648LL), 1), 2147483647);
    QCOMPARE(wrapNeg(qint32(-2147483648LL)), qint32(-2147483648LL));
    QCOMPARE(half(31), 15);
    // Halving rounds towards zero: -31 gives -15, where an arithmetic shift to the right would
    // give -16.
    QCOMPARE(half(-31), -15);
    QCOMPARE(half(qint32(-2147483648LL)), qint32(-1073741824));
}

QTEST_APPLESS_MAIN(TestIntConv)
#include "tst_intconv.moc"
