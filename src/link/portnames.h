#pragma once

#include <QString>

// The system device behind COMn: $PANOMURA_COMn when set, otherwise
// /dev/ttyS(n-1) on Linux and COMn on Windows.
QString DevicePathForCom(int n);
