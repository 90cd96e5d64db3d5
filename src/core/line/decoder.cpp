/*
 * Cuts a stream of bytes into splitter, cube and keypad frames and words the meaning of each.
 * LineDecoder::feed keeps unread bytes in m_pending and has TakeOne read the front, which picks a
 * reader by the first byte. A reader returns nothing while later bytes could change its answer,
 * and those bytes then wait for the next feed. At the end finish passes atEnd, which makes the
 * readers settle with what is there. A frame takes at least one byte and none is skipped, so the
 * frames' bytes joined together give the input back.
 */
#include "core/line/decoder.h"

#include "core/display/cubewords.h"
#include "core/presets/presettable.h"

#include <QStringList>

#include <optional>

namespace {

using Kind = LineFrame::Kind;
using Family = LineFrame::Family;

// A cube command is a dozen bytes; one without its 0x03 this far is broken.
constexpr qsizetype MaxCubeBytes = 64;
// Stray bytes are shown together up to this many.
constexpr qsizetype MaxStrayRun = 16;

// These values lie below 0x80, so comparing them with unsigned bytes gives the same result whether
// char is signed or not.
constexpr char Stx = 0x02;
constexpr char Etx = 0x03;
constexpr char Esc = 0x1B;

QString Hex8(int byte)
{
    return QStringLiteral("0x%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0'));
}

QString Hex16(int word)
{
    return QStringLiteral("0x%1").arg(word & 0xFFFF, 4, 16, QLatin1Char('0'));
}

// Unsigned, so that opcodes compare as 0x80 and above. The index is not checked; callers test the
// length first.
quint8 At(QByteArrayView v, qsizetype i)
{
    return quint8(v[i]);
}

quint16 Word(QByteArrayView v, qsizetype i)
{
    // Low byte first: 34 12 reads as 0x1234.
    return quint16(At(v, i) | (At(v, i + 1) << 8));
}

// Bytes of the splitter frame an opcode begins, 0 for an opcode no splitter
// takes.
int SplitterLength(quint8 opcode)
{
    // Lengths count the opcode and the trailer: 0x80 carries three words, 1 + 6 + 1 = 8, and the
    // four-byte frames carry one word.
    switch (opcode) {
    case 0x80:
        return 8;
    case 0x81:
    case 0x86:
        return 2;
    case 0x83:
    case 0x87:
    case 0x89:
        return 3;
    default:
        return (opcode >= 0x90 && opcode <= 0x97) || (opcode >= 0xA0 && opcode <= 0xBF) ? 4 : 0;
    }
}

// Row and column of an output frame's opcode: its low nibble is
// 4 x column + row.
int OutputRow(quint8 opcode)
{
    return opcode & 3;
}

int OutputColumn(quint8 opcode)
{
    return (opcode >> 2) & 3;
}

int OutputNumber(quint8 opcode)
{
    // Outputs are numbered along the rows while the opcodes run down the columns. 0xA6 has low
    // nibble 6, so row 2 and column 1 counted from 0, which is output 2 x 4 + 1 + 1 = 10.
    return OutputRow(opcode) * 4 + OutputColumn(opcode) + 1;
}

// What a splitter opcode is, for the frames that are broken.
QString SplitterName(quint8 opcode)
{
    // Expects an opcode that SplitterLength knows; anything not matched earlier ends up named as
    // an HZoom.
    switch (opcode) {
    case 0x80:
        return QStringLiteral("properties");
    case 0x81:
        return QStringLiteral("execute");
    case 0x83:
        return QStringLiteral("recall");
    case 0x86:
        return QStringLiteral("select all");
    case 0x87:
        return QStringLiteral("select device");
    case 0x89:
        return QStringLiteral("store memory");
    default:
        break;
    }
    if (opcode >= 0x90 && opcode <= 0x93)
        return QStringLiteral("row %1 VPos").arg(opcode - 0x90 + 1);
    if (opcode >= 0x94 && opcode <= 0x97)
        return QStringLiteral("row %1 VZoom").arg(opcode - 0x94 + 1);
    if (opcode >= 0xA0 && opcode <= 0xAF)
        return QStringLiteral("output %1 HPos").arg(OutputNumber(opcode));
    return QStringLiteral("output %1 HZoom").arg(OutputNumber(opcode));
}

bool IsKeypadByte(quint8 b)
{
    // The character '0' (0x30) is missing because the key 0 travels as a space. A byte added here
    // needs a case in KeypadKey unless it stands for itself.
    return b == 0x08 || b == 0x0D || b == 0x20 || b == 0x2A || b == 0x2D || b == 0x2F
           || (b >= 0x31 && b <= 0x39);
}

QString KeypadKey(quint8 b)
{
    switch (b) {
    case 0x08:
        return QStringLiteral("Text Off");
    case 0x0D:
        return QStringLiteral("Enter");
    case 0x20:
        return QStringLiteral("0"); // the monitors take a space for 0
    case 0x2A:
        return QStringLiteral("+");
    case 0x2D:
        return QStringLiteral("-");
    case 0x2F:
        return QStringLiteral("Return");
    default:
        // Right for '1' to '9', the only keypad bytes without a case above.
        return QString(QChar(char16_t(b)));
    }
}

// The n of ESC "[" "1" n "~".
QString EscapeKey(quint8 n)
{
    // An empty result means no such key; StartsFrame and TakeEscape both rely on that.
    switch (n) {
    case 0x34:
        return QStringLiteral("Pattern Select");
    case 0x35:
        return QStringLiteral("Menu");
    case 0x36:
        return QStringLiteral("R");
    case 0x37:
        return QStringLiteral("G");
    case 0x38:
        return QStringLiteral("B");
    case 0x39:
        return QStringLiteral("Pattern On/Off");
    default:
        return {};
    }
}

bool IsPrintable(quint8 b)
{
    return b >= 0x20 && b <= 0x7E;
}

bool IsStray(quint8 b)
{
    // Has to stay the complement of the branches in TakeOne, or a run of stray bytes would swallow
    // the start of a frame. A 0x03 outside a cube command is stray.
    return !(b & 0x80) && b != Stx && b != Esc && !IsKeypadByte(b);
}

LineFrame Make(Kind kind, Family family, QByteArrayView bytes, QString meaning)
{
    LineFrame f;
    f.kind = kind;
    f.family = family;
    // A copy, so the frame outlives the bytes that feed removes from m_pending.
    f.bytes = bytes.toByteArray();
    f.meaning = std::move(meaning);
    return f;
}

QString Properties(quint16 word, quint16 wash, quint16 mask)
{
    // The low two bits hold the number of columns less one.
    QStringList parts{QStringLiteral("columns %1").arg((word & 3) + 1)};
    if (word & 0x0004)
        parts << QStringLiteral("interpolation");
    if (word & 0x0008)
        parts << QStringLiteral("colour wash");
    if (word & 0x0010)
        parts << QStringLiteral("freeze");
    parts << ((word & 0x0020) ? QStringLiteral("RGB") : QStringLiteral("CVBS"));
    if (word & 0x0080)
        parts << QStringLiteral("vertical 2x");
    if (word & 0x0100)
        parts << QStringLiteral("roll");
    // Mentioned only when clear, unlike the other flags, which are mentioned when set.
    if (!(word & 0x0040))
        parts << QStringLiteral("bit 6 clear");
    // Bits 9 to 15 have no wording of their own and are shown raw, so nothing in the word goes
    // unreported.
    if (word & 0xFE00)
        parts << QStringLiteral("other bits ") + Hex16(word & 0xFE00);
    // Five bits of red at the bottom, six of green, five of blue at the top: 0x07E0 is red 0,
    // green 63, blue 0.
    parts << QStringLiteral("wash %1 (red %2, green %3, blue %4)")
                 .arg(Hex16(wash))
                 .arg(wash & 0x1F)
                 .arg((wash >> 5) & 0x3F)
                 .arg(wash >> 11);
    // The mask's bit of the output in row r, column c.
    QStringList flagged;
    for (int i = 0; i < 16; ++i) {
        // Rows 1 to 4 use bits 8-11, 0-3, 12-15 and 4-7. Output 6 is i = 5: the first term is 8 ^
        // 8 = 0, the second 0, the third 1, so bit 1.
        const int bit = (((i * 2) & 8) ^ 8) + ((i / 2) & 4) + (i & 3);
        // A clear bit is the flag: 0xFFFF flags no output, 0xFFFD flags output 6.
        if (!(mask & (1u << bit)))
            flagged << QString::number(i + 1);
    }
    parts << (flagged.isEmpty() ? QStringLiteral("no colour flags")
                                : QStringLiteral("colour flag on outputs ") + flagged.join(u' '));
    return QStringLiteral("properties: ") + parts.join(QStringLiteral(", "));
}

// A whole splitter frame with the right trailer.
LineFrame Splitter(QByteArrayView v)
{
    // TakeSplitter has checked length and trailer, so the fixed offsets below lie inside the
    // frame.
    const quint8 op = At(v, 0);
    LineFrame f = Make(Kind::Unknown, Family::Splitter, v, {});
    switch (op) {
    case 0x80:
        f.kind = Kind::DeviceProperties;
        f.properties = Word(v, 1);
        f.washColour = Word(v, 3);
        f.outputMask = Word(v, 5);
        f.meaning = Properties(f.properties, f.washColour, f.outputMask);
        return f;
    case 0x81:
        f.kind = Kind::Execute;
        f.meaning = QStringLiteral("execute");
        return f;
    case 0x83: {
        f.kind = Kind::Recall;
        f.recall = At(v, 1);
        f.meaning = QStringLiteral("recall %1").arg(f.recall);
        // Recall numbers 16 to 23 are memories 1 to 8 and 0 to 7 are presets; other numbers are
        // shown without a name.
        if (f.recall >= 16 && f.recall <= 23) {
            f.memory = f.recall - 15;
            f.meaning += QStringLiteral(" (memory %1)").arg(f.memory);
        } else if (f.recall <= 7) {
            f.preset = f.recall;
            for (const PresetEntry &entry : PresetTable) {
                if (entry.recall == f.recall) {
                    // " PR3- 3x3 Roll": the name after the dash.
                    const QString name = QString::fromLatin1(entry.sequenceEntry)
                                             .section(QLatin1Char('-'), 1)
                                             .trimmed();
                    f.meaning += QStringLiteral(" (preset %1)").arg(name);
                }
            }
        }
        return f;
    }
    case 0x86:
        f.kind = Kind::SelectAll;
        f.meaning = QStringLiteral("select all");
        return f;
    case 0x87:
        f.kind = Kind::SelectDevice;
        f.address = At(v, 1);
        // Addresses count from 0 in the frame and from 1 in the text, so byte 0 reads "001".
        f.meaning = QStringLiteral("select device %1").arg(f.address + 1, 3, 10, QLatin1Char('0'));
        return f;
    case 0x89:
        f.kind = Kind::StoreMemory;
        f.storeIndex = At(v, 1);
        // Storing counts the memories from 0, recalling from 16: store index 2 and recall 18 are
        // both memory 3.
        if (f.storeIndex <= 7) {
            f.memory = f.storeIndex + 1;
            f.meaning = QStringLiteral("store memory %1").arg(f.memory);
        } else {
            f.meaning = QStringLiteral("store index %1 (no memory bank)").arg(f.storeIndex);
        }
        return f;
    default:
        break;
    }
    // The remaining opcodes carry one word. `sent` keeps it as it came; `value` may be adjusted
    // below.
    f.sent = Word(v, 1);
    f.value = f.sent;
    if (op >= 0x90 && op <= 0x97) {
        // Works for both groups, as 0x90 and 0x94 are multiples of 4: 0x96 gives 2, shown as row
        // 3.
        f.row = (op & 3);
        if (op <= 0x93) {
            f.kind = Kind::RowVPos;
            f.meaning = QStringLiteral("row %1 VPos %2").arg(f.row + 1).arg(f.value);
        } else {
            f.kind = Kind::RowVZoom;
            f.meaning = QStringLiteral("row %1 VZoom %2").arg(f.row + 1).arg(Hex16(f.value));
        }
        return f;
    }
    f.row = OutputRow(op);
    f.column = OutputColumn(op);
    f.output = OutputNumber(op);
    if (op <= 0xAF) {
        f.kind = Kind::OutputHPos;
        // Horizontal positions travel with 0x1000 added: 0x1064 is position 100. A smaller word
        // wraps, 0x0FFF giving 65535, and `sent` still shows what came.
        f.value = quint16(f.sent - 0x1000);
        f.meaning = QStringLiteral("output %1 HPos %2").arg(f.output).arg(f.value);
    } else {
        f.kind = Kind::OutputHZoom;
        f.meaning = QStringLiteral("output %1 HZoom %2").arg(f.output).arg(Hex16(f.value));
    }
    return f;
}

// The text between 0x02 and 0x03.
LineFrame Cube(QByteArrayView v)
{
    // `v` includes both delimiters, so it has at least two bytes and the text may be empty.
    const QByteArray text = v.sliced(1, v.size() - 2).toByteArray();
    LineFrame f = Make(Kind::CubeCommand, Family::Cube, v, {});
    if (text.isEmpty()) {
        f.kind = Kind::Broken;
        f.meaning = QStringLiteral("empty cube command");
        return f;
    }
    const QString shown = QString::fromLatin1(text);
    // IDC and IDS are tested before the address is split off: IDC has none, and the digits before
    // IDS are the address to be set, so the whole text goes into cubeBody.
    if (text == "IDC") {
        f.cubeBody = text;
        f.meaning = QStringLiteral("IDC (clear the addresses)");
        return f;
    }
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits > 0 && text.sliced(digits) == "IDS") {
        f.cubeBody = text;
        const QByteArray numbers = text.first(digits);
        // Only two digits split in a single way; 111 could be row 1, column 11 or row 11, column
        // 1.
        if (digits == 2)
            f.meaning = QStringLiteral("%1 IDS (set the address: row %2, column %3)")
                            .arg(QString::fromLatin1(numbers))
                            .arg(QLatin1Char(numbers[0]))
                            .arg(QLatin1Char(numbers[1]));
        else
            f.meaning = QStringLiteral("%1 IDS (set the address: row and column run together)")
                            .arg(QString::fromLatin1(numbers));
        return f;
    }
    // An address is "**" or the whole run of at least two leading digits, so after a numeric
    // address the command cannot begin with a digit.
    qsizetype addressLength = 0;
    if (text.startsWith("**"))
        addressLength = 2;
    else if (digits >= 2)
        addressLength = digits;
    // An address with no command after it is refused here too.
    if (addressLength == 0 || addressLength == text.size()) {
        f.kind = Kind::Unknown;
        f.meaning = QStringLiteral("cube text without an address: \"%1\"").arg(shown);
        return f;
    }
    f.cubeAddress = text.first(addressLength);
    f.cubeBody = text.sliced(addressLength);
    f.meaning = QString::fromLatin1(f.cubeAddress) + QLatin1Char(' ')
                + QString::fromLatin1(f.cubeBody);
    // No words means the command is not known; the frame still counts as a CubeCommand, since its
    // form is right.
    const QString words = CubeWords(f.cubeBody);
    f.meaning += words.isEmpty() ? QStringLiteral(" (unknown command)")
                                 : QStringLiteral(" (") + words + QLatin1Char(')');
    return f;
}

// Undecided arises only while more bytes may come; with atEnd set the answer is Yes or No.
enum class Start { Yes, No, Undecided };

// Whether a whole frame the program sends begins at `at`: where a broken
// frame ends and the line is read again. Single keypad bytes do not count,
// since data bytes take their values all the time.
Start StartsFrame(QByteArrayView v, qsizetype at, bool atEnd)
{
    const qsizetype left = v.size() - at;
    const quint8 b = At(v, at);
    if (b & 0x80) {
        const int length = SplitterLength(b);
        if (length == 0)
            return Start::No;
        if (left < length)
            return atEnd ? Start::No : Start::Undecided;
        // The trailer is the opcode with its top two bits flipped, 0x43 for 0x83. For the known
        // opcodes it lies below 0x80 and cannot itself look like an opcode.
        return At(v, at + length - 1) == (b ^ 0xC0) ? Start::Yes : Start::No;
    }
    if (b == Stx) {
        for (qsizetype i = 1; i < std::min(left, MaxCubeBytes); ++i) {
            const quint8 c = At(v, at + i);
            // At least one byte of text is required, so 02 03 does not count as the start of a
            // frame.
            if (c == Etx)
                return i > 1 ? Start::Yes : Start::No;
            if (!IsPrintable(c))
                return Start::No;
        }
        return left >= MaxCubeBytes || atEnd ? Start::No : Start::Undecided;
    }
    if (b == Esc) {
        // The 0 only fills the place of the key byte, which EscapeKey judges instead.
        static constexpr quint8 Pattern[] = {0x1B, 0x5B, 0x31, 0, 0x7E};
        for (qsizetype i = 1; i < 5; ++i) {
            // Tested byte by byte, so a mismatch gives No at once even when the sequence is not
            // complete yet.
            if (i >= left)
                return atEnd ? Start::No : Start::Undecided;
            const quint8 c = At(v, at + i);
            if (i == 3 ? EscapeKey(c).isEmpty() : c != Pattern[i])
                return Start::No;
        }
        return Start::Yes;
    }
    return Start::No;
}

// The first place in [1, end) where a whole frame begins; `end` when none
// does; nothing while that depends on bytes still to come.
std::optional<qsizetype> Resync(QByteArrayView v, qsizetype end, bool atEnd)
{
    // Starting at 1 makes the broken frame take at least its first byte, so decoding always moves
    // on.
    for (qsizetype i = 1; i < end; ++i) {
        switch (StartsFrame(v, i, atEnd)) {
        case Start::Yes:
            return i;
        // A later place may hold a clear start, but the first one has to win, so the search cannot
        // pass over this one.
        case Start::Undecided:
            return std::nullopt;
        case Start::No:
            break;
        }
    }
    return end;
}

std::optional<LineFrame> TakeSplitter(QByteArrayView v, bool atEnd)
{
    const quint8 op = At(v, 0);
    const int length = SplitterLength(op);
    const quint8 trailer = op ^ 0xC0;
    if (length == 0) {
        // No splitter takes this opcode. Shown as an unknown frame only when
        // the trailer that every frame ends with comes before another frame.
        for (qsizetype i = 1; i < 8; ++i) {
            if (i >= v.size()) {
                if (!atEnd)
                    return std::nullopt;
                break;
            }
            // Tested before StartsFrame, so the trailer wins where both could match.
            if (At(v, i) == trailer)
                return Make(Kind::Unknown, Family::Splitter, v.first(i + 1),
                            QStringLiteral("unknown opcode %1 with %2 data bytes")
                                .arg(Hex8(op))
                                .arg(i - 1));
            const Start start = StartsFrame(v, i, atEnd);
            if (start == Start::Undecided)
                return std::nullopt;
            if (start == Start::Yes)
                break;
        }
        // Takes the opcode alone; the bytes after it are read afresh.
        return Make(Kind::Unknown, Family::Splitter, v.first(1),
                    QStringLiteral("unknown byte %1").arg(Hex8(op)));
    }
    // A frame with the right length and trailer is taken without looking inside, as its data bytes
    // may resemble other frames.
    if (v.size() >= length && At(v, length - 1) == trailer)
        return Splitter(v.first(length));
    if (v.size() < length && !atEnd)
        return std::nullopt;
    const qsizetype have = std::min<qsizetype>(v.size(), length);
    // For 83 81 41 the third byte should be 0x43. Resync finds the whole execute frame 81 41 at 1,
    // so the recall is reported as 1 of 3 bytes and the execute is still decoded.
    const std::optional<qsizetype> end = Resync(v, have, atEnd);
    if (!end)
        return std::nullopt;
    // Also true when the input ends early, since `have` is then below `length`.
    if (*end < length)
        return Make(Kind::Broken, Family::Splitter, v.first(*end),
                    QStringLiteral("%1 frame cut short (%2 of %3 bytes)")
                        .arg(SplitterName(op))
                        .arg(*end)
                        .arg(length));
    // No frame begins inside and all bytes are there, so only the trailer is wrong and the full
    // length is consumed.
    return Make(Kind::Broken, Family::Splitter, v.first(length),
                QStringLiteral("%1 frame with trailer %2 instead of %3")
                    .arg(SplitterName(op), Hex8(At(v, length - 1)), Hex8(trailer)));
}

std::optional<LineFrame> TakeCube(QByteArrayView v, bool atEnd)
{
    for (qsizetype i = 1; i < v.size(); ++i) {
        const quint8 c = At(v, i);
        if (c == Etx)
            return Cube(v.first(i + 1));
        // The offending byte is left out, as it may begin the next frame.
        if (!IsPrintable(c))
            return Make(Kind::Broken, Family::Cube, v.first(i),
                        QStringLiteral("cube command cut short"));
        // Tested after the check for 0x03, so an end at the 64th byte still counts, as it does in
        // StartsFrame.
        if (i + 1 >= MaxCubeBytes)
            return Make(Kind::Broken, Family::Cube, v.first(i + 1),
                        QStringLiteral("cube command without its end (0x03)"));
    }
    if (!atEnd)
        return std::nullopt;
    return Make(Kind::Broken, Family::Cube, v, QStringLiteral("cube command cut short"));
}

std::optional<LineFrame> TakeEscape(QByteArrayView v, bool atEnd)
{
    static constexpr quint8 Pattern[] = {0x1B, 0x5B, 0x31, 0, 0x7E};
    for (qsizetype i = 1; i < 5; ++i) {
        if (i >= v.size()) {
            if (!atEnd)
                return std::nullopt;
            return Make(Kind::Broken, Family::Keypad, v,
                        QStringLiteral("keypad sequence cut short"));
        }
        // The key byte may be anything here. Any other mismatch ends the broken frame before the
        // byte that differs, which is then read again.
        if (i != 3 && At(v, i) != Pattern[i])
            return Make(Kind::Broken, Family::Keypad, v.first(i),
                        QStringLiteral("keypad sequence cut short"));
    }
    LineFrame f = Make(Kind::KeypadCode, Family::Keypad, v.first(5), {});
    f.keypadCode = At(v, 3);
    f.keypadKey = EscapeKey(At(v, 3));
    // The form is complete but the key is not known, so all five bytes are taken as one Unknown
    // frame.
    if (f.keypadKey.isEmpty()) {
        f.kind = Kind::Unknown;
        f.meaning = QStringLiteral("keypad sequence of no key (%1)").arg(Hex8(f.keypadCode));
    } else {
        f.meaning = QStringLiteral("keypad ") + f.keypadKey;
    }
    return f;
}

std::optional<LineFrame> TakeStray(QByteArrayView v, bool atEnd)
{
    qsizetype n = 1;
    // The first byte is taken untested, TakeOne having ruled out the other readers.
    while (n < MaxStrayRun && n < v.size() && IsStray(At(v, n)))
        ++n;
    // A run that reaches the end of the data may go on in the next feed. Waiting keeps the result
    // independent of how the bytes were divided.
    if (n == v.size() && n < MaxStrayRun && !atEnd)
        return std::nullopt;
    return Make(Kind::Unknown, Family::Other, v.first(n),
                n == 1 ? QStringLiteral("unknown byte %1").arg(Hex8(At(v, 0)))
                       : QStringLiteral("%1 unknown bytes").arg(n));
}

// The frame at the front of `v`, or nothing while it waits for more.
std::optional<LineFrame> TakeOne(QByteArrayView v, bool atEnd)
{
    const quint8 b = At(v, 0);
    if (b & 0x80)
        return TakeSplitter(v, atEnd);
    if (b == Stx)
        return TakeCube(v, atEnd);
    if (b == Esc)
        return TakeEscape(v, atEnd);
    // A single byte settles this, so a key press is reported without waiting for more.
    if (IsKeypadByte(b)) {
        LineFrame f = Make(Kind::KeypadCode, Family::Keypad, v.first(1), {});
        f.keypadCode = b;
        f.keypadKey = KeypadKey(b);
        f.meaning = QStringLiteral("keypad ") + f.keypadKey;
        return f;
    }
    return TakeStray(v, atEnd);
}

} // namespace

