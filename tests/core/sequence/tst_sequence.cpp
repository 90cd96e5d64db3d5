/*
 * Drives a Sequence against real files in a temporary directory and checks its items, companions,
 * selection, time fields, signals and message boxes. A test usually fills the sequence, attaches a
 * recorder for the signals, acts, and then compares the recorded list, so the order of signals is
 * part of what is checked. Items and companions are kept in step by index, in memory as well as in
 * the .seq and .se1 pair on disk. Much of the file work is about that pair: it is read, replaced
 * or deleted together, and file names and lines keep their bytes even when they are not UTF-8.
 */
#include "core/common/textlines.h"
#include "core/files/nativenames.h"
#include "core/files/sourcedirectory.h"
#include "core/sequence/sequence.h"
#include "support/fifo.h"
#include "support/loweredlimit.h"
#include "support/rawfiles.h"
#include "support/scriptedboxes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the sequence announced, in order, as "inserted 2", "selected 3" ...
class Changes : public QObject
{
public:
    // Entries since the last take(), oldest first. An index is the one the signal carried, so it
    // is valid for the sequence as it was at that moment.
    QStringList seen;

    explicit Changes(Sequence &s)
    {
        // Builds one slot per signal: the outer lambda fixes the word, the inner one receives the
        // index. An itemInserted signal with index 2 thus adds "inserted 2".
        const auto note = [this](const char *what) {
            return [this, what](int index) {
                seen << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(index);
            };
        };
        connect(&s, &Sequence::itemInserted, this, note("inserted"));
        connect(&s, &Sequence::itemRemoved, this, note("removed"));
        connect(&s, &Sequence::itemChanged, this, note("changed"));
        connect(&s, &Sequence::selectionChanged, this, note("selected"));
        // The last two signals are recorded without an index, so they appear as bare words.
        connect(&s, &Sequence::itemsReset, this, [this] { seen << QStringLiteral("reset"); });
        connect(&s, &Sequence::timeChanged, this, [this] { seen << QStringLiteral("time"); });
    }
    // Hands out the list and leaves an empty one behind, so that each comparison covers only what
    // happened since the previous call.
    QStringList take() { return std::exchange(seen, {}); }
};

// A sequence with its files in a temporary directory.
struct Fixture
{
    // The order of these members matters. They are built from top to bottom, and the sequence
    // takes the boxes and the directory object, which in turn takes the path of the temporary
    // directory. Destruction runs the other way, so the sequence goes first and the directory is
    // removed last.
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    SourceDirectory here{dir.path()};
    Sequence sequence{boxes, here};

    QString path(const QString &name) const { return dir.filePath(name); }
    // A check that fails in here returns from this helper and not from the test that called it;
    // the failure is still recorded.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // The text "(missing)" keeps an absent file apart from an empty one, which matters where a
    // test expects a file of no bytes.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Items "mm:ss - NAME" with companions "/w/NAME".
    void add(const QStringList &items)
    {
        // Inserting at count() appends, so items keep the order of the list. Nothing gets selected
        // by this, and tests that need a selection call select() afterwards. The item "00:10 -
        // A.MUR" gets the companion "/w/A.MUR".
        for (const QString &item : items)
            QVERIFY(sequence.insertItem(
                sequence.count(), {item, QStringLiteral("/w/") + SequenceItem(item).entry()}));
    }
};

} // namespace

// Each test that needs a sequence builds its own Fixture, so no files, answers or selection carry
// over from one test or data row to the next.
class TestSequence : public QObject
{
    Q_OBJECT
private slots:
    void entryItemAndCompanion_data();
    void entryItemAndCompanion();
    void secondsRules_data();
    void secondsRules();
    void minutesRules_data();
    void minutesRules();
    void selectingShowsTheTime();
    void addInsertsAboveTheSelection();
    void appendSelectsTheNewItem();
    void removeMovesTheSelection_data();
    void removeMovesTheSelection();
    void removeElsewhereKeepsTheSelection();
    void clearEmptiesTheSequence();
    void lockRefusesEditsOnly();
    void saveWritesBothFiles();
    void saveAsksBeforeOverwriting();
    void saveFailures();
    void loadReadsBothFiles_data();
    void loadReadsBothFiles();
    void halfALoad_data();
    void halfALoad();
    void loadFindsTheOtherCaseOfExtension();
    void loadOpensRegularFilesOnly_data();
    void loadOpensRegularFilesOnly();
    void loadTakesLinesInFull_data();
    void loadTakesLinesInFull();
    void deleteFiles();
    void fileName_data();
    void fileName();
    void saveReplacesBothFilesOrNeither_data();
    void saveReplacesBothFilesOrNeither();
    void namesThatAreNotUtf8KeepTheirBytes();
    void oddItemsKeepTheirBytes();
};

void TestSequence::entryItemAndCompanion_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("companion");
    const QString sep = QDir::separator();
    // The entry begins with a space of its own. Together with the space after the dash this gives
    // two in the item, and trimming either text would break the match with the companion.
    QTest::newRow("preset keeps both spaces") << " PRa- M1"
                                              << "/walls"
                                              << "01:30 -  PRa- M1"
                                              << "/walls" + sep + " PRa- M1";
    // The separator is added only when the directory does not end with one, so "/walls/" does not
    // lead to a doubled slash.
    QTest::newRow("directory ending with a separator") << "SHOW.MUR"
                                                       << "/walls/"
                                                       << "01:30 - SHOW.MUR"
                                                       << "/walls/SHOW.MUR";
}

void TestSequence::entryItemAndCompanion()
{
    QFETCH(QString, entry);
    QFETCH(QString, directory);
    QFETCH(QString, item);
    QFETCH(QString, companion);
    Fixture f;
    // The time fields are set before the entry is added because a new item takes its time from
    // them.
    f.sequence.setMinutes(QStringLiteral("01"));
    f.sequence.setSeconds(QStringLiteral("30"));
    QVERIFY(f.sequence.appendEntry(entry, directory));
    QCOMPARE(f.sequence.items(), QStringList{item});
    QCOMPARE(f.sequence.companions(), QStringList{companion});
}

