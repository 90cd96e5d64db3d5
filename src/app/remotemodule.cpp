#include "app/remotemodule.h"

#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char ModuleName[] = "panomura-remote.so";
constexpr char OscModuleName[] = "panomura-osc.so";

// Closes the descriptor at the end of the scope.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a file or directory with these facts could be changed by someone
// other than the user or root; empty when it cannot.
QString WhoElseWrites(const struct stat &facts)
{
    if (facts.st_uid != ::geteuid() && facts.st_uid != 0)
        return QStringLiteral("belongs to another user (uid %1)").arg(facts.st_uid);
    if (facts.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("is writable by group or others");
    return {};
}

// The module `name` in `dir`, opened for loading when only the user or root
// could have put it there; else -1 and `reason` says why not. The checks are
// made on the opened descriptor, which is what is loaded, so that the file
// cannot be swapped between the check and the load. A link is followed once,
// and the file it leads to is judged in its own directory.
int OpenTrustedModule(const QString &dir, const QString &name, bool followLink, QString *reason)
{
    const QString place = JoinPath(dir, name);
    const Descriptor directory(
        ::open(NativeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd < 0) {
        *reason = QStringLiteral("%1: %2").arg(place, SystemError(errno));
        return -1;
    }
    struct stat facts {};
    if (::fstat(directory.fd, &facts) != 0) {
        *reason = QStringLiteral("%1: %2").arg(place, SystemError(errno));
        return -1;
    }
    if (const QString why = WhoElseWrites(facts); !why.isEmpty()) {
        *reason = QStringLiteral("%1 is not loaded: its directory %2").arg(place, why);
        return -1;
    }
    // Without waiting: a pipe in the module's place is refused, not read.
    const int fd = ::openat(directory.fd, NativeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == ELOOP) {
        char target[PATH_MAX];
        if (!followLink || !::realpath(NativeName(place).constData(), target)) {
            *reason = QStringLiteral("%1 is not loaded: it is a link that cannot be followed")
                          .arg(place);
            return -1;
        }
        const QString resolved = NameFromNative(QByteArray(target));
        const qsizetype slash = resolved.lastIndexOf(QLatin1Char('/'));
        QString why;
        const int opened = OpenTrustedModule(slash == 0 ? QStringLiteral("/") : resolved.left(slash),
                                             resolved.mid(slash + 1), false, &why);
        if (opened < 0)
            *reason = QStringLiteral("%1 is a link: %2").arg(place, why);
        return opened;
    }
    if (fd < 0) {
        *reason = QStringLiteral("%1: cannot open shared object file: %2")
                      .arg(place, SystemError(errno));
        return -1;
    }
    Descriptor module(fd);
    if (::fstat(module.fd, &facts) != 0) {
        *reason = QStringLiteral("%1: %2").arg(place, SystemError(errno));
        return -1;
    }
    if (!S_ISREG(facts.st_mode)) {
        *reason = QStringLiteral("%1 is not loaded: it is not a regular file").arg(place);
        return -1;
    }
    if (const QString why = WhoElseWrites(facts); !why.isEmpty()) {
        *reason = QStringLiteral("%1 is not loaded: it %2").arg(place, why);
        return -1;
    }
    const int kept = module.fd;
    module.fd = -1;
    return kept;
}

// The entry point `symbol` of the module `moduleName`, once found; the
// module stays loaded to the end.
void *LoadEntry(const char *moduleName, const char *symbol, const QString &what, QString *error)
{
    static QHash<QString, void *> entries;
    static QHash<QString, QString> failures;
    const QString key = QString::fromLatin1(moduleName);
    void *&entry = entries[key];
    QString &failure = failures[key];
    if (entry || !failure.isEmpty()) {
        if (!entry && error)
            *error = failure;
        return entry;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const QStringList places{
        bin,
        QDir::cleanPath(JoinPath(bin, QStringLiteral(PANOMURA_MODULE_DIR_FROM_BIN))),
    };
    const QString name = key;
    QStringList reasons;
    for (const QString &dir : places) {
        const QString place = JoinPath(dir, name);
        QString refusal;
        const Descriptor opened(OpenTrustedModule(dir, name, true, &refusal));
        if (opened.fd < 0) {
            reasons << refusal;
            continue;
        }
        // Loaded through the descriptor that was checked. Resolved at once,
        // so that a module that does not fit this executable is refused here
        // and not half-way through a request.
        const QByteArray byDescriptor = "/proc/self/fd/" + QByteArray::number(opened.fd);
        void *module = ::dlopen(byDescriptor.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reasons << QString::fromLocal8Bit(::dlerror())
                           .replace(QString::fromLatin1(byDescriptor), place);
            continue;
        }
        if (void *found = ::dlsym(module, symbol)) {
            entry = found;
            return entry;
        }
        reasons << QStringLiteral("%1 has no %2").arg(place, QString::fromLatin1(symbol));
        ::dlclose(module);
    }
    failure
        = QStringLiteral("%1 cannot be loaded (%2)").arg(what, reasons.join(QStringLiteral("; ")));
    if (error)
        *error = failure;
    return nullptr;
}

} // namespace

RemoteListenerMaker RemoteModule()
{
    return [](RemoteControl &control, RemoteSettings &settings,
              QString *error) -> std::unique_ptr<RemoteListener> {
        const auto entry = reinterpret_cast<RemoteListenerEntry>(
            LoadEntry(ModuleName, RemoteListenerEntryName,
                      QStringLiteral("the remote control's module"), error));
        return entry ? std::unique_ptr<RemoteListener>(entry(control, settings)) : nullptr;
    };
}

OscListenerMaker OscModule()
{
    return [](OscControl &control, OscSettings &settings,
              QString *error) -> std::unique_ptr<OscListener> {
        const auto entry = reinterpret_cast<OscListenerEntry>(LoadEntry(
            OscModuleName, OscListenerEntryName, QStringLiteral("the OSC module"), error));
        return entry ? std::unique_ptr<OscListener>(entry(control, settings)) : nullptr;
    };
}
