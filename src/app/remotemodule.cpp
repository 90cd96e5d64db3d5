/*
 * Finds the remote control's server in a shared module and makes listeners from it. RemoteModule
 * only returns a maker; the module is looked for when that maker is first called, and LoadEntry
 * keeps the outcome for later calls.
 */
#include "app/remotemodule.h"

#include "core/files/nativenames.h"

#include <QCoreApplication>
#include <QStringList>

#include <dlfcn.h>

namespace {

constexpr char ModuleName[] = "panomura-remote.so";

// The module's entry point, once found; the module stays loaded to the end.
RemoteListenerEntry LoadEntry(QString *error)
{
    // Success and failure are both remembered: after a failed search, later calls return the first
    // reason without looking again, so a module installed meanwhile is found only after a restart.
    static RemoteListenerEntry entry = nullptr;
    static QString failure;
    if (entry || !failure.isEmpty()) {
        if (!entry && error)
            *error = failure;
        return entry;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    // Paths with a slash keep dlopen from searching the library path; the first place that yields
    // the entry point wins.
    const QStringList places{
        JoinPath(bin, QString::fromLatin1(ModuleName)),
        JoinPath(bin, QStringLiteral(PANOMURA_MODULE_DIR_FROM_BIN "/")
                          + QString::fromLatin1(ModuleName)),
    };
    QStringList reasons;
    for (const QString &place : places) {
        // Resolved at once, so that a module that does not fit this
        // executable is refused here and not half-way through a request.
        void *module = ::dlopen(NativeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // dlerror() must be read before the next dl call, which may replace its text.
            reasons << QString::fromLocal8Bit(::dlerror());
            continue;
        }
        if (void *found = ::dlsym(module, RemoteListenerEntryName)) {
            entry = reinterpret_cast<RemoteListenerEntry>(found);
            return entry;
        }
        reasons << QStringLiteral("%1 has no %2")
                       .arg(place, QString::fromLatin1(RemoteListenerEntryName));
        ::dlclose(module);
    }
    failure = QStringLiteral("the remote control's module cannot be loaded (%1)")
                  .arg(reasons.join(QStringLiteral("; ")));
    if (error)
        *error = failure;
    return nullptr;
}

} // namespace

RemoteListenerMaker RemoteModule()
{
    return [](RemoteControl &control, RemoteSettings &settings,
              QString *error) -> std::unique_ptr<RemoteListener> {
        // On null, LoadEntry has already filled in the error; otherwise the caller owns the new
        // listener.
        const RemoteListenerEntry entry = LoadEntry(error);
        return entry ? std::unique_ptr<RemoteListener>(entry(control, settings)) : nullptr;
    };
}
