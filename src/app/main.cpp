#include "app/application.h"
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
    app.createWindows();
    return QApplication::exec();
}
