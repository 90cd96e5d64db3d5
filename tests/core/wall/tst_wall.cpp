/*
 * Checks a wall model through its public calls: the state that walls and their sixteen outputs end
 * in, and the signals sent on the way. Each test builds a model of its own, so nothing passes from
 * one test to the next. Where order matters, a recorder turns the signals into short strings such
 * as "use 001/3", and taking the list empties it, so one step's signals do not count in the next.
 * The recorder is attached after the setup calls, whose signals would otherwise head the first
 * list.
 */
#include "core/wall/wall.h"
#include "core/wall/wallmodel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Every signal of a model, in the order they came, as short names.
struct Announcements
{
    QStringList seen;

    // The slots hold a pointer to this object, so it has to stay at its address. They are tied to
    // the model and not to this object, so the model must send nothing once this object is gone.
    explicit Announcements(WallModel &model)
    {
        // Each slot below takes its own copy of this lambda, but all the copies append to the same
        // list.
        auto note = [this](const QString &what) { seen << what; };
        // Sender and context are the same object, so a slot runs inside the emit itself, and the
        // list keeps the order in which the model spoke.
        QObject::connect(&model, &WallModel::currentWallChanged, &model,
                         [note](Device *w) { note(QStringLiteral("current ") + w->caption); });
        QObject::connect(&model, &WallModel::devicesChanged, &model,
                         [note] { note(QStringLiteral("devices")); });
        // The caption is read while the signal is being sent, so the list shows the name the wall
        // bore at that moment, before any renumbering.
        QObject::connect(&model, &WallModel::wallAboutToBeRemoved, &model, [note](const Device &w) {
            note(QStringLiteral("removing ") + w.caption);
        });
        QObject::connect(&model, &WallModel::wallPictureChanged, &model,
                         [note](Device *w) { note(QStringLiteral("panel ") + w->caption); });
        QObject::connect(&model, &WallModel::wallPropertiesChanged, &model,
                         [note](Device *w) { note(QStringLiteral("properties ") + w->caption); });
        // The first arg() fills %1 and %2 in one pass, the second fills %3. A move of output 4 on
        // the first wall reads "moved 001/4".
        const auto monitor = [](const QString &what, const Monitor *m) {
            return QStringLiteral("%1 %2/%3").arg(what, m->device->caption).arg(m->outputNumber);
        };
        QObject::connect(&model, &WallModel::monitorMoved, &model, [note, monitor](Monitor *m) {
            note(monitor(QStringLiteral("moved"), m));
        });
        QObject::connect(&model, &WallModel::monitorInUseChanged, &model,
                         [note, monitor](Monitor *m) { note(monitor(QStringLiteral("use"), m)); });
        QObject::connect(
            &model, &WallModel::monitorSelectionChanged, &model,
            [note, monitor](Monitor *m) { note(monitor(QStringLiteral("selection"), m)); });
        QObject::connect(
            &model, &WallModel::monitorPictureChanged, &model,
            [note, monitor](Monitor *m) { note(monitor(QStringLiteral("picture"), m)); });
        QObject::connect(&model, &WallModel::monitorRaised, &model, [note, monitor](Monitor *m) {
            note(monitor(QStringLiteral("raised"), m));
        });
    }
    QStringList take()
    {
        const QStringList out = seen;
        seen.clear();
        return out;
    }
};

// A model with `n` walls, the first current.
void build(WallModel &model, int n)
{
    // Walls already there count towards `n`. It must not exceed MaxDevices: beyond that
    // createWall() adds nothing, and the loop would not end.
    while (model.count() < n)
        model.createWall();
    // Creating a wall does not make it current, so this has to be asked for. It needs at least one
    // wall.
    model.setCurrentWall(model.wall(0));
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test but
// fills the rows for the test of the same name.
class TestWallModel : public QObject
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

    void noMoreThan256Devices();
    void makingCurrent();
    void removingAWall();
    void clearing();
    void loading();
    void announcedChanges();
};