void TestSequence::secondsRules_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Seconds above 59 are cut to 59, not carried over into the minutes: 75 becomes 59 and the
    // minutes stay 00.
    QTest::newRow("75") << "00"
                        << "75"
                        << "59";
    QTest::newRow("60") << "01"
                        << "60"
                        << "59";
    // With the minutes at 00 the values 0 and 1 are raised to 3, yet 2 is left alone. The rule is
    // therefore not a plain minimum of 3, and the next two rows hold both sides of that border.
    QTest::newRow("00 with no minutes") << "00"
                                        << "00"
                                        << "03";
    QTest::newRow("01 with no minutes") << "00"
                                        << "01"
                                        << "03";
    QTest::newRow("02 stays") << "00"
                              << "02"
                              << "02";
    // A minute or more makes the total long enough, so 00 seconds is then accepted.
    QTest::newRow("00 with a minute") << "01"
                                      << "00"
                                      << "00";
    QTest::newRow("one digit") << "01"
                               << "7"
                               << "07";
    QTest::newRow("not a number counts as 0") << "01"
                                              << "ab"
                                              << "00";
    // An empty text counts as 0 as well, and that 0 still passes through the rule for short times,
    // which is how it ends up as 03.
    QTest::newRow("empty with no minutes") << "00"
                                           << ""
                                           << "03";
}

void TestSequence::secondsRules()
{
    QFETCH(QString, minutes);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Fixture f;
    f.add({QStringLiteral("00:10 - A.MUR")});
    f.sequence.select(0);
    // The minutes go first because the rule for seconds looks at them. The other way round, typing
    // 00 while the item's 00 minutes are still in place would give 03, and the row with a minute
    // would end at 01:03 instead of 01:00.
    f.sequence.setMinutes(minutes);
    f.sequence.setSeconds(typed);
    QCOMPARE(f.sequence.seconds(), shown);
    QCOMPARE(f.sequence.minutes(), minutes);
    // The selected item follows.
    QCOMPARE(f.sequence.item(0), minutes + ":" + shown + " - A.MUR");
}

void TestSequence::minutesRules_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("time"); // minutes:seconds afterwards
    // Setting the minutes to 00 checks the seconds again. 01:01 would become 00:01, which is too
    // short, so the seconds are raised to 03 by a call that only named the minutes.
    QTest::newRow("01 to 00 with 01 seconds") << "01"
                                              << "00"
                                              << "00:03";
    QTest::newRow("00 with 00 seconds") << "00"
                                        << "00"
                                        << "00:03";
    QTest::newRow("00 with 02 seconds") << "02"
                                        << "00"
                                        << "00:02";
    QTest::newRow("one digit") << "01"
                               << "7"
                               << "07:01";
    QTest::newRow("not a number counts as 0") << "01"
                                              << "ab"
                                              << "00:03";
    // Minutes are not cut at 59 as seconds are; 99 is accepted.
    QTest::newRow("99") << "30"
                        << "99"
                        << "99:30";
}

void TestSequence::minutesRules()
{
    QFETCH(QString, seconds);
    QFETCH(QString, typed);
    QFETCH(QString, time);
    Fixture f;
    f.add({QStringLiteral("00:10 - A.MUR")});
    f.sequence.select(0);
    // One minute is set first so that seconds of 00 or 01 are stored as given. With 00 minutes
    // they would be raised to 03 here already, and the step under test would have nothing to
    // correct.
    f.sequence.setMinutes(QStringLiteral("01"));
    f.sequence.setSeconds(seconds);
    f.sequence.setMinutes(typed);
    QCOMPARE(f.sequence.minutes() + ":" + f.sequence.seconds(), time);
    // The selected item follows both changes.
    QCOMPARE(f.sequence.item(0), time + " - A.MUR");
}

void TestSequence::selectingShowsTheTime()
{
    Fixture f;
    f.add({QStringLiteral("00:10 - A.MUR"), QStringLiteral("ab:cd - B.MUR")});
    Changes changes(f.sequence);
    // With nothing selected the fields can still be set. Each call announces a new time, and no
    // item is reported as changed.
    f.sequence.setMinutes(QStringLiteral("05"));
    f.sequence.setSeconds(QStringLiteral("01"));
    QCOMPARE(changes.take(), QStringList({"time", "time"}));

    // Time flows from the item to the fields here. The 05:01 typed before is dropped and not
    // written into the item, which is why no "changed 0" appears.
    f.sequence.select(0);
    QCOMPARE(f.sequence.selected(), 0);
    QCOMPARE(f.sequence.minutes(), QStringLiteral("00"));
    QCOMPARE(f.sequence.seconds(), QStringLiteral("10"));
    QCOMPARE(f.sequence.item(0), QStringLiteral("00:10 - A.MUR"));
    QCOMPARE(changes.take(), QStringList({"selected 0", "time"}));

    // Again: nothing happens.
    f.sequence.select(0);
    QVERIFY(changes.take().isEmpty());

    // A hand-edited time is shown as it is, and the item stays so.
    f.sequence.select(1);
    // The limits that apply to typed values are not applied to a time that comes from an item, so
    // "ab" and "cd" arrive in the fields unaltered.
    QCOMPARE(f.sequence.minutes() + f.sequence.seconds(), QStringLiteral("abcd"));
    QCOMPARE(f.sequence.item(1), QStringLiteral("ab:cd - B.MUR"));
    QCOMPARE(changes.take(), QStringList({"selected 1", "time"}));

    // None selected, or outside the sequence: the time stays.
    f.sequence.select(-1);
    QCOMPARE(f.sequence.selected(), -1);
    f.sequence.select(0);
    // An index past the end counts as no selection and is announced as -1, not as 7.
    f.sequence.select(7);
    QCOMPARE(f.sequence.selected(), -1);
    QCOMPARE(f.sequence.minutes() + f.sequence.seconds(), QStringLiteral("0010"));
    // Only the step to item 0 announces a time, since the fields go from ab:cd to 00:10 there.
    // Dropping the selection leaves them at 00:10 both times.
    QCOMPARE(changes.take(), QStringList({"selected -1", "selected 0", "time", "selected -1"}));
}

