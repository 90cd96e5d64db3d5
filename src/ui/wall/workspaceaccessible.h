#pragma once

#include <QAccessibleWidget>

#include <map>

class Monitor;
class WorkspaceView;

// The workspace in the accessibility tree: a list whose items are the
// screens in use, in device and output order, each named by its device,
// output and place ("Device 002, output 5, at 128,96"). The screens are
// drawn, not widgets, so their interfaces are made here and live until the
// screen leaves the workspace or the view goes.
class WorkspaceAccessible : public QAccessibleWidget
{
public:
    explicit WorkspaceAccessible(WorkspaceView *view);
    ~WorkspaceAccessible() override;

    // Installed once: every WorkspaceView is then reached through this class.
    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The screen's item, or none when it is not on the workspace.
    QAccessibleInterface *screenInterface(const Monitor *monitor) const;

private:
    WorkspaceView *view() const;
    // Forgets the items of screens no longer on the workspace.
    void prune() const;

    mutable std::map<const Monitor *, QAccessible::Id> m_screens;
};
