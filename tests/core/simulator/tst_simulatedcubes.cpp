/*
 * Feeds command frames built by the Cube functions to a SimulatedWall and checks the state the
 * addressed cubes end up in. A cube comes into being when a frame it can hear names its address,
 * and it collects its settings from then on. The table test renders a whole cube as one string
 * with Describe, so a setting changed by mistake shows up as well. The other tests cover frames to
 * all cubes, the handing out of new addresses, and the baud rate, which has to match for a frame
 * to count.
 */
#include "core/display/cubeprotocol.h"
#include "core/simulator/simulatedwall.h"

#include <QTest>

// The simulated cubes fed the cube window's commands at the cubes' rate.
class TestSimulatedCubes : public QObject
{
    Q_OBJECT
private slots:
    void commandsSetTheCube_data();
    void commandsSetTheCube();
    void allCubesAndAddressAssignment();
    void theCubesListenAtTheirRate();
};

namespace {

constexpr qint32 Cubes = 4800;

// Empty input and standard still go in as parts, so a cube without them reads "power 2   0" with
// three spaces. Switches and adjustments follow by key, not by arrival: ABG stands before HSI in a
// row that sends HSI first.
QString Describe(const CubeState &c)
{
    QStringList parts;
    parts << QStringLiteral("power %1").arg(int(c.power)) << c.input << c.standard
          << QString::number(c.userMemory);
    for (auto it = c.switches.constBegin(); it != c.switches.constEnd(); ++it)
        parts << QString::fromLatin1(it.key()) + QLatin1Char('=') + it.value();
    for (auto it = c.adjustments.constBegin(); it != c.adjustments.constEnd(); ++it)
        parts << QString::fromLatin1(it.key()) + QLatin1Char('=') + QString::number(it.value());
    if (c.osdOff)
        parts << QStringLiteral("osd off");
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TestSimulatedCubes::commandsSetTheCube_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QString>("state");
    // Address turns "7" into the two digits the cube is looked up by, "07".
    const QString a = Cube::Address(false, QStringLiteral("7"));
    // Off reads as 2; the other rows send no power command and stay at 0.
    QTest::newRow("power on, then off")
        << QByteArrayList{Cube::PowerOn(a)} + QByteArrayList{Cube::PowerOff(a)} << "power 2   0";
    QTest::newRow("input, standard, user memory")
        << QByteArrayList{Cube::InputSelect(a, 1), Cube::VideoStandard(a, 1),
                          Cube::UserMemory(a, 2)}
        << "power 0 Y/C NTSC 3";
    // Step index 4 is five up and index 1 is two down, so BRT ends at 5 - 2 = 3.
    QTest::newRow("brightness up 5, down 2")
        << QByteArrayList{Cube::MainAdjust(a, 2, Cube::Adjustment::Up, 4),
                          Cube::MainAdjust(a, 2, Cube::Adjustment::Down, 1)}
        << "power 0   0 BRT=3";
    // Step "10" is "0", and "FULL" goes to the end of the range.
    QTest::newRow("step 10, then FULL")
        << QByteArrayList{Cube::HorizontalAdjust(a, 1, Cube::Adjustment::Up, 9),
                          Cube::AblAdjust(a, 1, Cube::Adjustment::Down, 10)}
        << "power 0   0 ABG=-100 HSI=10";
    // Item index 11 is number 12 and step index 2 is three steps. Each colour keeps its own value,
    // and green, not asked for, does not appear.
    QTest::newRow("RGB adjust of red and blue")
        << Cube::RgbAdjust(a, Cube::Colour::Red | Cube::Colour::Blue, 11, Cube::Adjustment::Up, 2)
        << "power 0   0 B12=3 R12=3";
    QTest::newRow("convergence point left and up")
        << Cube::ConvergenceMove(a, Cube::Colour::Green, 12, Cube::Direction::Left)
               + Cube::ConvergenceMove(a, Cube::Colour::Green, 12, Cube::Direction::Up)
        << "power 0   0 G83 H=-1 G83 V=-1";
    QTest::newRow("the seven start-up choices")
        << QByteArrayList{Cube::Mode(a, 0),        Cube::LightCorrection(a, 1),
                          Cube::Combination(a, 1), Cube::ColorMode(a, 0),
                          Cube::ColorOnOff(a, 0),  Cube::VideoMute(a, 1),
                          Cube::OsdDisplay(a, 0)}
        << "power 0   0 AJ=Normal CB=Off CM=Mode 1 CO=On DI=Enable ML=Off VM=Off";
    QTest::newRow("channels and OSD off")
        << QByteArrayList{Cube::Channel(a, Cube::Colour::Red, Cube::Switch::Off),
                          Cube::Channel(a, Cube::Colour::Blue, Cube::Switch::On), Cube::OsdOff(a)}
        << "power 0   0 B=On R=Off osd off";
}

void TestSimulatedCubes::commandsSetTheCube()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QString, state);
    SimulatedWall wall;
    // Joined into one stream, so the wall has to find the frame borders itself; the count at the
    // end shows it found as many frames as there were commands.
    wall.receive(commands.join(), Cubes);
    QCOMPARE(wall.cubes().size(), std::size_t(1));
    const CubeState *cube = wall.cube("07");
    QVERIFY(cube);
    QCOMPARE(Describe(*cube), state);
    QCOMPARE(cube->note, QString());
    QCOMPARE(wall.counts().frames, qint64(commands.size()));
}

