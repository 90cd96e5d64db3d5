#include "core/files/filemask.h"

#include "core/files/nativenames.h"

#include <QStringList>

namespace {

// The ending a pattern such as "*.mur" asks for, or nothing when the
// pattern is more than a star and plain ASCII characters.
std::optional<QString> PlainEnding(const QString &pattern)
{
    if (!pattern.startsWith(QLatin1Char('*')))
        return std::nullopt;
    const QString ending = pattern.mid(1);
    for (const QChar c : ending) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('*') || c == QLatin1Char('?')
            || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\\'))
            return std::nullopt;
    }
    return ending;
}

} // namespace

FileMask::FileMask(const QString &mask) : m_text(mask)
{
    QStringList alternatives;
    QStringList endings;
    bool plain = true;
    for (QString pattern : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        // "*.*" is every file: names without a dot included.
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        alternatives << QRegularExpression::wildcardToRegularExpression(pattern);
        if (const std::optional<QString> ending = PlainEnding(pattern))
            endings << *ending;
        else
            plain = false;
    }
    m_empty = alternatives.isEmpty();
    if (plain) {
        // The usual masks are endings alone, compared without an expression.
        m_endings = endings;
    } else {
        // Each alternative is anchored at both ends on its own.
        m_expression = QRegularExpression(alternatives.join(QLatin1Char('|')),
                                          QRegularExpression::CaseInsensitiveOption);
        m_expression.optimize();
    }
}

bool FileMask::matches(const QString &name) const
{
    if (m_empty)
        return false;
    if (m_endings) {
        for (const QString &ending : *m_endings) {
            if (name.endsWith(ending, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
    // Escaped bytes are not valid UTF-16, which the matcher refuses.
    return m_expression.match(ShownName(name)).hasMatch();
}
