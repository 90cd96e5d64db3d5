/*
 * Lays out the page at fixed positions and joins its views to one shared model. The workspace and
 * the device list each sit in a scroll area and get the model directly, so the page passes no wall
 * data between them. It asks both to catch up in repaintWall(), and hands the Refresh button's
 * click to the splitter. The output markers are not part of the construction:
 * createOutputMarkers() must run before outputMarker() gives anything but null.
 */
#include "editwallpage.h"

#include "devicelistview.h"
#include "link/splitter.h"
#include "pictures.h"
#include "wallmodel.h"
#include "workspaceview.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

EditWallPage::EditWallPage(WallModel &model, Splitter &splitter, QWidget *parent)
    : QWidget(parent), m_model(model), m_splitter(splitter)
{
    setObjectName(QStringLiteral("EditWallPage"));

    m_scrollBox1 = new QScrollArea(this);
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox1->setAccessibleName(QStringLiteral("Workspace view"));
    m_scrollBox1->setGeometry(8, 8, 521, 297);
    m_scrollBox1->setBackgroundRole(QPalette::Base);
    m_workspace = new WorkspaceView(m_model);
    // The scroll area takes ownership of the view, which was made without a parent; the device
    // list below is handed over in the same way.
    m_scrollBox1->setWidget(m_workspace);

    auto *listGroup = new QGroupBox(QStringLiteral("Device List"), this);
    listGroup->setObjectName(QStringLiteral("DeviceListGroup"));
    listGroup->setAccessibleName(listGroup->title());
    listGroup->setGeometry(8, 312, 153, 81);
    m_scrollBox2 = new QScrollArea(listGroup);
    m_scrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    m_scrollBox2->setAccessibleName(QStringLiteral("Device List"));
    m_scrollBox2->setGeometry(4, 16, 145, 61);
    m_deviceList = new DeviceListView(m_model);
    m_scrollBox2->setWidget(m_deviceList);

    m_groupBox1 = new QGroupBox(QStringLiteral("Device Properties"), this);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox1->setAccessibleName(m_groupBox1->title());
    m_groupBox1->setGeometry(168, 312, 361, 81);
    auto *bevel = new QFrame(m_groupBox1);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(264, 12, 85, 64);

    m_refresh = new QPushButton(QStringLiteral("Refresh"), this);
    m_refresh->setObjectName(QStringLiteral("Refresh"));
    m_refresh->setAccessibleName(QStringLiteral("Refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh configuration"));
    m_refresh->setGeometry(536, 56, 81, 25);
    connect(m_refresh, &QPushButton::clicked, this, &EditWallPage::refreshClick);
}

// To be called once: another call would add sixteen more labels over the first ones, and m_markers
// would keep only the new.
void EditWallPage::createOutputMarkers()
{
    const Pictures &pics = Pictures::instance();
    for (int i = 0; i < 16; ++i) {
        auto *marker = new QLabel(m_groupBox1);
        marker->setObjectName(QStringLiteral("OutputMarker%1").arg(i));
        marker->setAccessibleName(QStringLiteral("Output %1").arg(i + 1));
        marker->setToolTip(QStringLiteral("Splitter outputs actually used"));
        marker->setProperty("Tag", i);
        marker->setScaledContents(false);
        // Four to a row, inside the bevel: marker 6 is in column 2 of row 1, at 306,29.
        marker->setGeometry(266 + (i % 4) * 20, 14 + (i / 4) * 15, 20, 15);
        marker->setPixmap(pics.stmonitor);
        // A child added to a group already on screen stays hidden until it is shown.
        marker->show();
        m_markers[std::size_t(i)] = marker;
    }
}

void EditWallPage::repaintWall()
{
    m_deviceList->sync();
    m_workspace->update();
}

void EditWallPage::refreshClick()
{
    m_splitter.FullRefresh(m_model.devices);
}
