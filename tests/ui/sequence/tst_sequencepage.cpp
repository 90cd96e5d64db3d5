/*
 * Tests the editing, storing and running of timed sequences by clicking the real widgets and then
 * reading lists, files, message boxes and the recorded line. Each test builds its own Program, so
 * no list, file or recorded byte carries over to the next. A test picks a source entry, sets the
 * time, clicks a button found by its object name, and compares two parallel lists: the shown items
 * and the companions with their paths. Rows of the two lists belong together by position, so many
 * checks look at both. Messages pile up in boxes.asked, and answers have to be queued before the
 * click that asks.
 */
#include "support/programfixture.h"
#include "support/showntitle.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// The real main window with the Sequence page in front, its lists in a
// temporary directory holding two effect files, COM1 open on a recording
// line.
struct Program : ProgramFixture
{
    // Constructed after the ProgramFixture base, so the path exists only from the constructor body
    // on, which is where the program is started. The directory and its files go away with the
    // Program.
    QTemporaryDir dir;

    Program()
    {
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        // The tests need only the name in the list, not an effect inside.
        QFile(dir.filePath(QStringLiteral("A.MUR"))).open(QIODevice::WriteOnly);
        QFile(dir.filePath(QStringLiteral("B.MUR"))).open(QIODevice::WriteOnly);
        start(true);
        window()->notebook()->setCurrentWidget(page());
        // The first list feeds the sources in FileListBox2, the second the stored sequences in
        // FileListBox3. Both start in the same directory; a test that needs them apart moves them
        // itself.
        find<DirectoryListBox>("DirectoryListBox2")->setDirectory(dir.path());
        find<DirectoryListBox>("DirectoryListBox3")->setDirectory(dir.path());
    }
    SequencePage *page() const { return window()->sequencePage(); }
    QLineEdit *min() const { return find<QLineEdit>("min"); }
    QLineEdit *sec() const { return find<QLineEdit>("sec"); }
    QListWidget *list() const { return page()->list(); }
    QStringList lines(QListWidget *w) const
    {
        QStringList out;
        for (int i = 0; i < w->count(); ++i)
            out << w->item(i)->text();
        return out;
    }
    // The match is exact, so a preset entry must be given with its leading space, as in " PRa-
    // M1". A failed QVERIFY here returns from this helper only: the failure is recorded, but the
    // calling test runs on.
    void pickSource(const QString &entry)
    {
        FileListBox *files = find<FileListBox>("FileListBox2");
        const auto found = files->findItems(entry, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        files->setCurrentItem(found.first());
    }
    using ProgramFixture::click;
    // Passing a QString selects the fixture's overload, so this does not call itself. Without the
    // using declaration above, this overload would hide the inherited one.
    void click(const char *name) const { click(QString::fromLatin1(name)); }
    // Minutes go first because setting them to 00 can raise the seconds; the seconds set
    // afterwards then stand as given. If an item is selected, its time changes along with the
    // fields.
    void setTime(const QString &m, const QString &s)
    {
        min()->setText(m);
        sec()->setText(s);
    }
};

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the test of the same name, which then runs once for each row.
class TestSequencePage : public QObject
{
    Q_OBJECT
private slots:
    void presetItemAndCompanion();
    void secondsRules_data();
    void secondsRules();
    void minutesToZeroRaisesSeconds();
    void selectingShowsTheTime();
    void insertAndAppend();
    void removeShowsTheNextItem();
    void saveAndLoad();
    void halfALoadLeavesNothing();
    void bareNameIsInTheSequenceDirectory();
    void vanishedEffectLeavesTheWall();
    void presetEntriesOnce();
    void editingRefusedWhileRunning();
    void deleteWithoutCompanionAsksNothing();
    void pageChangeStops();
};

void TestSequencePage::presetItemAndCompanion()
{
    Program p;
    p.setTime(QStringLiteral("01"), QStringLiteral("30"));
    p.pickSource(QStringLiteral(" PRa- M1"));
    p.click("adde");
    // The two spaces after the dash are right: one belongs to the " - " separator, the other is
    // the first character of the entry.
    QCOMPARE(p.lines(p.list()), QStringList{QStringLiteral("01:30 -  PRa- M1")});
    // cleanPath() gives forward slashes while the last separator is the platform's own, so the
    // expected text is put together in just this way. A preset gets a path like a file does,
    // although no such file exists.
    QCOMPARE(p.lines(p.page()->companions()),
             QStringList{QDir::cleanPath(p.dir.path()) + QDir::separator() + " PRa- M1"});
}

void TestSequencePage::secondsRules_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("75") << "00"
                        << "75"
                        << "59";
    // With no minutes, 00 and 01 both become 03 while 02 is kept, so the rule is not a plain clamp
    // to a lowest value. With a minute set, 00 is allowed.
    QTest::newRow("00 with no minutes") << "00"
                                        << "00"
                                        << "03";
    QTest::newRow("01 with no minutes") << "00"
                                        << "01"
                                        << "03";
    QTest::newRow("02 stays") << "00"
                              << "02"
                              << "02";
    QTest::newRow("00 with a minute") << "01"
                                      << "00"
                                      << "00";
    QTest::newRow("one digit") << "01"
                               << "7"
                               << "07";
}

