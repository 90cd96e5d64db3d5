#pragma once

#include <QAccessibleWidget>

// A widget that only holds others, as a screen reader should meet it: a
// top-level one is a window ("frame") named by its title, any other a
// panel, named by its accessible name or, for a page of a notebook, by
// its tab, and the parts of a scroll area for what they are. Without it Qt shows such a widget as an unnamed "filler".
class ContainerAccessible : public QAccessibleWidget
{
public:
    explicit ContainerAccessible(QWidget *widget);

    QString text(QAccessible::Text t) const override;

    // Installs, once, the factory that gives plain containers this
    // interface, status labels theirs, and a bare bevel (a frame around
    // nothing) the role of a separator, so that it does not stand in the
    // tree as an empty frame named like its group.
    static void installFactory();
};
