/*
 * Builds the settings page at fixed coordinates and ties its controls to the Preferences object in
 * both directions. The constructor creates the controls before bindPreferences shows the stored
 * values and makes the connections. Line, remote and OSC settings and the port router arrive
 * through setters that also take null. Port tooltips at first name just the devices; what a port
 * scan knows of them is added by showPortDevices, which the first show calls. Once
 * removeSettingControls has run, m_removed is the parent of remote and OSC panels made afterwards.
 */
#include "ui/main/setuppage.h"

#include "ui/toolkit/removedcontrols.h"

#include "core/line/link.h"
#include "core/line/portnames.h"
#include "core/settings/linesettings.h"
#include "core/settings/preferences.h"
#include "core/simulator/portrouter.h"
#include "ui/main/oscpanel.h"
#include "ui/main/portsdialog.h"
#include "ui/main/remotepanel.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QCheckBox *PreferenceBox(const QString &caption, const char *name, const QString &hint,
                         QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(caption);
    box->setToolTip(hint);
    return box;
}

// The items of "Presets vertical lines" and "Displays Type" in their order;
// no item chosen is -1, as the enums' None.
Preferences::LineStandard StandardAt(int index)
{
    return index == 0   ? Preferences::LineStandard::Pal
           : index == 1 ? Preferences::LineStandard::Ntsc
                        : Preferences::LineStandard::None;
}

// Item 1 gives KeypadMonitors and -1 gives None. showDisplayType goes the other way with a plain
// cast to int, so a new item has to match the enum's number as well as a case here.
Preferences::DisplayType DisplayTypeAt(int index)
{
    return index == 0   ? Preferences::DisplayType::Cubes
           : index == 1 ? Preferences::DisplayType::KeypadMonitors
                        : Preferences::DisplayType::None;
}

} // namespace