void TestSequencePage::secondsRules()
{
    QFETCH(QString, minutes);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Program p;
    p.min()->setText(minutes);
    // Selecting everything makes the typed keys replace the old text instead of adding to it. The
    // minutes are already in place, since the result depends on them.
    p.sec()->selectAll();
    QTest::keyClicks(p.sec(), typed);
    QTest::keyClick(p.sec(), Qt::Key_Return);
    QCOMPARE(p.sec()->text(), shown);
}

// One second is fine beside a minute but too short alone: 01:01 with its minutes set to 00 becomes
// 00:03, without Return being pressed in either field.
void TestSequencePage::minutesToZeroRaisesSeconds()
{
    Program p;
    p.setTime(QStringLiteral("01"), QStringLiteral("01"));
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("adde");
    QCOMPARE(p.list()->currentRow(), 0);
    p.min()->setText(QStringLiteral("00"));
    QCOMPARE(p.sec()->text(), QStringLiteral("03"));
    // The selected item follows both fields.
    QCOMPARE(p.list()->item(0)->text(), QStringLiteral("00:03 - A.MUR"));
}

void TestSequencePage::selectingShowsTheTime()
{
    Program p;
    p.setTime(QStringLiteral("00"), QStringLiteral("10"));
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("add");
    // "add" has left nothing selected, so this changes the fields alone and the item keeps its
    // 00:10. That makes the fields differ from the item before it is selected.
    p.setTime(QStringLiteral("05"), QStringLiteral("01"));
    p.list()->setCurrentRow(0);
    QCOMPARE(p.min()->text(), QStringLiteral("00"));
    QCOMPARE(p.sec()->text(), QStringLiteral("10"));
    // Selecting must only read the item. Were the fields filled one by one and written back, 05:01
    // could pass through 00:01, be raised to 00:03 and spoil the stored 00:10.
    QCOMPARE(p.list()->item(0)->text(), QStringLiteral("00:10 - A.MUR"));
}

// "add" puts the new item before the selected one, or at the end when none is selected; "adde"
// appends in either case and selects what it added, in both lists.
void TestSequencePage::insertAndAppend()
{
    Program p;
    for (const char *entry : {"A.MUR", "B.MUR", " PR0- 1x1"}) {
        p.pickSource(QString::fromLatin1(entry));
        p.click("add");
    }
    QCOMPARE(p.list()->count(), 3);
    p.list()->setCurrentRow(2);
    p.pickSource(QStringLiteral(" PR4- 4x4"));
    p.click("add");
    // The new item takes row 2 and the former row 2 moves to 3. The ten seconds are what the
    // fields hold at the start, as this test sets no time.
    QCOMPARE(p.list()->item(2)->text(), QStringLiteral("00:10 -  PR4- 4x4"));
    QCOMPARE(p.list()->item(3)->text(), QStringLiteral("00:10 -  PR0- 1x1"));
    QVERIFY(p.page()->companions()->item(2)->text().endsWith(QStringLiteral(" PR4- 4x4")));
    p.pickSource(QStringLiteral("B.MUR"));
    p.click("adde");
    QCOMPARE(p.list()->count(), 5);
    QCOMPARE(p.list()->currentRow(), 4);
    QCOMPARE(p.page()->companions()->currentRow(), 4);
    // Nothing happens without a source entry.
    p.find<FileListBox>("FileListBox2")->clearSelection();
    // Clearing the selection of a Qt view leaves its current item in place, so B.MUR could still
    // be found that way. The count staying at five shows that an entry has to be selected.
    p.click("adde");
    QCOMPARE(p.list()->count(), 5);
    QCOMPARE(p.page()->companions()->count(), 5);
}

