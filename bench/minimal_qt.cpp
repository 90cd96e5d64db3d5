// The bare Qt Widgets program that start-up is compared with: a 638x430
// window of four empty tabs, as the main window's notebook, which writes one
// byte to the serial line at 9600 once it is shown.

#include <QApplication>
#include <QSerialPort>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Four-tab Qt program"));
    window.setFixedSize(638, 430);
    auto *tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 638, 430);
    for (const char *name : {"Edit Wall", "Sequence", "Effects", "SetUp"})
        tabs->addTab(new QWidget, QString::fromLatin1(name));
    window.show();
    QSerialPort port(qEnvironmentVariable("PANOMURA_COM1"));
    if (port.open(QIODevice::ReadWrite)) {
        port.setBaudRate(9600);
        port.write("\x86", 1);
    }
    return QApplication::exec();
}