void TestSequence::addInsertsAboveTheSelection()
{
    Fixture f;
    // With none selected "=>" appends and selects nothing.
    for (const char *entry : {"A.MUR", "B.MUR", "C.MUR"})
        QVERIFY(f.sequence.addEntry(QString::fromLatin1(entry), QStringLiteral("/w")));
    QCOMPARE(f.sequence.count(), 3);
    QCOMPARE(f.sequence.selected(), -1);

    // The selection is set before the recorder is attached, so the list below holds only what the
    // insertion causes.
    f.sequence.select(2);
    Changes changes(f.sequence);
    // The entry goes in at index 2, the selected place, and C.MUR moves down to 3 together with
    // its companion.
    QVERIFY(f.sequence.addEntry(QStringLiteral(" PR4- 4x4"), QStringLiteral("/w")));
    QCOMPARE(f.sequence.items(),
             QStringList({"00:10 - A.MUR", "00:10 - B.MUR", "00:10 -  PR4- 4x4", "00:10 - C.MUR"}));
    QCOMPARE(f.sequence.companion(2), "/w" + QString(QDir::separator()) + " PR4- 4x4");
    QCOMPARE(f.sequence.companion(3), "/w" + QString(QDir::separator()) + "C.MUR");
    // The selection stays on the item it was on.
    QCOMPARE(f.sequence.selected(), 3);
    // The new index is announced even though the selected item is still the same one. No time
    // follows, because that item's time is already shown.
    QCOMPARE(changes.take(), QStringList({"inserted 2", "selected 3"}));
}

void TestSequence::appendSelectsTheNewItem()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR"), QStringLiteral("00:06 - B.MUR")});
    f.sequence.select(0);
    // This changes the selected item to 00:20 as well as the field. It comes before the recorder,
    // so that change is not in the list, and the appended entry then takes over 00:20.
    f.sequence.setSeconds(QStringLiteral("20"));
    Changes changes(f.sequence);
    QVERIFY(f.sequence.appendEntry(QStringLiteral("C.MUR"), QStringLiteral("/w")));
    QCOMPARE(f.sequence.count(), 3);
    QCOMPARE(f.sequence.item(2), QStringLiteral("00:20 - C.MUR"));
    QCOMPARE(f.sequence.selected(), 2);
    // The new item shows the time it was given: nothing changes there.
    QCOMPARE(changes.take(), QStringList({"inserted 2", "selected 2"}));
}

void TestSequence::removeMovesTheSelection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selected");  // afterwards
    QTest::addColumn<QString>("shows"); // the time then shown
    QTest::newRow("first: the next moves up") << 3 << 0 << 0 << "00:02";
    QTest::newRow("middle: the next moves up") << 3 << 1 << 1 << "00:03";
    // There is no item after the last one, so the selection steps back: 2 is removed and 1 becomes
    // selected.
    QTest::newRow("last: the new last") << 3 << 2 << 1 << "00:02";
    // With nothing left the selection is -1, and the fields keep showing the time of the removed
    // item.
    QTest::newRow("the only one: none") << 1 << 0 << -1 << "00:01";
}

void TestSequence::removeMovesTheSelection()
{
    QFETCH(int, count);
    QFETCH(int, removed);
    QFETCH(int, selected);
    QFETCH(QString, shows);
    Fixture f;
    const QStringList items{"00:01 - A.MUR", "00:02 - B.MUR", "00:03 - C.MUR"};
    f.add(items.mid(0, count));
    f.sequence.select(removed);
    Changes changes(f.sequence);
    QVERIFY(f.sequence.removeSelected());
    QStringList left = items.mid(0, count);
    left.removeAt(removed);
    QCOMPARE(f.sequence.items(), left);
    QCOMPARE(f.sequence.companions().size(), left.size());
    QCOMPARE(f.sequence.selected(), selected);
    QCOMPARE(f.sequence.minutes() + ":" + f.sequence.seconds(), shows);
    // The selection is announced even where its number stays the same, as when item 0 is removed
    // and the next one moves up to 0: the index is equal but the item is another.
    QStringList expected{QStringLiteral("removed %1").arg(removed),
                         QStringLiteral("selected %1").arg(selected)};
    const SequenceItem gone(items[removed]);
    // A time is expected only if an item is left to show and its time differs from the one shown
    // before. For the single item, selected is -1 and nothing is added.
    if (selected >= 0 && shows != gone.minutes() + ":" + gone.seconds())
        expected << QStringLiteral("time");
    QCOMPARE(changes.take(), expected);
}

void TestSequence::removeElsewhereKeepsTheSelection()
{
    Fixture f;
    f.add({QStringLiteral("00:01 - A.MUR"), QStringLiteral("00:02 - B.MUR"),
           QStringLiteral("00:03 - C.MUR")});
    // Nothing selected: "<=" does nothing.
    QVERIFY(!f.sequence.removeSelected());
    QCOMPARE(f.sequence.count(), 3);

    f.sequence.select(2);
    Changes changes(f.sequence);
    // Removing an item above the selection shifts the index from 2 to 1. The selected item is the
    // same, so no time is announced.
    QVERIFY(f.sequence.removeItem(0));
    QCOMPARE(f.sequence.selected(), 1);
    QCOMPARE(f.sequence.item(1), QStringLiteral("00:03 - C.MUR"));
    // Now the selected item itself goes, and it is the last one. The selection falls back to item
    // 0 and the fields change from 00:03 to 00:02, which is the single "time" in the list below.
    QVERIFY(f.sequence.removeItem(1) && f.sequence.selected() == 0);
    // An index outside the sequence returns false and sends no signal.
    QVERIFY(!f.sequence.removeItem(5));
    QCOMPARE(changes.take(),
             QStringList({"removed 0", "selected 1", "removed 1", "selected 0", "time"}));
}

void TestSequence::clearEmptiesTheSequence()
{
    Fixture f;
    f.add({QStringLiteral("00:01 - A.MUR"), QStringLiteral("00:02 - B.MUR")});
    f.sequence.select(1);
    Changes changes(f.sequence);
    QVERIFY(f.sequence.clear());
    QCOMPARE(f.sequence.count(), 0);
    QVERIFY(f.sequence.companions().isEmpty());
    QCOMPARE(f.sequence.selected(), -1);
    // The time fields keep the last item's time.
    QCOMPARE(f.sequence.seconds(), QStringLiteral("02"));
    // Clearing is announced as one reset, not as a removal per item, and the selection follows
    // after it.
    QCOMPARE(changes.take(), QStringList({"reset", "selected -1"}));
}

