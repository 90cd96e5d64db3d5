#include "core/effects/effectfile.h"
#include "core/files/nativenames.h"
#include "support/programfixture.h"
#include "support/showntitle.h"
#include "ui/wall/editwallpage.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The whole program with its effect named in a temporary directory, and
// work on the workspace that its file does not hold.
struct Program : ProgramFixture
{
    QTemporaryDir dir;

    Program()
    {
        start(true);
        objects.document.currentFileName = dir.filePath(QStringLiteral("work.mur"));
        window()->updateTitle();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    QString file() const { return objects.document.currentFileName; }
    // A 4x4 block from GetWall dropped on the workspace.
    void work()
    {
        WallEditor &editor = window()->editWallPage()->editor();
        editor.pressGetWall(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {4, 4});
        editor.moveDrag({40, 30});
        editor.endDrag(DropTarget::Workspace);
        QVERIFY(objects.history.isModified());
    }
};

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestUnsavedWork : public QObject
{
    Q_OBJECT
private slots:
    void closingAsks_data();
    void closingAsks();
    void closingWithoutWorkDoesNotAsk();
    void signalsAndSessionEndNeverAsk();
};

void TestUnsavedWork::closingAsks_data()
{
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<bool>("badName");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    QTest::newRow("Cancel") << MessageBoxes::Answer::Cancel << false << false << false;
    QTest::newRow("Discard") << MessageBoxes::Answer::Discard << false << true << false;
    QTest::newRow("Save") << MessageBoxes::Answer::Save << false << true << true;
    // The save told why it failed; the work stays on the screen.
    QTest::newRow("Save fails") << MessageBoxes::Answer::Save << true << false << false;
}

void TestUnsavedWork::closingAsks()
{
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(bool, badName);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    Program p;
    if (badName)
        p.objects.document.currentFileName = p.dir.filePath(QStringLiteral("gone/work.mur"));
    p.work();
    QVERIFY(ShownTitle(p.window()).endsWith(QStringLiteral("*")));
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.boxes.asked.clear();
    p.boxes.answers = {answer};

    QCOMPARE(p.window()->close(), closes);
    QCOMPARE(p.boxes.asked.front().text,
             QStringLiteral("Save changes to %1?").arg(ShownName(p.file())));
    QCOMPARE(p.boxes.asked.front().buttons, MessageBoxes::Buttons::SaveDiscardCancel);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QCOMPARE(p.window()->isVisible(), !closes);
    const QByteArray record = EncodeEffectRecord(RecordOf(p.objects.model.wall(0)));
    QCOMPARE(fileBytes(p.file()), saved ? record : QByteArray());
    QCOMPARE(p.objects.history.isModified(), !saved);
    if (closes)
        return;
    // Still there, the work still unsaved: the next close asks again.
    p.boxes.answers = {MessageBoxes::Answer::Discard};
    QVERIFY(p.window()->close());
    QCOMPARE(p.boxes.asked.last().buttons, MessageBoxes::Buttons::SaveDiscardCancel);
    QCOMPARE(closed.count(), 1);
}

void TestUnsavedWork::closingWithoutWorkDoesNotAsk()
{
    Program p;
    p.work();
    // Back to what the file holds, by undo.
    QVERIFY(p.objects.history.undo());
    QVERIFY(!ShownTitle(p.window()).endsWith(QStringLiteral("*")));
    p.boxes.asked.clear();
    QVERIFY(p.window()->close());
    QVERIFY(p.boxes.asked.isEmpty());
}

// A termination signal and the end of the session close the program
// through closeProgram(Unattended): nobody is asked, also when the window
// gets its close afterwards.
void TestUnsavedWork::signalsAndSessionEndNeverAsk()
{
    Program p;
    p.work();
    QSignalSpy closed(p.window(), &MainWindow::closed);
    p.boxes.asked.clear();
    p.window()->closeProgram(MainWindow::Closing::Unattended);
    QVERIFY(p.boxes.asked.isEmpty());
    QVERIFY(p.window()->close());
    QVERIFY(p.boxes.asked.isEmpty());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!QFile::exists(p.file()));
}

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsavedwork.moc"
