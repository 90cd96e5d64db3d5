/*
 * Paints a new status at once but decides separately when to announce it. tell() records the
 * announced text and starts the quiet timer; number-only changes during that time are left to the
 * timeout, which announces the latest text if it differs.
 */
#include "ui/toolkit/statuslabel.h"

#include "ui/toolkit/containeraccessible.h"

#include <QAccessible>
#include <QRegularExpression>

namespace {

// The words of a status without its numbers: "Sending # bytes, # s left".
QString Words(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[0-9]+([.,:][0-9]+)*"));
    return QString(text).replace(number, QStringLiteral("#"));
}

} // namespace

StatusLabel::StatusLabel(const QString &accessibleName, QWidget *parent) : QLabel(parent)
{
    ContainerAccessible::installFactory();
    setAccessibleName(accessibleName);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (text() != m_told)
            tell();
    });
}

void StatusLabel::setStatus(const QString &text)
{
    setText(text);
    // "Sending 900 bytes" and "Sending 1,024 bytes" both reduce to "Sending # bytes", so the
    // second waits. Waiting does not restart the timer, so steady ticks cannot put it off.
    if (text == m_told || (m_quiet.isActive() && Words(text) == Words(m_told)))
        return;
    tell();
}

void StatusLabel::tell()
{
    const QString before = m_told;
    m_told = text();
    m_quiet.start();
    QAccessibleTextUpdateEvent event(this, 0, before, m_told);
    QAccessible::updateAccessibility(&event);
}
