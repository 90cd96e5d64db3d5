/*
 * Checks how BoxLine turns one message box into one line of text: the time with milliseconds and
 * its offset from UTC, the program's name, the kind of box, the text and, if there is one, the
 * detail after a colon. The rows of the table use times with fixed offsets, so the expected lines
 * hold on any machine. A separate test takes local times, whose offset depends on the machine, and
 * checks the line by reading it back.
 */
#include "core/common/boxline.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

class TestBoxLine : public QObject
{
    Q_OBJECT
private slots:
    void line_data();
    void line();
    void localTimeCarriesItsOffset();
};

void TestBoxLine::line_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<MessageBoxes::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("expected");
    const QDate day(2025, 3, 4);
    const auto at = [day](QTime time, int offsetSeconds) {
        return QDateTime(day, time, QTimeZone(offsetSeconds));
    };
    QTest::newRow("error with detail")
        << at(QTime(21, 7, 9, 42), 3600) << MessageBoxes::Kind::Error
        << QStringLiteral("file does not exist.") << QStringLiteral("/shows/a.mur")
        << QStringLiteral(
               "2025-03-04T21:07:09.042+01:00 panomura: Error: file does not exist.: /shows/a.mur");
    // The offset is -12600 seconds, written -03:30; the one sign covers hours and minutes
    // together.
    QTest::newRow("question, west of UTC by a half hour")
        << at(QTime(0, 0, 0, 5), -(3 * 3600 + 1800)) << MessageBoxes::Kind::Confirmation
        << QStringLiteral("are you sure you want to delete the effect?") << QString()
        << QStringLiteral("2025-03-04T00:00:00.005-03:30 panomura: Confirm: are you sure you want"
                          " to delete the effect?");
    // An offset of 0 is written +00:00, not Z.
    QTest::newRow("warning at UTC")
        << at(QTime(23, 59, 59, 999), 0) << MessageBoxes::Kind::Warning
        << QStringLiteral("Setup file not present!") << QString()
        << QStringLiteral(
               "2025-03-04T23:59:59.999+00:00 panomura: Warning: Setup file not present!");
    // One box is one line, whatever its text holds.
    QTest::newRow("line breaks")
        << at(QTime(12, 0), 7200) << MessageBoxes::Kind::Error
        << QStringLiteral("Error Opening COM1\r\n") << QStringLiteral("first\nsecond\r\n\r\nthird")
        << QStringLiteral("2025-03-04T12:00:00.000+02:00 panomura: Error: Error Opening COM1:"
                          " first second third");
}

// Breaks at the end of a part are dropped, and a run of breaks inside one becomes a single blank,
// so two line ends between "second" and "third" still read "second third".
void TestBoxLine::line()
{
    QFETCH(QDateTime, when);
    QFETCH(MessageBoxes::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    QFETCH(QString, expected);
    QCOMPARE(BoxLine(when, kind, text, detail), expected);
}

void TestBoxLine::localTimeCarriesItsOffset()
{
    // A local time in winter and one in summer: each with the zone's offset
    // of that day, whatever zone the test runs in.
    for (const QDate day : {QDate(2025, 1, 15), QDate(2025, 7, 15)}) {
        const QDateTime local(day, QTime(10, 30, 15, 250));
        const QString line = BoxLine(local, MessageBoxes::Kind::Error, QStringLiteral("x"), {});
        // The first group takes date and time without the offset, the second the offset. The fixed
        // time of day requires the local clock time to stand in the line as given.
        static const QRegularExpression form(
            QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT10:30:15\\.250)([+-]\\d\\d:\\d\\d) panomura: "
                           "Error: x$"));
        const QRegularExpressionMatch match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        // Read back with its offset it is the same instant.
        const QDateTime back
            = QDateTime::fromString(match.captured(1) + match.captured(2), Qt::ISODateWithMs);
        QVERIFY2(back.isValid(), qPrintable(line));
        // A wrong offset would leave the clock time right but name another instant, so the
        // instants are compared.
        QCOMPARE(back.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    }
}

QTEST_GUILESS_MAIN(TestBoxLine)
#include "tst_boxline.moc"
