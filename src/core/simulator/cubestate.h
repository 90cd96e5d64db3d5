#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One projection cube as its commands left it. The adjustments are counted
// in steps from where the cube stood before the first one ("BRT" +5); a
// "FULL" step takes them to the end of the range.
struct CubeState
{
    enum class Power { Unknown, On, Off };

    // "07"; empty after "IDC" until an "IDS" gives it one.
    QByteArray address;
    Power power = Power::Unknown;
    QString input;      // "Video", "Y/C", "RGB"; empty while not told
    QString standard;   // "PAL", "NTSC", "AUTO"
    int userMemory = 0; // 1..3, 0 while not told
    // The two-choice switches by their mnemonic's stem ("AJ" mode,
    // "ML" light correction, "CB" combination, "CM" colour mode, "CO"
    // colour, "VM" video mute, "DI" OSD display, "R"/"G"/"B" channels):
    // the text of the choice, "Set-up", "On", "Mode 2" ...
    QMap<QByteArray, QString> switches;
    // Picture, geometry, ABL and convergence adjustments by their code:
    // "BRT", "HSI", "ABL", "R12" (an RGB item), "G61 H" (a convergence
    // point, horizontally).
    QMap<QByteArray, int> adjustments;
    bool osdOff = false;
    // The last command it took, and what it could not carry out.
    QByteArray lastCommand;
    QString note;

    // Carries out one command body without the address ("PON", "BRTUP5");
    // false when it is none a cube knows (the note says which).
    bool apply(const QByteArray &body);
};

// The range of an adjustment, in steps either way.
constexpr int CubeAdjustmentLimit = 100;
