/*
 * Shows the wall model's devices as a column of picture labels with captions. A change of the
 * device list runs sync(), which fits the number of labels and sets their contents again, while a
 * change of one picture touches only that panel. Index i in both label vectors stands for device i
 * of the model, and mouse releases are reported by that index.
 */
#include "ui/wall/devicelistview.h"

#include "core/wall/wallmodel.h"
#include "ui/wall/pictures.h"

#include <QLabel>
#include <QMouseEvent>

DeviceListView::DeviceListView(WallModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("DeviceList"));
    setAccessibleName(QStringLiteral("Devices"));
    connect(&m_model, &WallModel::devicesChanged, this, &DeviceListView::sync);
    connect(&m_model, &WallModel::wallPictureChanged, this, &DeviceListView::showPicture);
    sync();
}

void DeviceListView::showPicture(const Device *wall)
{
    // The address serves as the list index. A wall without a panel, or one that is not the object
    // at that index, is skipped.
    const auto index = std::size_t(wall->address);
    if (index >= m_panels.size() || m_model.devices()[index].get() != wall)
        return;
    const Pictures &pics = Pictures::instance();
    m_panels[index]->setPixmap(wall->picture == Picture::Selected ? pics.sbackpanel
                                                                  : pics.backpanel);
}

void DeviceListView::sync()
{
    const std::size_t count = m_model.devices().size();
    // Labels come and go at the end only, so the remaining ones are reused; the loop below then
    // gives them the values of their present devices.
    while (m_panels.size() > count) {
        delete m_panels.back();
        delete m_captions.back();
        m_panels.pop_back();
        m_captions.pop_back();
    }
    while (m_panels.size() < count) {
        auto *panel = new QLabel(this);
        auto *caption = new QLabel(this);
        // A child made after its parent is on screen stays hidden until it is shown.
        panel->show();
        caption->show();
        m_panels.push_back(panel);
        m_captions.push_back(caption);
    }
    const Pictures &pics = Pictures::instance();
    for (std::size_t i = 0; i < count; ++i) {
        const Device &wall = *m_model.devices()[i];
        QLabel *panel = m_panels[i];
        QLabel *caption = m_captions[i];
        panel->setObjectName(QStringLiteral("Device") + wall.caption);
        panel->setAccessibleName(QStringLiteral("Device ") + wall.caption);
        panel->setPixmap(wall.picture == Picture::Selected ? pics.sbackpanel : pics.backpanel);
        panel->setGeometry(wall.left, wall.top, 94, 16);
        panel->setVisible(wall.visible);
        caption->setObjectName(QStringLiteral("DeviceLabel") + wall.caption);
        caption->setText(wall.caption);
        caption->setGeometry(wall.captionLeft, wall.captionTop, 30, 16);
    }
    // The scroll area around this widget scrolls over its fixed size: 20 devices make it 320
    // pixels high.
    setFixedSize(134, int(16 * count));
}

void DeviceListView::mouseReleaseEvent(QMouseEvent *event)
{
    // Presses on a panel's picture or label arrive here too: the labels
    // leave mouse events to their parent.
    const QPoint pos = event->position().toPoint();
    // The first hit ends the search; a release beside the panels and captions reports nothing.
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        if (m_panels[i]->geometry().contains(pos) || m_captions[i]->geometry().contains(pos)) {
            emit panelReleased(int(i), event);
            return;
        }
    }
}
