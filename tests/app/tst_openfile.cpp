/*
 * Checks two ways in which a user points the program at something outside it: a file named on the
 * command line, and devices named in the port dialog. Started writes a setup file into a directory
 * of its own, starts the program on a recording line and drops the bytes of start-up, so that a
 * test sees just what its own action sent. File tests call OpenFromCommandLine and look at the
 * bytes, the page in front, the message boxes and the saved setup. Dialog tests edit fields,
 * accept, and read the result back through PortMap. Whatever start-up is to find must be stored
 * before start().
 */
#include "app/application.h"
#include "app/commandline.h"
#include "core/effects/effectfile.h"
#include "core/line/portmap.h"
#include "core/line/portnames.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "support/programfixture.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "support/settingsfixture.h"
#include "ui/main/mainwindow.h"
#include "ui/main/portsdialog.h"
#include "ui/main/setuppage.h"
#include "ui/sequence/sequencepage.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/radiogroup.h"
#include "ui/wall/editwallpage.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

// The file argument's code path on a real Application, where the page in
// front and the settings can be seen; COM1 is open on a recording line.
struct Started : SettingsDirectory, ProgramFixture
{
    // Not called from a constructor, so a test can first put files or a port map in place. It
    // hides ProgramFixture::start(), which therefore has to be called by its full name.
    void start()
    {
        writeSetup("14\r\n0\r\n0\r\n0\r\nDEFAULT.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
        ProgramFixture::start();
        // Bytes sent during start-up would otherwise be mixed with those of the action under test.
        recording.writes.clear();
    }
    QWidget *front() const { return window()->notebook()->currentWidget(); }
    // Closes the program first, so the lines show what it leaves behind for the next start. They
    // count from 0: value(4) is the default file, value(5) its directory.
    QStringList setupAfterClose() const
    {
        window()->closeProgram();
        return setupLines();
    }
};

class TestOpenFile : public QObject
{
    Q_OBJECT
private slots:
    void effectIsLoadedAndSent_data();
    void effectIsLoadedAndSent();
    void sequenceRuns();
    void unusableFiles_data();
    void unusableFiles();
    void portNamesDialogMapsAndReopens();
    void portNamesDialogOffersDetectedPorts();
    void portNamesDialogTakesNetworkLines();
    void portNamesDialogShowsTheDeviceInUse_data();
    void portNamesDialogShowsTheDeviceInUse();
};

void TestOpenFile::effectIsLoadedAndSent_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("asked");
    // The second row asks for an extension in another case than the one on disk, which is a
    // different name on a case-sensitive file system.
    QTest::newRow("same name") << "SHOW.MUR"
                               << "SHOW.MUR";
    QTest::newRow("extension in other case") << "show.MUR"
                                             << "show.mur";
}

void TestOpenFile::effectIsLoadedAndSent()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    Started s;
    WallModel model;
    model.createWall();
    model.createWall();
    {
        // The inner block closes the file, and so flushes it, before the program reads it.
        QFile f(s.dir.filePath(onDisk));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(WriteEffect(f, model.devices()));
    }
    s.start();
    // An empty result means success; the unusable files below give a text instead.
    QCOMPARE(OpenFromCommandLine(s.objects, s.app, s.boxes, s.dir.filePath(asked)), QString());

    // The expected bytes come from a second Splitter on its own recording: a select frame for each
    // of the two walls, then the full refresh. The comparison thus pins which frames go out and in
    // what order, not how a frame is encoded.
    RecordingBackend reference;
    ScriptedBoxes boxes;
    Link link(reference, boxes);
    Splitter splitter(link);
    link.openSplitterPort(1);
    splitter.sendSelectDevice(0);
    splitter.sendSelectDevice(1);
    splitter.fullRefresh(model.devices());
    QCOMPARE(s.recording.all().toHex(' '), reference.all().toHex(' '));
    QCOMPARE(s.front(), s.app.mainWindow()->editWallPage());
    QCOMPARE(s.objects.model.devices().size(), model.devices().size());
    // A missing default is skipped without a word; the argument asks nothing.
    QVERIFY(s.boxes.asked.isEmpty());

    SetUpPage *setUp = s.app.mainWindow()->setUpPage();
    QCOMPARE(setUp->defaultNameField()->text(), QStringLiteral("DEFAULT.MUR"));
    QCOMPARE(setUp->defaultDirectoryList()->directory(), s.dir.path());
    const QStringList lines = s.setupAfterClose();
    // Opening a file by argument must not make it the default: the saved setup still names
    // DEFAULT.MUR, not the file just shown.
    QCOMPARE(lines.value(4), QStringLiteral("DEFAULT.MUR"));
    QCOMPARE(lines.value(5), s.dir.path());
}

