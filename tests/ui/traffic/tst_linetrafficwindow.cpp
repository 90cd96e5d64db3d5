/*
 * Drives the window that lists the frames sent on the line, and checks its rows against what a
 * recording line really wrote. Each test builds its own TrafficProgram, sends frames through the
 * splitter, the link or a refresh, opens the window and reads the table back, mostly as text
 * through the accessibility interface. Frames sent before the window is opened must show as soon
 * as it is; those sent later reach the table in batches, so a test either retries the comparison
 * or calls the model's update() itself. Where frames have to wait, the test takes over the line's
 * clock before it sends anything.
 */
#include "core/files/savefile.h"
#include "core/line/frames.h"
#include "trafficprogram.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/traffic/trafficmodel.h"
#include "ui/wall/editwallpage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

// The "Line Traffic" window through its controls and the accessibility tree.
class TestLineTrafficWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slot with the _data ending first, then the test of the same name once for
    // each row it added. The two names must stay in step.
    void showsWhatWentBeforeItOpened_data();
    void showsWhatWentBeforeItOpened();
    void filterByKind();
    void pauseAndClear();
    void supersededFramesAreShown();
    void savesWhatItShows();
    void saveDialogStartsWhereTheListsAre();
    void saveAsksBeforeReplacing();
    void keepsTheNewestHundredThousand();
    void everyElementIsNamed();
};

void TestLineTrafficWindow::showsWhatWentBeforeItOpened_data()
{
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("Line Traffic... on the SetUp page") << false;
    QTest::newRow("Ctrl+T") << true;
}

// Runs once for the button and once for the shortcut; both must lead to the same window with the
// same history.
void TestLineTrafficWindow::showsWhatWentBeforeItOpened()
{
    QFETCH(bool, byShortcut);
    TrafficProgram p;
    p.refresh();
    // No window exists yet, so the rows compared below can only come from what was collected
    // without one.
    QVERIFY(!p.traffic());
    if (byShortcut)
        QTest::keyClick(p.window(), Qt::Key_T, Qt::ControlModifier);
    else
        QVERIFY(p.open());
    QVERIFY(p.traffic());
    QVERIFY(p.traffic()->isVisible());
    QCOMPARE(p.traffic()->windowTitle(), QStringLiteral("Line Traffic"));

    // The refresh sent before the window existed, frame by frame.
    QCOMPARE(p.column(TrafficModel::Hex), p.writtenHex());
    const QStringList meanings = p.column(TrafficModel::Meaning);
    // Device numbers are shown one higher than they are sent: number 0 reads as 001, and the 2
    // sent in filterByKind reads as 003.
    QCOMPARE(meanings.first(), QStringLiteral("select device 001"));
    QCOMPARE(meanings.value(1), QStringLiteral("row 1 VPos 0"));
    QCOMPARE(meanings.value(6), QStringLiteral("row 3 VZoom 0x8000"));
    QCOMPARE(meanings.mid(meanings.size() - 2), (QStringList{"select all", "execute"}));
    for (const QString &s : p.column(TrafficModel::State))
        QCOMPARE(s, QStringLiteral("sent"));
    for (const QString &s : p.column(TrafficModel::Port))
        QCOMPARE(s, QStringLiteral("COM1"));
    for (const QString &s : p.column(TrafficModel::Rate))
        QCOMPARE(s, QStringLiteral("9600"));

    // And what goes after it opened.
    const qsizetype before = p.recording.writes.size();
    // The same wall refreshed again must write as many frames as before, so the total doubles; a
    // recording that did not start empty would break the sum.
    p.refresh();
    QCOMPARE(p.recording.writes.size(), 2 * before);
    // Retried, because the open window takes in new frames on a timer and not during the send.
    QTRY_COMPARE(p.column(TrafficModel::Hex), p.writtenHex());

    // Opened again, the same window comes forward.
    LineTrafficWindow *first = p.traffic();
    // Hidden, not destroyed: the pointer kept above must be the very window that open() shows
    // again.
    p.traffic()->hide();
    QVERIFY(p.open() == first);
    QVERIFY(first->isVisible());
}

