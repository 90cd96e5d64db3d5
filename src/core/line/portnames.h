#pragma once

#include <QString>

// The system device behind COMn: $PANOMURA_COMn when set, otherwise the
// device the ports file maps it to, otherwise /dev/ttyS(n-1) on Linux and
// COMn on Windows.
QString DevicePathForCom(int n);
// The same without the ports file: what COMn is when nothing is mapped.
QString DefaultDevicePathForCom(int n);
// The variable's value when PANOMURA_COMn is set, else an empty string.
QString OverriddenDevicePathForCom(int n);
// The ports file gives COMn to the simulated wall, and PANOMURA_COMn does
// not name a device for it instead.
bool IsSimulatedCom(int n);
// What COMn opens, for the operator: "Simulated wall" or the device path.
QString DeviceNameForCom(int n);
// --port gave COM1 this device for the run (it is then in PANOMURA_COM1);
// an empty one forgets it.
void NoteCom1FromCommandLine(const QString &device);
// Where COMn's device comes from when neither the ports file nor the
// default names it: "from --port" or "from PANOMURA_COMn"; else empty.
QString DeviceOriginForCom(int n);
