/*
 * Resolves names against one held directory and moves it only after the new one has passed every
 * check, so a refused change leaves path and listeners alone.
 */
#include "core/files/sourcedirectory.h"

#include "core/files/nativenames.h"

#include <cstdlib>
#include <unistd.h>

SourceDirectory::SourceDirectory(const QString &path, QObject *parent)
    : QObject(parent), m_path(path)
{}

bool SourceDirectory::setPath(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    const QString wanted = resolve(dir);
    if (KindOfFile(wanted) != FileKind::Directory)
        return false;
    const QByteArray native = NativeName(wanted);
    // What entering it needs: the right to search it.
    if (::access(native.constData(), X_OK) != 0)
        return false;
    char *real = ::realpath(native.constData(), nullptr);
    if (!real)
        return false;
    // The buffer comes from realpath's own allocation, so its bytes are copied into a QByteArray
    // before it is freed.
    const QString entered = NameFromNative(QByteArray(real));
    ::free(real);
    if (entered != m_path) {
        m_path = entered;
        emit changed(m_path);
    }
    return true;
}

QString SourceDirectory::resolve(const QString &name) const
{
    return JoinPath(m_path, name);
}
