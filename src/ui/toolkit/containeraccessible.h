#pragma once

#include <QAccessibleWidget>

// A widget that only holds others, as a screen reader should meet it: a
// top-level one is a window ("frame") named by its title, any other a
// panel, named by its accessible name or, for a page of a notebook, by
// its tab, and the parts of a scroll area for what they are. A bare bevel
// (a frame around nothing) is an unnamed separator, not an empty frame
// named like its group. Without it Qt shows such a widget as an unnamed "filler".
class ContainerAccessible : public QAccessibleWidget
{
public:
    explicit ContainerAccessible(QWidget *widget);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

    // Installs, once, the factory that gives plain containers and frames
    // this interface, and status labels theirs.
    static void installFactory();
};
