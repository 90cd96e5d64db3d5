#include "app/application.h"
#include "app/signalwatcher.h"
#include "app/tform2.h"
#include "link/qtserialbackend.h"
#include "toolkit/qtmessageboxes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("panomura"));
    QApplication::setApplicationDisplayName(QStringLiteral("Panomura"));
    QApplication::setApplicationVersion(QStringLiteral(PANOMURA_VERSION));

    QtMessageBoxes boxes;
    QtSerialBackend backend;
    Application app(boxes, backend);
    SignalWatcher terminations;
    app.createWindows();
    TForm2 *form = app.form2();

    // Closing the main window ends the program; so do a termination signal
    // and the end of the desktop session. Each way writes the settings and
    // closes the port once, and no window or dialog can hold the end up.
    QObject::connect(form, &TForm2::closed, &qapp, [] { QCoreApplication::exit(0); });
    QObject::connect(&terminations, &SignalWatcher::terminationRequested, &qapp, [form] {
        form->FormClose();
        QCoreApplication::exit(0);
    });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, form, [form] { form->FormClose(); });
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
