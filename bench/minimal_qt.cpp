// The smallest Qt Widgets program that does what start-up timing looks at:
// a window shown, and a byte on the serial line. For comparison with the
// program's own start-up.

#include <QApplication>
#include <QSerialPort>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt program"));
    window.resize(638, 430);
    window.show();
    QSerialPort port(qEnvironmentVariable("PANOMURA_COM1"));
    if (port.open(QIODevice::ReadWrite)) {
        port.setBaudRate(9600);
        port.write("\x86\x46", 2);
    }
    return QApplication::exec();
}