void TestSequencePage::removeShowsTheNextItem()
{
    Program p;
    for (const char *seconds : {"05", "06", "07"}) {
        p.setTime(QStringLiteral("00"), QString::fromLatin1(seconds));
        p.pickSource(QStringLiteral("A.MUR"));
        p.click("add");
    }
    p.list()->setCurrentRow(1);
    QCOMPARE(p.sec()->text(), QStringLiteral("06"));
    // The item that moves up into the place is selected and shows its time.
    p.click("remove");
    // The fields still hold 06 while the selection passes to the next item. Since a selected item
    // follows the fields, an unchanged 00:07 shows that the old time was not written into it.
    QCOMPARE(p.lines(p.list()), QStringList({"00:05 - A.MUR", "00:07 - A.MUR"}));
    QCOMPARE(p.page()->companions()->count(), 2);
    QCOMPARE(p.list()->currentRow(), 1);
    QCOMPARE(p.sec()->text(), QStringLiteral("07"));
    // After the last, the new last.
    p.click("remove");
    QCOMPARE(p.lines(p.list()), QStringList{QStringLiteral("00:05 - A.MUR")});
    QCOMPARE(p.list()->currentRow(), 0);
    QCOMPARE(p.sec()->text(), QStringLiteral("05"));
    p.click("remove");
    QCOMPARE(p.list()->count(), 0);
    QCOMPARE(p.page()->companions()->count(), 0);
    QCOMPARE(p.list()->currentRow(), -1);
    // With the lists empty there is no item to read, so the fields keep the last time shown.
    QCOMPARE(p.sec()->text(), QStringLiteral("05"));
    // Nothing selected: nothing removed, nothing said.
    p.click("remove");
    QVERIFY(p.boxes.asked.isEmpty());
}

void TestSequencePage::saveAndLoad()
{
    Program p;
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("adde");
    p.pickSource(QStringLiteral(" PRc- M3"));
    p.click("adde");
    const QStringList items = p.lines(p.list());
    const QStringList paths = p.lines(p.page()->companions());
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("LOOP"));
    p.click("Button2");
    QFile seq(p.dir.filePath(QStringLiteral("LOOP.seq")));
    QVERIFY(seq.open(QIODevice::ReadOnly));
    // join() puts a line end between the items only; the one added here closes the last line. The
    // .seq file holds the shown items and the .se1 file the companion paths, row for row.
    QCOMPARE(seq.readAll(), (items.join(QStringLiteral("\r\n")) + "\r\n").toLocal8Bit());
    QFile se1(p.dir.filePath(QStringLiteral("LOOP.se1")));
    QVERIFY(se1.open(QIODevice::ReadOnly));
    QCOMPARE(se1.readAll(), (paths.join(QStringLiteral("\r\n")) + "\r\n").toLocal8Bit());
    QVERIFY(p.boxes.asked.isEmpty());

    // Saving again asks first; Cancel writes nothing.
    p.click("Clear");
    p.boxes.answers = {MessageBoxes::Answer::Cancel};
    p.click("Button2");
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("LOOP.seq: file exists. Overwrite?")});
    QCOMPARE(QFileInfo(seq).size(), seq.size());

    // A name typed with its extension, here in capitals, has to lead to the same pair of files as
    // the bare name used for saving.
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("LOOP.SEQ"));
    p.click("seqload");
    QCOMPARE(p.lines(p.list()), items);
    QCOMPARE(p.lines(p.page()->companions()), paths);
    // No item is selected after loading, so a later change of the time fields does not alter a
    // loaded item by accident.
    QCOMPARE(p.list()->currentRow(), -1);
}

