#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QMouseEvent;
class Device;
class WallModel;

// The inside of ScrollBox2: one 94x16 panel per device with its number
// label beside it, in device order, 16 pixels apart. It follows the model.
class DeviceListView : public QWidget
{
    Q_OBJECT
public:
    DeviceListView(WallModel &model, QWidget *parent = nullptr);

    // Brings the panels and labels in line with the model.
    void sync();

    QLabel *panel(int index) const { return m_panels.at(std::size_t(index)); }
    QLabel *caption(int index) const { return m_captions.at(std::size_t(index)); }

signals:
    // A mouse button released over the panel or label of device `index`.
    void panelReleased(int index, QMouseEvent *event);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The panel of one device shows whether it is current.
    void showPicture(const Device *wall);

    WallModel &m_model;
    std::vector<QLabel *> m_panels;
    std::vector<QLabel *> m_captions;
};
