/*
 * Takes a file named at a start through to the wall, or returns the reason it could not.
 * CommandLineFile first makes the argument an absolute name; OpenFromCommandLine then checks its
 * suffix and kind, stops the running sequence and loads the file. OpenFromLaterStart does the same
 * for a file handed over by another start, after bringing the main window forward, so both need
 * the windows to exist. The remaining functions word the notice about options that such a start
 * cannot pass on.
 */
#include "app/commandline.h"

#include "app/application.h"
#include "core/common/messageboxes.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"
#include "ui/wall/editwallpage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

#include <cstdio>

QString OpenFromCommandLine(ProgramObjects &objects, Application &app, MessageBoxes &boxes,
                            const QString &path)
{
    MainWindow *window = app.mainWindow();
    // Upper case makes "show.mur" and "show.Mur" alike. The part after the last dot counts:
    // "a.seq.mur" is an effect.
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("MUR") && suffix != QLatin1String("SEQ")) {
        const QString reason = QStringLiteral("%1: not an effect (*.mur) or a sequence (*.seq)")
                                   .arg(ShownName(path));
        boxes.error(QStringLiteral("Cannot open this kind of file."), reason);
        return reason;
    }
    // The names on disk may differ in the case of their extension.
    const QString existing = ExistingEffectName(path);
    // From here the name found on disk is examined and loaded, while messages keep the name that
    // was asked for.
    const FileKind kind = KindOfFile(existing);
    if (kind == FileKind::Missing) {
        boxes.error(QStringLiteral("file does not exist."), ShownName(path));
        return QStringLiteral("%1: file does not exist").arg(ShownName(path));
    }
    // Found out without opening it: a pipe would hold the start-up up.
    if (kind != FileKind::Regular) {
        boxes.error(NotAFileText(kind), ShownName(path));
        return QStringLiteral("%1: %2").arg(ShownName(path), NotAFileText(kind));
    }
    // The file asked for replaces whatever the default started.
    objects.sequencePlayer.runner().stop();
    if (suffix == QLatin1String("MUR")) {
        const bool loaded = app.effectFiles()->load(existing);
        // The page changes before the result is looked at, so a failed load also leaves this page
        // in front.
        window->notebook()->setCurrentWidget(window->editWallPage());
        // A file that did not load left the workspace and the wall alone.
        if (!loaded)
            return QStringLiteral("%1: cannot be loaded").arg(ShownName(path));
        app.effectFiles()->sendWorkspace();
        return {};
    }
    // Loaded with Silent because the box for a failure comes from here, with the same reason that
    // is returned.
    if (objects.sequence.load(existing, Sequence::Messages::Silent)
        != Sequence::LoadOutcome::Loaded) {
        const QString reason = QStringLiteral("%1: cannot be read with its companion .SE1 file")
                                   .arg(ShownName(path));
        boxes.error(QStringLiteral("Cannot load the sequence."), reason);
        return reason;
    }
    window->notebook()->setCurrentWidget(window->sequencePage());
    objects.sequencePlayer.runner().start();
    return {};
}

QString CommandLineFile(const QString &decoded, int argc, char **argv)
{
    // Qt's arguments are decoded with every byte that is not UTF-8 lost;
    // the same argument in argv keeps them.
    QString name = decoded;
    // Searched from the last word back, stopping before argv[0], the program's own name. If no
    // word matches, the decoded name is used as it is.
    for (int i = argc - 1; i > 0; --i) {
        const QString kept = NameFromNative(QByteArray(argv[i]));
        if (QString::fromLocal8Bit(NativeName(kept)) == decoded) {
            name = kept;
            break;
        }
    }
    // Callers take an empty name for no file, so it must not be joined to the current directory.
    if (name.isEmpty())
        return name;
    return QDir::cleanPath(JoinPath(CurrentDirectory(), name));
}

void OpenFromLaterStart(ProgramObjects &objects, Application &app, MessageBoxes &boxes,
                        const QString &path)
{
    MainWindow *window = app.mainWindow();
    // Only the minimized bit is cleared: a window that was full screen before it was minimized
    // returns to full screen.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (path.isEmpty())
        return;
    const QString failed = OpenFromCommandLine(objects, app, boxes, path);
    if (!failed.isEmpty())
        std::fprintf(stderr, "panomura: %s\n", NativeName(failed).constData());
}

QStringList FirstStartOptions(const QCommandLineParser &parser)
{
    static const QStringList names{
        QStringLiteral("port"),       QStringLiteral("fullscreen"),   QStringLiteral("minimized"),
        QStringLiteral("unattended"), QStringLiteral("simulate"),     QStringLiteral("remote"),
        QStringLiteral("log"),        QStringLiteral("changes-only"), QStringLiteral("osc"),
        QStringLiteral("operate-only"),
    };
    QStringList given;
    for (const QString &name : names) {
        if (parser.isSet(name))
            given << QStringLiteral("--") + name;
    }
    return given;
}

QString FirstStartOnlyText(const QString &settingsDirectory, const QStringList &options)
{
    // value(0) gives an empty string for an empty list, where options[0] would not be allowed.
    // Three options become "--port, --log and --osc": the comma at i = 1, the "and" at i = 2,
    // where i + 1 equals the size.
    QString listed = options.value(0);
    for (qsizetype i = 1; i < options.size(); ++i)
        listed += (i + 1 == options.size() ? QStringLiteral(" and ") : QStringLiteral(", "))
                  + options[i];
    // One arg call fills all three places in a single pass, so a "%2" inside the directory's name
    // stays as it is.
    return QStringLiteral("another Panomura is running for %1; %2 %3 only to the program that"
                          " starts first.")
        .arg(settingsDirectory, listed,
             options.size() == 1 ? QStringLiteral("applies") : QStringLiteral("apply"));
}
