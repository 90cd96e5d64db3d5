/*
 * Takes single lines of a sequence file apart and checks that their bytes come back unchanged,
 * with two tests driven by tables. The first sends a row through LineFile into a SequenceItem and
 * out again; the second puts new minutes or seconds into an item made straight from text. Both
 * rest on fixed places: characters 1-2 are the minutes, 4-5 the seconds, and the entry starts at
 * the ninth. Lines that do not fit this are rows too: they are kept as they stand and at worst
 * have no waiting time.
 */
#include "core/files/nativenames.h"
#include "core/sequence/linefile.h"
#include "core/sequence/sequenceitem.h"

#include <QBuffer>
#include <QTest>

namespace {

// The item on one line of a sequence file, read as the sequence reads it.
SequenceItem ReadItem(const QByteArray &line)
{
    // The buffer works on this array itself, so it must be a named variable that lives until the
    // read is done. The line end is added here so that the rows can hold the bare line.
    QByteArray bytes = line + "\r\n";
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return SequenceItem(QStringLiteral("(not read)"));
    QStringList lines;
    // An empty line must give a list with one empty string, not an empty list, or the row "empty
    // line" would end here. The text in brackets fits no row, so a failed read shows up as a
    // failed comparison.
    if (!LineFile::Read(buffer, &lines) || lines.size() != 1)
        return SequenceItem(QStringLiteral("(not one line)"));
    return lines.first();
}

QByteArray WrittenBack(const SequenceItem &item)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The item goes out as its whole text and is not put together from its parts, which is how odd
    // separators and short lines can survive.
    if (!buffer.open(QIODevice::WriteOnly) || !LineFile::Write(buffer, {item.text()}))
        return "(not written)";
    return bytes;
}

// A part of an item as the bytes it came from, so that the table can hold
// names that are not UTF-8.
QByteArray Bytes(const QString &part)
{
    // Plain UTF-8 encoding could not give back the lone byte E9 of the Latin-1 row; this
    // conversion has to.
    return NativeName(part);
}

} // namespace

class TestSequenceItem : public QObject
{
    Q_OBJECT
private slots:
    void readAndWrittenBack_data();
    void readAndWrittenBack();
    void timeRewritten_data();
    void timeRewritten();
};