void TestWallModel::newWall()
{
    WallModel model;
    Device &wall = *model.createWall();
    QCOMPARE(wall.properties, quint16(0));
    QCOMPARE(wall.washColor, quint16(0xF800));
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(wall.rows[r].verticalPosition, quint16(0));
        QCOMPARE(wall.rows[r].verticalZoom, quint16(0x8000));
        for (int c = 0; c < 4; ++c) {
            const Monitor *m = wall.rows[r].monitors[c];
            // Compares addresses: a row points at the wall's own outputs, four to a row, and holds
            // no copies. Row 2, column 1 is output 9.
            QCOMPARE(m, &wall.output(r * 4 + c));
            QCOMPARE(m->outputNumber, r * 4 + c);
            // The way back from a monitor to its wall, which the recorder needs for the caption.
            QCOMPARE(m->device, &wall);
            QCOMPARE(m->horizontalPosition, quint16(0));
            QCOMPARE(m->horizontalZoom, quint16(0x8000));
            QVERIFY(!m->inUse);
            QVERIFY(!m->selected);
            QVERIFY(!m->colorFlag);
            QCOMPARE(m->width, 32);
            QCOMPARE(m->height, 24);
        }
    }
    QCOMPARE(FirstFreeOutput(wall), 0);
    // Created, not yet current.
    QCOMPARE(model.currentWall(), nullptr);
    QCOMPARE(wall.picture, Picture::Normal);
}

void TestWallModel::addressesAndLabels()
{
    WallModel model;
    // Twelve walls take the captions past one digit, to see that they stay three characters wide.
    for (int i = 0; i < 12; ++i)
        model.createWall();
    const QStringList expected{"001", "002", "003", "004", "005", "006",
                               "007", "008", "009", "010", "011", "012"};
    for (int i = 0; i < 12; ++i) {
        const Device &w = model.wall(i);
        // Addresses count from 0 and captions from 1: the wall at index 9 has address 9, top 144
        // and caption "010".
        QCOMPARE(w.address, qint16(i));
        QCOMPARE(w.top, 16 * i);
        QCOMPARE(w.captionTop, w.top);
        QCOMPARE(w.captionLeft, 104);
        QCOMPARE(w.caption, expected[i]);
    }
}

void TestWallModel::showOutputClearsColorFlag()
{
    WallModel model;
    Device &wall = *model.createWall();
    model.showOutput(wall, 3);
    wall.output(3).colorFlag = true;
    // The output is already in use here, so the call has to clear the flag even though it shows
    // nothing new.
    model.showOutput(wall, 3);
    QVERIFY(wall.output(3).inUse);
    QVERIFY(!wall.output(3).colorFlag);
}

void TestWallModel::hideOutputDeselects()
{
    WallModel model;
    Device &wall = *model.createWall();
    model.showOutput(wall, 7);
    model.selectOutput(wall, 7);
    QVERIFY(wall.output(7).selected);
    model.hideOutput(wall, 7);
    QVERIFY(!wall.output(7).inUse);
    QVERIFY(!wall.output(7).selected);
    // Shown again, the output must come back unselected: hiding ends the selection for good and
    // does not just suspend it.
    model.showOutput(wall, 7);
    QVERIFY(!wall.output(7).selected);
}

void TestWallModel::outOfRangeOutputsIgnored_data()
{
    QTest::addColumn<int>("n");
    // -1 and 16 lie just outside the valid 0 to 15, 1000 far outside.
    QTest::newRow("-1") << -1;
    QTest::newRow("16") << 16;
    QTest::newRow("1000") << 1000;
}

void TestWallModel::outOfRangeOutputsIgnored()
{
    QFETCH(int, n);
    WallModel model;
    Device &wall = *model.createWall();
    Announcements told(model);
    model.showOutput(wall, n);
    model.hideOutput(wall, n);
    model.moveOutput(wall, n, {10, 10});
    model.offsetOutput(wall, n, {1, 1});
    model.selectOutput(wall, n);
    // Every output is looked at, since a number clamped or wrapped into range, say 16 to 15 or to
    // 0, would leave its mark on some other output.
    for (int i = 0; i < 16; ++i) {
        QVERIFY(!wall.output(i).inUse);
        QCOMPARE(wall.output(i).left, 0);
        QCOMPARE(wall.output(i).top, 0);
    }
    QVERIFY(told.seen.isEmpty());
}

void TestWallModel::firstFreeOutput_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("first");
    QTest::newRow("new wall") << QList<int>{} << 0;
    QTest::newRow("0..4 in use") << QList<int>{0, 1, 2, 3, 4} << 5;
    // The lowest free number counts, not the one after the highest in use, which would be 4.
    QTest::newRow("gap at 2") << QList<int>{0, 1, 3} << 2;
    QList<int> all;
    for (int i = 0; i < 16; ++i)
        all << i;
    // With all sixteen in use, -1 stands for none free.
    QTest::newRow("full") << all << -1;
}