SetUpPage::SetUpPage(Preferences &preferences, Link &link, SourceDirectory &directory,
                     QWidget *parent)
    : QWidget(parent), m_preferences(preferences), m_link(link)
{
    setObjectName(QStringLiteral("SetUpPage"));

    // The order of the items carries meaning: index 0 is COM1 and index 3 is COM4, and the rest of
    // the page converts by adding or subtracting one.
    m_portChoice = new RadioGroup(QStringLiteral("Serial Port"),
                                  {QStringLiteral("COM1"), QStringLiteral("COM2"),
                                   QStringLiteral("COM3"), QStringLiteral("COM4")},
                                  this);
    m_portChoice->setObjectName(QStringLiteral("serial"));
    m_portChoice->setToolTip(
        QStringLiteral("Select the serial port the videowalls are connected to"));
    m_portChoice->setGeometry(8, 8, 113, 105);
    m_portNames = new QPushButton(QStringLiteral("Port Names..."), this);
    m_portNames->setObjectName(QStringLiteral("PortNames"));
    m_portNames->setToolTip(QStringLiteral("Choose the device each COM port opens"));
    m_portNames->setGeometry(476, 8, 110, 25);
    connect(m_portNames, &QPushButton::clicked, this, &SetUpPage::editPortNames);
    auto *traffic = new QPushButton(QStringLiteral("Line Traffic..."), this);
    traffic->setObjectName(QStringLiteral("LineTraffic"));
    traffic->setToolTip(QStringLiteral("Show what goes to the line, frame by frame (Ctrl+T)"));
    traffic->setGeometry(476, 38, 110, 25);
    connect(traffic, &QPushButton::clicked, this, &SetUpPage::lineTrafficRequested);
    auto *simulated = new QPushButton(QStringLiteral("Simulated Wall..."), this);
    simulated->setObjectName(QStringLiteral("SimulatedWall"));
    simulated->setToolTip(
        QStringLiteral("Show the screens the simulated wall makes of the bytes it receives"
                       " (Ctrl+Shift+W)"));
    simulated->setGeometry(476, 68, 110, 25);
    connect(simulated, &QPushButton::clicked, this, &SetUpPage::simulatedWallRequested);
    auto *schedule = new QPushButton(QStringLiteral("Schedule..."), this);
    schedule->setObjectName(QStringLiteral("Schedule"));
    schedule->setToolTip(QStringLiteral("Show the weekly schedule and switch it on or off"));
    schedule->setGeometry(476, 98, 110, 25);
    connect(schedule, &QPushButton::clicked, this, &SetUpPage::scheduleRequested);
    showPortPaths();

    auto *preferencesGroup = new QGroupBox(QStringLiteral("Program preferences"), this);
    preferencesGroup->setObjectName(QStringLiteral("GroupBox6"));
    preferencesGroup->setAccessibleName(preferencesGroup->title());
    preferencesGroup->setGeometry(126, 8, 190, 110);
    auto *boxes = new QVBoxLayout(preferencesGroup);
    boxes->setContentsMargins(8, 2, 4, 2);
    boxes->setSpacing(0);
    m_showHelp = PreferenceBox(QStringLiteral("Show Help"), "CheckBox1",
                               QStringLiteral("Shows this yellow help box"), preferencesGroup);
    boxes->addWidget(m_showHelp);
    m_enableSerialPort
        = PreferenceBox(QStringLiteral("Enable Serial Port"), "Update",
                        QStringLiteral("Allows Devices to be updated"), preferencesGroup);
    boxes->addWidget(m_enableSerialPort);
    m_globalProperties
        = PreferenceBox(QStringLiteral("Global Device Properties"), "CheckBox2",
                        QStringLiteral("Enable changing the properties of all the devices"
                                       " simultaneously or one by one"),
                        preferencesGroup);
    boxes->addWidget(m_globalProperties);
    m_changesOnly = PreferenceBox(
        QStringLiteral("Send only changes"), "ChangesOnly",
        QStringLiteral("Send the splitters only the values that differ from what they hold;"
                       " Refresh still sends everything"),
        preferencesGroup);
    m_changesOnly->setEnabled(false);
    boxes->addWidget(m_changesOnly);
    boxes->addStretch();

    auto *displayGroup = new QGroupBox(QStringLiteral("Displays Type"), this);
    displayGroup->setObjectName(QStringLiteral("GroupBox8"));
    displayGroup->setAccessibleName(displayGroup->title());
    displayGroup->setGeometry(320, 8, 150, 50);
    m_displayType = new QComboBox(displayGroup);
    m_displayType->setObjectName(QStringLiteral("sel_proiettore"));
    m_displayType->setAccessibleName(displayGroup->title());
    m_displayType->addItems({QStringLiteral("PIONEER"), QStringLiteral("HANTAREX SAMBERS")});
    m_displayType->setGeometry(8, 20, 134, 22);

    m_lineStandard
        = new RadioGroup(QStringLiteral("Presets vertical lines"),
                         {QStringLiteral("625 (PAL)"), QStringLiteral("525 (NTSC)")}, this);
    m_lineStandard->setObjectName(QStringLiteral("RadioGroup1"));
    m_lineStandard->setToolTip(
        QStringLiteral("Choose the format of the video input to adjust new geometries"));
    m_lineStandard->setGeometry(320, 64, 150, 58);

    auto *defaultGroup = new QGroupBox(QStringLiteral("Default file to load"), this);
    defaultGroup->setObjectName(QStringLiteral("GroupBox7"));
    defaultGroup->setAccessibleName(defaultGroup->title());
    defaultGroup->setGeometry(8, 120, 305, 264);
    m_defaultDirectory = new DirectoryListBox(directory, defaultGroup);
    m_defaultDirectory->setObjectName(QStringLiteral("DirectoryListBox4"));
    m_defaultDirectory->setAccessibleName(QStringLiteral("Default file directory"));
    m_defaultDirectory->setGeometry(8, 20, 140, 204);
    m_defaultFiles = new FileListBox(directory, defaultGroup);
    m_defaultFiles->setObjectName(QStringLiteral("FileListBox4"));
    m_defaultFiles->setAccessibleName(QStringLiteral("Default file"));
    m_defaultFiles->setToolTip(
        QStringLiteral("Choose from this window the file to set as default"));
    m_defaultFiles->setGeometry(156, 20, 140, 204);
    // Read once, in the default directory, when the page is set up.
    const FileListBox::HeldRereads holdDefaultFiles(m_defaultFiles);
    // The hold is a local object, so it lasts to the end of the constructor and covers the mask,
    // the link to the directory list and the move to the stored directory in bindPreferences.
    m_defaultFiles->setMask(QStringLiteral("*.mur;*.seq"));
    m_defaultDirectory->setFileList(m_defaultFiles);
    m_defaultName = new QLineEdit(defaultGroup);
    m_defaultName->setObjectName(QStringLiteral("Edit1"));
    m_defaultName->setAccessibleName(QStringLiteral("Default file name"));
    m_defaultName->setToolTip(QStringLiteral("The name of the file to load at program startup"));
    m_defaultName->setGeometry(8, 232, 288, 22);
    // Choosing a file only fills the name field.
    connect(m_defaultFiles, &QListWidget::itemClicked, this,
            [this] { m_defaultName->setText(m_defaultFiles->fileName()); });

    auto *support = new QFrame(this);
    support->setObjectName(QStringLiteral("Panel1"));
    support->setAccessibleName(QStringLiteral("Support"));
    support->setFrameStyle(QFrame::Panel | QFrame::Raised);
    support->setGeometry(320, 150, 300, 90);
    auto *supportText = new QLabel(QStringLiteral("To obtain supprot on this product call\n"
                                                  "the installer of your video wall,\n"
                                                  "or the Panomura support desk:\n"
                                                  "support@panomura.example"),
                                   support);
    supportText->setObjectName(QStringLiteral("Label3"));
    supportText->setAlignment(Qt::AlignCenter);
    supportText->setGeometry(4, 4, 292, 82);

    auto *version = new QLabel(QStringLiteral("V 2.2"), this);
    version->setObjectName(QStringLiteral("zzversion"));
    version->setGeometry(560, 360, 60, 16);

    bindPreferences();
}

