/*
 * Links a device's sixteen outputs to its four rows, and finds free outputs and empty rows from
 * inUse.
 */
#include "core/wall/wall.h"

Device::Device()
{
    for (int n = 0; n < 16; ++n) {
        Monitor &m = m_outputs[std::size_t(n)];
        m.outputNumber = n;
        m.device = this;
        rows[std::size_t(n / 4)].monitors[std::size_t(n % 4)] = &m;
    }
}

int FirstFreeOutput(const Device &wall)
{
    for (int n = 0; n < 16; ++n) {
        if (!wall.output(n).inUse)
            return n;
    }
    return -1;
}

int EmptyRows(const Device &wall)
{
    // With output 5 alone in use, row 1 is occupied and the mask is 1 + 4 + 8 = 13.
    int mask = 0;
    for (int r = 0; r < 4; ++r) {
        bool used = false;
        for (const Monitor *m : wall.rows[std::size_t(r)].monitors)
            used = used || m->inUse;
        if (!used)
            mask |= 1 << r;
    }
    return mask;
}