void TestWallModel::firstFreeOutput()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, first);
    WallModel model;
    Device &wall = *model.createWall();
    for (int n : visible)
        model.showOutput(wall, n);
    QCOMPARE(FirstFreeOutput(wall), first);
}

void TestWallModel::emptyRows_data()
{
    QTest::addColumn<QList<int>>("visible");
    // Bit r is set when row r has no output in use. Output n lies in row n / 4, so a new wall
    // gives 1 + 2 + 4 + 8 = 15.
    QTest::addColumn<int>("mask");
    QTest::newRow("new wall") << QList<int>{} << 15;
    // Output 6 is in row 1, which takes 2 from 15.
    QTest::newRow("only output 6") << QList<int>{6} << 13;
    // Outputs 0 and 15 fill rows 0 and 3, leaving bits 1 and 2: 2 + 4 = 6.
    QTest::newRow("rows 0 and 3") << QList<int>{0, 15} << 6;
    // One output in each row, each in a different column: a single one is enough to make a row not
    // empty.
    QTest::newRow("every row") << QList<int>{3, 4, 9, 14} << 0;
}

void TestWallModel::emptyRows()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, mask);
    WallModel model;
    Device &wall = *model.createWall();
    for (int n : visible)
        model.showOutput(wall, n);
    QCOMPARE(EmptyRows(wall), mask);
}

void TestWallModel::selection()
{
    WallModel model;
    Device &wall = *model.createWall();
    model.selectOutput(wall, 2); // hidden: nothing
    QVERIFY(!wall.output(2).selected);

    model.showOutput(wall, 2);
    model.showOutput(wall, 9);
    // Takes in only the outputs in use, here 2 and 9. Output 0 is hidden and stays unselected.
    model.selectAllOutputs(wall);
    QVERIFY(wall.output(2).selected);
    QVERIFY(wall.output(9).selected);
    QVERIFY(!wall.output(0).selected);
    QCOMPARE(wall.output(2).picture, Picture::Selected);

    // Selecting what is selected does not reassign the picture.
    QSignalSpy pictures(&model, &WallModel::monitorPictureChanged);
    model.selectMonitor(wall.output(2));
    model.refreshMonitorPicture(wall.output(2));
    QCOMPARE(pictures.count(), 0);

    model.deselectAllOutputs(wall);
    QVERIFY(!wall.output(2).selected);
    QCOMPARE(wall.output(2).picture, Picture::Normal);

    // A picture out of step is put right once.
    wall.output(9).selected = true;
    // The spy was listening during deselectAllOutputs() too, so its count starts afresh. The flag
    // was set past the model, which leaves the picture at Normal until the refresh.
    pictures.clear();
    model.refreshMonitorPicture(wall.output(9));
    model.refreshMonitorPicture(wall.output(9));
    QCOMPARE(wall.output(9).picture, Picture::Selected);
    QCOMPARE(pictures.count(), 1);
}

void TestWallModel::moveAndOffset()
{
    WallModel model;
    Device &wall = *model.createWall();
    // The output was never shown: a hidden one can be placed as well.
    model.moveOutput(wall, 4, {100, 50});
    QCOMPARE(wall.output(4).left, 100);
    QCOMPARE(wall.output(4).top, 50);
    // Relative to where it stands: 100 - 20 = 80 and 50 + 10 = 60.
    model.offsetOutput(wall, 4, {-20, 10});
    QCOMPARE(wall.output(4).left, 80);
    QCOMPARE(wall.output(4).top, 60);
    QCOMPARE(wall.output(4).width, 32);
    QCOMPARE(wall.output(4).height, 24);
}

void TestWallModel::wallPictures()
{
    WallModel model;
    build(model, 2);
    Device &first = model.wall(0);
    model.showOutput(first, 0);
    model.selectOutput(first, 0);
    QCOMPARE(first.picture, Picture::Selected);
    // Leaving a wall also deselects its outputs, so a selection does not outlast the wall's time
    // as the current one.
    model.setCurrentWall(model.wall(1));
    QCOMPARE(first.picture, Picture::Normal);
    QVERIFY(!first.output(0).selected);
    QCOMPARE(model.wall(1).picture, Picture::Selected);
}

