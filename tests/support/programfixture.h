#pragma once

#include "app/application.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "ui/effects/effectspage.h"
#include "ui/main/mainwindow.h"
#include "ui/main/setuppage.h"
#include "ui/sequence/sequencepage.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The whole program in process: its state objects, then the application
// and its windows, created in their start-up order, over a line that
// records every write (or over the backend a test gives, such as the real
// serial one on a pseudo-terminal), with message boxes answered from a
// script. Each keeps
// the places of its windows in a file of its own, so that no window opens
// where another test left it; a test that wants them back names one file
// for two programs.
class ProgramFixture
{
public:
    RecordingBackend recording;
    ScriptedBoxes boxes;
    QTemporaryDir placesDir;
    ProgramObjects objects;
    Application app;

    ProgramFixture() : objects(boxes, recording), app(objects) { keepPlacesApart(); }
    explicit ProgramFixture(PortBackend &backend) : objects(boxes, backend), app(objects)
    {
        keepPlacesApart();
    }

    // Creates the windows; with `openCom1`, opens COM1 for the splitters and
    // forgets what start-up wrote, so a test sees only its own bytes.
    void start(bool openCom1 = false)
    {
        app.createWindows();
        if (openCom1) {
            objects.link.openSplitterPort(1);
            recording.writes.clear();
        }
    }

    MainWindow *window() const { return app.mainWindow(); }
    QString placesFile() const { return placesDir.filePath(QStringLiteral("places.ini")); }

    // A control of the main window by its name, on whichever page it is:
    // the pages not made yet are made first, as showing them would.
    template <typename T>
    T *find(const QString &name) const
    {
        window()->sequencePage();
        window()->effectsPage();
        window()->setUpPage();
        return window()->findChild<T *>(name);
    }
    template <typename T>
    T *find(const char *name) const
    {
        return find<T>(QString::fromLatin1(name));
    }

    void click(const QString &name) const
    {
        auto *button = find<QPushButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void click(const char *name) const { click(QString::fromLatin1(name)); }

    // What went to the recording line, as spaced hex.
    QByteArray hex() const { return recording.all().toHex(' '); }

private:
    void keepPlacesApart() { app.setWindowPlacesFile(placesFile()); }
};