void TestSequence::lockRefusesEditsOnly()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR")});
    // Both files exist, so a load that fails below does so because of the lock and not for want of
    // something to read.
    f.write(QStringLiteral("OLD.SEQ"), "00:05 - X.MUR\r\n");
    f.write(QStringLiteral("OLD.SE1"), "x\r\n");
    QSignalSpy locks(&f.sequence, &Sequence::lockedChanged);
    f.sequence.setLocked(true);
    // Setting the value it already has sends no signal, so one announcement is expected for the
    // two calls.
    f.sequence.setLocked(true);
    QCOMPARE(locks.size(), 1);
    Changes changes(f.sequence);
    QVERIFY(!f.sequence.addEntry(QStringLiteral("B.MUR"), QStringLiteral("/w")));
    QVERIFY(!f.sequence.appendEntry(QStringLiteral("B.MUR"), QStringLiteral("/w")));
    QVERIFY(!f.sequence.insertItem(0, {QStringLiteral("00:05 - B.MUR"), QString()}));
    QVERIFY(!f.sequence.removeItem(0));
    QVERIFY(!f.sequence.clear());
    // A locked save or load has an outcome of its own and stops before any question is asked or
    // file written, as the checks below confirm.
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("NEW.seq"))), Sequence::SaveOutcome::Locked);
    QCOMPARE(f.sequence.load(f.path(QStringLiteral("OLD.SEQ"))), Sequence::LoadOutcome::Locked);
    QVERIFY(!QFile::exists(f.path(QStringLiteral("NEW.seq"))));
    QCOMPARE(f.sequence.items(), QStringList{QStringLiteral("00:05 - A.MUR")});
    QVERIFY(changes.take().isEmpty());
    QVERIFY(f.boxes.asked.isEmpty());

    // Selecting, the time and deleting files stay open.
    f.sequence.select(0);
    QVERIFY(!f.sequence.removeSelected());
    // The lock covers adding, removing and replacing items, but not their times: the selected item
    // is rewritten here while the lock is on.
    f.sequence.setSeconds(QStringLiteral("30"));
    QCOMPARE(f.sequence.item(0), QStringLiteral("00:30 - A.MUR"));
    // No answer is scripted, and the boxes then agree to what is asked. The companion OLD.SE1 has
    // to exist too, or the call would return false.
    QVERIFY(f.sequence.deleteFiles(f.path(QStringLiteral("OLD.SEQ"))));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("OLD.SEQ"))));

    f.sequence.setLocked(false);
    QCOMPARE(locks.size(), 2);
    QVERIFY(f.sequence.removeSelected());
}

void TestSequence::saveWritesBothFiles()
{
    Fixture f;
    // The second item carries a leading space in its name, so the comparison of the files also
    // covers spaces that must not be trimmed.
    QVERIFY(
        f.sequence.insertItem(0, {QStringLiteral("00:10 - A.MUR"), QStringLiteral("/w/A.MUR")}));
    QVERIFY(f.sequence.insertItem(
        1, {QStringLiteral("01:30 -  PRc- M3"), QStringLiteral("/w/ PRc- M3")}));
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("LOOP.seq"))), Sequence::SaveOutcome::Saved);
    QCOMPARE(f.read(QStringLiteral("LOOP.seq")),
             QByteArray("00:10 - A.MUR\r\n01:30 -  PRc- M3\r\n"));
    // The companion file has the same base name and one line per item in the same order; line and
    // item are matched by position alone.
    QCOMPARE(f.read(QStringLiteral("LOOP.se1")), QByteArray("/w/A.MUR\r\n/w/ PRc- M3\r\n"));
    QVERIFY(f.boxes.asked.isEmpty());

    // Loading gives back the same sequence.
    Sequence again(f.boxes, f.here);
    QCOMPARE(again.load(f.path(QStringLiteral("LOOP.seq"))), Sequence::LoadOutcome::Loaded);
    QCOMPARE(again.items(), f.sequence.items());
    QCOMPARE(again.companions(), f.sequence.companions());

    // An empty sequence gives empty files.
    QVERIFY(f.sequence.clear());
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("NONE.seq"))), Sequence::SaveOutcome::Saved);
    QCOMPARE(f.read(QStringLiteral("NONE.seq")), QByteArray());
    // The read helper would give "(missing)" for an absent file, so an empty result proves that
    // the file was created with no content.
    QCOMPARE(f.read(QStringLiteral("NONE.se1")), QByteArray());
}

void TestSequence::saveAsksBeforeOverwriting()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR")});
    // The name on disk differs in the case of its extension: it is that
    // file that exists, is asked about and is written.
    f.write(QStringLiteral("LOOP.SEQ"), "old\r\n");
    // Holds a single answer. The first save uses it up, and the second one finds none, in which
    // case the boxes agree.
    f.boxes.answers = {MessageBoxes::Answer::Cancel};
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("LOOP.seq"))), Sequence::SaveOutcome::Declined);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("LOOP.SEQ: file exists. Overwrite?")});
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Warning);
    QCOMPARE(f.boxes.asked[0].buttons, MessageBoxes::Buttons::OkCancel);
    QCOMPARE(f.read(QStringLiteral("LOOP.SEQ")), QByteArray("old\r\n"));
    // Cancel stops the save before either file is touched, so no companion appears next to the old
    // sequence file.
    QVERIFY(!QFile::exists(f.path(QStringLiteral("LOOP.se1"))));

    QCOMPARE(f.sequence.save(f.path(QStringLiteral("LOOP.seq"))), Sequence::SaveOutcome::Saved);
    // The list of questions was not cleared, so this counts the declined one and the new one.
    QCOMPARE(f.boxes.asked.size(), 2);
    QCOMPARE(f.read(QStringLiteral("LOOP.SEQ")), QByteArray("00:05 - A.MUR\r\n"));
    QCOMPARE(f.read(QStringLiteral("LOOP.se1")), QByteArray("/w/A.MUR\r\n"));
    // The existing name was written to and no second file was made beside it. This check needs a
    // file system that tells upper and lower case apart.
    QVERIFY(!QFile::exists(f.path(QStringLiteral("LOOP.seq"))));
}

void TestSequence::saveFailures()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR")});
    // No such directory: neither file is written.
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("gone/LOOP.seq"))),
             Sequence::SaveOutcome::SequenceFailed);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Error Writing Seq File")});
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Warning);

    // The companion's name is taken by a directory: the sequence file is not
    // written either.
    f.boxes.asked.clear();
    // A directory cannot be replaced by a file of the same name, so only the companion half fails.
    // The sequence half could have been written, which makes the last check here worthwhile.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("LOOP.se1")));
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("LOOP.seq"))),
             Sequence::SaveOutcome::CompanionFailed);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Error Writing Se1 File")});
    QVERIFY(!QFile::exists(f.path(QStringLiteral("LOOP.seq"))));
}

