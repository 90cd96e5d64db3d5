/*
 * Checks the conversions between typed text and numbers. StrToInt and StrToFloat return a result
 * that carries either the value or an error text quoting the input as it was given; FloatToStr
 * goes the other way with at most 15 significant digits. Each test runs once per row of its data
 * function, and the value column of a failing row is not looked at.
 */
#include "core/common/conversions.h"

#include <QTest>

class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void toInt_data();
    void toInt();
    void toFloat_data();
    void toFloat();
    void floatToStr_data();
    void floatToStr();
};

// Leading blanks, a plus sign and hex digits after $ are accepted, so $1F is 1 * 16 + 15 = 31. A
// blank at the end is refused here, while toFloat accepts blanks on both sides.
void TestConversions::toInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "14" << true << 14;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("leading blanks") << "  12" << true << 12;
    QTest::newRow("hex") << "$1F" << true << 31;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit an int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("fraction") << "0.5" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
}

void TestConversions::toInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const Converted<qint32> c = StrToInt(text);
    QCOMPARE(c.ok(), ok);
    if (ok)
        QCOMPARE(c.value, value);
    else
        QCOMPARE(c.error, QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TestConversions::toFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "2" << true << 2.0;
    QTest::newRow("fraction") << "0.5" << true << 0.5;
    QTest::newRow("no leading digit") << ".25" << true << 0.25;
    QTest::newRow("exponent") << "1.5E3" << true << 1500.0;
    QTest::newRow("blanks around") << " 3 " << true << 3.0;
    QTest::newRow("negative") << "-4.5" << true << -4.5;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("comma") << "2,5" << false << 0.0;
    QTest::newRow("infinity spelled") << "inf" << false << 0.0;
    // 1e400 is beyond the largest double, about 1.8e308, and gives an error rather than infinity.
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TestConversions::toFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const Converted<double> c = StrToFloat(text);
    QCOMPARE(c.ok(), ok);
    // QCOMPARE allows doubles a tiny relative difference, so this does not prove the last bits
    // equal.
    if (ok)
        QCOMPARE(c.value, value);
    else
        QCOMPARE(c.error, QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

void TestConversions::floatToStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zoom of 3 monitors") << 32768.0 / 10923.0 << "2.99990845005951";
    QTest::newRow("whole") << 2.0 << "2";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -1.25 << "-1.25";
    QTest::newRow("small fixed") << 0.00001 << "0.00001";
    QTest::newRow("small scientific") << 0.0000015 << "1.5E-6";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // Sixteen digits before the point are too many for the plain form, so the value is rounded to
    // 15 digits and written with an exponent.
    QTest::newRow("16 digits") << 1234567890123456.0 << "1.23456789012346E15";
    // The form depends on the rounded number: the value is below 1E15, but rounds up to it and so
    // gets the exponent.
    QTest::newRow("rounds up to next power") << 999999999999999.9 << "1E15";
    QTest::newRow("one third") << 1.0 / 3.0 << "0.333333333333333";
}

void TestConversions::floatToStr()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FloatToStr(value), text);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
