/*
 * Builds the page on which the operator picks the splitters' serial port and sets program
 * preferences. Choices about the port go straight to the shared Link: a new selection reaches
 * serialClick, which opens the port and then sets the buttons to what the link reports, while
 * UpdateClick switches sending on or off. The global properties box is connected to nothing here;
 * its state is read on request through globalProperties.
 */
#include "setuppage.h"

#include "link/link.h"
#include "toolkit/radiogroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

// The link is held by reference and must outlive the page; the child widgets are deleted with
// their Qt parents.
SetUpPage::SetUpPage(Link &link, QWidget *parent) : QWidget(parent), m_link(link)
{
    setObjectName(QStringLiteral("SetUpPage"));

    // The order of the items matters: serialClick takes index + 1 as the port number.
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
        // Choosing the selected button again changes no index, so itemIndexChanged alone would
        // miss it; while the port is open such a click does nothing.
        if (index == m_serial->itemIndex() && !m_link.isOpen())
            serialClick();
    });

    m_groupBox6 = new QGroupBox(QStringLiteral("Program preferences"), this);
    m_groupBox6->setObjectName(QStringLiteral("GroupBox6"));
    m_groupBox6->setAccessibleName(m_groupBox6->title());
    m_groupBox6->setGeometry(128, 8, 185, 105);
    auto *prefs = new QVBoxLayout(m_groupBox6);
    prefs->setContentsMargins(8, 4, 4, 4);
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
    // Connected after the box is checked, so building the page does not write SerialEnabled.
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
}

void SetUpPage::serialClick()
{
    // COM3 has index 2 and opens port 3; once CurrentPort is 3, the index set below is 2 again and
    // the selection stays.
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
    // Sets only the flag; the port is neither opened nor closed here.
    m_link.SerialEnabled = m_update->isChecked();
}