void TestSequence::loadReadsBothFiles_data()
{
    QTest::addColumn<QByteArray>("seq");
    QTest::addColumn<QByteArray>("se1");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("companions");
    QTest::newRow("CR LF") << QByteArray("00:05 - A.MUR\r\n00:03 -  PR0- 1x1\r\n")
                           << QByteArray("/w/A.MUR\r\n/w/ PR0- 1x1\r\n")
                           << QStringList{"00:05 - A.MUR", "00:03 -  PR0- 1x1"}
                           << QStringList{"/w/A.MUR", "/w/ PR0- 1x1"};
    QTest::newRow("LF only, last line open")
        << QByteArray("00:05 - A.MUR\n00:03 -  PR0- 1x1") << QByteArray("/w/A.MUR\n/w/ PR0- 1x1")
        << QStringList{"00:05 - A.MUR", "00:03 -  PR0- 1x1"}
        << QStringList{"/w/A.MUR", "/w/ PR0- 1x1"};
    // The companion list is filled up with empty lines to the number of items, since the two lists
    // must keep the same length.
    QTest::newRow("short companion file: empty lines")
        << QByteArray("00:05 - A.MUR\r\n00:05 - B.MUR\r\n") << QByteArray("/w/A.MUR\r\n")
        << QStringList{"00:05 - A.MUR", "00:05 - B.MUR"} << QStringList{"/w/A.MUR", ""};
    // Companion lines beyond the last item are dropped: one item and two lines leave only
    // "/w/A.MUR".
    QTest::newRow("long companion file: one line per item")
        << QByteArray("00:05 - A.MUR\r\n") << QByteArray("/w/A.MUR\r\n/w/B.MUR\r\n")
        << QStringList{"00:05 - A.MUR"} << QStringList{"/w/A.MUR"};
    // Files without content load as a sequence of no items. That is a success and gives no
    // message.
    QTest::newRow("empty files") << QByteArray() << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("not checked") << QByteArray("garbage\r\n") << QByteArray("\r\n")
                                 << QStringList{"garbage"} << QStringList{""};
}

void TestSequence::loadReadsBothFiles()
{
    QFETCH(QByteArray, seq);
    QFETCH(QByteArray, se1);
    QFETCH(QStringList, items);
    QFETCH(QStringList, companions);
    Fixture f;
    f.write(QStringLiteral("LOOP.seq"), seq);
    f.write(QStringLiteral("LOOP.se1"), se1);
    // An item and a selection are in place beforehand, so the test sees that a load replaces the
    // content and drops the selection instead of adding to them.
    f.add({QStringLiteral("00:05 - OLD.MUR")});
    f.sequence.select(0);
    Changes changes(f.sequence);
    QCOMPARE(f.sequence.load(f.path(QStringLiteral("LOOP.seq"))), Sequence::LoadOutcome::Loaded);
    QCOMPARE(f.sequence.items(), items);
    QCOMPARE(f.sequence.companions(), companions);
    QCOMPARE(f.sequence.selected(), -1);
    // No time is announced although the old item is gone, because the fields keep their last value
    // when nothing is selected.
    QCOMPARE(changes.take(), QStringList({"reset", "selected -1"}));
    QVERIFY(f.boxes.asked.isEmpty());
}

void TestSequence::halfALoad_data()
{
    QTest::addColumn<QByteArray>("seq"); // empty: no such file
    QTest::addColumn<QByteArray>("se1");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("left"); // items afterwards; the sequence had one
    const QByteArray good = "00:05 - A.MUR\r\n";
    // The length is passed so that the array does not end at the NUL. A NUL byte makes the reader
    // refuse the file, which stands for a companion that exists but cannot be read.
    const QByteArray nul("x\r\n\0\r\n", 5);
    const int half = int(Sequence::LoadOutcome::HalfRead);
    QTest::newRow("no companion file")
        << good << QByteArray() << half << QStringList{"Error Reading Se1 File"} << 0;
    QTest::newRow("no sequence file")
        << QByteArray() << good << half << QStringList{"Error Reading Seq File"} << 0;
    QTest::newRow("unreadable companion file")
        << good << nul << half << QStringList{"Error Reading Se1 File"} << 0;
    // Both halves are tried and reported even after the first one fails. If neither can be read
    // the sequence keeps its item, whereas one readable half is enough to empty it.
    QTest::newRow("neither") << QByteArray() << QByteArray()
                             << int(Sequence::LoadOutcome::Unreadable)
                             << QStringList{"Error Reading Seq File", "Error Reading Se1 File"}
                             << 1;
}

void TestSequence::halfALoad()
{
    QFETCH(QByteArray, seq);
    QFETCH(QByteArray, se1);
    QFETCH(int, outcome);
    QFETCH(QStringList, messages);
    QFETCH(int, left);
    // Both modes must lead to the same outcome and the same content; Silent takes away only the
    // boxes. The Fixture is made inside the loop, so the second round starts with fresh files and
    // no recorded messages.
    for (const Sequence::Messages shown : {Sequence::Messages::Shown, Sequence::Messages::Silent}) {
        Fixture f;
        // An empty array in the table means that the file is not created at all, which gives a
        // missing file and not an empty one.
        if (!seq.isEmpty())
            f.write(QStringLiteral("HALF.SEQ"), seq);
        if (!se1.isEmpty())
            f.write(QStringLiteral("HALF.SE1"), se1);
        f.add({QStringLiteral("00:07 - KEPT.MUR")});
        f.sequence.select(0);
        // The files carry upper case extensions while the name asked for is lower case, so each
        // half is also looked up in the other case.
        QCOMPARE(int(f.sequence.load(f.path(QStringLiteral("HALF.seq")), shown)), outcome);
        QCOMPARE(f.boxes.texts(), shown == Sequence::Messages::Shown ? messages : QStringList());
        for (const ScriptedBoxes::Asked &asked : f.boxes.asked)
            QCOMPARE(asked.kind, MessageBoxes::Kind::Warning);
        QCOMPARE(f.sequence.count(), left);
        QCOMPARE(f.sequence.companions().size(), left);
        // The only item left is at index 0 and was selected, so 1 - 1 gives 0. With none left the
        // same term gives -1, which is no selection.
        QCOMPARE(f.sequence.selected(), left - 1);
    }
}

