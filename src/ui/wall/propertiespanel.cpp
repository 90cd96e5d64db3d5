/*
 * Builds the panel that shows the current device's properties and turns clicks on them into calls
 * to the editor. Data runs one way round: a click goes to the editor, and the texts, swatch and
 * markers are rewritten by showCurrentWall when the model signals a change, so no button alters
 * its own text. The editor and the colour chooser are set after construction, and until then
 * clicks have no effect. The output markers also come later, from createOutputMarkers, so the
 * refresh has to cope with their absence.
 */
#include "ui/wall/propertiespanel.h"

#include "core/wall/walleditor.h"
#include "core/wall/wallmodel.h"
#include "ui/toolkit/colorchooser.h"
#include "ui/wall/colorshapeaccessible.h"
#include "ui/wall/pictures.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

ColorShape::ColorShape(QWidget *parent) : QWidget(parent)
{
    ColorShapeAccessible::installFactory();
    // Without a focus policy the swatch could not be reached by Tab, and keyPressEvent would not
    // see the Space key.
    setFocusPolicy(Qt::StrongFocus);
}

void ColorShape::setColor(QColor color)
{
    // The panel sets the colour on each refresh, so an unchanged one must not cost a repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0, 0, 0));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. At 17x13 the
    // outline is therefore asked for as 16x12, which covers pixels 0 to 16 and 0 to 12; without
    // the adjustment the right and bottom edges would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColorShape::mousePressEvent(QMouseEvent *event)
{
    // buttons() gives all the buttons held, not just the one that went down, so a left press with
    // the right button already held can be told from a left press alone.
    emit pressed(event->buttons(), event->modifiers());
}

void ColorShape::keyPressEvent(QKeyEvent *event)
{
    // Space chooses the colour as a left click does.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
        emit pressed(Qt::LeftButton, Qt::NoModifier);
    else
        QWidget::keyPressEvent(event);
}

DevicePropertiesPanel::DevicePropertiesPanel(WallModel &model, QWidget *parent)
    : QGroupBox(QStringLiteral("Device Properties"), parent), m_model(model)
{
    setObjectName(QStringLiteral("GroupBox1"));
    setAccessibleName(title());

    m_devVideo = addProperty("DevVideo", {5, 16}, "Choose between RGB and CVBS video",
                             DeviceProperty::Video);
    m_devInterp = addProperty("DevInterp", {5, 32}, "Set interpolation attribute",
                              DeviceProperty::Interpolation);
    m_devFrz
        = addProperty("DevFrz", {5, 48}, "Freeze the device's outputs", DeviceProperty::Freeze);
    m_devColor = addProperty("DevColor", {5, 64}, "Click to change the color wash property",
                             DeviceProperty::ColorWash);
    m_devcols = addProperty("devcols", {165, 16}, "Click to change the device's multiplex index",
                            DeviceProperty::Columns);
    m_devmode = addProperty("devmode", {165, 32}, "Chose between normal and vertical 2x mode",
                            DeviceProperty::Mode);
    m_roll = addProperty("roll", {165, 48}, "Set roll attribute", DeviceProperty::Roll);
    // At 46 wide the button ends at x = 51, just short of the swatch at 53. The 150 given by
    // addProperty would run underneath it.
    m_devColor->resize(46, 15);

    m_color = new ColorShape(this);
    m_color->setObjectName(QStringLiteral("Color"));
    m_color->setAccessibleName(QStringLiteral("Wash color"));
    m_color->setToolTip(QStringLiteral("Click to change the color"));
    m_color->setGeometry(53, 64, 17, 13);
    connect(m_color, &ColorShape::pressed, this, &DevicePropertiesPanel::pressColour);

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(264, 12, 85, 64);

    connect(&m_model, &WallModel::currentWallChanged, this,
            &DevicePropertiesPanel::showCurrentWall);
    connect(&m_model, &WallModel::devicesChanged, this, &DevicePropertiesPanel::showCurrentWall);
    // The signal names the device that changed; changes to other devices need no redraw here.
    connect(&m_model, &WallModel::wallPropertiesChanged, this, [this](const Device *wall) {
        if (wall == m_model.currentWall())
            showCurrentWall();
    });
    connect(&m_model, &WallModel::monitorInUseChanged, this, [this](const Monitor *monitor) {
        if (monitor->device == m_model.currentWall())
            showCurrentWall();
    });
    // Must stay after the buttons and the swatch are made, since it writes to all of them. The
    // markers are still null here and are skipped.
    showCurrentWall();
}

QPushButton *DevicePropertiesPanel::addProperty(const char *name, QPoint at, const char *hint,
                                                DeviceProperty property)
{
    // A flat button reads like a label but is reachable by keyboard and
    // announced as something to press.
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0px;"
                                         " border: none; }"));
    button->setGeometry(at.x(), at.y(), 150, 15);
    // m_editor is read at the click, not when the connection is made, so setEditor may be called
    // after the buttons exist.
    connect(button, &QPushButton::clicked, this, [this, property] {
        if (m_editor)
            m_editor->toggleProperty(property);
    });
    return button;
}

