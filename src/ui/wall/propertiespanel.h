#pragma once

#include "core/wall/walleditor.h"

#include <QGroupBox>

#include <array>

class ColorChooser;
class QLabel;
class QPushButton;
class WallEditor;
class WallModel;

// The wash colour swatch; a left press alone opens the colour dialog.
class ColorShape : public QWidget
{
    Q_OBJECT
public:
    explicit ColorShape(QWidget *parent = nullptr);
    void setColor(QColor color);
    QColor color() const { return m_color; }

signals:
    void pressed(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_color;
};

// GroupBox1 "Device Properties": the current device's properties as
// clickable texts, its wash colour and the 4x4 output markers.
class DevicePropertiesPanel : public QGroupBox
{
    Q_OBJECT
public:
    DevicePropertiesPanel(WallModel &model, QWidget *parent = nullptr);

    void setEditor(WallEditor *editor) { m_editor = editor; }
    void setColorChooser(ColorChooser *chooser) { m_chooser = chooser; }

    // The sixteen output markers, index = output number.
    void createOutputMarkers();
    QLabel *outputMarker(int n) const { return m_markers[std::size_t(n)]; }

private:
    // A left press alone on the colour shape opens the colour dialog.
    void pressColour(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // Shows the current device: its outputs in use, its properties, its colour.
    void showCurrentWall();

    QPushButton *addProperty(const char *name, QPoint at, const char *hint,
                             DeviceProperty property);

    WallModel &m_model;
    WallEditor *m_editor = nullptr;
    ColorChooser *m_chooser = nullptr;
    QRgb m_lastChosen = 0xFF0000F8;
    QPushButton *m_devVideo;
    QPushButton *m_devInterp;
    QPushButton *m_devFrz;
    QPushButton *m_devColor;
    QPushButton *m_devcols;
    QPushButton *m_devmode;
    QPushButton *m_roll;
    ColorShape *m_color;
    std::array<QLabel *, 16> m_markers{};
    std::array<bool, 16> m_markerInUse{};
};