void TestOpenFile::sequenceRuns()
{
    Started s;
    // A sequence is a pair of files, and both have to be there: the .SEQ alone is refused, as the
    // "sequence without .SE1" row shows.
    s.write(QStringLiteral("LOOP.SEQ"), "00:02 -  PR0- 1x1\r\n00:02 -  PRa- M1\r\n");
    s.write(QStringLiteral("LOOP.SE1"), "x/ PR0- 1x1\r\nx/ PRa- M1\r\n");
    s.start();
    QCOMPARE(
        OpenFromCommandLine(s.objects, s.app, s.boxes, s.dir.filePath(QStringLiteral("LOOP.SEQ"))),
        QString());
    SequencePage *sequence = s.app.mainWindow()->sequencePage();
    QCOMPARE(s.front(), sequence);
    QCOMPARE(sequence->list()->count(), 2);
    QVERIFY(sequence->runner().running());
    QCOMPARE(sequence->sequence().selected(), 0);
    // The first item's recall went out at once.
    QVERIFY2(s.recording.all().contains(QByteArray::fromHex("86468300438141")),
             s.recording.all().toHex(' ').constData());
    // The runner is still going at this point, so it is stopped before the program closes.
    sequence->stopSequence();
    QCOMPARE(s.setupAfterClose().value(4), QStringLiteral("DEFAULT.MUR"));
}

void TestOpenFile::unusableFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");
    // The GONE files are never written, HALF.SEQ is written without its partner, and notes.txt
    // exists but has an extension the program does not open.
    QTest::newRow("missing effect") << "GONE.MUR"
                                    << "file does not exist.";
    QTest::newRow("missing sequence") << "GONE.SEQ"
                                      << "file does not exist.";
    QTest::newRow("sequence without .SE1") << "HALF.SEQ"
                                           << "Cannot load the sequence.";
    QTest::newRow("other kind") << "notes.txt"
                                << "Cannot open this kind of file.";
}

void TestOpenFile::unusableFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, box);
    Started s;
    s.write(QStringLiteral("HALF.SEQ"), "00:02 -  PR0- 1x1\r\n");
    s.write(QStringLiteral("notes.txt"), "x\r\n");
    s.start();
    QWidget *before = s.front();
    // Leaves just the boxes caused by the argument, so the list compared below has exactly one
    // entry.
    s.boxes.asked.clear();
    QVERIFY(!OpenFromCommandLine(s.objects, s.app, s.boxes, s.dir.filePath(name)).isEmpty());
    QCOMPARE(s.boxes.texts(), QStringList({box}));
    QCOMPARE(s.boxes.asked.value(0).detail.contains(name), true);
    // A refused file changes nothing: the same page stays in front and no byte goes out.
    QCOMPARE(s.front(), before);
    QVERIFY(s.recording.writes.isEmpty());
}

void TestOpenFile::portNamesDialogMapsAndReopens()
{
    Started s;
    s.start();
    SetUpPage *setUp = s.app.mainWindow()->setUpPage();
    // Items count from 0 and dialog fields from 1, so item(1) and field(2) are both COM2. With
    // nothing mapped, the tip shows the default device.
    QCOMPARE(setUp->portChoice()->item(1)->toolTip(), QStringLiteral("COM2: /dev/ttyS1"));
    // Start-up has already opened COM1, so reopening is judged by the difference from this count.
    const int opens = s.recording.opens;

    QTest::mouseClick(setUp->portNamesButton(), Qt::LeftButton);
    auto *dialog = setUp->findChild<PortsDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->field(2)->lineEdit(), QStringLiteral("/dev/ttyUSB5"));
    dialog->accept();
    QCOMPARE(PortMap::Load(), PortMap::Map({{2, QStringLiteral("/dev/ttyUSB5")}}));
    QCOMPARE(setUp->portChoice()->item(1)->toolTip(), QStringLiteral("COM2: /dev/ttyUSB5"));
    // COM1 is the open port and kept its device: no reopen.
    QCOMPARE(s.recording.opens, opens);

    QTest::mouseClick(setUp->portNamesButton(), Qt::LeftButton);
    // The first dialog is gone once the event loop ran.
    QTRY_COMPARE(setUp->findChildren<PortsDialog *>().size(), 1);
    // The old pointer belongs to the first dialog, which has been deleted, so it is fetched again.
    dialog = setUp->findChildren<PortsDialog *>().last();
    QCOMPARE(dialog->field(2)->currentText(), QStringLiteral("/dev/ttyUSB5"));
    // COM1 is the open port, so giving it another device has to reopen it, once, still as port 1.
    QTest::keyClicks(dialog->field(1)->lineEdit(), QStringLiteral("/dev/ttyACM0"));
    dialog->accept();
    QCOMPARE(PortMap::Load().value(1), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(s.recording.opens, opens + 1);
    QCOMPARE(s.recording.openPort, 1);
}

