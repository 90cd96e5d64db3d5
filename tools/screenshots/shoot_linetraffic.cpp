// Takes docs/screenshots/linetraffic.png: the program, its COM1 a
// pseudo-terminal read at the line's pace, loads an effect of two devices
// with some screens placed, and "Refresh" at once (its refresh supersedes
// what the load's had not sent yet), recalls memory 3 and sends a cube
// command and a keypad code; the "Line Traffic" window opened with Ctrl+T is
// grabbed while the line still works through the queue.
// Usage: QT_QPA_PLATFORM=offscreen shoot_linetraffic OUT.png

#include "app/application.h"
#include "app/commandline.h"
#include "core/effects/effectfile.h"
#include "core/wall/wallmodel.h"
#include "serial/qtserialbackend.h"
#include "support/pacedreader.h"
#include "support/pty.h"
#include "support/scriptedboxes.h"
#include "ui/main/mainwindow.h"
#include "ui/traffic/linetrafficwindow.h"
#include "ui/traffic/trafficmodel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: shoot_linetraffic OUT.png\n");
        return 2;
    }
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    Pty pty;
    if (!dir.isValid() || !pty.ok())
        return 1;
    qputenv("PANOMURA_SETUP_DIR", dir.path().toLocal8Bit());
    qputenv("PANOMURA_COM1", pty.slavePath().toLocal8Bit());
    {
        QFile setup(dir.filePath(QStringLiteral("setup")));
        if (!setup.open(QIODevice::WriteOnly))
            return 1;
        setup.write("14\r\n0\r\n0\r\n0\r\nNONE.MUR\r\n" + dir.path().toLocal8Bit() + "\r\n");
    }
    {
        WallModel model;
        for (int i = 0; i < 2; ++i)
            model.createWall();
        Device &first = model.wall(0);
        first.properties = 0x0001;
        first.rows[0].verticalZoom = 0x4000;
        first.rows[1].verticalPosition = 280;
        first.rows[1].verticalZoom = 0x4000;
        for (int n : {0, 1, 4, 5}) {
            first.output(n).horizontalZoom = 0x4000;
            first.output(n).horizontalPosition = (n % 4) * 256;
        }
        QFile effect(dir.filePath(QStringLiteral("SHOW.MUR")));
        if (!effect.open(QIODevice::WriteOnly) || !WriteEffect(effect, model.devices()))
            return 1;
    }
    QDir::setCurrent(dir.path());

    // The far end reads at 9600 baud, as a splitter does.
    PacedReader reader(pty.masterFd(), 960);
    ScriptedBoxes boxes;
    QtSerialBackend backend;
    ProgramObjects objects(boxes, backend);
    Application app(objects);
    app.setWindowPlacesFile(dir.filePath(QStringLiteral("places.ini")));
    app.createWindows();
    MainWindow *window = app.mainWindow();
    window->show();
    OpenFromCommandLine(objects, app, boxes, dir.filePath(QStringLiteral("SHOW.MUR")));
    QTimer::singleShot(120, [&] {
        // "Refresh": what the load's refresh has not sent yet need not go.
        if (auto *refresh = window->findChild<QPushButton *>(QStringLiteral("Refresh")))
            refresh->click();
        objects.splitter.sendRecallAll(18);
        objects.link.sendText(QByteArray("\x02"
                                         "07BRTUP5"
                                         "\x03"));
        objects.link.sendText(QByteArray::fromHex("1b5b31357e"), Link::Content::KeypadCode);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_T, Qt::ControlModifier);
        QApplication::sendEvent(window, &press);
        QApplication::sendEvent(window, &release);
        if (!app.lineTrafficWindow()) {
            // The shortcut needs an active window; the button does the same.
            app.showLineTraffic();
        }
        app.lineTrafficWindow()->resize(1100, 560);
    });
    int status = 1;
    QTimer::singleShot(700, [&] {
        LineTrafficWindow *traffic = app.lineTrafficWindow();
        if (!traffic)
            return QApplication::exit(1);
        // From the last frames of the first refresh that went to those the
        // second one took the place of.
        TrafficModel *model = traffic->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex state = model->index(row, TrafficModel::State);
            if (state.data().toString().startsWith(QLatin1String("dropped"))) {
                traffic->table()->scrollTo(model->index(std::max(0, row - 12), 0),
                                           QAbstractItemView::PositionAtTop);
                break;
            }
        }
        status = traffic->grab().save(out) ? 0 : 1;
        std::printf("%s\n", qPrintable(out));
        QApplication::exit(status);
    });
    QApplication::exec();
    objects.link.close();
    return status;
}
