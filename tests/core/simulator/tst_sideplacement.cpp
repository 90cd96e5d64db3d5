#include "core/simulator/sideplacement.h"

#include <QTest>

// The first place of a window that opens beside the main window: on the
// main window's screen, never over its workspace.
class TestSidePlacement : public QObject
{
    Q_OBJECT
private slots:
    void placeBeside_data();
    void placeBeside();
};

void TestSidePlacement::placeBeside_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("workspace");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("place");
    const QRect wide(0, 0, 1920, 1080);
    const QSize wanted(900, 560);
    QTest::newRow("room on the right")
        << wide << QRect(100, 100, 638, 430) << QRect(110, 130, 521, 297) << wanted
        << QRect(738, 100, 900, 560);
    QTest::newRow("room on the left only")
        << wide << QRect(1000, 50, 638, 430) << QRect(1010, 80, 521, 297) << wanted
        << QRect(100, 50, 900, 560);
    QTest::newRow("moved up to stay on the screen")
        << wide << QRect(100, 600, 638, 430) << QRect(110, 630, 521, 297) << QSize(900, 700)
        << QRect(738, 380, 900, 700);
    // Neither side holds all of it: the roomier side, though there is room
    // for all of it below.
    QTest::newRow("the roomier side, shrunk")
        << QRect(0, 0, 1600, 900) << QRect(500, 100, 638, 430) << QRect(510, 130, 521, 297)
        << wanted << QRect(0, 100, 500, 560);
    QTest::newRow("below when neither side has room")
        << QRect(0, 0, 1024, 768) << QRect(200, 0, 638, 430) << QRect(210, 30, 521, 297) << wanted
        << QRect(124, 430, 900, 338);
    QTest::newRow("a second screen")
        << QRect(1920, 0, 1280, 1024) << QRect(2000, 100, 638, 430) << QRect(2010, 130, 521, 297)
        << QSize(500, 400) << QRect(2638, 100, 500, 400);
    // The main window fills the screen: beside its workspace, over its
    // tools.
    QTest::newRow("no room beside the main window")
        << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QRect(8, 30, 521, 297) << wanted
        << QRect(529, 30, 271, 560);
}

void TestSidePlacement::placeBeside()
{
    QFETCH(QRect, area);
    QFETCH(QRect, main);
    QFETCH(QRect, workspace);
    QFETCH(QSize, wanted);
    QFETCH(QRect, place);
    const QRect placed = PlaceBeside(main, workspace, wanted, QSize(260, 200), area);
    QCOMPARE(placed, place);
    QVERIFY(area.contains(placed));
    QVERIFY(!placed.intersects(workspace));
}

QTEST_APPLESS_MAIN(TestSidePlacement)
#include "tst_sideplacement.moc"