void TestSequencePage::halfALoadLeavesNothing()
{
    Program p;
    QFile seq(p.dir.filePath(QStringLiteral("HALF.SEQ")));
    QVERIFY(seq.open(QIODevice::WriteOnly));
    seq.write("00:05 - A.MUR\r\n");
    seq.close();
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("adde");
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("HALF"));
    p.click("seqload");
    // Only the second file is reported, so HALF.SEQ was found from the bare name although "Save"
    // writes its extension in small letters.
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("Error Reading Se1 File")});
    // The item added before the load is gone too. Items without their paths would break the
    // pairing by row, so both lists end up empty.
    QCOMPARE(p.list()->count(), 0);
    QCOMPARE(p.page()->companions()->count(), 0);

    // Neither file there: both messages, the lists as they were.
    p.boxes.asked.clear();
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("adde");
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("NONE"));
    p.click("seqload");
    QCOMPARE(p.boxes.texts(), QStringList({"Error Reading Seq File", "Error Reading Se1 File"}));
    QCOMPARE(p.list()->count(), 1);
}

// The Sequences group's own directory list decides where "Save" and
// "Load" look for a typed name, not whichever list was browsed last.
void TestSequencePage::bareNameIsInTheSequenceDirectory()
{
    Program p;
    QDir top(p.dir.path());
    QVERIFY(top.mkdir(QStringLiteral("seqs")) && top.mkdir(QStringLiteral("effects")));
    p.find<DirectoryListBox>("DirectoryListBox3")->setDirectory(top.filePath("seqs"));
    auto *sources = p.find<DirectoryListBox>("DirectoryListBox2");
    // Set after the sequence directory on purpose: the directory browsed last is now the wrong one
    // for saving. It holds no files, which is why a preset serves as the source.
    sources->setDirectory(top.filePath("effects"));
    p.pickSource(QStringLiteral(" PRc- M3"));
    p.click("adde");
    const QStringList items = p.lines(p.list());
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("LOOP"));
    p.click("Button2");
    QVERIFY(p.boxes.asked.isEmpty());
    QVERIFY(QFile::exists(top.filePath("seqs/LOOP.seq")));
    QVERIFY(QFile::exists(top.filePath("seqs/LOOP.se1")));
    QVERIFY(QDir(top.filePath("effects")).isEmpty());
    // The saved file is listed without a reread() from the test, so saving has to refresh this
    // list itself.
    QCOMPARE(p.find<FileListBox>("FileListBox3")->fileNames(), QStringList{"LOOP.seq"});

    // Browsing the sources again moves the current directory away.
    sources->setDirectory(top.filePath("effects"));
    p.click("Clear");
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("LOOP"));
    p.click("seqload");
    QVERIFY(p.boxes.asked.isEmpty());
    QCOMPARE(p.lines(p.list()), items);
}

// An item whose effect file is gone is told and leaves the workspace and
// the live wall as they were, rather than blanking the wall mid-show.
void TestSequencePage::vanishedEffectLeavesTheWall()
{
    Program p;
    p.pickSource(QStringLiteral("A.MUR"));
    p.click("adde");
    QVERIFY(QFile::remove(p.dir.filePath(QStringLiteral("A.MUR"))));
    // Gives the first device a screen in use, so that there is something to lose. The second
    // device, made current next, brings the count to two, and both must survive the failed start.
    p.objects.model.showOutput(p.objects.model.wall(0), 2);
    p.objects.model.setCurrentWall(*p.objects.model.createWall());
    // Drops what the program has sent so far, so that hex() below shows only what the click on
    // Button11 puts on the line.
    p.recording.writes.clear();
    p.click("Button11");
    QCOMPARE(p.boxes.texts(), QStringList{QStringLiteral("file does not exist.")});
    QCOMPARE(p.objects.model.count(), 2);
    QVERIFY(p.objects.model.wall(0).output(2).inUse);
    QCOMPARE(p.hex(), QByteArray());
}

