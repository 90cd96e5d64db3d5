/*
 * Checks how devices are written as 168-byte effect records and read back. Small builder functions
 * fill a WallModel, written() turns it into bytes and read() turns bytes into records, so a test
 * can compare bytes, fields or both. The layout is pinned by offsets for a fresh device, and the
 * round trips then cover assorted and extreme values. The rest is about limits and failures:
 * partial records, more than 256 records, a device without an end, a read error and a write that
 * falls short.
 */
#include "core/effects/effectfile.h"
#include "core/wall/wallmodel.h"
#include "support/failingdevice.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Every stored field of every device, in device order.
QList<int> fieldsOf(const WallModel &model)
{
    // The fields are widened to int, so a quint16 of 0xFFFF shows as 65535 and a position of
    // -32768 keeps its sign. A stored field left out of this list would go unnoticed if both
    // writer and reader dropped it, since the bytes would still agree.
    QList<int> out;
    for (const auto &wall : model.devices()) {
        out << wall->properties << wall->washColor;
        for (const MonitorRow &row : wall->rows)
            out << row.verticalPosition << row.verticalZoom;
        for (int n = 0; n < 16; ++n) {
            const Monitor &m = wall->output(n);
            out << m.horizontalPosition << m.horizontalZoom << m.left << m.top << m.inUse
                << m.colorFlag;
        }
    }
    return out;
}

QByteArray written(const WallModel &model)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed write gives an empty array, which the callers' size checks then catch.
    if (!WriteEffect(buffer, model.devices()))
        return {};
    return buffer.data();
}

EffectReadResult read(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data has to be set before the open, as QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadEffect(buffer);
}

using Build = std::function<void(WallModel &)>;

void fresh(WallModel &m)
{
    m.createWall();
}

void outputs0And5(WallModel &m)
{
    Device &w = *m.createWall();
    m.showOutput(w, 0);
    m.showOutput(w, 5);
    // The flag of output 5 is bit 5 of the stored word: 0x0020.
    w.output(5).colorFlag = true;
}

void threeAssorted(WallModel &m)
{
    for (int i = 0; i < 3; ++i) {
        Device &w = *m.createWall();
        // The three devices get 0x0123, 0x0246 and 0x0369, so records swapped or repeated would
        // show.
        w.properties = quint16(0x0123 * (i + 1));
        w.washColor = quint16(0x07E0 + i);
        for (int r = 0; r < 4; ++r) {
            w.rows[std::size_t(r)].verticalPosition = quint16(100 * i + r);
            // 0x4000, 0x2000, 0x1000 and 0x0800 for rows 0 to 3.
            w.rows[std::size_t(r)].verticalZoom = quint16(0x4000 >> r);
        }
        for (int n = 0; n < 16; ++n) {
            Monitor &mon = w.output(n);
            mon.horizontalPosition = quint16(n * 31 + i);
            // n % 4 picks the divisor: 0x8000, 0x4000, 0x2AAA and 0x2000, then the same again for
            // the next four outputs.
            mon.horizontalZoom = quint16(0x8000 / (1 + n % 4));
            // Goes negative as well: output 0 of the third device is at -80.
            mon.left = 32 * n - 40 * i; // hidden ones keep their place too
            mon.top = 24 * i - 10;
            // The first device shows outputs 0, 3, 6, 9, 12 and 15, the second 2, 5, 8, 11 and 14.
            mon.inUse = (n + i) % 3 == 0;
            mon.colorFlag = (n * (i + 1)) % 5 == 0;
        }
    }
}

void extremes(WallModel &m)
{
    Device &w = *m.createWall();
    w.properties = 0xFFFF;
    w.washColor = 0xFFFF;
    for (MonitorRow &row : w.rows) {
        row.verticalPosition = 0xFFFF;
        row.verticalZoom = 0;
    }
    for (int n = 0; n < 16; ++n) {
        Monitor &mon = w.output(n);
        mon.horizontalPosition = 0xFFFF;
        mon.horizontalZoom = 1;
        // The two ends of a signed 16-bit field; a reader that took them as unsigned would give
        // 32768 for the left edge.
        mon.left = -32768;
        mon.top = 32767;
        mon.inUse = true;
        mon.colorFlag = true;
    }
}

} // namespace