void TestSequenceItem::readAndWrittenBack_data()
{
    using Kind = SequenceItem::Kind;
    QTest::addColumn<QByteArray>("line"); // as it stands in the .seq file
    QTest::addColumn<QByteArray>("minutes");
    QTest::addColumn<QByteArray>("seconds");
    QTest::addColumn<int>("wait"); // -1: none
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QChar>("code");
    QTest::addColumn<int>("recall"); // -1: none
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("title");

    // A default QChar is the null character, which is what presetCode() must return when there is
    // no code.
    const QChar none;
    // 2 * 60 + 0 gives the 120 seconds. The blank before PR belongs to the entry and to the title,
    // and the code is the entry's fourth character.
    QTest::newRow("preset, last bank")
        << QByteArray("02:00 -  PRh- M8") << QByteArray("02") << QByteArray("00") << 120
        << Kind::Preset << QChar(u'h') << 23 << QByteArray(" PRh- M8") << QByteArray(" PRh- M8");
    // The entry keeps the full name; the title stops after its 15th character, here just before
    // NAME.
    QTest::newRow("effect, long name")
        << QByteArray("00:10 - AVERYLONGEFFECTNAME.MUR") << QByteArray("00") << QByteArray("10")
        << 10 << Kind::Effect << none << -1 << QByteArray("AVERYLONGEFFECTNAME.MUR")
        << QByteArray("AVERYLONGEFFECT");
    // Valid seconds do not rescue bad minutes: the wait is none, not 5.
    QTest::newRow("minutes not a number")
        << QByteArray("ab:05 - SHOW.MUR") << QByteArray("ab") << QByteArray("05") << -1
        << Kind::Effect << none << -1 << QByteArray("SHOW.MUR") << QByteArray("SHOW.MUR");
    // A plain number conversion would accept "-1" and give -60 + 30 = -30 seconds, so the sign has
    // to be refused.
    QTest::newRow("negative minutes")
        << QByteArray("-1:30 - SHOW.MUR") << QByteArray("-1") << QByteArray("30") << -1
        << Kind::Effect << none << -1 << QByteArray("SHOW.MUR") << QByteArray("SHOW.MUR");
    // The blanks may be part of a file name, so neither the entry nor the title is trimmed.
    QTest::newRow("trailing blanks kept")
        << QByteArray("00:10 - SHOW.MUR   ") << QByteArray("00") << QByteArray("10") << 10
        << Kind::Effect << none << -1 << QByteArray("SHOW.MUR   ") << QByteArray("SHOW.MUR   ");
    QTest::newRow("control character kept")
        << QByteArray("00:04 - A\tB.MUR") << QByteArray("00") << QByteArray("04") << 4
        << Kind::Effect << none << -1 << QByteArray("A\tB.MUR") << QByteArray("A\tB.MUR");
    // E9 followed by a full stop is not valid UTF-8, yet the byte must come through reading and
    // writing unchanged.
    QTest::newRow("Latin-1 name") << QByteArray("00:05 - caf\xE9.mur") << QByteArray("00")
                                  << QByteArray("05") << 5 << Kind::Effect << none << -1
                                  << QByteArray("caf\xE9.mur") << QByteArray("caf\xE9.mur");
    // The title takes 15 characters, not 15 bytes.
    QTest::newRow("UTF-8 name") << QByteArray("00:05 - Sch\xC3\xA4rfe und Tiefe.mur")
                                << QByteArray("00") << QByteArray("05") << 5 << Kind::Effect << none
                                << -1 << QByteArray("Sch\xC3\xA4rfe und Tiefe.mur")
                                << QByteArray("Sch\xC3\xA4rfe und Tie");
    // Places are characters: a two-byte letter in the time is one of them.
    QTest::newRow("UTF-8 letter in the minutes")
        << QByteArray("\xC3\xA9"
                      "5:10 - X.MUR")
        << QByteArray("\xC3\xA9"
                      "5")
        << QByteArray("10") << -1 << Kind::Effect << none << -1 << QByteArray("X.MUR")
        << QByteArray("X.MUR");
    // The form of the entry alone makes it a preset. A code that stands for no recall is still
    // reported, and the recall is none.
    QTest::newRow("unknown code") << QByteArray("00:05 -  PRz- ??") << QByteArray("00")
                                  << QByteArray("05") << 5 << Kind::Preset << QChar(u'z') << -1
                                  << QByteArray(" PRz- ??") << QByteArray(" PRz- ??");
    // Codes are case-sensitive: A must not be taken for a.
    QTest::newRow("upper-case code")
        << QByteArray("00:05 -  PRA- M1") << QByteArray("00") << QByteArray("05") << 5
        << Kind::Preset << QChar(u'A') << -1 << QByteArray(" PRA- M1") << QByteArray(" PRA- M1");
    QTest::newRow("preset without a code")
        << QByteArray("00:05 -  PR") << QByteArray("00") << QByteArray("05") << 5 << Kind::Preset
        << none << -1 << QByteArray(" PR") << QByteArray(" PR");
    QTest::newRow("PR without its blank is a file")
        << QByteArray("00:05 - PRa- M1") << QByteArray("00") << QByteArray("05") << 5
        << Kind::Effect << none << -1 << QByteArray("PRa- M1") << QByteArray("PRa- M1");
    // Only the places count, not the separators between them.
    QTest::newRow("other separators")
        << QByteArray("00.07 |  PR4- 4x4") << QByteArray("00") << QByteArray("07") << 7
        << Kind::Preset << QChar(u'4') << 4 << QByteArray(" PR4- 4x4") << QByteArray(" PR4- 4x4");
    // One digit is enough for the seconds, so the wait is 7. With no entry at all the kind falls
    // back to Effect.
    QTest::newRow("ends inside the seconds")
        << QByteArray("00:7") << QByteArray("00") << QByteArray("7") << 7 << Kind::Effect << none
        << -1 << QByteArray() << QByteArray();
    // Minutes without seconds are not a time: the wait is none, not 720.
    QTest::newRow("minutes only") << QByteArray("12") << QByteArray("12") << QByteArray() << -1
                                  << Kind::Effect << none << -1 << QByteArray() << QByteArray();
    QTest::newRow("empty line") << QByteArray() << QByteArray() << QByteArray() << -1
                                << Kind::Effect << none << -1 << QByteArray() << QByteArray();
}

