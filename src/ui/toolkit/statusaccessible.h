#pragma once

#include <QAccessibleWidget>

class StatusLabel;

// A status label to a screen reader: its own name, and as its text what
// the label last told the accessibility tree.
class StatusAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit StatusAccessible(StatusLabel *label);

    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int index, int *start, int *end) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(QAccessible::Text t) const override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override;

private:
    QString told() const;
};
