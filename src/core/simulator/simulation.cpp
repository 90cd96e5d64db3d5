/*
 * Connects the line's arriving bytes and each opening to the wall.
 */
#include "core/simulator/simulation.h"

Simulation::Simulation()
{
    QObject::connect(&line, &SimulatedLine::received, &wall, &SimulatedWall::receive);
    QObject::connect(&line, &SimulatedLine::opened, &wall, [this] { wall.restartLine(); });
}
