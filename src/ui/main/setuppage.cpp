#include "ui/main/setuppage.h"

#include "core/line/link.h"
#include "core/line/portnames.h"
#include "ui/main/portsdialog.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/radiogroup.h"
#include "core/wall/wallmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SetUpPage::SetUpPage(Link &link, WallModel &model, QWidget *parent)
    : QWidget(parent), m_link(link), m_model(model)
{
    setObjectName(QStringLiteral("SetUpPage"));

    m_serial = new RadioGroup(QStringLiteral("Serial Port"),
                              {QStringLiteral("COM1"), QStringLiteral("COM2"),
                               QStringLiteral("COM3"), QStringLiteral("COM4")},
                              this);
    m_serial->setObjectName(QStringLiteral("serial"));
    m_serial->setToolTip(QStringLiteral("Select the serial port the videowalls are connected to"));
    m_serial->setGeometry(8, 8, 113, 105);
    connect(m_serial, &RadioGroup::itemIndexChanged, this, &SetUpPage::serialClick);
    // A click on the chosen port after it was lost opens it again.
    connect(m_serial, &RadioGroup::itemClicked, this, [this](int index) {
        if (index == m_serial->itemIndex() && !m_link.isOpen())
            serialClick();
    });
    m_portNames = new QPushButton(QStringLiteral("Port Names..."), this);
    m_portNames->setObjectName(QStringLiteral("PortNames"));
    m_portNames->setToolTip(QStringLiteral("Choose the device each COM port opens"));
    m_portNames->setGeometry(476, 8, 110, 25);
    connect(m_portNames, &QPushButton::clicked, this, &SetUpPage::portNamesClick);
    showPortDevices();

    m_groupBox6 = new QGroupBox(QStringLiteral("Program preferences"), this);
    m_groupBox6->setObjectName(QStringLiteral("GroupBox6"));
    m_groupBox6->setAccessibleName(m_groupBox6->title());
    m_groupBox6->setGeometry(126, 8, 190, 105);
    auto *prefs = new QVBoxLayout(m_groupBox6);
    prefs->setContentsMargins(8, 4, 4, 4);
    m_checkBox1 = new QCheckBox(QStringLiteral("Show Help"), m_groupBox6);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setAccessibleName(m_checkBox1->text());
    m_checkBox1->setToolTip(QStringLiteral("Shows this yellow help box"));
    m_checkBox1->setChecked(true);
    prefs->addWidget(m_checkBox1);
    connect(m_checkBox1, &QCheckBox::toggled, this, &SetUpPage::CheckBox1Click);
    m_update = new QCheckBox(QStringLiteral("Enable Serial Port"), m_groupBox6);
    m_update->setObjectName(QStringLiteral("Update"));
    m_update->setAccessibleName(m_update->text());
    m_update->setToolTip(QStringLiteral("Allows Devices to be updated"));
    m_update->setChecked(true);
    prefs->addWidget(m_update);
    m_checkBox2 = new QCheckBox(QStringLiteral("Global Device Properties"), m_groupBox6);
    m_checkBox2->setObjectName(QStringLiteral("CheckBox2"));
    m_checkBox2->setAccessibleName(m_checkBox2->text());
    m_checkBox2->setToolTip(QStringLiteral("Enable changing the properties of all the devices"
                                           " simultaneously or one by one"));
    m_checkBox2->setChecked(true);
    prefs->addWidget(m_checkBox2);
    prefs->addStretch();
    connect(m_update, &QCheckBox::toggled, this, &SetUpPage::UpdateClick);

    m_groupBox8 = new QGroupBox(QStringLiteral("Displays Type"), this);
    m_groupBox8->setObjectName(QStringLiteral("GroupBox8"));
    m_groupBox8->setAccessibleName(m_groupBox8->title());
    m_groupBox8->setGeometry(320, 8, 150, 50);
    m_sel_proiettore = new QComboBox(m_groupBox8);
    m_sel_proiettore->setObjectName(QStringLiteral("sel_proiettore"));
    m_sel_proiettore->setAccessibleName(m_groupBox8->title());
    m_sel_proiettore->addItems({QStringLiteral("PIONEER"), QStringLiteral("HANTAREX SAMBERS")});
    m_sel_proiettore->setGeometry(8, 20, 134, 22);

    m_radioGroup1 = new RadioGroup(QStringLiteral("Presets vertical lines"),
                                   {QStringLiteral("625 (PAL)"), QStringLiteral("525 (NTSC)")},
                                   this);
    m_radioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    m_radioGroup1->setToolTip(
        QStringLiteral("Choose the format of the video input to adjust new geometries"));
    m_radioGroup1->setGeometry(320, 64, 150, 58);
    m_radioGroup1->setItemIndex(0);
    connect(m_radioGroup1, &RadioGroup::itemIndexChanged, this, &SetUpPage::RadioGroup1Click);

    auto *groupBox7 = new QGroupBox(QStringLiteral("Default file to load"), this);
    groupBox7->setObjectName(QStringLiteral("GroupBox7"));
    groupBox7->setAccessibleName(groupBox7->title());
    groupBox7->setGeometry(8, 120, 305, 264);
    m_directoryListBox4 = new DirectoryListBox(groupBox7);
    m_directoryListBox4->setObjectName(QStringLiteral("DirectoryListBox4"));
    m_directoryListBox4->setAccessibleName(QStringLiteral("Default file directory"));
    m_directoryListBox4->setGeometry(8, 20, 140, 204);
    m_fileListBox4 = new FileListBox(groupBox7);
    m_fileListBox4->setObjectName(QStringLiteral("FileListBox4"));
    m_fileListBox4->setAccessibleName(QStringLiteral("Default file"));
    m_fileListBox4->setToolTip(QStringLiteral("Choose from this window the file to set as default"));
    m_fileListBox4->setGeometry(156, 20, 140, 204);
    m_fileListBox4->setMask(QStringLiteral("*.mur;*.seq"));
    m_directoryListBox4->setFileList(m_fileListBox4);
    m_edit1 = new QLineEdit(QStringLiteral("*.mur;*.seq"), groupBox7);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setAccessibleName(QStringLiteral("Default file name"));
    m_edit1->setToolTip(QStringLiteral("The name of the file to load at program startup"));
    m_edit1->setGeometry(8, 232, 288, 22);
    // Choosing a file only fills the name field.
    connect(m_fileListBox4, &QListWidget::itemClicked, this,
            [this] { m_edit1->setText(m_fileListBox4->fileName()); });
    m_directoryListBox4->setDirectory(QDir::currentPath());
    m_edit1->setText(QStringLiteral("*.mur;*.seq"));

    auto *support = new QFrame(this);
    support->setObjectName(QStringLiteral("Panel1"));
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
}