// Lets a builder function be a test column. The macro has to stand at global scope, so it comes
// after the unnamed namespace closes.
Q_DECLARE_METATYPE(Build)

class TestEffectFile : public QObject
{
    Q_OBJECT
private slots:
    void freshDeviceBytes();
    void outputsInUseAndColourFlags();
    void roundTrip_data();
    void roundTrip();
    void readsCompleteRecordsOnly_data();
    void readsCompleteRecordsOnly();
    void endlessDeviceIsRefused();
    void readErrorKeepsTheRecordsBefore();
    void writerStopsAtTheFirstShortWrite_data();
    void writerStopsAtTheFirstShortWrite();
};

void TestEffectFile::freshDeviceBytes()
{
    WallModel model;
    fresh(model);
    const QByteArray bytes = written(model);
    QCOMPARE(bytes.size(), 168);
    QByteArray expected(168, '\0');
    // The 16-bit values are stored low byte first, so 0x8000 is 00 80 and its 0x80 falls on the
    // odd offset: 33 for output 0, 63 for output 15.
    for (int i = 0; i < 16; ++i)
        expected[32 + 2 * i + 1] = char(0x80); // HZoom 0x8000
    for (int r = 0; r < 4; ++r)
        expected[152 + 2 * r + 1] = char(0x80); // VZoom 0x8000
    expected[165] = char(0xF8);                 // WashColor 0xF800, high half 0
    QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    QCOMPARE(bytes.mid(164).toHex(), QByteArray("00f80000"));
}

void TestEffectFile::outputsInUseAndColourFlags()
{
    WallModel model;
    outputs0And5(model);
    const QByteArray bytes = written(model);
    QCOMPARE(bytes.size(), 168);
    // The in-use flags take one byte per output, at offsets 128 to 143, unlike the colour flags,
    // which share the two bytes at 162.
    for (int n = 0; n < 16; ++n)
        QCOMPARE(int(bytes[128 + n]), (n == 0 || n == 5) ? 1 : 0);
    QCOMPARE(bytes.mid(162, 2).toHex(), QByteArray("2000")); // 0x0020
}

void TestEffectFile::roundTrip_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("devices");
    // The function is wrapped in Build because a row's value must have the column's exact type,
    // not that of a function pointer.
    QTest::newRow("one fresh device") << Build(fresh) << 1;
    QTest::newRow("outputs 0 and 5, flag on 5") << Build(outputs0And5) << 1;
    QTest::newRow("three devices, assorted") << Build(threeAssorted) << 3;
    QTest::newRow("extreme values") << Build(extremes) << 1;
}

void TestEffectFile::roundTrip()
{
    QFETCH(Build, build);
    QFETCH(int, devices);
    WallModel saved;
    build(saved);
    const QByteArray bytes = written(saved);
    QCOMPARE(bytes.size(), 168 * devices);

    const EffectReadResult result = read(bytes);
    QCOMPARE(result.status, EffectReadResult::Status::Ok);
    QCOMPARE(int(result.records.size()), devices);
    WallModel loaded;
    // Devices are created in record order, which keeps the two field lists in step.
    for (const EffectRecord &r : result.records)
        ApplyRecord(r, *loaded.createWall());
    QCOMPARE(fieldsOf(loaded), fieldsOf(saved));
    // And the bytes again, unchanged.
    QCOMPARE(written(loaded), bytes);
}

void TestEffectFile::readsCompleteRecordsOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("refused");
    QByteArray random(10000, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (char &c : random)
        c = char(gen.bounded(256));
    QTest::newRow("empty") << QByteArray() << 0 << false;
    QTest::newRow("167 bytes") << QByteArray(167, 'x') << 0 << false;
    QTest::newRow("169 bytes") << QByteArray(169, 'x') << 1 << false;
    QTest::newRow("3 records and 100 bytes") << QByteArray(3 * 168 + 100, '\x7f') << 3 << false;
    // 59 whole records make 9912 bytes; the 88 left over are dropped without an error.
    QTest::newRow("random bytes") << random << 10000 / 168 << false;
    QTest::newRow("256 records") << QByteArray(256 * 168, '\0') << 256 << false;
    // One byte short of a 257th record: still 256 records and no refusal. The next row adds that
    // byte, and then even the first 256 are withheld.
    QTest::newRow("256 records and a partial one")
        << QByteArray(257 * 168 - 1, '\0') << 256 << false;
    QTest::newRow("257 records") << QByteArray(257 * 168, '\0') << 0 << true;
}

