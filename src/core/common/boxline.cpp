/*
 * Flattens a message box into a single log line by joining a timestamp, the kind's title and the
 * text, with line breaks folded away.
 */
#include "core/common/boxline.h"

#include <QRegularExpression>

namespace {

QString OneLine(QString text)
{
    // Blanks around a break go with it, so "a \r\n\r\n b" becomes "a b"; blanks elsewhere inside
    // the text stay.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return text.replace(breaks, QStringLiteral(" ")).trimmed();
}

// "+01:00", "-03:30", "+00:00": Qt's ISO form leaves the offset out for local times.
QString UtcOffset(const QDateTime &when)
{
    const int seconds = when.offsetFromUtc();
    // Made positive first, so that -12600 seconds gives 210 minutes, then 3 and 30, and the minus
    // sign appears once.
    const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BoxTitle(MessageBoxes::Kind kind)
{
    switch (kind) {
    case MessageBoxes::Kind::Warning:
        return QStringLiteral("Warning");
    case MessageBoxes::Kind::Error:
        return QStringLiteral("Error");
    case MessageBoxes::Kind::Confirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

QString BoxLine(const QDateTime &when, MessageBoxes::Kind kind, const QString &text,
                const QString &detail)
{
    // Joined with + and not with arg, so a "%1" in the text stays as it is.
    QString line = when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + UtcOffset(when)
                   + QStringLiteral(" panomura: ") + BoxTitle(kind) + QStringLiteral(": ")
                   + OneLine(text);
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + OneLine(detail);
    return line;
}
