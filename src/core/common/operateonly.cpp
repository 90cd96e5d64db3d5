/*
 * Decides whether an edit may go on: while locked, refuses() emits the text from refusalText()
 * before it returns true to the caller.
 */
#include "core/common/operateonly.h"

const QString OperateOnly::Caption = QStringLiteral("Operate only");

bool OperateOnly::refuses(const QString &what)
{
    if (!m_on)
        return false;
    emit refused(refusalText(what));
    return true;
}

QString OperateOnly::refusalText(const QString &what)
{
    // Both places are filled by one arg() call, so a "%1" inside `what` is left as it is.
    return QStringLiteral("%1: %2 is locked. Start the program without --operate-only (and"
                          " without operateOnly=true under [Run] in panomura.ini) to edit.")
        .arg(Caption, what);
}