void TestSimulatedCubes::allCubesAndAddressAssignment()
{
    SimulatedWall wall;
    const QString all = Cube::Address(true, QStringLiteral("0"));
    // "**" goes to the cubes on the line, and makes none.
    wall.receive(Cube::PowerOn(all), Cubes);
    QVERIFY(wall.cubes().empty());
    wall.receive(Cube::PowerOff(QStringLiteral("05")) + Cube::InputSelect(QStringLiteral("12"), 2),
                 Cubes);
    wall.receive(Cube::PowerOn(all), Cubes);
    // 05 had just been switched off and 12 had no power command of its own; the one frame to all
    // cubes turns both on.
    QCOMPARE(wall.cube("05")->power, CubeState::Power::On);
    QCOMPARE(wall.cube("12")->power, CubeState::Power::On);
    QCOMPARE(wall.cube("12")->input, QStringLiteral("RGB"));

    // "Set Cube" with two rows and two columns: the two cubes there take
    // the first addresses in turn, and two more join the line.
    wall.receive(Cube::AssignAddresses(2, 2).join(), Cubes);
    // cubes() keeps the order in which the cubes joined the line: the first, 05, becomes 11, and
    // the second is given 12, the address it already had.
    QCOMPARE(wall.cubes().size(), std::size_t(4));
    QCOMPARE(wall.cubes()[0].address, QByteArray("11"));
    QCOMPARE(wall.cubes()[1].address, QByteArray("12"));
    // They keep what they were set to.
    QCOMPARE(wall.cubes()[1].input, QStringLiteral("RGB"));
    QVERIFY(wall.cube("21") && wall.cube("22"));
    QVERIFY(!wall.cube("05"));
}

void TestSimulatedCubes::theCubesListenAtTheirRate()
{
    SimulatedWall wall;
    const QString a = Cube::Address(false, QStringLiteral("3"));
    // The cube window's creation writes at the splitters' 9600 baud.
    wall.receive(Cube::Mode(a, 0), 9600);
    QVERIFY(wall.cubes().empty());
    QCOMPARE(wall.counts().unheard, qint64(Cube::Mode(a, 0).size()));
    wall.setCubeBaud(9600);
    wall.receive(Cube::Mode(a, 1), 9600);
    QCOMPARE(wall.cube("03")->switches.value("AJ"), QStringLiteral("Set-up"));
    // A body no cube knows is noted, and changes nothing.
    wall.receive(Cube::Frame(a, "XYZ"), 9600);
    // The frame is well formed and names an address, so the note lands on that cube although its
    // body means nothing.
    QCOMPARE(wall.cube("03")->note, QStringLiteral("not a cube command: XYZ"));
    QCOMPARE(wall.cube("03")->switches.value("AJ"), QStringLiteral("Set-up"));
}

QTEST_GUILESS_MAIN(TestSimulatedCubes)
#include "tst_simulatedcubes.moc"