// Sends one frame of each kind, then takes the kinds away one at a time, so that each step shows
// which box governs which row.
void TestLineTrafficWindow::filterByKind()
{
    TrafficProgram p;
    p.objects.splitter.sendSelectDevice(2);
    // The literal is in pieces because \x takes in every hex digit that follows: in one piece,
    // \x0207B would be read as a single character.
    p.objects.link.sendText(QByteArray("\x02"
                                       "07BRTUP5"
                                       "\x03"));
    // The content argument tells the link that these bytes are a keypad code; the cube command
    // above goes without it.
    p.objects.link.sendText(QByteArray::fromHex("1b5b31357e"), Link::Content::KeypadCode);
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"select device 003", "07 BRTUP5 (Brightness up 5)", "keypad Menu"}));

    // Through the accessibility tree, as a screen reader would.
    QAccessibleInterface *splitters = p.accessible("ShowSplitters");
    // A missing interface ends the test here instead of being followed as a null pointer below.
    QVERIFY(splitters && splitters->actionInterface());
    QCOMPARE(splitters->text(QAccessible::Name), QStringLiteral("Splitters"));
    splitters->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The action must move the check box itself, not just the filter behind it.
    QVERIFY(!p.control<QCheckBox>("ShowSplitters")->isChecked());
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"07 BRTUP5 (Brightness up 5)", "keypad Menu"}));
    // With the mouse.
    QTest::mouseClick(p.control<QCheckBox>("ShowKeypad"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"07 BRTUP5 (Brightness up 5)"}));
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    // What comes while hidden by the filter shows when the filter lets it.
    p.objects.splitter.sendExecute();
    // Takes the new frame in now, so that the empty table below is the filter's doing and not a
    // batch still to come.
    p.traffic()->model()->update();
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    QTest::mouseClick(p.control<QCheckBox>("ShowSplitters"), Qt::LeftButton);
    // The earlier splitter frame returns along with the new one, in the order sent; cubes and
    // keypad are still switched off.
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 003", "execute"}));
}

// Pause holds rows back without losing them, while Clear drops them for good; the same table is
// taken through both.
void TestLineTrafficWindow::pauseAndClear()
{
    TrafficProgram p;
    p.objects.splitter.sendSelectDevice(0);
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 001"}));

    QAccessibleInterface *pause = p.accessible("Pause");
    QVERIFY(pause && pause->actionInterface());
    QCOMPARE(pause->text(QAccessible::Name), QStringLiteral("Pause"));
    QVERIFY(pause->state().checkable);
    pause->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(p.traffic()->model()->isPaused());
    p.objects.splitter.sendSelectDevice(1);
    // What the batch timer would do: nothing comes in while paused.
    p.traffic()->model()->update();
    QCOMPARE(p.column(TrafficModel::Meaning), (QStringList{"select device 001"}));
    // Collected all the same: it shows when the pause ends.
    QTest::mouseClick(p.control<QPushButton>("Pause"), Qt::LeftButton);
    QVERIFY(!p.traffic()->model()->isPaused());
    // Compared without a retry or an update(): ending the pause must itself bring in what was
    // collected meanwhile.
    QCOMPARE(p.column(TrafficModel::Meaning),
             (QStringList{"select device 001", "select device 002"}));

    QTest::mouseClick(p.control<QPushButton>("Clear"), Qt::LeftButton);
    QCOMPARE(p.column(TrafficModel::Meaning), QStringList());
    QCOMPARE(p.control<QLabel>("FrameCount")->text(), QStringLiteral("0 rows"));
    p.objects.splitter.sendExecute();
    // Only the new frame appears; the two cleared rows must not return with the next batch.
    QTRY_COMPARE(p.column(TrafficModel::Meaning), (QStringList{"execute"}));
    QCOMPARE(p.control<QLabel>("FrameCount")->text(), QStringLiteral("1 row"));
}

