/*
 * Runs line files through in-memory buffers and checks what is read, refused and written, then
 * checks the waiting time and recall code taken from item texts. Each function with a _data twin
 * runs once per row of that table. A successful read replaces the caller's list, while a refused
 * one returns false and leaves the list alone. One further case reads bytes that are not UTF-8 and
 * writes them out again, which ties the two directions together.
 */
#include "core/sequence/linefile.h"
#include "core/sequence/sequenceitem.h"

#include <QBuffer>
#include <QTest>

class TestLineFile : public QObject
{
    Q_OBJECT
private slots:
    void namesKeepTheirBytes();
    void read_data();
    void read();
    void refused_data();
    void refused();
    void writeEndsEveryLineWithCrLf();
    void items_data();
    void items();
};

void TestLineFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("last line unterminated") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    // Only CR followed by LF counts as one line end. Here the LF ends "a" and the CR then ends an
    // empty line, which leaves "b" as the third.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and the c would be one of them.
    QTest::newRow("Ctrl-Z ends the file") << QByteArray("a\r\nb\x1a"
                                                        "c\r\n")
                                          << QStringList{"a", "b"};
    QTest::newRow("other control characters stay")
        << QByteArray("a\tb\x01\r\n") << QStringList{QStringLiteral("a\tb\x01")};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("300 bytes read in full")
        << QByteArray(300, 'x') + "\r\ny" << QStringList{QString(300, QLatin1Char('x')), "y"};
    QTest::newRow("a line at the bound") << QByteArray(MaxLineBytes, 'x') + "\r\n"
                                         << QStringList{QString(MaxLineBytes, QLatin1Char('x'))};
    QTest::newRow("an open last line at the bound")
        << "y\n" + QByteArray(MaxLineBytes, 'x')
        << QStringList{"y", QString(MaxLineBytes, QLatin1Char('x'))};
}

void TestLineFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A list that starts out filled shows that Read replaces old content instead of adding to it.
    QStringList got{QStringLiteral("left over")};
    QVERIFY(LineFile::Read(buffer, &got));
    QCOMPARE(got, lines);
}

void TestLineFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the array would otherwise end at the NUL: a, CR, LF, NUL, b, CR
    // and LF make 7 bytes.
    QTest::newRow("NUL byte") << QByteArray("a\r\n\0b\r\n", 7);
    QTest::newRow("larger than any sequence") << QByteArray(LineFile::MaxFileSize + 1, 'a');
    QTest::newRow("a line over the bound")
        << "a\r\n" + QByteArray(MaxLineBytes + 1, 'x') + "\r\nb\r\n";
    QTest::newRow("an open last line over the bound") << QByteArray(MaxLineBytes + 1, 'x');
    // The line is too long before the Ctrl-Z that ends the file.
    QTest::newRow("over the bound before Ctrl-Z") << QByteArray(MaxLineBytes + 1, 'x') + "\x1a";
}

void TestLineFile::refused()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList got{QStringLiteral("kept")};
    QVERIFY(!LineFile::Read(buffer, &got));
    QCOMPARE(got, QStringList{QStringLiteral("kept")});
}

void TestLineFile::writeEndsEveryLineWithCrLf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(LineFile::Write(buffer, {QStringLiteral("01:30 -  PRa- M1"), QStringLiteral("x")}));
    QCOMPARE(bytes, QByteArray("01:30 -  PRa- M1\r\nx\r\n"));
    QByteArray empty;
    QBuffer none(&empty);
    none.open(QIODevice::WriteOnly);
    QVERIFY(LineFile::Write(none, {}));
    QVERIFY(empty.isEmpty());
}

void TestLineFile::items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("wait");   // -1: no waiting time
    QTest::addColumn<int>("recall"); // -1: not a preset item, or no code
    // The wait is minutes * 60 + seconds, so 01:30 is 90 and 99:59 below is 5999.
    QTest::newRow("preset M1") << "01:30 -  PRa- M1" << 90 << 16;
    QTest::newRow("preset 7") << "00:03 -  PR7- 2x2 Center" << 3 << 7;
    QTest::newRow("effect") << "99:59 - SHOW.MUR" << 5999 << -1;
    QTest::newRow("unknown code") << "00:05 -  PRz- ??" << 5 << -1;
    QTest::newRow("no time") << "ab:cd - SHOW.MUR" << -1 << -1;
    QTest::newRow("too short") << "0" << -1 << -1;
}

void TestLineFile::items()
{
    QFETCH(QString, item);
    QFETCH(int, wait);
    QFETCH(int, recall);
    const std::optional<int> w = SequenceItem(item).waitSeconds();
    // An empty optional is mapped to -1, which no row uses as a real time, so that one int column
    // covers both cases.
    QCOMPARE(w ? *w : -1, wait);
    const std::optional<quint8> r = SequenceItem(item).recall();
    QCOMPARE(r ? int(*r) : -1, recall);
}

// A name the system holds in bytes that are not UTF-8 is written back as
// the same bytes.
void TestLineFile::namesKeepTheirBytes()
{
    // The byte E9 followed by a dot is not valid UTF-8, so a plain decoding to QString would lose
    // it.
    const QByteArray file("00:05 - caf\xE9.mur\r\n/shows/caf\xE9.mur\r\n");
    QByteArray in = file;
    QBuffer reader(&in);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QStringList lines;
    QVERIFY(LineFile::Read(reader, &lines));
    QCOMPARE(lines.size(), 2);
    QByteArray out;
    QBuffer writer(&out);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QVERIFY(LineFile::Write(writer, lines));
    QCOMPARE(out, file);
}

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
