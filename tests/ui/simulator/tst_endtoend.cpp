#include "core/effects/effectfile.h"
#include "core/wall/wall.h"
#include "simulatedprogram.h"
#include "ui/adjust/adjustlayout.h"
#include "ui/adjust/monitordialog.h"
#include "ui/main/setuppage.h"
#include "ui/presets/patchsavedialog.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/radiogroup.h"

#include "ui/wall/wallsizedialog.h"
#include <QRadioButton>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

// The operator's actions with real events on the real program, on a line
// given to the simulated wall: once the line has drained, every splitter
// shows what the workspace holds. Only the bytes connect the two.
class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void workspaceReachesTheWall_data();
    void workspaceReachesTheWall();
    void presetShowsUntilTheNextRefresh();
    void memoryStoredAndRecalled();
    void lateSelectionsStillGoBeforeTheirValues();
    void globalVideoBitsSendTheCurrentWord_data();
    void globalVideoBitsSendTheCurrentWord();
};

namespace {

// What differs between the workspace and the simulated splitters, one line
// a difference; empty when they agree.
QString Differences(const SimulatedProgram &p)
{
    QStringList out;
    auto differ = [&out](const QString &what, int workspace, int wall) {
        if (workspace != wall)
            out << QStringLiteral("%1: workspace %2, wall %3").arg(what).arg(workspace).arg(wall);
    };
    const int count = p.objects.model.count();
    for (int a = 0; a < count; ++a) {
        const Device &w = p.objects.model.wall(a);
        const SplitterState *s = p.wall().splitter(w.address);
        const QString name = SplitterName(w.address);
        if (!s) {
            out << name + QStringLiteral(": not on the line");
            continue;
        }
        if (s->hasPending())
            out << name + QStringLiteral(": values wait for an execute");
        const SplitterSettings &shown = s->shown;
        // The program sets bit 6 in every properties frame.
        differ(name + QStringLiteral(" properties"), w.properties | 0x40, shown.properties);
        differ(name + QStringLiteral(" wash colour"), w.washColor, shown.washColour);
        for (int r = 0; r < 4; ++r) {
            const MonitorRow &row = w.rows[std::size_t(r)];
            // The splitters take even lines.
            differ(name + QStringLiteral(" row %1 VPos").arg(r + 1), row.verticalPosition & ~1,
                   shown.rows[std::size_t(r)].vpos);
            differ(name + QStringLiteral(" row %1 VZoom").arg(r + 1), row.verticalZoom,
                   shown.rows[std::size_t(r)].vzoom);
        }
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = w.output(n);
            const SplitterSettings::Output &o = shown.outputs[std::size_t(n)];
            const QString output = name + QStringLiteral(" output %1").arg(n + 1);
            differ(output + QStringLiteral(" HPos"), m.horizontalPosition, o.hpos);
            differ(output + QStringLiteral(" HZoom"), m.horizontalZoom, o.hzoom);
            differ(output + QStringLiteral(" colour flag"), m.colorFlag, shown.colourFlag(n));
        }
    }
    if (int(p.wall().splitters().size()) < count)
        out << QStringLiteral("%1 splitters for %2 devices")
                   .arg(p.wall().splitters().size())
                   .arg(count);
    return out.join(QLatin1Char('\n'));
}

void PlaceBlock(SimulatedProgram &p, int rows, int columns, QPoint at)
{
    p.app.wallSizeDialog()->rowsBar()->setValue(rows);
    p.app.wallSizeDialog()->colsBar()->setValue(columns);
    p.drag(p.find<QPushButton>(QStringLiteral("GetWall")), {4, 4}, at);
}

void ClickProperty(SimulatedProgram &p, const char *name)
{
    auto *button = p.find<QPushButton>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

QByteArray Effect()
{
    QByteArray bytes;
    for (int d = 0; d < 3; ++d) {
        EffectRecord r;
        for (int n = 0; n < 16; ++n) {
            r.hpos[std::size_t(n)] = quint16(37 * n + d);
            r.hzoom[std::size_t(n)] = quint16(0x8000 / (1 + n % 4));
            r.left[std::size_t(n)] = qint16(200 * d + 32 * (n % 4));
            r.top[std::size_t(n)] = qint16(24 * (n / 4));
            r.used[std::size_t(n)] = n % 4 <= d;
        }
        for (int row = 0; row < 4; ++row) {
            // Odd lines: the splitters take the even one below.
            r.vpos[std::size_t(row)] = quint16(139 * row + 1);
            r.vzoom[std::size_t(row)] = 0x2000;
        }
        r.properties = quint16(d | (d == 1 ? 0x0008 : 0) | (d == 2 ? 0x0120 : 0));
        r.colorFlags = d == 1 ? 0x0021 : 0;
        r.washColor = quint16(0x001F << d);
        bytes += EncodeEffectRecord(r);
    }
    return bytes;
}

using Action = std::function<void(SimulatedProgram &)>;

} // namespace

Q_DECLARE_METATYPE(Action)