void TestLineTrafficWindow::supersededFramesAreShown()
{
    // A line that takes a tenth of a second at a time, with its clock
    // held: a second refresh finds most of the first one waiting.
    TrafficProgram p;
    qint64 now = 1'000'000'000;
    p.recording.paced = true;
    p.objects.link.setClock([&now] { return now; });
    // Opened again on the test's clock, so that the line is free from now.
    p.objects.link.openSplitterPort(1);
    // The refresh has to be longer than the line takes at once, or nothing would be left waiting
    // for the second one to replace.
    for (int i = 0; i < 3; ++i)
        p.objects.model.createWall();
    p.refresh();
    // No time passes on the held clock between the two, so what the first left waiting is still
    // there to be superseded.
    p.refresh();
    QVERIFY(p.open());
    const QStringList states = p.column(TrafficModel::State);
    const QStringList hex = p.column(TrafficModel::Hex);
    QStringList sent;
    for (qsizetype i = 0; i < states.size(); ++i) {
        // Any other state fails and is printed, which a plain comparison of the sent rows would
        // miss.
        QVERIFY2(states[i] == QLatin1String("sent") || states[i] == QLatin1String("queued")
                     || states[i] == QLatin1String("dropped: superseded"),
                 qPrintable(states[i]));
        if (states[i] == QLatin1String("sent"))
            sent << hex[i];
    }
    // The rows marked sent, top to bottom, must be exactly the writes of the line in their order.
    QCOMPARE(sent, p.writtenHex());
    // Both states must really occur here, or the checks after the line has moved on would prove
    // nothing.
    QVERIFY(states.contains(QStringLiteral("dropped: superseded")));
    QVERIFY(states.contains(QStringLiteral("queued")));
    // The line goes on: what waited goes, and the table follows.
    for (int i = 0; i < 10'000 && !p.objects.link.isIdle(); ++i) {
        // Ten milliseconds a step, in nanoseconds. The 10,000 steps allow 100 seconds of line
        // time, so a line that never empties fails the check below instead of hanging the test.
        now += 10'000'000;
        p.objects.link.sendDue();
    }
    QVERIFY(p.objects.link.isIdle());
    QTRY_VERIFY(!p.column(TrafficModel::State).contains(QStringLiteral("queued")));
    sent.clear();
    const QStringList after = p.column(TrafficModel::State);
    // The bytes read before the line went on are used again: a frame keeps its row, and only its
    // state changes from queued to sent. Dropped rows stay out of both sides.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == QLatin1String("sent"))
            sent << hex[i];
    }
    QCOMPARE(sent, p.writtenHex());
}

