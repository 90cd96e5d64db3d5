#include "core/files/filemask.h"

#include "core/files/nativenames.h"

#include <QStringList>

FileMask::FileMask(const QString &mask) : m_text(mask)
{
    QStringList alternatives;
    for (QString pattern : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        // "*.*" is every file: names without a dot included.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        alternatives << QRegularExpression::wildcardToRegularExpression(pattern);
    }
    if (!alternatives.isEmpty()) {
        // Each alternative is anchored at both ends on its own.
        m_expression = QRegularExpression(alternatives.join(QLatin1Char('|')),
                                          QRegularExpression::CaseInsensitiveOption);
        m_expression.optimize();
    }
}

bool FileMask::matches(const QString &name) const
{
    if (m_expression.pattern().isEmpty())
        return false;
    // Escaped bytes are not valid UTF-16, which the matcher refuses.
    return m_expression.match(ShownName(name)).hasMatch();
}
