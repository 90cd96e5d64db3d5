#pragma once

#include <QAccessibleWidget>

class ColorShape;

// The wash colour swatch to a screen reader: a button whose press chooses
// the colour, as a left click or Space does.
class ColorShapeAccessible : public QAccessibleWidget
{
public:
    explicit ColorShapeAccessible(ColorShape *shape);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    static void installFactory();
};
