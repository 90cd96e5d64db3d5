#pragma once

#include "core/simulator/portrouter.h"
#include "core/simulator/simulation.h"
#include "support/editwallfixture.h"
#include "support/recordingbackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Made before the program, which writes to them from its start.
struct SimulatedLineParts
{
    QTemporaryDir dir;
    bool inDir = QDir::setCurrent(dir.path());
    // Settings of its own: "Show Help" and "Enable Serial Port" ticked,
    // "Global Device Properties" not, whatever an earlier program ticked.
    bool settings = [this] {
        QFile f(dir.filePath(QStringLiteral("setup")));
        qputenv("PANOMURA_SETUP_DIR", dir.path().toLocal8Bit());
        return f.open(QIODevice::WriteOnly)
               && f.write("6\r\n-1\r\n0\r\n0\r\n*.mur;*.seq\r\n.\r\n") == 31;
    }();
    RecordingBackend device;
    Simulation simulation;
    PortRouter router{device, simulation.line};
    // The one clock of the link and the simulated line, in ns.
    qint64 now = 0;
};

// The whole program on the Edit Wall page with COM1 given to the simulated
// wall for the run, as --simulate gives it, on a clock the test moves.
struct SimulatedProgram : SimulatedLineParts, EditWallFixture
{
    SimulatedProgram()
        : EditWallFixture(router, [this](Application &a) {
              objects.link.setClock([this] { return now; });
              simulation.line.setClock([this] { return now; });
              router.simulateForRun(1);
              a.setSimulation(&simulation, &router);
          })
    {
        drain();
    }

    // Moves the clock until the link has nothing left and the last byte
    // has reached the wall.
    void drain()
    {
        const qint64 end = now + 600'000'000'000LL;
        while (!(objects.link.isIdle() && simulation.line.bytesPending() == 0) && now < end) {
            now += 1'000'000;
            simulation.line.deliverDue();
            objects.link.sendDue();
        }
        QVERIFY2(now < end, "the line did not drain");
    }

    const SimulatedWall &wall() const { return simulation.wall; }
};
