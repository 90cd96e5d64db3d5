/*
 * Links a wall's sixteen monitors to its rows, and finds free outputs and empty rows by the
 * Visible flags.
 */
#include "core/wall/wall.h"

TWall::TWall()
{
    for (int n = 0; n < 16; ++n) {
        TMonitor &m = m_outputs[std::size_t(n)];
        m.Tag = n;
        m.Wall = this;
        // Output 6 becomes column 2 of row 1. These pointers lead into this very object.
        Rows[std::size_t(n / 4)].Monitors[std::size_t(n % 4)] = &m;
    }
}

int FirstFreeOutput(const TWall &wall)
{
    for (int n = 0; n < 16; ++n) {
        if (!wall.output(n).Visible)
            return n;
    }
    return -1;
}

int EmptyRows(const TWall &wall)
{
    int mask = 0;
    for (int r = 0; r < 4; ++r) {
        bool used = false;
        for (const TMonitor *m : wall.Rows[std::size_t(r)].Monitors)
            used = used || m->Visible;
        if (!used)
            mask |= 1 << r;
    }
    return mask;
}