void SetUpPage::showPortDevices()
{
    const QList<DetectedPort> detected = DetectedPorts();
    for (int i = 0; i < m_serial->count(); ++i) {
        const QString device = DevicePathForCom(i + 1);
        QString known;
        for (const DetectedPort &port : detected) {
            if (!port.description.isEmpty() && SameDevice(port.path, device))
                known = QStringLiteral(" (%1)").arg(port.description);
        }
        m_serial->item(i)->setToolTip(QStringLiteral("COM%1: %2%3").arg(i + 1).arg(device, known));
    }
}

void SetUpPage::portNamesClick()
{
    const int open = m_link.isOpen() ? int(m_link.CurrentPort) : 0;
    const QString before = open ? DevicePathForCom(open) : QString();
    auto *dialog = new PortsDialog(DetectedPorts(), PortMap::Load(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PortsDialog::saved, this, [this, open, before] {
        showPortDevices();
        // The operator expects a new device for the open port to be used now.
        if (open && m_link.CurrentPort == open && DevicePathForCom(open) != before)
            m_link.OpenSplitterPort(open);
    });
    dialog->open();
}

void SetUpPage::CheckBox1Click()
{
    emit hintsChanged(m_checkBox1->isChecked());
}

void SetUpPage::RadioGroup1Click()
{
    m_model.VerticalLines = m_radioGroup1->itemIndex() == 0 ? 558 : 470;
}

void SetUpPage::serialClick()
{
    m_link.OpenSplitterPort(m_serial->itemIndex() + 1);
    // After a failed open CurrentPort still names the previous port, so the
    // choice jumps back to it, which opens it again.
    m_serial->setItemIndex(int(m_link.CurrentPort) - 1);
}

bool SetUpPage::globalProperties() const
{
    return m_checkBox2->isChecked();
}

void SetUpPage::UpdateClick()
{
    m_link.SerialEnabled = m_update->isChecked();
}