void TestOpenFile::portNamesDialogOffersDetectedPorts()
{
    SettingsDirectory settings;
    const QString stable = QStringLiteral("/dev/serial/by-id/usb-Maker_UART_A1-if00-port0");
    const QList<DetectedPort> detected{
        {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"), QString(), stable},
        {QStringLiteral("/dev/ttyACM0"), QString(), QString(), QString()}};
    // COM9 was set in the file by hand and is not in the dialog.
    const PortMap::Map before{{2, QStringLiteral("/dev/ttyACM0")},
                              {3, QStringLiteral("/dev/odd")},
                              {9, QStringLiteral("/dev/ttyX")}};
    QVERIFY(PortMap::Save(before).ok());
    PortsDialog dialog(detected, before);
    QComboBox *com1 = dialog.field(1);
    // Entry 0 stands for no mapping, then come the two detected ports and the simulated wall: 1 +
    // 2 + 1 = 4. A port with a stable path is listed by that path, the other by its plain device
    // name.
    QCOMPARE(com1->count(), 4);
    QCOMPARE(com1->itemText(1), stable + QStringLiteral(" (FT232R USB UART)"));
    QCOMPARE(com1->itemText(2), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(com1->itemText(3), QStringLiteral("Simulated wall"));
    QCOMPARE(com1->lineEdit()->placeholderText(), QStringLiteral("default: /dev/ttyS0"));
    // COM2's stored device is among the detected ones and selects entry 2. COM3's is not, so it
    // appears as typed text.
    QCOMPARE(dialog.field(2)->currentIndex(), 2);
    QCOMPARE(dialog.field(3)->currentText(), QStringLiteral("/dev/odd"));
    // The dialog's own map covers just the ports it shows, so COM9 is absent here but must survive
    // the save below.
    QCOMPARE(dialog.map(),
             PortMap::Map({{2, QStringLiteral("/dev/ttyACM0")}, {3, QStringLiteral("/dev/odd")}}));

    // One edit of each kind: choose a detected port, go back to the default, empty the text, and
    // type a name with spaces around it. The saved map holds the bare path without the
    // description, drops COM2 and COM3, trims COM4 and keeps COM9.
    com1->setCurrentIndex(1);
    dialog.field(2)->setCurrentIndex(0);
    dialog.field(3)->lineEdit()->clear();
    QTest::keyClicks(dialog.field(4)->lineEdit(), QStringLiteral(" /dev/ttyUSB3 "));
    dialog.accept();
    QCOMPARE(PortMap::Load(), PortMap::Map({{1, stable},
                                            {4, QStringLiteral("/dev/ttyUSB3")},
                                            {9, QStringLiteral("/dev/ttyX")}}));
}

void TestOpenFile::portNamesDialogTakesNetworkLines()
{
    SettingsDirectory settings;
    const QString wallserver = QStringLiteral("rfc2217://wallserver:4001");
    const PortMap::Map before{{1, wallserver}};
    QVERIFY(PortMap::Save(before).ok());
    PortsDialog dialog({}, before);
    // A network line named for one port is offered to every field.
    QCOMPARE(dialog.field(1)->currentText(), wallserver);
    // No ports were detected, so the shared network line comes right after entry 0.
    QCOMPARE(dialog.field(2)->findText(wallserver), 1);
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("error")));

    // A name that does not read is told in the dialog, which stays open.
    QTest::keyClicks(dialog.field(2)->lineEdit(), QStringLiteral("tcp://wallserver:70000"));
    dialog.accept();
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("error"));
    QVERIFY(error);
    QVERIFY(!error->isHidden());
    QCOMPARE(error->text(), QStringLiteral("COM2: \"tcp://wallserver:70000\": the port is a number"
                                           " from 1 to 65535"));
    // One bad field keeps the whole map from being saved, so the file still holds what it held
    // before.
    QCOMPARE(PortMap::Load(), before);
    // Rejected is also the result of a dialog that has not finished yet, which is the case here;
    // the later accept() turns it into Accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // keyClicks() adds to the text already there, so the refused name has to go first.
    dialog.field(2)->lineEdit()->clear();
    // The brackets keep the colons of the IPv6 address apart from the one before the port. The
    // name is stored as typed, with its baud setting.
    QTest::keyClicks(dialog.field(2)->lineEdit(),
                     QStringLiteral("tcp://[fd00::12]:4002?baud=4800"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(
        PortMap::Load(),
        PortMap::Map({{1, wallserver}, {2, QStringLiteral("tcp://[fd00::12]:4002?baud=4800")}}));
}

void TestOpenFile::portNamesDialogShowsTheDeviceInUse_data()
{
    // In the "--port" row this column holds the device given on the command line. An empty inUse
    // means that no override applies.
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("fromCommandLine");
    QTest::addColumn<QString>("inUse");
    QTest::newRow("ports file") << QString() << false << QString();
    QTest::newRow("environment") << QStringLiteral("/dev/pts/77") << false
                                 << QStringLiteral("/dev/pts/77, from PANOMURA_COM1");
    QTest::newRow("--port") << QStringLiteral("/dev/ttyUSB7") << true
                            << QStringLiteral("/dev/ttyUSB7, from --port");
}

void TestOpenFile::portNamesDialogShowsTheDeviceInUse()
{
    QFETCH(QString, environment);
    QFETCH(bool, fromCommandLine);
    QFETCH(QString, inUse);
    const QByteArray before = qgetenv("PANOMURA_COM1");
    // A failing QVERIFY returns from the function, so the clean-up sits in a guard that runs on
    // every way out. Made before Started, it runs after the program is gone.
    const auto restore = qScopeGuard([&before] {
        qputenv("PANOMURA_COM1", before);
        NoteCom1FromCommandLine(QString());
    });
    if (environment.isEmpty())
        qunsetenv("PANOMURA_COM1");
    else
        qputenv("PANOMURA_COM1", environment.toLocal8Bit());
    // Both kinds of override put the device into the environment variable; the note just changes
    // the source that is named, "--port" instead of "PANOMURA_COM1".
    if (fromCommandLine)
        NoteCom1FromCommandLine(environment);
    Started s;
    // The stored name, which runs without the override open.
    QVERIFY(PortMap::Save({{1, QStringLiteral("/dev/ttyACM3")}}).ok());
    s.start();
    SetUpPage *setUp = s.app.mainWindow()->setUpPage();
    QTest::mouseClick(setUp->portNamesButton(), Qt::LeftButton);
    auto *dialog = setUp->findChild<PortsDialog *>();
    QVERIFY(dialog);
    // The field keeps showing the stored name even under an override, so accepting the dialog does
    // not save the temporary device in its place.
    QCOMPARE(dialog->field(1)->currentText(), QStringLiteral("/dev/ttyACM3"));
    if (inUse.isEmpty()) {
        QVERIFY(!dialog->inUseNote(1));
        QCOMPARE(setUp->portChoice()->item(0)->toolTip(), QStringLiteral("COM1: /dev/ttyACM3"));
        return;
    }
    // The override is told in four places: a visible note, the accessible description, the
    // placeholder seen when the field is empty, and the tip on the port button.
    QVERIFY(dialog->inUseNote(1));
    QVERIFY(dialog->inUseNote(1)->isVisible());
    QCOMPARE(dialog->inUseNote(1)->text(), QStringLiteral("In use: ") + inUse);
    QCOMPARE(dialog->field(1)->accessibleDescription(), QStringLiteral("In use: ") + inUse);
    QCOMPARE(dialog->field(1)->lineEdit()->placeholderText(), QStringLiteral("in use: ") + inUse);
    QCOMPARE(setUp->portChoice()->item(0)->toolTip(), QStringLiteral("COM1: ") + inUse);
    // The other ports open what they are mapped to.
    QVERIFY(!dialog->inUseNote(2));
}

// As the class is defined in this source file, its moc output is included at the end.
QTEST_MAIN(TestOpenFile)
#include "tst_openfile.moc"
