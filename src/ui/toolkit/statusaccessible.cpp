/*
 * Gives assistive tools a read-only text interface over a StatusLabel. Its text methods go through
 * told(), so length, ranges and value agree with the last announced text even while the label
 * already paints a newer one.
 */
#include "ui/toolkit/statusaccessible.h"

#include "ui/toolkit/statuslabel.h"

StatusAccessible::StatusAccessible(StatusLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{}

void *StatusAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString StatusAccessible::told() const
{
    return static_cast<const StatusLabel *>(widget())->toldText();
}

void StatusAccessible::selection(int, int *start, int *end) const
{
    *start = 0;
    *end = 0;
}

QString StatusAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return told();
    return QAccessibleWidget::text(t);
}

QString StatusAccessible::text(int start, int end) const
{
    const QString whole = told();
    start = qBound(0, start, int(whole.size()));
    // A negative end means the end of the text, and an end before the start gives an empty string.
    // For ten characters, (8, 99) yields the last two and (4, 2) yields nothing.
    end = end < 0 ? int(whole.size()) : qBound(start, end, int(whole.size()));
    return whole.mid(start, end - start);
}

int StatusAccessible::characterCount() const
{
    return int(told().size());
}

QString StatusAccessible::attributes(int, int *start, int *end) const
{
    *start = 0;
    *end = characterCount();
    return {};
}
