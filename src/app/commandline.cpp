#include "app/commandline.h"

#include "app/application.h"
#include "core/common/messageboxes.h"
#include "core/effects/effectfiles.h"
#include "ui/main/mainwindow.h"
#include "ui/sequence/sequencepage.h"
#include "ui/wall/editwallpage.h"

#include <QFileInfo>
#include <QTabWidget>

QString OpenFromCommandLine(Application &app, MessageBoxes &boxes, const QString &path)
{
    MainWindow *window = app.mainWindow();
    SequencePage *sequence = window->sequencePage();
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("MUR") && suffix != QLatin1String("SEQ")) {
        const QString reason
            = QStringLiteral("%1: not an effect (*.mur) or a sequence (*.seq)").arg(path);
        boxes.error(QStringLiteral("Cannot open this kind of file."), reason);
        return reason;
    }
    // The names on disk may differ in the case of their extension.
    const QString existing = ExistingEffectName(path);
    if (!QFileInfo(existing).isFile()) {
        boxes.error(QStringLiteral("file does not exist."), path);
        return QStringLiteral("%1: file does not exist").arg(path);
    }
    // The file asked for replaces whatever the default started.
    sequence->stopSequence();
    if (suffix == QLatin1String("MUR")) {
        app.effectFiles()->load(existing);
        window->notebook()->setCurrentWidget(window->editWallPage());
        app.effectFiles()->sendWorkspace();
        return {};
    }
    if (!sequence->loadSilently(existing)) {
        const QString reason
            = QStringLiteral("%1: cannot be read with its companion .SE1 file").arg(path);
        boxes.error(QStringLiteral("Cannot load the sequence."), reason);
        return reason;
    }
    window->notebook()->setCurrentWidget(sequence);
    sequence->runSequence();
    return {};
}