void TestSequence::loadFindsTheOtherCaseOfExtension()
{
    Fixture f;
    f.write(QStringLiteral("LOOP.SEQ"), "00:02 -  PR0- 1x1\r\n");
    f.write(QStringLiteral("LOOP.SE1"), "x/ PR0- 1x1\r\n");
    // Both halves are found under the other case from one given name, and neither message box nor
    // renaming is involved in this outcome.
    QCOMPARE(f.sequence.load(f.path(QStringLiteral("LOOP.seq"))), Sequence::LoadOutcome::Loaded);
    QCOMPARE(f.sequence.items(), QStringList{QStringLiteral("00:02 -  PR0- 1x1")});
    QCOMPARE(f.sequence.companions(), QStringList{QStringLiteral("x/ PR0- 1x1")});
}

void TestSequence::loadOpensRegularFilesOnly_data()
{
    QTest::addColumn<QString>("odd");  // the file that is not a regular file
    QTest::addColumn<QString>("kind"); // "pipe", "directory" or "link"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("outcome");
    const int half = int(Sequence::LoadOutcome::HalfRead);
    QTest::newRow("pipe as companion") << "LOOP.se1"
                                       << "pipe" << QStringList{"Error Reading Se1 File"} << half;
    QTest::newRow("pipe as sequence") << "LOOP.seq"
                                      << "pipe" << QStringList{"Error Reading Seq File"} << half;
    QTest::newRow("directory as companion")
        << "LOOP.se1"
        << "directory" << QStringList{"Error Reading Se1 File"} << half;
    // A link is followed: a link to a regular file is read.
    QTest::newRow("link to a file")
        << "LOOP.se1"
        << "link" << QStringList{} << int(Sequence::LoadOutcome::Loaded);
}

void TestSequence::loadOpensRegularFilesOnly()
{
    QFETCH(QString, odd);
    QFETCH(QString, kind);
    QFETCH(QStringList, messages);
    QFETCH(int, outcome);
    Fixture f;
    // The other half is always a regular file with one line, so any failure comes from the odd
    // half. Its text need not suit a companion, as those rows end in half a load.
    const QString other = odd.endsWith(QStringLiteral(".seq")) ? QStringLiteral("LOOP.se1")
                                                               : QStringLiteral("LOOP.seq");
    f.write(other, "00:05 - A.MUR\r\n");
    // Declared outside the branches so that the pipe lives through the load and can still be asked
    // afterwards whether something opened it.
    std::unique_ptr<Fifo> pipe;
    if (kind == QStringLiteral("pipe")) {
        pipe = std::make_unique<Fifo>(f.path(odd));
        QVERIFY(pipe->ok());
    } else if (kind == QStringLiteral("directory")) {
        QVERIFY(QDir(f.dir.path()).mkdir(odd));
    } else {
        f.write(QStringLiteral("target"), "/w/A.MUR\r\n");
        QVERIFY(QFile::link(f.path(QStringLiteral("target")), f.path(odd)));
    }
    f.add({QStringLiteral("00:07 - KEPT.MUR")});
    QCOMPARE(int(f.sequence.load(f.path(QStringLiteral("LOOP.seq")))), outcome);
    // A plain open of a FIFO for reading waits until a writer comes along. The kind of file must
    // therefore be known before opening; refusing it afterwards would not be enough for this
    // check.
    if (pipe)
        QVERIFY2(!pipe->readerWasFreed(), "the pipe was opened");
    QCOMPARE(f.boxes.texts(), messages);
    if (outcome == int(Sequence::LoadOutcome::Loaded)) {
        QCOMPARE(f.sequence.items(), QStringList{QStringLiteral("00:05 - A.MUR")});
        QCOMPARE(f.sequence.companions(), QStringList{QStringLiteral("/w/A.MUR")});
    } else {
        // Half a load empties the sequence, as for any file it cannot read.
        QCOMPARE(f.sequence.count(), 0);
    }
}

void TestSequence::loadTakesLinesInFull_data()
{
    QTest::addColumn<int>("length"); // of the companion line, in bytes
    QTest::addColumn<bool>("read");
    QTest::newRow("300 bytes") << 300 << true;
    // The bound belongs to the accepted side: a line of exactly MaxLineBytes is read, and one byte
    // more has the file refused.
    QTest::newRow("at the bound") << int(MaxLineBytes) << true;
    QTest::newRow("over the bound") << int(MaxLineBytes) + 1 << false;
}

void TestSequence::loadTakesLinesInFull()
{
    QFETCH(int, length);
    QFETCH(bool, read);
    Fixture f;
    // The three characters of "/w/" count towards the length, so 300 leaves 297 letters. All of
    // them are single bytes in Latin-1, which makes characters and bytes the same number here.
    const QString companion = QStringLiteral("/w/") + QString(length - 3, QLatin1Char('d'));
    f.write(QStringLiteral("LONG.seq"), "00:05 - A.MUR\r\n00:05 - B.MUR\r\n");
    // A second line follows the long one. If the long line were split in two, the next item would
    // get the wrong companion, and the comparison would show it.
    f.write(QStringLiteral("LONG.se1"), companion.toLatin1() + "\r\n/w/B.MUR\r\n");
    const Sequence::LoadOutcome outcome = f.sequence.load(f.path(QStringLiteral("LONG.seq")));
    if (read) {
        QCOMPARE(outcome, Sequence::LoadOutcome::Loaded);
        QCOMPARE(f.sequence.companions(), QStringList({companion, QStringLiteral("/w/B.MUR")}));
        QVERIFY(f.boxes.asked.isEmpty());
    } else {
        // Never cut: the file is refused as a whole.
        QCOMPARE(outcome, Sequence::LoadOutcome::HalfRead);
        QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("Error Reading Se1 File")});
        QCOMPARE(f.sequence.count(), 0);
    }
}