void TestEndToEnd::workspaceReachesTheWall_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("splitters");
    QTest::newRow("a block of 2 x 3 screens") << Action([](SimulatedProgram &p) {
        PlaceBlock(p, 2, 3, {68, 52});
    }) << 1;
    QTest::newRow("a second device") << Action([](SimulatedProgram &p) {
        PlaceBlock(p, 2, 2, {4, 4});
        PlaceBlock(p, 3, 4, {300, 4});
    }) << 2;
    QTest::newRow("a screen from Get Monitor") << Action([](SimulatedProgram &p) {
        p.drag(p.find<QPushButton>(QStringLiteral("GetMonitor")), {1, 1}, {100, 100});
    }) << 1;
    QTest::newRow("a geometry rectangle over three screens") << Action([](SimulatedProgram &p) {
        auto *getMonitor = p.find<QPushButton>(QStringLiteral("GetMonitor"));
        p.drag(getMonitor, {1, 1}, {65, 49});
        p.drag(getMonitor, {1, 1}, {97, 49});
        p.drag(getMonitor, {1, 1}, {65, 73});
        p.find<RadioGroup>(QStringLiteral("modesel"))->setItemIndex(1);
        QTest::mousePress(p.workspace(), Qt::LeftButton, {}, {60, 45});
        QTest::mouseMove(p.workspace(), {100, 70});
        QTest::mouseMove(p.workspace(), {130, 95});
        QTest::mouseRelease(p.workspace(), Qt::LeftButton, {}, {130, 95});
    }) << 1;
    QTest::newRow("freeze, columns and vertical mode clicked") << Action([](SimulatedProgram &p) {
        PlaceBlock(p, 2, 2, {4, 4});
        ClickProperty(p, "DevFrz");
        ClickProperty(p, "devcols");
        ClickProperty(p, "devmode");
        ClickProperty(p, "DevVideo");
    }) << 1;
    QTest::newRow("roll on every device, Global Device Properties ticked")
        << Action([](SimulatedProgram &p) {
               PlaceBlock(p, 1, 2, {4, 4});
               PlaceBlock(p, 1, 3, {300, 4});
               PlaceBlock(p, 2, 1, {500, 300});
               p.window()->setUpPage()->globalPropertiesBox()->setChecked(true);
               ClickProperty(p, "roll");
               ClickProperty(p, "devcols");
           })
        << 3;
    QTest::newRow("a colour wash in white") << Action([](SimulatedProgram &p) {
        PlaceBlock(p, 2, 2, {4, 4});
        ClickProperty(p, "DevColor");
        p.colors.answers = {qRgb(255, 255, 255)};
        QTest::mouseClick(p.find<QWidget>(QStringLiteral("Color")), Qt::LeftButton);
    }) << 1;
    QTest::newRow("values typed into Selected Monitor Parameters, and its Color box")
        << Action([](SimulatedProgram &p) {
               PlaceBlock(p, 2, 2, {4, 4});
               MonitorDialog *dialog = p.app.monitorDialog();
               dialog->showMonitor(p.objects.model.wall(0).output(5));
               for (const auto &[field, value] : {std::pair{AdjustNames::HorizontalPosition, "300"},
                                                  std::pair{AdjustNames::VerticalPosition, "101"},
                                                  std::pair{AdjustNames::HorizontalZoom, "3"}}) {
                   auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(field));
                   QVERIFY2(edit, field);
                   edit->selectAll();
                   QTest::keyClicks(edit, QString::fromLatin1(value));
                   QTest::keyClick(edit, Qt::Key_Return);
               }
               QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("Color")),
                                 Qt::LeftButton, {}, {4, 4});
               QCOMPARE(p.objects.model.wall(0).output(5).horizontalPosition, quint16(300));
               QVERIFY(p.objects.model.wall(0).output(5).colorFlag);
           })
        << 1;
    QTest::newRow("a second device undone")
        << Action([](SimulatedProgram &p) {
               PlaceBlock(p, 2, 2, {4, 4});
               p.drain();
               PlaceBlock(p, 1, 1, {300, 300});
               p.drain();
               QTest::keyClick(p.window()->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
               QCOMPARE(p.objects.model.count(), 1);
           })
        // Splitter 002 is still on the line, showing what it was sent.
        << 2;
    QTest::newRow("an effect loaded with Edit") << Action([](SimulatedProgram &p) {
        QFile f(p.dir.filePath(QStringLiteral("three.mur")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(Effect()) == 3 * 168);
        f.close();
        p.window()->notebook()->setCurrentIndex(2);
        auto *files = p.find<FileListBox>("FileListBox1");
        files->reread();
        QVERIFY(files->selectFile(QStringLiteral("three.mur")));
        p.click("Load");
        QCOMPARE(p.objects.model.count(), 3);
    }) << 3;
}

void TestEndToEnd::workspaceReachesTheWall()
{
    QFETCH(Action, action);
    QFETCH(int, splitters);
    SimulatedProgram p;
    action(p);
    if (QTest::currentTestFailed())
        return;
    // Nothing has reached the wall yet: the line takes its time.
    p.drain();
    QCOMPARE(Differences(p), QString());
    QCOMPARE(int(p.wall().splitters().size()), splitters);
    QCOMPARE(p.wall().counts().unknown, qint64(0));
    QCOMPARE(p.wall().counts().unheard, qint64(0));
}

// A preset makes the splitters show its layout; the workspace stays as it
// was, and "Refresh" sends it again.
void TestEndToEnd::presetShowsUntilTheNextRefresh()
{
    SimulatedProgram p;
    PlaceBlock(p, 2, 2, {4, 4});
    PlaceBlock(p, 1, 2, {300, 4});
    p.drain();
    QCOMPARE(Differences(p), QString());
    p.window()->notebook()->setCurrentIndex(2);
    // The last picture button: one picture over all sixteen screens.
    p.click("BitBtn9");
    p.drain();
    for (int a = 0; a < 2; ++a) {
        const SplitterSettings &s = p.wall().splitter(a)->shown;
        QCOMPARE(s.columns(), 4);
        QCOMPARE(s.crop(5, p.wall().verticalLines()).x(), 0.25);
        QCOMPARE(s.outputs[15].hpos, quint16(384));
    }
    QVERIFY(!Differences(p).isEmpty());
    p.window()->notebook()->setCurrentIndex(0);
    p.click("Refresh");
    p.drain();
    QCOMPARE(Differences(p), QString());
}

// "Download" keeps what the splitter shows in its memory, and "M2" brings
// it back after the workspace has moved on.
void TestEndToEnd::memoryStoredAndRecalled()
{
    SimulatedProgram p;
    PlaceBlock(p, 2, 2, {4, 4});
    p.drain();
    const SplitterSettings stored = p.wall().splitter(0)->shown;
    QTest::mouseClick(p.find<QPushButton>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    PatchSaveDialog *dialog = p.app.patchDialog();
    QTest::mouseClick(dialog->patch()->item(1), Qt::LeftButton, {}, {8, 8});
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
    p.drain();
    QVERIFY(p.wall().splitter(0)->memories[1] == stored);

    // The workspace changes: the splitter shows another layout.
    ClickProperty(p, "DevFrz");
    ClickProperty(p, "devcols");
    p.drain();
    QCOMPARE(Differences(p), QString());
    QVERIFY(p.wall().splitter(0)->shown != stored);

    p.window()->notebook()->setCurrentIndex(2);
    p.click("Button3"); // "M2"
    p.drain();
    QVERIFY(p.wall().splitter(0)->shown == stored);
    QCOMPARE(p.wall().splitter(0)->lastRecall, 17);
    QVERIFY(!Differences(p).isEmpty());
}

// A value frame without its select frame goes to whichever splitters the
// last select named, and a click on a screen ends with select all: the
// colour shape's frames reach the current device alone only because a
// select frame goes before them.
void TestEndToEnd::lateSelectionsStillGoBeforeTheirValues()
{
    SimulatedProgram p;
    PlaceBlock(p, 2, 2, {4, 4});
    PlaceBlock(p, 2, 2, {300, 4});
    // Device 001 current again, by a click on one of its screens.
    QTest::mouseClick(p.workspace(), Qt::LeftButton, {}, {10, 10});
    p.drain();
    p.colors.answers = {qRgb(0, 255, 0)};
    QTest::mouseClick(p.find<QWidget>(QStringLiteral("Color")), Qt::LeftButton);
    p.drain();
    QCOMPARE(Differences(p), QString());
    QCOMPARE(p.wall().splitter(0)->shown.washColour, quint16(0x07E0));
    QCOMPARE(p.wall().splitter(1)->shown.washColour, quint16(0xF800));
}

void TestEndToEnd::globalVideoBitsSendTheCurrentWord_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("interpolation") << "DevInterp";
    QTest::newRow("freeze") << "DevFrz";
    QTest::newRow("video input") << "DevVideo";
}

// With "Global Device Properties" ticked, interpolation, freeze and the
// video input go out as one properties frame after select all: every
// splitter takes the current device's whole word, its columns with it,
// while each device of the workspace keeps its own. The wall shows three
// columns everywhere until the next refresh sends each device again.
void TestEndToEnd::globalVideoBitsSendTheCurrentWord()
{
    QFETCH(QString, property);
    SimulatedProgram p;
    PlaceBlock(p, 1, 2, {4, 4});
    PlaceBlock(p, 1, 3, {300, 4});
    p.window()->setUpPage()->globalPropertiesBox()->setChecked(true);
    QTest::mouseClick(p.find<QPushButton>(property), Qt::LeftButton);
    p.drain();
    QCOMPARE(p.objects.model.wall(0).properties & 3, 1);
    QCOMPARE(p.wall().splitter(0)->shown.columns(), 3);
    QCOMPARE(p.wall().splitter(0)->shown.properties,
             quint16(p.objects.model.wall(1).properties | 0x40));
    QVERIFY(Differences(p).startsWith(QStringLiteral("Splitter 001 properties")));
    p.click("Refresh");
    p.drain();
    QCOMPARE(Differences(p), QString());
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