void TestWallModel::noMoreThan256Devices()
{
    WallModel model;
    for (int i = 0; i < WallModel::MaxDevices; ++i)
        QVERIFY(model.createWall());
    QCOMPARE(model.wall(255).caption, QStringLiteral("256"));
    QCOMPARE(model.wall(255).address, qint16(255));
    // Set up after the filling, so that it counts only what the refused 257th wall might announce.
    QSignalSpy devices(&model, &WallModel::devicesChanged);
    QCOMPARE(model.createWall(), nullptr);
    QCOMPARE(model.count(), 256);
    QCOMPARE(devices.count(), 0);
}

void TestWallModel::makingCurrent()
{
    WallModel model;
    build(model, 3);
    Device &first = model.wall(0);
    Device &third = model.wall(2);
    for (int n : {1, 4})
        model.showOutput(first, n);
    model.selectAllOutputs(first);
    Announcements told(model);

    model.setCurrentWall(third);
    QCOMPARE(model.currentWall(), &third);
    QCOMPARE(first.picture, Picture::Normal);
    QCOMPARE(third.picture, Picture::Selected);
    QCOMPARE(model.wall(1).picture, Picture::Normal);
    QVERIFY(!first.output(1).selected && !first.output(4).selected);
    // The old wall's outputs come first, by number, each with its picture. Then the old panel is
    // unmarked and the new one marked, and the current wall is announced last, when all else is in
    // place. Wall 002 keeps its picture and is not mentioned.
    QCOMPARE(told.take(), (QStringList{"selection 001/1", "picture 001/1", "selection 001/4",
                                       "picture 001/4", "panel 001", "panel 003", "current 003"}));

    // Made current again: its outputs are deselected, its panel stays marked
    // and the current device has not changed.
    model.showOutput(third, 2);
    model.selectOutput(third, 2);
    // Drops what showing and selecting output 2 announced.
    told.take();
    model.setCurrentWall(third);
    QVERIFY(!third.output(2).selected);
    QCOMPARE(third.picture, Picture::Selected);
    QCOMPARE(told.take(), (QStringList{"selection 003/2", "picture 003/2"}));
}

void TestWallModel::removingAWall()
{
    WallModel model;
    build(model, 4);
    model.setCurrentWall(model.wall(1));
    Device *third = &model.wall(2);
    Announcements told(model);

    QVERIFY(!model.removeWall(model.wall(0))); // the first stays
    QVERIFY(told.seen.isEmpty());
    // A wall that the model did not create is refused like the first one.
    Device stranger;
    QVERIFY(!model.removeWall(stranger));

    QVERIFY(model.removeWall(model.wall(1)));
    QCOMPARE(model.count(), 3);
    // The same object as before, moved up from index 2: pointers to the remaining walls outlive a
    // removal.
    QCOMPARE(&model.wall(1), third);
    // The walls behind the gap are renumbered: the last goes from address 3, top 48, "004" to
    // address 2, top 32, "003".
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(model.wall(i).address, qint16(i));
        QCOMPARE(model.wall(i).top, 16 * i);
        QCOMPARE(model.wall(i).captionTop, 16 * i);
        QCOMPARE(model.wall(i).caption, QStringLiteral("00%1").arg(i + 1));
    }
    QCOMPARE(model.currentWall(), &model.wall(0));
    QCOMPARE(model.wall(0).picture, Picture::Selected);
    // The current wall was removed, so the first takes over, but only after the change to the list
    // has been announced.
    QCOMPARE(told.take(), (QStringList{"removing 002", "devices", "panel 001", "current 001"}));

    // A wall that is not current goes without changing the current one.
    QVERIFY(model.removeWall(*third));
    QCOMPARE(model.currentWall(), &model.wall(0));
    // The third wall took the caption "002" in the first removal and now goes under that name.
    QCOMPARE(told.take(), (QStringList{"removing 002", "devices"}));
}

void TestWallModel::clearing()
{
    WallModel model;
    build(model, 3);
    Device &first = model.wall(0);
    first.properties = 0x85;
    first.rows[2].verticalZoom = 0x2000;
    // Outputs 3, 4 and 5, one on each wall, so that a "use" line tells whose output was hidden.
    for (int i = 0; i < 3; ++i)
        model.showOutput(model.wall(i), i + 3);
    model.setCurrentWall(model.wall(2));
    Announcements told(model);

    model.clear();
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.currentWall(), &first);
    QCOMPARE(first.picture, Picture::Selected);
    QCOMPARE(EmptyRows(first), 15);
    // The first wall loses its outputs but keeps its own settings and those of its rows.
    QCOMPARE(first.properties, quint16(0x85));
    QCOMPARE(first.rows[2].verticalZoom, quint16(0x2000));
    // The last wall still goes as "003", so captions are not renumbered between the removals. The
    // outputs of removed walls get no "use" line of their own.
    QCOMPARE(told.take(), (QStringList{"removing 002", "removing 003", "devices", "panel 001",
                                       "current 001", "use 001/3"}));

    // With the first wall alone and current, only its outputs go.
    model.showOutput(first, 0);
    told.take();
    model.clear();
    QCOMPARE(told.take(), QStringList{"use 001/0"});
}