void TestSequence::deleteFiles()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR")});
    const QString one = f.path(QStringLiteral("ONE.SEQ"));
    // Nothing picked, or the companion missing: nothing asked or deleted.
    QVERIFY(!f.sequence.deleteFiles(QString()));
    f.write(QStringLiteral("ONE.SEQ"), "");
    // One file of the pair is there and the other is not. The call returns before asking, so the
    // operator is not offered a deletion that could be done only by half.
    QVERIFY(!f.sequence.deleteFiles(one));
    QVERIFY(f.boxes.asked.isEmpty());
    QVERIFY(QFile::exists(one));

    f.write(QStringLiteral("ONE.SE1"), "");
    // The refusal is used by the first call only. The repeated call below has no scripted answer
    // left, is agreed to and deletes both files.
    f.boxes.answers = {MessageBoxes::Answer::No};
    QVERIFY(!f.sequence.deleteFiles(one));
    QCOMPARE(f.boxes.texts(),
             QStringList{QStringLiteral("are you sure you want to delete the sequence?")});
    QCOMPARE(f.boxes.asked[0].kind, MessageBoxes::Kind::Confirmation);
    QCOMPARE(f.boxes.asked[0].buttons, MessageBoxes::Buttons::YesNo);
    QVERIFY(QFile::exists(one));

    QVERIFY(f.sequence.deleteFiles(one));
    QVERIFY(!QFile::exists(one));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("ONE.SE1"))));
    // The sequence in memory is not touched.
    QCOMPARE(f.sequence.count(), 1);
}

void TestSequence::fileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "LOOP"
                                  << "LOOP.seq";
    // An extension that differs only in case is rewritten too, so the result ends in lower case
    // seq whatever was typed.
    QTest::newRow("upper case") << "LOOP.SEQ"
                                << "LOOP.seq";
    QTest::newRow("other extension") << "show.mur"
                                     << "show.seq";
    // Only the part after the last dot is replaced, so "a.b.c" keeps "a.b" in front of the new
    // extension.
    QTest::newRow("only the last dot") << "a.b.c"
                                       << "a.b.seq";
    // A dot counts only in the last part of the path. A search over the whole text would find the
    // one in "x.y" and turn the name into "/x.seq".
    QTest::newRow("dots in the directory") << "/x.y/LOOP"
                                           << "/x.y/LOOP.seq";
    QTest::newRow("the field's first text") << "*.SEQ"
                                            << "*.seq";
}

void TestSequence::fileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(Sequence::fileName(typed), name);
}

void TestSequence::saveReplacesBothFilesOrNeither_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disk full in the companion file") << "file-size-limit";
    // The link leads to something that exists but is not a regular file, so the companion must be
    // refused without replacing the link or writing into the pipe.
    QTest::newRow("companion is a link to a FIFO") << "fifo";
}

void TestSequence::saveReplacesBothFilesOrNeither()
{
    QFETCH(QString, how);
    Fixture f;
    const QByteArray oldSeq("00:09 - OLD.MUR\r\n");
    const QByteArray oldSe1("/old/OLD.MUR\r\n");
    f.write(QStringLiteral("SHOW.seq"), oldSeq);
    if (how == QLatin1String("fifo")) {
        QVERIFY(mkfifo(QFile::encodeName(f.path(QStringLiteral("pipe"))).constData(), 0600) == 0);
        // The target is given as a relative name and is looked up from the folder of the link,
        // where the pipe was just made.
        QVERIFY(QFile::link(QStringLiteral("pipe"), f.path(QStringLiteral("SHOW.se1"))));
    } else {
        f.write(QStringLiteral("SHOW.se1"), oldSe1);
    }
    // The names are listed before the save to compare them later, so a visible file left behind by
    // a failed or finished save would be noticed. The System filter brings in entries such as
    // pipes.
    const QStringList namesBefore
        = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // The companion line is longer than its item, so that a limit at the
    // size of the new .seq file lets it through and stops the .se1 file.
    QVERIFY(f.sequence.insertItem(
        0, {QStringLiteral("00:05 - A.MUR"), QStringLiteral("/a/long/folder/of/effects/A.MUR")}));
    const QByteArray newSeq("00:05 - A.MUR\r\n");
    const QByteArray newSe1("/a/long/folder/of/effects/A.MUR\r\n");

    Sequence::SaveOutcome outcome;
    {
        // Passing the file size limit raises this signal, which ends the process by default. Once
        // it is ignored the write fails with an error instead, and the save can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit lives in this block so that it covers the save and nothing after it; the later
        // save and the reading back need room again. The FIFO row asks for no limit, as its
        // failure comes from the link.
        LoweredLimit fsize(RLIMIT_FSIZE, how == QLatin1String("file-size-limit")
                                             ? rlim_t(newSeq.size())
                                             : RLIM_INFINITY);
        QVERIFY(fsize.ok());
        outcome = f.sequence.save(f.path(QStringLiteral("SHOW.seq")));
    }
    QCOMPARE(outcome, Sequence::SaveOutcome::CompanionFailed);
    // The pair is asked about once, under the name of the sequence file. No scripted answer means
    // agreement, so the save goes on to the point where the companion fails.
    QCOMPARE(f.boxes.texts(), (QStringList{QStringLiteral("SHOW.seq: file exists. Overwrite?"),
                                           QStringLiteral("Error Writing Se1 File")}));
    QCOMPARE(f.boxes.asked[1].kind, MessageBoxes::Kind::Warning);
    // The new sequence text would have fitted within the limit, yet the old one is still there.
    // The sequence file may therefore be replaced only once the companion's new content is known
    // to be written.
    QCOMPARE(f.read(QStringLiteral("SHOW.seq")), oldSeq);
    if (how == QLatin1String("fifo")) {
        QVERIFY(QFileInfo(f.path(QStringLiteral("SHOW.se1"))).isSymLink());
        struct stat st
        {};
        // lstat does not follow links, so this looks at the entry itself and shows that the pipe
        // is still a pipe after the failed save.
        QCOMPARE(lstat(QFile::encodeName(f.path(QStringLiteral("pipe"))).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        // The retry below is only for the size limit. A link to a pipe would be refused again
        // however much room there is.
        return;
    }
    QCOMPARE(f.read(QStringLiteral("SHOW.se1")), oldSe1);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             namesBefore);

    // With room on the disk the same save replaces both.
    f.boxes.asked.clear();
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("SHOW.seq"))), Sequence::SaveOutcome::Saved);
    QCOMPARE(f.boxes.texts(), QStringList{QStringLiteral("SHOW.seq: file exists. Overwrite?")});
    QCOMPARE(f.read(QStringLiteral("SHOW.seq")), newSeq);
    QCOMPARE(f.read(QStringLiteral("SHOW.se1")), newSe1);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             namesBefore);
}

