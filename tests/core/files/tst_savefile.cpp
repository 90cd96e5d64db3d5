#include "support/failingdevice.h"
#include "core/files/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The new contents in records of 168 bytes, one checked write each.
QByteArray newContents()
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += QByteArray(168, char('a' + i));
    return out;
}

bool writeRecords(QIODevice &out)
{
    const QByteArray all = newContents();
    for (qsizetype at = 0; at < all.size(); at += 168) {
        if (!WriteAll(out, all.constData() + at, 168))
            return false;
    }
    return true;
}

// Lowers a resource limit for the life of the object.
class LoweredLimit
{
public:
    LoweredLimit(int resource, rlim_t soft) : m_resource(resource)
    {
        getrlimit(resource, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        m_ok = setrlimit(resource, &lowered) == 0;
    }
    ~LoweredLimit() { setrlimit(m_resource, &m_saved); }
    bool ok() const { return m_ok; }

private:
    int m_resource;
    rlimit m_saved{};
    bool m_ok = false;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void replacesTheOldFile();
    void cannotCreate_data();
    void cannotCreate();
    void writerFailingPartWayKeepsTheOldFile();
    void shortWriteOfTheKernelKeepsTheOldFile_data();
    void shortWriteOfTheKernelKeepsTheOldFile();

private:
    const QByteArray m_old = QByteArray("the previous effect, which must survive");
};

void TestSaveFile::initTestCase()
{
    // Beyond the file-size limit a write fails with EFBIG instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestSaveFile::replacesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    const SaveResult result = SaveFile(path, writeRecords);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(readAll(path), newContents());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::cannotCreate_data()
{
    // Root ignores permission bits, so the failures are made otherwise.
    QTest::addColumn<QString>("how");
    QTest::newRow("path under a regular file") << "under-file";
    QTest::newRow("name of a directory") << "directory";
    QTest::newRow("no file descriptor left") << "no-descriptor";
}

void TestSaveFile::cannotCreate()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(plain, m_old));
    QString path = dir.filePath(QStringLiteral("show.mur"));
    SaveResult result;
    if (how == QLatin1String("under-file")) {
        path = plain + QStringLiteral("/show.mur");
        result = SaveFile(path, writeRecords);
    } else if (how == QLatin1String("directory")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("show.mur")));
        result = SaveFile(path, writeRecords);
        QVERIFY(QFileInfo(path).isDir());
    } else {
        QVERIFY(writeFile(path, m_old));
        LoweredLimit noFiles(RLIMIT_NOFILE, 0);
        QVERIFY(noFiles.ok());
        result = SaveFile(path, writeRecords);
    }
    QCOMPARE(result.status, SaveResult::Status::CannotCreate);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(plain), m_old);
    if (how == QLatin1String("no-descriptor"))
        QCOMPARE(readAll(path), m_old);
}

void TestSaveFile::writerFailingPartWayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    // Two records reach the file, then the writer's device gives out.
    const SaveResult result = SaveFile(path, [](QIODevice &out) {
        FailingDevice tight(2 * 168 + 20);
        const QByteArray all = newContents();
        for (qsizetype at = 0; at < all.size(); at += 168) {
            if (!WriteAll(tight, all.constData() + at, 168))
                return false;
            if (!WriteAll(out, all.constData() + at, 168))
                return false;
        }
        return true;
    });
    QCOMPARE(result.status, SaveResult::Status::WriteFailed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(path), m_old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

void TestSaveFile::shortWriteOfTheKernelKeepsTheOldFile_data()
{
    const qint64 size = newContents().size();
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("saved");
    QTest::newRow("0 bytes") << qint64(0) << false;
    QTest::newRow("1 byte") << qint64(1) << false;
    QTest::newRow("half the file") << size / 2 << false;
    QTest::newRow("one byte short") << size - 1 << false;
    QTest::newRow("exactly the file") << size << true;
}

void TestSaveFile::shortWriteOfTheKernelKeepsTheOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.mur"));
    QVERIFY(writeFile(path, m_old));
    SaveResult result;
    {
        LoweredLimit fsize(RLIMIT_FSIZE, rlim_t(limit));
        QVERIFY(fsize.ok());
        result = SaveFile(path, writeRecords);
    }
    QCOMPARE(result.ok(), saved);
    QCOMPARE(readAll(path), saved ? newContents() : m_old);
    if (!saved)
        QCOMPARE(result.status, SaveResult::Status::WriteFailed);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.mur")});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
