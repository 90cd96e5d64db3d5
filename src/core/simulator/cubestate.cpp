/*
 * Interprets the command bodies sent to a projection cube and records their effect in a CubeState.
 * CubeState::apply tries the fixed commands, then the table of two-way switches, then the six-byte
 * adjustment forms, and returns at the first match. The helpers before it only classify codes and
 * hold no state. A body that matches nothing changes just lastCommand and note.
 */
#include "core/simulator/cubestate.h"

#include <QList>

#include <algorithm>

namespace {

// Step codes: "1".."9", "0" for 10, "F" for the whole range.
int StepOf(char code)
{
    if (code >= '1' && code <= '9')
        return code - '0';
    if (code == '0')
        return 10;
    // 200 steps span the range from -100 to 100, so after clamping the value is at the end
    // wherever it started.
    if (code == 'F')
        return CubeAdjustmentLimit * 2;
    // 0 marks an unknown step code; apply accepts only steps above 0.
    return 0;
}

// Bodies that exclude each other share a stem: "AJN" and "AJY" both write the entry "AJ", so the
// later command replaces the earlier.
struct Choice
{
    const char *body;
    const char *stem;
    const char *text;
};

constexpr Choice Choices[] = {
    {"AJN", "AJ", "Normal"}, {"AJY", "AJ", "Set-up"},  {"MLY", "ML", "On"},
    {"MLN", "ML", "Off"},    {"CBY", "CB", "On"},      {"CBN", "CB", "Off"},
    {"CM1", "CM", "Mode 1"}, {"CM2", "CM", "Mode 2"},  {"CON", "CO", "On"},
    {"COF", "CO", "Off"},    {"VMY", "VM", "On"},      {"VMN", "VM", "Off"},
    {"DIY", "DI", "Enable"}, {"DIN", "DI", "Disable"}, {"RON", "R", "On"},
    {"ROF", "R", "Off"},     {"GON", "G", "On"},       {"GOF", "G", "Off"},
    {"BON", "B", "On"},      {"BOF", "B", "Off"},
};

bool IsParameterCode(const QByteArray &code)
{
    static const QList<QByteArray> codes{"COL", "CNT", "BRT", "TNT", "SHP", "LWT", "HPI",
                                         "HSI", "HBL", "HBR", "HPH", "VSI", "VLI", "VST",
                                         "VMS", "VML", "VPH", "ABL", "ABG"};
    return codes.contains(code);
}

bool IsRgbCode(const QByteArray &code)
{
    if (code == "HI" || code == "LW")
        return true;
    if (code.size() != 2 || code[0] < '0' || code[0] > '5' || code[1] < '0' || code[1] > '9')
        return false;
    // Both characters are known to be digits here, so the conversion cannot fail. 05 and 35 are
    // left out of the numbers 00 to 59.
    const int n = code.toInt();
    return n <= 59 && n != 5 && n != 35;
}

bool IsPointCode(const QByteArray &code)
{
    if (code.size() != 2)
        return false;
    // Points are P0 to P9, or a first character from 6 to A with a second from 1 to 5.
    if (code[0] == 'P')
        return code[1] >= '0' && code[1] <= '9';
    return QByteArrayView("6789A").contains(code[0]) && code[1] >= '1' && code[1] <= '5';
}

} // namespace

bool CubeState::apply(const QByteArray &body)
{
    // Recorded before the body is checked, so a refused command shows here too; the note of the
    // previous one is cleared.
    lastCommand = body;
    note.clear();
    auto adjust = [this](const QByteArray &key, int by) {
        // The first use of a key creates it at 0. Steps past the limit are lost: 98 + 5 gives 100,
        // and 5 back down gives 95.
        int &value = adjustments[key];
        value = std::clamp(value + by, -CubeAdjustmentLimit, CubeAdjustmentLimit);
        return true;
    };
    if (body == "PON") {
        power = Power::On;
        return true;
    }
    // The comparison is case-sensitive: "POF" is not taken for this command.
    if (body == "pof") {
        power = Power::Off;
        return true;
    }
    if (body == "DOF") {
        osdOff = true;
        return true;
    }
    if (body.size() == 3 && body.startsWith("IN") && body[2] >= '1' && body[2] <= '3') {
        static const char *const inputs[] = {"Video", "Y/C", "RGB"};
        // '1' to '3' become the indexes 0 to 2; the condition above keeps the access inside the
        // array.
        input = QString::fromLatin1(inputs[body[2] - '1']);
        return true;
    }
    if (body == "PAL" || body == "NTS" || body == "TVA") {
        standard = body == "PAL"   ? QStringLiteral("PAL")
                   : body == "NTS" ? QStringLiteral("NTSC")
                                   : QStringLiteral("AUTO");
        return true;
    }
    if (body.size() == 3 && body.startsWith("US") && body[2] >= '1' && body[2] <= '3') {
        userMemory = body[2] - '0';
        return true;
    }
    for (const Choice &choice : Choices) {
        if (body == choice.body) {
            switches[choice.stem] = QString::fromLatin1(choice.text);
            return true;
        }
    }
    // Parameter, "UP" or "DW", step: "BRTUP5", "ABGDW0".
    if (body.size() == 6 && IsParameterCode(body.left(3))
        && (body.mid(3, 2) == "UP" || body.mid(3, 2) == "DW") && StepOf(body[5]) > 0)
        return adjust(body.left(3), body.mid(3, 2) == "UP" ? StepOf(body[5]) : -StepOf(body[5]));
    // Colour, RGB code, "UP" or "DW", step: "G12UP5".
    if (body.size() == 6 && QByteArrayView("RGB").contains(body[0]) && IsRgbCode(body.mid(1, 2))
        && (body.mid(3, 2) == "UP" || body.mid(3, 2) == "DW") && StepOf(body[5]) > 0)
        return adjust(body.left(3), body.mid(3, 2) == "UP" ? StepOf(body[5]) : -StepOf(body[5]));
    // Colour, point, direction: "R61UP1", "B83LE1".
    if (body.size() == 6 && QByteArrayView("RGB").contains(body[0]) && IsPointCode(body.mid(1, 2))
        && body.endsWith('1')) {
        const QByteArray move = body.mid(3, 2);
        const QByteArray point = body.left(3);
        // Up and left count as negative here, unlike "UP" in the two forms above: "R61UP1" takes
        // "R61 V" from 0 to -1.
        if (move == "UP" || move == "DW")
            return adjust(point + " V", move == "UP" ? -1 : 1);
        if (move == "LE" || move == "RE")
            return adjust(point + " H", move == "LE" ? -1 : 1);
    }
    // Also reached by a valid convergence point with an unknown direction, which falls out of the
    // block above.
    note = QStringLiteral("not a cube command: %1").arg(QString::fromLatin1(body));
    return false;
}
