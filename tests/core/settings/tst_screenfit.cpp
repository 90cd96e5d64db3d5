/*
 * Checks where a window goes when its saved rectangle meets the screens present now. Each row
 * gives FitToScreens a rectangle and a list of screens. A window overlapping none of them gets no
 * place; otherwise the screen with the largest overlap wins, and the window is moved, and if need
 * be shrunk, to lie wholly within it.
 */
#include "core/settings/screenfit.h"

#include <QTest>

using Screens = QList<QRect>;
// Lets a list of rectangles be stored in a QVariant, which the test table needs for its column.
Q_DECLARE_METATYPE(Screens)

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
};

void TestScreenFit::fit_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<Screens>("screens");
    // A null rectangle: the window keeps the place it opens at without one.
    QTest::addColumn<QRect>("expected");

    const QRect primary(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1280, 984);
    const QRect left(-1600, 100, 1600, 900);
    const QRect main(200, 150, 638, 430);

    QTest::newRow("inside its screen") << main << Screens{primary} << main;
    QTest::newRow("on the second screen")
        << QRect(2000, 40, 638, 430) << Screens{primary, right} << QRect(2000, 40, 638, 430);
    QTest::newRow("on a screen left of the primary")
        << QRect(-1500, 200, 638, 430) << Screens{primary, left} << QRect(-1500, 200, 638, 430);
    QTest::newRow("its screen was unplugged")
        << QRect(2000, 40, 638, 430) << Screens{primary} << QRect();
    // The screen's last column is 1919, so a window starting at 1920 shares no pixel with it.
    QTest::newRow("beside the screen, touching its edge")
        << QRect(1920, 0, 638, 430) << Screens{primary} << QRect();
    QTest::newRow("below a screen whose resolution went down")
        << QRect(100, 1100, 638, 430) << Screens{QRect(0, 0, 1280, 1024)} << QRect();
    QTest::newRow("no screen at all") << main << Screens{} << QRect();
    QTest::newRow("nothing saved") << QRect() << Screens{primary} << QRect();
    // Moved left just far enough: 1920 - 638 = 1282. The size stays.
    QTest::newRow("partly off the right edge")
        << QRect(1700, 100, 638, 430) << Screens{primary} << QRect(1282, 100, 638, 430);
    QTest::newRow("partly above and left of the screen")
        << QRect(-100, -50, 638, 430) << Screens{primary} << QRect(0, 0, 638, 430);
    QTest::newRow("larger than the screen now")
        << QRect(100, 50, 2400, 1400) << Screens{primary} << primary;
    // 120 columns lie on the first screen and 518 on the second, so it moves right to 1920.
    QTest::newRow("across two screens, most on the second")
        << QRect(1800, 100, 638, 430) << Screens{primary, right} << QRect(1920, 100, 638, 430);
    // Here 420 columns are on the first screen and 218 on the second, so it moves left to 1282.
    QTest::newRow("across two screens, most on the first")
        << QRect(1500, 100, 638, 430) << Screens{primary, right} << QRect(1282, 100, 638, 430);
    // Only 20 columns are on the first screen. The second is 1280 wide, so the width is cut from
    // 1400 while the height of 500 stays.
    QTest::newRow("wider than the screen it overlaps most")
        << QRect(1900, 10, 1400, 500) << Screens{primary, right} << QRect(1920, 10, 1280, 500);
}

void TestScreenFit::fit()
{
    QFETCH(QRect, saved);
    QFETCH(Screens, screens);
    QFETCH(QRect, expected);

    const std::optional<QRect> fit = FitToScreens(saved, screens);
    // A null expected rectangle stands for no result, which also makes it certain that fit may be
    // dereferenced below only when there is one.
    QCOMPARE(fit.has_value(), !expected.isNull());
    if (fit)
        QCOMPARE(*fit, expected);
}

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