void TestSequence::namesThatAreNotUtf8KeepTheirBytes()
{
    Fixture f;
    f.add({QStringLiteral("00:05 - A.MUR"), QStringLiteral("00:10 - B.MUR")});
    const QByteArray folder = QFile::encodeName(f.dir.path());
    // The name is made from raw bytes because E9 before a dot is not UTF-8. The resulting QString
    // must lead back to exactly these bytes whenever a file is opened, replaced or deleted.
    const QString seq = NameFromNative(folder + "/caf\xE9.seq");

    QCOMPARE(f.sequence.save(seq), Sequence::SaveOutcome::Saved);
    // The names are compared as bytes, so a changed byte cannot be hidden by decoding. The
    // companion must inherit the odd byte from the name of the sequence file.
    QCOMPARE(rawNamesIn(folder), (QList<QByteArray>{"caf\xE9.se1", "caf\xE9.seq"}));
    QCOMPARE(rawRead(folder + "/caf\xE9.seq"), QByteArray("00:05 - A.MUR\r\n00:10 - B.MUR\r\n"));
    QCOMPARE(rawRead(folder + "/caf\xE9.se1"), QByteArray("/w/A.MUR\r\n/w/B.MUR\r\n"));
    QVERIFY(f.boxes.asked.isEmpty());

    Sequence again(f.boxes, f.here);
    // The name that was used for saving must find the same pair again, including the companion
    // derived from it.
    QCOMPARE(again.load(seq), Sequence::LoadOutcome::Loaded);
    QCOMPARE(again.items(), f.sequence.items());
    QCOMPARE(again.companions(), f.sequence.companions());
    QVERIFY(f.boxes.asked.isEmpty());

    // Saved again over the pair: asked, then both replaced in place.
    QVERIFY(f.sequence.removeItem(0));
    QCOMPARE(f.sequence.save(seq), Sequence::SaveOutcome::Saved);
    // The bytes EF BF BD are the replacement character U+FFFD in UTF-8. The odd byte is shown that
    // way in the message only; the name used for the file keeps E9.
    QCOMPARE(f.boxes.texts(), QStringList{QString::fromUtf8("caf\xEF\xBF\xBD.seq: file exists. Overwrite?")});
    // Still two names, so the second save replaced the pair and did not add files under a
    // differently encoded name.
    QCOMPARE(rawNamesIn(folder), (QList<QByteArray>{"caf\xE9.se1", "caf\xE9.seq"}));
    QCOMPARE(rawRead(folder + "/caf\xE9.seq"), QByteArray("00:10 - B.MUR\r\n"));
    QCOMPARE(rawRead(folder + "/caf\xE9.se1"), QByteArray("/w/B.MUR\r\n"));

    // Deleted by the name in the other case of extension.
    f.boxes.asked.clear();
    // No file of that exact name exists. The lookup in the other case has to work on a name with
    // an odd byte as well, for both halves of the pair.
    QVERIFY(f.sequence.deleteFiles(NameFromNative(folder + "/caf\xE9.SEQ")));
    QCOMPARE(f.boxes.texts(),
             QStringList{QStringLiteral("are you sure you want to delete the sequence?")});
    QCOMPARE(rawNamesIn(folder), QList<QByteArray>{});
}

// Hand-edited items are loaded, shown, played over and saved again without
// a byte of them changing, unless the operator gives one a new time.
void TestSequence::oddItemsKeepTheirBytes()
{
    Fixture f;
    // The lines cover a time that is no number, a stray E9 next to valid UTF-8 in one name,
    // trailing spaces, a line too short for an item, an empty line, unknown or cut-off preset
    // codes, and a short time before a tab. Adjacent literals are joined into one array.
    const QByteArray seq("ab:cd - SHOW.MUR\r\n"
                         "00:05 - caf\xE9 cr\xC3\xA8me.mur   \r\n"
                         "00:0\r\n"
                         "\r\n"
                         "00:05 -  PRz- M9\r\n"
                         "00:05 -  PR\r\n"
                         "1:2 - \tA.MUR\r\n");
    // Seven lines as in the sequence file. The two empty ones hold the places of the short and the
    // empty item, so that later companions stay with their items.
    const QByteArray se1("/w/SHOW.MUR\r\n"
                         "/w/caf\xE9 cr\xC3\xA8me.mur   \r\n"
                         "\r\n"
                         "\r\n"
                         "/w/ PRz- M9\r\n"
                         "/w/ PR\r\n"
                         "/w/\tA.MUR\r\n");
    f.write(QStringLiteral("ODD.SEQ"), seq);
    f.write(QStringLiteral("ODD.SE1"), se1);
    QCOMPARE(f.sequence.load(f.path(QStringLiteral("ODD.SEQ"))), Sequence::LoadOutcome::Loaded);
    QCOMPARE(f.sequence.count(), 7);
    // Selecting shows an item's time and leaves the item as it is.
    for (int i = 0; i < f.sequence.count(); ++i)
        f.sequence.select(i);
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("COPY.seq"))), Sequence::SaveOutcome::Saved);
    QCOMPARE(f.read(QStringLiteral("COPY.seq")), seq);
    QCOMPARE(f.read(QStringLiteral("COPY.se1")), se1);

    // A new time changes those two characters only.
    f.sequence.select(1);
    f.sequence.setMinutes(QStringLiteral("02"));
    // 02:05 is 2 * 60 + 5 = 125 seconds; the seconds come from the item, as selecting it had put
    // 05 into the field.
    QCOMPARE(f.sequence.sequenceItem(1).waitSeconds(), std::optional<int>(125));
    f.sequence.select(0);
    // Only the seconds are replaced, and the minutes stay "ab" although they are not a number. The
    // item becomes "ab:09 - SHOW.MUR".
    f.sequence.setSeconds(QStringLiteral("09"));
    QCOMPARE(f.sequence.save(f.path(QStringLiteral("NEW.seq"))), Sequence::SaveOutcome::Saved);
    QByteArray expected = seq;
    // Several items start with 00:05, and replace() changes every match. The search text therefore
    // includes "caf", so that only the second line is altered.
    expected.replace("ab:cd", "ab:09").replace("00:05 - caf", "02:05 - caf");
    QCOMPARE(f.read(QStringLiteral("NEW.seq")), expected);
    // A new time concerns the item alone, so the companion file has to equal the one that was
    // loaded, byte for byte.
    QCOMPARE(f.read(QStringLiteral("NEW.se1")), se1);
    QVERIFY(f.boxes.asked.isEmpty());
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The message boxes
// are the scripted ones and need no window.
QTEST_GUILESS_MAIN(TestSequence)
#include "tst_sequence.moc"