// As the dialog of a program that moves its current directory would.
void TestLineTrafficWindow::saveDialogStartsWhereTheListsAre()
{
    TrafficProgram p;
    QVERIFY(QDir(p.workDir.path()).mkdir(QStringLiteral("logs")));
    QVERIFY(p.open());
    // The current directory is still workDir, so a dialog that simply started there would fail the
    // comparison below.
    QVERIFY(p.objects.sourceDirectory.setPath(p.workDir.filePath(QStringLiteral("logs"))));
    QTest::mouseClick(p.control<QPushButton>("SaveText"), Qt::LeftButton);
    // The click has already returned with the dialog open, so the dialog must not block its
    // caller.
    auto *dialog = p.traffic()->findChild<QFileDialog *>(QStringLiteral("SaveTrafficDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->directory(), QDir(p.workDir.filePath(QStringLiteral("logs"))));
    dialog->reject();
}

// Goes through the real dialog and reads the file back field by field: time, port, rate, bytes,
// meaning and state, parted by tabs.
void TestLineTrafficWindow::savesWhatItShows()
{
    TrafficProgram p;
    p.refresh();
    p.objects.link.sendText(QByteArray("\x02"
                                       "**PON"
                                       "\x03"));
    QVERIFY(p.open());
    QTest::mouseClick(p.control<QCheckBox>("ShowCubes"), Qt::LeftButton);

    QTest::mouseClick(p.control<QPushButton>("SaveText"), Qt::LeftButton);
    auto *dialog = p.traffic()->findChild<QFileDialog *>(QStringLiteral("SaveTrafficDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    const QString path = p.workDir.filePath(QStringLiteral("traffic.txt"));
    // The name typed into the dialog, and Enter.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Splitting after the final newline leaves one empty last piece: "a\nb\n" gives a, b and
    // nothing. That piece proves the file ends its last line, and the loop below stops short of
    // it.
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QVERIFY(lines.last().isEmpty());
    static const QRegularExpression iso(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)$)"));
    // Gathers the bytes of all the lines for one comparison with the recording. The last write
    // there is the **PON command, hidden by the filter, so it is left off the expected side.
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QStringList fields = QString::fromUtf8(lines[i]).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 6);
        QVERIFY2(iso.match(fields[0]).hasMatch(), qPrintable(fields[0]));
        QCOMPARE(fields.mid(1, 2), (QStringList{"COM1", "9600"}));
        // Line i of the file is row i of the table, so the file must follow the order shown as
        // well as the filter.
        QCOMPARE(fields[4], p.column(TrafficModel::Meaning).value(i));
        QCOMPARE(fields[5], QStringLiteral("sent"));
        bytes += QByteArray::fromHex(fields[3].toLatin1());
    }
    // The splitter frames shown; the cube command was filtered out.
    QCOMPARE(bytes.toHex(' '),
             p.recording.writes.mid(0, p.recording.writes.size() - 1).join().toHex(' '));
    // The path was new, so there was nothing to ask; a box that did come up is named in the
    // failure.
    QVERIFY2(p.boxes.asked.isEmpty(), qPrintable(p.boxes.texts().join(u'|')));
}

void TestLineTrafficWindow::saveAsksBeforeReplacing()
{
    TrafficProgram p;
    p.objects.splitter.sendExecute();
    QVERIFY(p.open());
    const QString path = p.workDir.filePath(QStringLiteral("traffic.txt"));
    {
        // The inner block closes the file, so that its text is on disk before saveAs looks at it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    p.boxes.answers = {MessageBoxes::Answer::Cancel};
    // A refusal counts as not saved: saveAs returns false and the old text stays.
    QVERIFY(!p.traffic()->saveAs(path));
    QCOMPARE(p.boxes.texts(), QStringList{OverwriteQuestion(path)});
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old\n"));
    // Closed before the next save, since on Windows an open file can keep another from taking its
    // place.
    kept.close();

    p.boxes.answers = {MessageBoxes::Answer::Ok};
    QVERIFY(p.traffic()->saveAs(path));
    QFile replaced(path);
    QVERIFY(replaced.open(QIODevice::ReadOnly));
    // Only the end of the line is compared, because it begins with the time of sending.
    QVERIFY(replaced.readAll().endsWith("\tCOM1\t9600\t81 41\texecute\tsent\n"));

    // A directory where the file should be: the error box, nothing written.
    p.boxes.asked.clear();
    const QString blocked = p.workDir.filePath(QStringLiteral("sub"));
    QVERIFY(QDir(p.workDir.path()).mkdir(QStringLiteral("sub")));
    // The folder "missing" inside sub is never made, so the file cannot be created. The error must
    // be the only box, with no question about replacing before it.
    QVERIFY(!p.traffic()->saveAs(blocked + QStringLiteral("/missing/traffic.txt")));
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Cannot save the traffic.")});
}

void TestLineTrafficWindow::keepsTheNewestHundredThousand()
{
    TrafficProgram p;
    QVERIFY(p.open());
    const int extra = 25;
    // The mask keeps the device number within one byte, so the numbers repeat every 256 frames. An
    // excess of 25 is no multiple of 256, so a table that dropped nothing would show device 0 in
    // its first row, not 25.
    for (int i = 0; i < LineTraffic::Capacity + extra; ++i)
        p.objects.splitter.sendSelectDevice(qint16(i & 0xFF));
    p.traffic()->model()->update();
    // Read straight from the model, since column() would walk an accessible cell for every row.
    TrafficModel *model = p.traffic()->model();
    QCOMPARE(model->rowCount(), int(LineTraffic::Capacity));
    // The oldest went; the first row is the 26th frame.
    QCOMPARE(model->data(model->index(0, TrafficModel::Hex)).toString(),
             QString::fromLatin1(Frames::SelectDevice(qint16(extra & 0xFF)).toHex(' ')));
    // The last frame has i = Capacity + 24; for a capacity of 100,000 that is 100,024, whose low
    // byte is 184.
    QCOMPARE(
        model->data(model->index(model->rowCount() - 1, TrafficModel::Hex)).toString(),
        QString::fromLatin1(
            Frames::SelectDevice(qint16((LineTraffic::Capacity + extra - 1) & 0xFF)).toHex(' ')));
    // More still: rows go from the top as they come at the bottom.
    for (int i = 0; i < extra; ++i)
        p.objects.splitter.sendExecute();
    model->update();
    // 25 rows came and 25 went, so the count stands still while the last row is the new one.
    QCOMPARE(model->rowCount(), int(LineTraffic::Capacity));
    QCOMPARE(model->data(model->index(model->rowCount() - 1, TrafficModel::Meaning)).toString(),
             QStringLiteral("execute"));
}

namespace {

// What a screen reader would find without a name, or twice, under `node`.
void FindUnnamed(QAccessibleInterface *node, const QString &path, QStringList *faults)
{
    // Kept for one parent at a time: only siblings are compared, and the same name may occur again
    // deeper down or elsewhere.
    QSet<QString> seen;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child) {
            *faults << path + QStringLiteral(": no child %1").arg(i);
            continue;
        }
        const QString name = child->text(QAccessible::Name);
        // Serves as the path for the children too, so a fault names the whole way down from the
        // window.
        QString where = QStringLiteral("%1/%2 %3").arg(path).arg(child->role()).arg(name);
        if (QAccessibleTableCellInterface *cell = child->tableCellInterface())
            where += QStringLiteral(" at %1,%2").arg(cell->rowIndex()).arg(cell->columnIndex());
        if (name.trimmed().isEmpty())
            *faults << where + QStringLiteral(": no name");
        // Cells repeat by nature; every other element is told apart.
        if (child->role() != QAccessible::Cell) {
            // Role and name together, so a label and the field beside it may share a name, but two
            // buttons may not.
            const QString key = QString::number(child->role()) + QLatin1Char('|') + name;
            if (seen.contains(key))
                *faults << where + QStringLiteral(": twice");
            seen.insert(key);
        }
        FindUnnamed(child, where, faults);
    }
}

} // namespace

