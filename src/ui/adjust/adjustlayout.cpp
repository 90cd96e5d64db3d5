/*
 * Builds the widgets that the monitor dialogs share, at fixed pixel positions, and returns them in
 * an AdjustControls, whose edit() and valueOf() translate between a monitor value and its line
 * edit. The widgets are children of the dialog, which deletes them, so the plain pointers in the
 * struct must not be used after it is gone. No signal is connected and the timer is not started
 * here; both are left to the caller.
 */
#include "ui/adjust/adjustlayout.h"

#include "ui/toolkit/arrowbutton.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The zoom edits start at x 100 and so end at 262, two pixels short of the position cross, whose
// leftmost arrow is at 264.
constexpr int ZoomEditWidth = 162;

struct ArrowPlace
{
    // Also the index into AdjustControls::arrows, so the order of the table's rows is free.
    Arrow arrow;
    const char *name;
    const char *accessible;
    // What the user sees, which can differ from the name: VPDN points up and is announced as
    // "Picture up".
    ArrowButton::Direction direction;
    int x;
    int y;
};

// The crosses: zoom at the left, position in the middle. The arrows point
// the way the picture's edge or the picture itself goes on the screen.
constexpr ArrowPlace arrowPlaces[] = {
    {Arrow::VZUP, "VZUP", "Vertical zoom up", ArrowButton::Direction::Up, 40, 14},
    {Arrow::VZDN, "VZDN", "Vertical zoom down", ArrowButton::Direction::Down, 40, 66},
    {Arrow::HZDN, "HZDN", "Horizontal zoom down", ArrowButton::Direction::Left, 14, 40},
    {Arrow::HZUP, "HZUP", "Horizontal zoom up", ArrowButton::Direction::Right, 66, 40},
    {Arrow::VPDN, "VPDN", "Picture up", ArrowButton::Direction::Up, 290, 14},
    {Arrow::VPUP, "VPUP", "Picture down", ArrowButton::Direction::Down, 290, 66},
    {Arrow::HPR, "HPR", "Picture left", ArrowButton::Direction::Left, 264, 40},
    {Arrow::HPL, "HPL", "Picture right", ArrowButton::Direction::Right, 316, 40},
};

QLineEdit *edit(QWidget *dialog, const char *name, const char *caption, const char *labelName,
                int x, int y, int width = 140)
{
    auto *label = new QLabel(QString::fromLatin1(caption), dialog);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setGeometry(x, y, 140, 16);
    auto *e = new QLineEdit(dialog);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(QString::fromLatin1(caption));
    // The label is 16 high and the edit starts 18 below its top. With y 14 the label ends at 30
    // and the edit covers 32 to 53, clear of the next label at 58.
    e->setGeometry(x, y + 18, width, 21);
    label->setBuddy(e);
    return e;
}

} // namespace

QLineEdit *AdjustControls::edit(MonitorValue value) const
{
    switch (value) {
    case MonitorValue::HPos:
        return horizontalPositionEdit;
    case MonitorValue::HZoom:
        return horizontalZoomEdit;
    case MonitorValue::VPos:
        return verticalPositionEdit;
    case MonitorValue::VZoom:
        // Leaves the switch for the return below it, so that every path returns an edit.
        break;
    }
    return verticalZoomEdit;
}

bool AdjustControls::valueOf(const QObject *object, MonitorValue *out) const
{
    for (MonitorValue value :
         {MonitorValue::HPos, MonitorValue::HZoom, MonitorValue::VPos, MonitorValue::VZoom}) {
        // Compares addresses only, so any QObject can be asked about without a cast. `out` is left
        // untouched when nothing matches.
        if (object == edit(value)) {
            *out = value;
            return true;
        }
    }
    return false;
}

AdjustControls BuildAdjustControls(QWidget *dialog, int frameHeight)
{
    AdjustControls c;
    // Made before the other controls, because later siblings are stacked above it; otherwise the
    // frame would cover the arrows and edits and take their clicks.
    auto *bevel = new QFrame(dialog);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 536, frameHeight);

    for (const ArrowPlace &place : arrowPlaces) {
        auto *b = new ArrowButton(place.direction, dialog);
        b->setObjectName(QString::fromLatin1(place.name));
        b->setAccessibleName(QString::fromLatin1(place.accessible));
        b->move(place.x, place.y);
        // The array has eight places, so a new Arrow value needs a larger array as well as a row
        // in the table.
        c.arrows[std::size_t(place.arrow)] = b;
    }
    // A factor takes up to sixteen characters ("6.00036623329061"): the zoom
    // edits reach to the position cross, so that all of it shows.
    c.horizontalZoomEdit = edit(dialog, AdjustNames::HorizontalZoom, "Horizontal Zoom", "Label1",
                                100, 14, ZoomEditWidth);
    c.verticalZoomEdit = edit(dialog, AdjustNames::VerticalZoom, "Vertical Zoom", "Label2", 100, 58,
                              ZoomEditWidth);
    c.horizontalPositionEdit
        = edit(dialog, AdjustNames::HorizontalPosition, "Horizontal Position", "Label3", 350, 14);
    c.verticalPositionEdit
        = edit(dialog, AdjustNames::VerticalPosition, "Vertical Position", "Label4", 350, 58);

    c.okButton = new QPushButton(QStringLiteral("OK"), dialog);
    c.okButton->setObjectName(QString::fromLatin1(AdjustNames::Ok));
    c.okButton->setAccessibleName(QStringLiteral("OK"));
    c.okButton->setGeometry(552, 8, 73, 25);
    // Enter belongs to the edits: it must not press OK.
    c.okButton->setAutoDefault(false);
    // In a QDialog a push button is auto-default unless told otherwise, so both flags are cleared.
    c.okButton->setDefault(false);

    c.repeatTimer = new QTimer(dialog);
    c.repeatTimer->setObjectName(QString::fromLatin1(AdjustNames::RepeatTimer));
    c.repeatTimer->setInterval(100);
    return c;
}