QList<LineFrame> LineDecoder::feed(QByteArrayView bytes)
{
    // Readers see old and new bytes as one piece, so a frame split between two calls is found
    // whole.
    m_pending.append(bytes);
    QList<LineFrame> out;
    qsizetype used = 0;
    while (used < m_pending.size()) {
        std::optional<LineFrame> f = TakeOne(QByteArrayView(m_pending).sliced(used), false);
        if (!f)
            break;
        // m_start is the stream position of the first pending byte: with m_start 10 and 3 bytes
        // used, the frame lies at 13.
        f->offset = m_start + used;
        used += f->bytes.size();
        out.append(std::move(*f));
    }
    // Removed once, after the loop, because `used` counts from the unchanged front of m_pending.
    m_pending.remove(0, used);
    m_start += used;
    return out;
}

QList<LineFrame> LineDecoder::finish()
{
    QList<LineFrame> out;
    qsizetype used = 0;
    while (used < m_pending.size()) {
        // Can be dereferenced untested, because with atEnd set TakeOne returns a frame for any
        // input that is not empty.
        LineFrame f = *TakeOne(QByteArrayView(m_pending).sliced(used), true);
        f.offset = m_start + used;
        used += f.bytes.size();
        out.append(std::move(f));
    }
    m_pending.clear();
    // Positions go on counting, so bytes fed after this get offsets that continue the stream.
    m_start += used;
    return out;
}