void TestWallModel::loading()
{
    WallModel model;
    build(model, 5);
    // In use before loading, and not among the outputs the filler sets, so that it tells whether
    // the first wall is cleared first.
    model.showOutput(model.wall(0), 9);
    Announcements told(model);
    QList<int> filled;

    model.load(3, [&filled](Device &wall, std::size_t i) {
        // Noted during the call, which shows that a wall has its address before it is filled.
        filled << wall.address;
        wall.properties = quint16(0x10 + i);
        // Written straight into the wall, past showOutput(), so no "use" signal comes from it.
        wall.output(int(i)).inUse = true;
    });
    QCOMPARE(filled, (QList<int>{0, 1, 2}));
    QCOMPARE(model.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Device &w = model.wall(i);
        QCOMPARE(w.properties, quint16(0x10 + i));
        QCOMPARE(w.caption, QStringLiteral("00%1").arg(i + 1));
        QCOMPARE(w.picture, i == 2 ? Picture::Selected : Picture::Normal);
    }
    QVERIFY(!model.wall(0).output(9).inUse);
    // The last wall loaded ends up current, not the first.
    QCOMPARE(model.currentWall(), &model.wall(2));
    // The walls cleared away are announced one by one, the rest at the end.
    QCOMPARE(told.take(), (QStringList{"removing 002", "removing 003", "removing 004",
                                       "removing 005", "devices", "current 003"}));

    // Nothing to load leaves the first wall alone, cleared.
    model.load(0, [](Device &, std::size_t) { QFAIL("nothing to fill"); });
    // The filler is not called, and the model comes down to one wall, not to none.
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.currentWall(), &model.wall(0));
    QCOMPARE(model.wall(0).picture, Picture::Selected);
}

void TestWallModel::announcedChanges()
{
    WallModel model;
    build(model, 2);
    Device &wall = model.wall(1);
    Announcements told(model);

    model.createWall();
    QCOMPARE(told.take(), QStringList{"devices"});

    model.showOutput(wall, 5);
    model.showOutput(wall, 5); // already in use
    model.moveOutput(wall, 5, {40, 30});
    model.moveOutput(wall, 5, {40, 30}); // already there
    model.offsetOutput(wall, 5, {0, 0});
    model.offsetOutput(wall, 5, {2, 1});
    model.selectOutput(wall, 5);
    model.bringToFront(wall.output(5));
    model.hideOutput(wall, 5);
    model.hideOutput(wall, 5);
    // Four of the ten calls change nothing and stay silent. Selecting sends two signals, selection
    // and picture, and hiding a selected output sends selection and then use, without a picture.
    QCOMPARE(told.take(),
             (QStringList{"use 002/5", "moved 002/5", "moved 002/5", "selection 002/5",
                          "picture 002/5", "raised 002/5", "selection 002/5", "use 002/5"}));
    // 40 + 2 and 30 + 1: the repeated move and the zero offset added nothing, and hiding keeps the
    // place.
    QCOMPARE(QPoint(wall.output(5).left, wall.output(5).top), QPoint(42, 31));

    model.setProperties(wall, 0x20);
    model.setProperties(wall, 0x20);
    model.setWashColor(wall, 0xFFFF);
    model.setWashColor(wall, 0xFFFF);
    // One line for the properties and one for the wash colour, which share a signal; the repeats
    // are silent.
    QCOMPARE(told.take(), (QStringList{"properties 002", "properties 002"}));

    // A move tells where the monitor came from.
    QSignalSpy moved(&model, &WallModel::monitorMoved);
    model.moveOutput(wall, 0, {64, 48});
    QCOMPARE(moved.count(), 1);
    // The old position is the signal's second argument. The recorder does not take it, hence the
    // spy.
    QCOMPARE(moved.first().at(1).toPoint(), QPoint(0, 0));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWallModel)
#include "tst_wall.moc"