void TestLineTrafficWindow::everyElementIsNamed()
{
    TrafficProgram p;
    // Must come before fillLine(): the held clock is what leaves the last frames waiting.
    p.holdLine();
    // The collector stamps frames from this value, so it is set before the first one is sent.
    p.wall = QDateTime::currentDateTimeUtc();
    // Rows sent and rows waiting: their empty cells too are read out.
    p.fillLine();
    QVERIFY(p.open());
    QCOMPARE(p.column(TrafficModel::Sent).last(), QStringLiteral("not sent"));
    // Typed in lower case, it still matches the **PON frames, so all 20 rows stay in the table for
    // the counts below.
    QTest::keyClicks(p.control<QLineEdit>("TrafficFilter"), QStringLiteral("on"));

    // Not read afresh: the table's interface follows the rows itself.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(p.traffic());
    QVERIFY(window);
    QStringList faults;
    FindUnnamed(window, QStringLiteral("Line Traffic"), &faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QAccessibleInterface *filter = p.accessible("TrafficFilter");
    QVERIFY(filter);
    QCOMPARE(filter->role(), QAccessible::EditableText);
    QCOMPARE(filter->text(QAccessible::Name), QStringLiteral("Filter"));
    QVERIFY(filter->text(QAccessible::Description).contains(QStringLiteral("meaning")));
    QCOMPARE(filter->text(QAccessible::Value), QStringLiteral("on"));
    QCOMPARE(p.accessible("FrameCount")->text(QAccessible::Name), p.label());

    // The table: the corner, a header for each column, then each row's
    // number and cells.
    QAccessibleInterface *table = p.accessible("Frames");
    QVERIFY(table && table->tableInterface());
    // One more than the model's columns, for the row number that leads each line.
    const int width = TrafficModel::ColumnCount + 1;
    // One line of headers and the 20 frames of fillLine().
    QCOMPARE(table->childCount(), 21 * width);
    QCOMPARE(table->child(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(table->child(0)->text(QAccessible::Name), QStringLiteral("Row"));
    QCOMPARE(table->child(1)->text(QAccessible::Name), QStringLiteral("Clock"));
    QAccessibleInterface *cell = table->tableInterface()->cellAt(19, TrafficModel::State);
    QVERIFY(cell && cell->tableCellInterface());
    // The number the view gives the cell in its focus and selection events.
    QCOMPARE(table->indexOfChild(cell), 20 * width + TrafficModel::State + 1);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("queued"));
    QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("State"));
    // Row numbers are read from 1, so row 19 of the model is called 20.
    QCOMPARE(cell->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
             QStringLiteral("20"));
    // Where it is drawn.
    const QRect drawn
        = p.traffic()->table()->visualRect(p.traffic()->model()->index(0, TrafficModel::Meaning));
    QAccessibleInterface *first = table->tableInterface()->cellAt(0, TrafficModel::Meaning);
    // Asking by screen position must lead back to the same interface, as when a screen reader
    // follows the mouse.
    QCOMPARE(table->childAt(first->rect().center().x(), first->rect().center().y()), first);
    // visualRect() counts from the viewport, not from the table with its headers, so the viewport
    // does the mapping to the screen.
    QCOMPARE(first->rect(),
             QRect(p.traffic()->table()->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    // The same cell, once the rows above it went, tells what is there now.
    QTest::mouseClick(p.control<QPushButton>("Clear"), Qt::LeftButton);
    p.objects.splitter.sendExecute();
    // "execute" does not contain "on", so the new row is collected but hidden, and the label has
    // to tell this from an empty table.
    QTRY_COMPARE(p.label(), QStringLiteral("0 rows shown, 1 hidden"));
    // Two presses for the two letters typed; with the filter empty the hidden row shows.
    QTest::keyClick(p.control<QLineEdit>("TrafficFilter"), Qt::Key_Backspace);
    QTest::keyClick(p.control<QLineEdit>("TrafficFilter"), Qt::Key_Backspace);
    // The interface fetched before the clearing is still in use, so it has to follow the rows and
    // not keep a copy of them.
    QCOMPARE(table->tableInterface()->rowCount(), 1);
    QCOMPARE(table->tableInterface()->cellAt(0, TrafficModel::Meaning)->text(QAccessible::Name),
             QStringLiteral("execute"));
}

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so its moc output has to be included below for Q_OBJECT to link.
QTEST_MAIN(TestLineTrafficWindow)
#include "tst_linetrafficwindow.moc"