// Every control first shows its preference, then follows it both ways.
// Each shows the value the preferences hold when it is told, which may be
// newer than the one a nested change announced.
void SetUpPage::bindPreferences()
{
    Preferences *p = &m_preferences;

    // Shown before the connects, so that setting the first value isn't taken for the operator's
    // choice. The other controls below keep the same order.
    showSplitterPort();
    connect(p, &Preferences::splitterPortChanged, this, &SetUpPage::showSplitterPort);
    connect(m_portChoice, &RadioGroup::itemIndexChanged, p,
            [p](int index) { p->chooseSplitterPort(index + 1); });
    // A click on the chosen port after it was lost opens it again.
    connect(m_portChoice, &RadioGroup::itemClicked, this, [this](int index) {
        // Clicking the item already chosen changes no index, so itemIndexChanged can't serve here.
        // The link is asked first because a click on a port that is open needs nothing.
        if (index == m_portChoice->itemIndex() && !m_link.isOpen())
            emit reopenPortRequested();
    });

    // Ties one box to one bool preference through member pointers. The round trip ends by itself:
    // setChecked with an unchanged state emits no toggled, so set isn't called again.
    const auto bindBox
        = [this, p](QCheckBox *box, bool (Preferences::*get)() const,
                    void (Preferences::*set)(bool), void (Preferences::*changed)(bool)) {
              box->setChecked((p->*get)());
              connect(p, changed, box, [box, p, get] { box->setChecked((p->*get)()); });
              connect(box, &QCheckBox::toggled, p, set);
          };
    bindBox(m_showHelp, &Preferences::showHelp, &Preferences::setShowHelp,
            &Preferences::showHelpChanged);
    bindBox(m_enableSerialPort, &Preferences::serialPortEnabled, &Preferences::setSerialPortEnabled,
            &Preferences::serialPortEnabledChanged);
    bindBox(m_globalProperties, &Preferences::globalDeviceProperties,
            &Preferences::setGlobalDeviceProperties, &Preferences::globalDevicePropertiesChanged);

    showLineStandard();
    connect(p, &Preferences::lineStandardChanged, this, &SetUpPage::showLineStandard);
    connect(m_lineStandard, &RadioGroup::itemIndexChanged, p,
            [p](int index) { p->setLineStandard(StandardAt(index)); });

    // Filling the combo box made item 0 current, so PIONEER would stand there even with no type
    // stored; the stored type replaces it, -1 clearing the choice, before the connect can pass an
    // index on.
    showDisplayType();
    connect(p, &Preferences::displayTypeChanged, this, &SetUpPage::showDisplayType);
    connect(m_displayType, &QComboBox::currentIndexChanged, p,
            [p](int index) { p->setDisplayType(DisplayTypeAt(index)); });

    showDefaultFile();
    connect(p, &Preferences::defaultDirectoryChanged, this, &SetUpPage::showDefaultFile);
    connect(p, &Preferences::defaultFileNameChanged, this, &SetUpPage::showDefaultFile);
    connect(m_defaultDirectory, &DirectoryListBox::directoryChanged, p,
            &Preferences::setDefaultDirectory);
    // textChanged, unlike textEdited, also reports text set by the program, so a name filled in by
    // a click in the file list reaches the preferences by this connect.
    connect(m_defaultName, &QLineEdit::textChanged, p, &Preferences::setDefaultFileName);
}

