#pragma once

#include <QRegularExpression>
#include <QString>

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
    // Every pattern in one expression; invalid for an empty mask.
    QRegularExpression m_expression;
};
