#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The names in `folder` as the system holds them, sorted, and the bytes of
// a file read by its raw name: Qt would turn a byte that is not valid UTF-8
// into U+FFFD and miss the file.
inline QList<QByteArray> rawNamesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *d = opendir(folder.constData())) {
        while (const dirent *e = readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline QByteArray rawRead(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unreadable>";
    QByteArray out;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, got);
    ::close(fd);
    return out;
}
