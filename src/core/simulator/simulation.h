#pragma once

#include "core/simulator/simulatedline.h"
#include "core/simulator/simulatedwall.h"

// The simulated line and the wall at its end, made once at start so that
// the wall keeps every byte from the first one on, whenever its window is
// first shown.
class Simulation
{
public:
    Simulation();

    SimulatedLine line;
    SimulatedWall wall;
};
