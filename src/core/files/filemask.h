#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// A mask of file names such as "*.mur;*.seq": wildcard patterns separated
// by semicolons, matched without regard to letter case; "*.*" takes every
// name, with or without a dot. The patterns are compiled once, when the
// mask is made, for a list matches every name of a directory against it.
class FileMask
{
public:
    explicit FileMask(const QString &mask = QString());

    QString text() const { return m_text; }
    bool matches(const QString &name) const;

private:
    QString m_text;
    bool m_empty = true;
    // Masks of endings alone ("*.mur;*.seq") are compared as such;
    // any other, as one expression of every pattern.
    std::optional<QStringList> m_endings;
    QRegularExpression m_expression;
};