void TestEffectFile::readsCompleteRecordsOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(bool, refused);
    const EffectReadResult result = read(bytes);
    QCOMPARE(result.status,
             refused ? EffectReadResult::Status::TooManyRecords : EffectReadResult::Status::Ok);
    QCOMPARE(int(result.records.size()), records);
    // Any value is a valid field: each record reads back as its own bytes,
    // but for the in-use flags (non-zero is 1) and the ignored high half.
    for (int i = 0; i < records; ++i) {
        QByteArray expected = bytes.mid(168 * i, 168);
        // For the row of 'x' bytes, 0x78 is expected back as 1.
        for (int n = 0; n < 16; ++n)
            expected[128 + n] = expected[128 + n] ? 1 : 0;
        expected[166] = expected[167] = 0;
        QCOMPARE(EncodeEffectRecord(result.records[std::size_t(i)]), expected);
    }
}

namespace {

// A device that never ends, as /dev/zero.
class EndlessDevice : public QIODevice
{
public:
    EndlessDevice() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to ask for, so the reader must find the limit by reading.
    bool isSequential() const override { return true; }
    qint64 served = 0;

protected:
    qint64 readData(char *data, qint64 len) override
    {
        std::fill(data, data + len, '\x01');
        served += len;
        return len;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Serves `good` bytes, then fails.
class BrokenReader : public QIODevice
{
public:
    explicit BrokenReader(qint64 good) : m_good(good) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 len) override
    {
        // The error comes on the call after the last good byte, so a reader must ask again to
        // learn of it.
        if (m_good == 0) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = qMin(len, m_good);
        std::fill(data, data + n, '\0');
        m_good -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_good;
};

} // namespace

void TestEffectFile::endlessDeviceIsRefused()
{
    EndlessDevice endless;
    const EffectReadResult result = ReadEffect(endless);
    QCOMPARE(result.status, EffectReadResult::Status::TooManyRecords);
    // 257 * 168 is 43176 bytes; with 65536 for read-ahead, the check below allows under 108712.
    QVERIFY(result.records.empty());
    // One record past the limit, plus what the device buffers ahead.
    QVERIFY2(endless.served < 257 * 168 + 65536, QByteArray::number(endless.served));
}

void TestEffectFile::readErrorKeepsTheRecordsBefore()
{
    // 386 bytes: two whole records and 50 bytes of a third. The same length at a plain end of file
    // would be Ok; here the status must be ReadError, with the two records and the device's own
    // error text kept.
    BrokenReader broken(2 * 168 + 50);
    const EffectReadResult result = ReadEffect(broken);
    QCOMPARE(result.status, EffectReadResult::Status::ReadError);
    QCOMPARE(int(result.records.size()), 2);
    QCOMPARE(result.error, QStringLiteral("Input/output error"));
}

void TestEffectFile::writerStopsAtTheFirstShortWrite_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("ok");
    QTest::newRow("no room") << qint64(0) << false;
    QTest::newRow("one byte") << qint64(1) << false;
    QTest::newRow("after one record") << qint64(168) << false;
    QTest::newRow("inside the second record") << qint64(168 + 90) << false;
    // 503 of the 504 bytes fit, so a shortfall in the last byte has to be reported too.
    QTest::newRow("one byte short") << qint64(3 * 168 - 1) << false;
    QTest::newRow("exactly enough") << qint64(3 * 168) << true;
}

void TestEffectFile::writerStopsAtTheFirstShortWrite()
{
    QFETCH(qint64, limit);
    QFETCH(bool, ok);
    WallModel model;
    threeAssorted(model);
    FailingDevice device(limit);
    QCOMPARE(WriteEffect(device, model.devices()), ok);
    // Nothing is written after the write that fell short.
    QCOMPARE(device.taken, written(model).left(limit));
}

QTEST_GUILESS_MAIN(TestEffectFile)
#include "tst_effectfile.moc"
