#pragma once

#include <QByteArray>
#include <QString>

// What the body of a cube command asks for, in the words of the cube
// window ("BRTUP5" -> "Brightness up 5", "RON" -> "red channel on");
// empty for a body the cube window never sends.
QString CubeWords(const QByteArray &body);
