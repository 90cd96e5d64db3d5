#include "core/wall/wall.h"
#include "core/wall/wallmodel.h"

#include <QTest>

class TestGlobals : public QObject
{
    Q_OBJECT
private slots:
    void newWall();
    void addressesAndLabels();
    void showOutputClearsColorFlag();
    void hideOutputDeselects();
    void outOfRangeOutputsIgnored_data();
    void outOfRangeOutputsIgnored();
    void firstFreeOutput_data();
    void firstFreeOutput();
    void emptyRows_data();
    void emptyRows();
    void selection();
    void moveAndOffset();
    void wallPictures();
};

void TestGlobals::newWall()
{
    WallModel model;
    TWall &wall = model.CreateWall();
    QCOMPARE(wall.Properties, quint16(0));
    QCOMPARE(wall.WashColor, quint16(0xF800));
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(wall.Rows[r].VPos, quint16(0));
        QCOMPARE(wall.Rows[r].VZoom, quint16(0x8000));
        for (int c = 0; c < 4; ++c) {
            const TMonitor *m = wall.Rows[r].Monitors[c];
            QCOMPARE(m, &wall.output(r * 4 + c));
            QCOMPARE(m->Tag, r * 4 + c);
            QCOMPARE(m->Wall, &wall);
            QCOMPARE(m->HPos, quint16(0));
            QCOMPARE(m->HZoom, quint16(0x8000));
            QVERIFY(!m->Visible);
            QVERIFY(!m->Selected);
            QVERIFY(!m->ColorFlag);
            QCOMPARE(m->Width, 32);
            QCOMPARE(m->Height, 24);
        }
    }
    QCOMPARE(FirstFreeOutput(wall), 0);
}

void TestGlobals::addressesAndLabels()
{
    WallModel model;
    for (int i = 0; i < 12; ++i)
        model.CreateWall();
    const QStringList expected{"001", "002", "003", "004", "005", "006",
                               "007", "008", "009", "010", "011", "012"};
    for (int i = 0; i < 12; ++i) {
        const TWall &w = model.wall(i);
        QCOMPARE(w.Address, qint16(i));
        QCOMPARE(w.Top, 16 * i);
        QCOMPARE(w.CaptionTop, w.Top);
        QCOMPARE(w.CaptionLeft, 104);
        QCOMPARE(w.CaptionText, expected[i]);
    }
}

void TestGlobals::showOutputClearsColorFlag()
{
    TWall wall;
    ShowOutput(3, wall);
    wall.output(3).ColorFlag = true;
    ShowOutput(3, wall);
    QVERIFY(wall.output(3).Visible);
    QVERIFY(!wall.output(3).ColorFlag);
}

void TestGlobals::hideOutputDeselects()
{
    TWall wall;
    ShowOutput(7, wall);
    SelectOutput(7, wall);
    QVERIFY(wall.output(7).Selected);
    HideOutput(7, wall);
    QVERIFY(!wall.output(7).Visible);
    QVERIFY(!wall.output(7).Selected);
    ShowOutput(7, wall);
    QVERIFY(!wall.output(7).Selected);
}

void TestGlobals::outOfRangeOutputsIgnored_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("-1") << -1;
    QTest::newRow("16") << 16;
    QTest::newRow("1000") << 1000;
}

void TestGlobals::outOfRangeOutputsIgnored()
{
    QFETCH(int, n);
    TWall wall;
    ShowOutput(n, wall);
    HideOutput(n, wall);
    MoveOutput(n, 10, 10, wall);
    OffsetOutput(n, 1, 1, wall);
    SelectOutput(n, wall);
    for (int i = 0; i < 16; ++i) {
        QVERIFY(!wall.output(i).Visible);
        QCOMPARE(wall.output(i).Left, 0);
        QCOMPARE(wall.output(i).Top, 0);
    }
}

void TestGlobals::firstFreeOutput_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("first");
    QTest::newRow("new wall") << QList<int>{} << 0;
    QTest::newRow("0..4 in use") << QList<int>{0, 1, 2, 3, 4} << 5;
    QTest::newRow("gap at 2") << QList<int>{0, 1, 3} << 2;
    QList<int> all;
    for (int i = 0; i < 16; ++i)
        all << i;
    QTest::newRow("full") << all << -1;
}

void TestGlobals::firstFreeOutput()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, first);
    TWall wall;
    for (int n : visible)
        ShowOutput(n, wall);
    QCOMPARE(FirstFreeOutput(wall), first);
}

void TestGlobals::emptyRows_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("mask");
    QTest::newRow("new wall") << QList<int>{} << 15;
    QTest::newRow("only output 6") << QList<int>{6} << 13;
    QTest::newRow("rows 0 and 3") << QList<int>{0, 15} << 6;
    QTest::newRow("every row") << QList<int>{3, 4, 9, 14} << 0;
}

void TestGlobals::emptyRows()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, mask);
    TWall wall;
    for (int n : visible)
        ShowOutput(n, wall);
    QCOMPARE(EmptyRows(wall), mask);
}

void TestGlobals::selection()
{
    TWall wall;
    SelectOutput(2, wall); // hidden: nothing
    QVERIFY(!wall.output(2).Selected);

    ShowOutput(2, wall);
    ShowOutput(9, wall);
    SelectAllOutputs(wall);
    QVERIFY(wall.output(2).Selected);
    QVERIFY(wall.output(9).Selected);
    QVERIFY(!wall.output(0).Selected);
    QCOMPARE(wall.output(2).picture, Picture::Selected);

    // Selecting what is selected does not reassign the picture.
    const quint32 before = wall.output(2).pictureAssignments;
    SelectMonitor(wall.output(2));
    RefreshMonitorPicture(wall.output(2));
    QCOMPARE(wall.output(2).pictureAssignments, before);

    DeselectAllOutputs(wall);
    QVERIFY(!wall.output(2).Selected);
    QCOMPARE(wall.output(2).picture, Picture::Normal);

    // A picture out of step is put right once.
    wall.output(9).Selected = true;
    RefreshMonitorPicture(wall.output(9));
    QCOMPARE(wall.output(9).picture, Picture::Selected);
}

void TestGlobals::moveAndOffset()
{
    TWall wall;
    MoveOutput(4, 100, 50, wall);
    QCOMPARE(wall.output(4).Left, 100);
    QCOMPARE(wall.output(4).Top, 50);
    OffsetOutput(4, -20, 10, wall);
    QCOMPARE(wall.output(4).Left, 80);
    QCOMPARE(wall.output(4).Top, 60);
    QCOMPARE(wall.output(4).Width, 32);
    QCOMPARE(wall.output(4).Height, 24);
}

void TestGlobals::wallPictures()
{
    TWall wall;
    ShowOutput(0, wall);
    SelectOutput(0, wall);
    MarkWallSelected(wall);
    QCOMPARE(wall.picture, Picture::Selected);
    DeselectWall(wall);
    QCOMPARE(wall.picture, Picture::Normal);
    QVERIFY(!wall.output(0).Selected);
}

QTEST_GUILESS_MAIN(TestGlobals)
#include "tst_wall.moc"
