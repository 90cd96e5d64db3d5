#pragma once

#include "ui/simulator/simulatedwallview.h"

#include <QAccessibleWidget>

#include <map>
#include <utility>

// The simulated wall in the accessibility tree: a list whose items are the
// screens the splitters drive, in splitter and output order, each named by
// its splitter, output and crop. The screens are drawn, so their
// interfaces are made here and live until the screen goes or the view does.
class SimulatedWallAccessible : public QAccessibleWidget
{
public:
    explicit SimulatedWallAccessible(SimulatedWallView *view);
    ~SimulatedWallAccessible() override;

    static void installFactory();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The names of that splitter's screens may have changed.
    void announce(int address);

private:
    SimulatedWallView *view() const;
    QAccessibleInterface *screenInterface(const SimulatedWallView::Screen &screen) const;
    void prune() const;

    mutable std::map<std::pair<int, int>, QAccessible::Id> m_screens;
};