QList<LineFrame> LineDecoder::decodeAll(QByteArrayView bytes)
{
    LineDecoder decoder;
    QList<LineFrame> frames = decoder.feed(bytes);
    // Without this an incomplete frame at the end would be missing from the list.
    frames += decoder.finish();
    return frames;
}

LineFrame LineDecoder::decodeItem(QByteArrayView bytes, Content content)
{
    const Family family = content == Content::SplitterFrame ? Family::Splitter
                          : content == Content::CubeText    ? Family::Cube
                                                            : Family::Keypad;
    const QList<LineFrame> frames = decodeAll(bytes);
    // Only the number of frames and the family are checked; a Broken or Unknown frame of the right
    // family is returned with its own meaning.
    if (frames.size() == 1 && frames.front().family == family)
        return frames.front();
    QStringList parts;
    for (const LineFrame &f : frames)
        parts << f.meaning;
    // Indexed by the value of `content`, so the order must follow that enumeration.
    static const char *const Names[] = {"splitter frame", "cube command", "keypad code"};
    // All the bytes go into one Broken frame, whose text lists what they decoded to; empty input
    // gives "no bytes".
    return Make(Kind::Broken, family, bytes,
                QStringLiteral("not one %1: ").arg(QLatin1StringView(Names[int(content)]))
                    + (parts.isEmpty() ? QStringLiteral("no bytes") : parts.join(QStringLiteral("; "))));
}

QString LineDecoder::hex(QByteArrayView bytes)
{
    // Lower-case pairs with spaces between, such as "83 05 43".
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}