void SetUpPage::showSplitterPort()
{
    // Ports count from 1 and items from 0: port 3 selects item 2, and port 0 gives -1, no item.
    m_portChoice->setItemIndex(m_preferences.splitterPort() - 1);
}

void SetUpPage::showLineStandard()
{
    m_lineStandard->setItemIndex(int(m_preferences.lineStandard()));
}

void SetUpPage::showDisplayType()
{
    m_displayType->setCurrentIndex(int(m_preferences.displayType()));
}

void SetUpPage::showDefaultFile()
{
    // Moving the list makes its directory the source directory, so only
    // when it is elsewhere.
    if (m_defaultDirectory->directory() != m_preferences.defaultDirectory())
        m_defaultDirectory->setDirectory(m_preferences.defaultDirectory());
    // Typing can lead back here through setDefaultFileName, and setText would throw the cursor to
    // the end of the field, so an equal text is left alone.
    if (m_defaultName->text() != m_preferences.defaultFileName())
        m_defaultName->setText(m_preferences.defaultFileName());
}

void SetUpPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep the tooltips of the first scan. A map saved in the dialog scans again
    // without passing here.
    if (!m_portsScanned)
        showPortDevices();
}

void SetUpPage::setPortRouter(const PortRouter *router)
{
    m_router = router;
    showPortPaths();
}

QString SetUpPage::portInUse(int n) const
{
    if (m_router && m_router->simulatedForRun(n))
        return QStringLiteral("Simulated wall, simulated for this run (--simulate)");
    const QString origin = DeviceOriginForCom(n);
    return origin.isEmpty() ? QString() : DevicePathForCom(n) + QStringLiteral(", ") + origin;
}

QString SetUpPage::shownDevice(int n) const
{
    const QString inUse = portInUse(n);
    return inUse.isEmpty() ? DeviceNameForCom(n) : inUse;
}

void SetUpPage::showPortPaths()
{
    for (int i = 0; i < m_portChoice->count(); ++i) {
        m_portChoice->item(i)->setToolTip(
            QStringLiteral("COM%1: %2").arg(i + 1).arg(shownDevice(i + 1)));
    }
}

void SetUpPage::showPortDevices()
{
    m_portsScanned = true;
    const QList<DetectedPort> detected = DetectedPorts();
    for (int i = 0; i < m_portChoice->count(); ++i) {
        // The bare path is compared, not the shown text, which may carry an origin such as ", from
        // PANOMURA_COM1" and would then match no port.
        const QString device = DevicePathForCom(i + 1);
        QString known;
        for (const DetectedPort &port : detected) {
            // Ports without a description add nothing. The loop runs on after a match, so if two
            // described ports are the same device the last one's description stands.
            if (!port.description.isEmpty() && SameDevice(port.path, device))
                known = QStringLiteral(" (%1)").arg(port.description);
        }
        // Device and description go in together by the two-argument arg, so a %3 inside a device
        // name isn't taken for a place to fill. COM2 on /dev/ttyUSB0 described as "USB Serial"
        // reads "COM2: /dev/ttyUSB0 (USB Serial)".
        m_portChoice->item(i)->setToolTip(
            QStringLiteral("COM%1: %2%3").arg(i + 1).arg(shownDevice(i + 1), known));
    }
}

