#include "ui/toolkit/statuslabel.h"

#include <QAccessible>
#include <QTest>

// What a screen reader reads of a status label, through its accessible
// interface: its name, and its text as last told, which follows the label
// at once when the words change and at most once a second while only the
// numbers do. (That a change reaches the screen reader as an event is
// shown on the real bus, in tests/app/tst_accessibility.)
class TestStatusLabel : public QObject
{
    Q_OBJECT
private slots:
    void numbersAloneWaitForTheQuietSecond();
    void newWordsAreToldAtOnce_data();
    void newWordsAreToldAtOnce();
};

namespace {

QString AccessibleText(StatusLabel &label)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&label);
    if (!iface || !iface->textInterface())
        return QStringLiteral("(no text interface)");
    return iface->textInterface()->text(0, iface->textInterface()->characterCount());
}

const QString Sending = QStringLiteral("Sending 10,948 bytes, 11 s left");

} // namespace

void TestStatusLabel::numbersAloneWaitForTheQuietSecond()
{
    StatusLabel label(QStringLiteral("Line"));
    label.setStatus(Sending);
    QCOMPARE(AccessibleText(label), Sending);
    // Shown at once; told when the second is over, and only the last.
    label.setStatus(QStringLiteral("Sending 10,000 bytes, 11 s left"));
    label.setStatus(QStringLiteral("Sending 9,052 bytes, 10 s left"));
    QCOMPARE(label.text(), QStringLiteral("Sending 9,052 bytes, 10 s left"));
    QCOMPARE(AccessibleText(label), Sending);
    QTRY_COMPARE(AccessibleText(label), QStringLiteral("Sending 9,052 bytes, 10 s left"));
    // A second of quiet again after that.
    label.setStatus(QStringLiteral("Sending 8,104 bytes, 9 s left"));
    QCOMPARE(AccessibleText(label), QStringLiteral("Sending 9,052 bytes, 10 s left"));
    // The name stays what finds it.
    QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name),
             QStringLiteral("Line"));
}

void TestStatusLabel::newWordsAreToldAtOnce_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("the port is lost") << "COM1 offline, trying again every second";
    QTest::newRow("a reopening waits") << "Sending 10,948 bytes, 11 s left, then COM2 at 4800 baud";
    QTest::newRow("the line has caught up") << "";
}

void TestStatusLabel::newWordsAreToldAtOnce()
{
    QFETCH(QString, then);
    StatusLabel label(QStringLiteral("Line"));
    label.setStatus(Sending);
    label.setStatus(then);
    QCOMPARE(AccessibleText(label), then);
}

QTEST_MAIN(TestStatusLabel)
#include "tst_statuslabel.moc"