// Call it once: a second call would lay sixteen more labels over the first.
void DevicePropertiesPanel::createOutputMarkers()
{
    const Pictures &pics = Pictures::instance();
    for (int i = 0; i < 16; ++i) {
        auto *marker = new QLabel(this);
        marker->setObjectName(QStringLiteral("OutputMarker%1").arg(i));
        marker->setAccessibleName(QStringLiteral("Output %1").arg(i + 1));
        marker->setToolTip(QStringLiteral("Splitter outputs actually used"));
        marker->setProperty("Tag", i);
        // Four to a row, left to right and then down: marker 6 is in column 2, row 1, at (306,
        // 29). Marker 15 ends at (346, 74), inside the sunken frame.
        marker->setGeometry(266 + (i % 4) * 20, 14 + (i / 4) * 15, 20, 15);
        marker->setPixmap(pics.stmonitor);
        // A child added to a parent that is already visible stays hidden until shown.
        marker->show();
        m_markers[std::size_t(i)] = marker;
    }
    showCurrentWall();
}

void DevicePropertiesPanel::showCurrentWall()
{
    const Device *wall = m_model.currentWall();
    // With no current device the panel keeps what it showed last.
    if (!wall)
        return;
    const Pictures &pics = Pictures::instance();
    for (std::size_t n = 0; n < 16; ++n) {
        const bool inUse = wall->output(int(n)).inUse;
        // Swaps a picture only when the output's state differs from the remembered one. New
        // markers carry the "free" picture and their flags start false, so the first pass changes
        // just the outputs in use.
        if (m_markers[n] && (inUse != m_markerInUse[n] || m_markers[n]->pixmap().isNull())) {
            m_markers[n]->setPixmap(inUse ? pics.smonitor : pics.stmonitor);
            m_markerInUse[n] = inUse;
        }
    }
    const quint16 p = wall->properties;
    // The field holds the column count less one: 0 reads "Columns: 1", 3 reads "Columns: 4".
    m_devcols->setText(QStringLiteral("Columns: %1").arg((p & PropertyBit::ColumnsMask) + 1));
    m_devVideo->setText((p & PropertyBit::VideoRgb) ? QStringLiteral("Video is RGB")
                                                    : QStringLiteral("Video is CVBS"));
    m_devInterp->setText((p & PropertyBit::Interpolation) ? QStringLiteral("Interpolation is On")
                                                          : QStringLiteral("Interpolation is Off"));
    m_devFrz->setText((p & PropertyBit::Freeze) ? QStringLiteral("Freeze is On")
                                                : QStringLiteral("Freeze is Off"));
    m_roll->setText((p & PropertyBit::Roll) ? QStringLiteral("Roll is On")
                                            : QStringLiteral("Roll is Off"));
    m_devmode->setText((p & PropertyBit::Vertical2x) ? QStringLiteral("Mode: 2x")
                                                     : QStringLiteral("Mode: Normal"));
    const bool wash = p & PropertyBit::ColorWash;
    m_devColor->setText(wash ? QStringLiteral("Color Wash On") : QStringLiteral("Color"));
    // The longer text needs the full width, which would cover the swatch's place, so the swatch is
    // hidden while the wash is on.
    m_devColor->resize(wash ? 150 : 46, 15);
    m_color->setVisible(!wash);
    m_color->setColor(QColor::fromRgb(WashToRgb(wall->washColor)));
}

void DevicePropertiesPanel::pressColour(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!m_chooser || !m_editor)
        return;
    PointerInput press;
    press.control = InputControl::ColourShape;
    press.buttons = buttons;
    press.modifiers = modifiers;
    // The editor decides whether this press counts, from the buttons and modifiers held; any
    // verdict but Act ends here, before the dialog opens.
    if (m_editor->verdict(InputKind::Press, press).action != InputAction::Act)
        return;
    // The chooser is handed the last colour picked in this panel, not the current device's wash
    // colour. If the choice is abandoned, m_lastChosen stays as it was.
    QRgb color = m_lastChosen;
    if (!m_chooser->choose(color))
        return;
    m_lastChosen = color;
    // Comes before the swatch is set: a refresh set off by this call would otherwise replace the
    // chosen colour with the one converted back from the wash.
    m_editor->chooseColour(color);
    // The shape shows the colour as chosen, not as the wash keeps it, until
    // the panel is next redrawn.
    m_color->setColor(QColor::fromRgb(color));
}