void SetUpPage::setLineSettings(LineSettings *settings)
{
    // Settings given earlier must still exist at this call. Both directions are cut before new
    // connects are made, or one click would run the toggled lambda twice.
    if (m_lineSettings)
        m_lineSettings->disconnect(this);
    // Reaches the toggled lambda because that connect names this page as its context; the box's
    // other listeners stay connected.
    m_changesOnly->disconnect(this);
    m_lineSettings = settings;
    m_changesOnly->setEnabled(settings != nullptr);
    if (!settings)
        return;
    m_changesOnly->setChecked(settings->changesOnly());
    connect(m_changesOnly, &QCheckBox::toggled, this,
            [this](bool on) { m_lineSettings->setChangesOnly(on); });
    // Shown, not stored again: a run's --changes-only stays the run's.
    connect(settings, &LineSettings::changesOnlyChanged, this, [this](bool on) {
        // Blocks the box's toggled for the length of this lambda; without it the connect above
        // would call setChangesOnly with the value just announced.
        const QSignalBlocker quiet(m_changesOnly);
        m_changesOnly->setChecked(on);
    });
}

void SetUpPage::setRemoteSettings(RemoteSettings *settings)
{
    // A panel holds a reference to its settings, so it can't be pointed at others: the old one is
    // deleted and a new one built. Deleting null does nothing, which covers the first call.
    delete m_remote;
    QWidget *parent = m_removed ? static_cast<QWidget *>(m_removed) : this;
    m_remote = settings ? new RemotePanel(*settings, parent) : nullptr;
    if (m_remote) {
        // Fits between its neighbours: the support frame ends at 150 + 90 = 240, this panel ends
        // at 244 + 114 = 358, and the OSC panel starts at 360.
        m_remote->setGeometry(320, 244, 300, 114);
        m_remote->show();
    }
}

void SetUpPage::removeSettingControls(RemovedControls &removed)
{
    m_removed = &removed;
    static const QStringList kept{QStringLiteral("LineTraffic"), QStringLiteral("SimulatedWall"),
                                  QStringLiteral("Panel1"), QStringLiteral("zzversion")};
    // Direct children are enough, as whatever sits in a group box goes along with it. findChildren
    // returns a list of its own, so taking a control out of the page doesn't disturb the loop.
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // An open port dialog is also a child of the page, but it is a window and stays. Names
        // decide the rest, so renaming a kept control would have it removed.
        if (!control->isWindow() && !kept.contains(control->objectName()))
            removed.take({control});
    }
}

void SetUpPage::setOscSettings(OscSettings *settings)
{
    delete m_osc;
    QWidget *parent = m_removed ? static_cast<QWidget *>(m_removed) : this;
    m_osc = settings ? new OscPanel(*settings, parent) : nullptr;
    if (m_osc) {
        // Ends at 320 + 236 = 556, four short of the version label at 560 on the same row.
        m_osc->setGeometry(320, 360, 236, 36);
        m_osc->show();
    }
}

void SetUpPage::editPortNames()
{
    // 0 stands for no open port. The path is taken now because saving may change what
    // DevicePathForCom gives, and the lambda below needs the old one to compare.
    const int open = m_link.isOpen() ? int(m_link.currentPort) : 0;
    const QString before = open ? DevicePathForCom(open) : QString();
    QMap<int, QString> inUse;
    for (int n = 1; n <= 4; ++n) {
        if (const QString text = portInUse(n); !text.isEmpty())
            inUse.insert(n, text);
    }
    auto *dialog = new PortsDialog(DetectedPorts(), PortMap::Load(), inUse, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The port and its old path are copied, since this function has returned by then. With COM2
    // open on /dev/ttyS1, saving /dev/ttyUSB0 for it calls openSplitterPort(2); changing just
    // COM3, or moving the link to another port meanwhile, doesn't.
    connect(dialog, &PortsDialog::saved, this, [this, open, before] {
        showPortDevices();
        // The operator expects a new device for the open port to be used now.
        if (open && m_link.currentPort == open && DevicePathForCom(open) != before)
            m_link.openSplitterPort(open);
    });
    // Returns at once and leaves the dialog modal to its window; WA_DeleteOnClose frees it when it
    // closes.
    dialog->open();
}