void TestSequencePage::presetEntriesOnce()
{
    Program p;
    QTemporaryDir empty;
    auto *dirs = p.find<DirectoryListBox>("DirectoryListBox2");
    auto *files = p.find<FileListBox>("FileListBox2");
    dirs->setDirectory(empty.path());
    // The sixteen presets come first in the list even when the directory is empty, and files
    // follow them: with A.MUR and B.MUR the count is 18 and A.MUR stands at index 16. Rereading
    // must not add the presets a second time.
    QCOMPARE(files->count(), 16);
    QCOMPARE(files->item(0)->text(), QStringLiteral(" PR0- 1x1"));
    QCOMPARE(files->item(15)->text(), QStringLiteral(" PRh- M8"));
    files->reread();
    files->reread();
    QCOMPARE(files->count(), 16);
    dirs->setDirectory(p.dir.path());
    QCOMPARE(files->count(), 18);
    QCOMPARE(files->item(16)->text(), QStringLiteral("A.MUR"));
}

void TestSequencePage::editingRefusedWhileRunning()
{
    Program p;
    p.pickSource(QStringLiteral(" PR0- 1x1"));
    p.click("adde");
    // Typed before the start so that "Save" and "Load" have a name to work with. Loading RUN,
    // which does not exist, would bring up error messages, so the silence checked below shows that
    // the click was refused before any file was looked for.
    p.find<QLineEdit>("seqname")->setText(QStringLiteral("RUN"));
    p.click("Button11");
    QVERIFY(p.page()->runner().running());
    for (const char *name : {"add", "adde", "remove", "Clear", "Button2", "seqload"})
        p.click(name);
    QCOMPARE(p.list()->count(), 1);
    QVERIFY(!QFile::exists(p.dir.filePath(QStringLiteral("RUN.seq"))));
    QVERIFY(p.boxes.asked.isEmpty());
    p.click("Button12");
    QVERIFY(!p.page()->runner().running());
}

void TestSequencePage::deleteWithoutCompanionAsksNothing()
{
    Program p;
    QFile(p.dir.filePath(QStringLiteral("ONE.SEQ"))).open(QIODevice::WriteOnly);
    auto *files = p.find<FileListBox>("FileListBox3");
    // The file was made behind the program's back, so the list has to be read again before the
    // name can be selected.
    files->reread();
    QVERIFY(files->selectFile(QStringLiteral("ONE.SEQ")));
    p.click("deleteseq");
    QVERIFY(p.boxes.asked.isEmpty());
    QVERIFY(QFile::exists(p.dir.filePath(QStringLiteral("ONE.SEQ"))));

    QFile(p.dir.filePath(QStringLiteral("ONE.SE1"))).open(QIODevice::WriteOnly);
    files->reread();
    QVERIFY(files->selectFile(QStringLiteral("ONE.SEQ")));
    // Queued for the next question only. It keeps both files; the later click, with no answer
    // queued, goes through and removes the pair.
    p.boxes.answers = {MessageBoxes::Answer::No};
    p.click("deleteseq");
    QCOMPARE(p.boxes.texts(),
             QStringList{QStringLiteral("are you sure you want to delete the sequence?")});
    QVERIFY(QFile::exists(p.dir.filePath(QStringLiteral("ONE.SEQ"))));
    files->reread();
    QVERIFY(files->selectFile(QStringLiteral("ONE.SEQ")));
    p.click("deleteseq");
    QVERIFY(!QFile::exists(p.dir.filePath(QStringLiteral("ONE.SEQ"))));
    QVERIFY(!QFile::exists(p.dir.filePath(QStringLiteral("ONE.SE1"))));
}

void TestSequencePage::pageChangeStops()
{
    Program p;
    p.pickSource(QStringLiteral(" PRc- M3"));
    p.click("adde");
    p.click("Button11");
    // Carried out at once: select all, recall 18, execute.
    QCOMPARE(p.hex(), QByteArray("86 46 83 12 43 81 41"));
    // Called by hand so that the test need not wait for a timer. After this first tick the title
    // names the item with its full ten seconds.
    p.page()->runner().tick();
    QCOMPARE(ShownTitle(p.window()), QStringLiteral("Korvan Panomura -  PRc- M3 - 00:10"));
    // Leaving the Sequence page is enough to end the run, with no click on Button12, and the title
    // goes back to the name of the open file.
    p.window()->notebook()->setCurrentIndex(2);
    QVERIFY(!p.page()->runner().running());
    QCOMPARE(ShownTitle(p.window()), QStringLiteral("Korvan Panomura - untitled.mur"));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestSequencePage)
#include "tst_sequencepage.moc"