void TestSequenceItem::readAndWrittenBack()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, minutes);
    QFETCH(QByteArray, seconds);
    QFETCH(int, wait);
    QFETCH(SequenceItem::Kind, kind);
    QFETCH(QChar, code);
    QFETCH(int, recall);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, title);
    const SequenceItem item = ReadItem(line);
    QCOMPARE(Bytes(item.minutes()), minutes);
    QCOMPARE(Bytes(item.seconds()), seconds);
    QCOMPARE(item.waitSeconds().value_or(-1), wait);
    QCOMPARE(item.kind(), kind);
    QCOMPARE(item.isPreset(), kind == SequenceItem::Kind::Preset);
    QCOMPARE(item.presetCode(), code);
    // Recall 0 is a real preset, so "none" needs a value outside the range, and the cast to int
    // makes room for -1.
    QCOMPARE(item.recall() ? int(*item.recall()) : -1, recall);
    QCOMPARE(Bytes(item.entry()), entry);
    QCOMPARE(Bytes(item.titleName()), title);
    // Compares the bytes with the line end included, so a change that the getters above do not
    // show still fails.
    QCOMPARE(WrittenBack(item), line + "\r\n");
}

void TestSequenceItem::timeRewritten_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("minutes"); // false: the seconds
    QTest::addColumn<QString>("two");
    QTest::addColumn<QString>("rewritten");
    QTest::addColumn<int>("wait"); // of the rewritten item; -1: none
    // 5 * 60 + 10 = 310.
    QTest::newRow("minutes") << "00:10 -  PRa- M1" << true << "05"
                             << "05:10 -  PRa- M1" << 310;
    QTest::newRow("seconds") << "00:10 - A.MUR" << false << "30"
                             << "00:30 - A.MUR" << 30;
    // The new seconds go in even though the minutes stay unusable; the wait is still none.
    QTest::newRow("hand-edited time, seconds only") << "ab:cd - A.MUR" << false << "07"
                                                    << "ab:07 - A.MUR" << -1;
    QTest::newRow("hand-edited time, minutes only") << "ab:cd - A.MUR" << true << "01"
                                                    << "01:cd - A.MUR" << -1;
    QTest::newRow("the rest kept as it is") << "00:10 - SHOW.MUR  \t" << true << "02"
                                            << "02:10 - SHOW.MUR  \t" << 130;
    // The seconds would start just where the text ends, so the two digits are appended.
    QTest::newRow("ends where the seconds begin") << "00:" << false << "07"
                                                  << "00:07" << 7;
    // One character is there to be replaced and two take its place, so the text grows.
    QTest::newRow("ends inside the seconds") << "00:1" << false << "07"
                                             << "00:07" << 7;
    // The colon is missing, so the place of the seconds lies beyond the end. The item stays as it
    // is and is not padded.
    QTest::newRow("ends before the seconds") << "00" << false << "07"
                                             << "00" << -1;
    QTest::newRow("empty, minutes") << "" << true << "05"
                                    << "05" << -1;
    // Characters 1-2 whatever they hold.
    QTest::newRow("short, minutes take the colon") << "0:" << true << "05"
                                                   << "05" << -1;
}

void TestSequenceItem::timeRewritten()
{
    QFETCH(QString, item);
    QFETCH(bool, minutes);
    QFETCH(QString, two);
    QFETCH(QString, rewritten);
    QFETCH(int, wait);
    const SequenceItem before(item);
    const SequenceItem after = minutes ? before.withMinutes(two) : before.withSeconds(two);
    QCOMPARE(after.text(), rewritten);
    QCOMPARE(after.waitSeconds().value_or(-1), wait);
    // withMinutes() and withSeconds() return a new item; the one they are called on must not
    // change.
    QCOMPARE(before.text(), item);
}

QTEST_GUILESS_MAIN(TestSequenceItem)
#include "tst_sequenceitem.moc"
