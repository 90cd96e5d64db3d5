#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// One frame read back from the bytes on the line: a splitter frame, a cube
// command or a keypad code, with its fields and a short text that says what
// it does ("select device 002", "output 5 HPos 170", "07 BRTUP5").
// Bytes that are no frame the program sends are Unknown; the start of a
// frame whose rest is wrong or missing is Broken. Neither is ever read as
// a frame it might have been.
struct LineFrame
{
    enum class Kind {
        SelectDevice,
        SelectAll,
        Execute,
        Recall,
        StoreMemory,
        DeviceProperties,
        RowVPos,
        RowVZoom,
        OutputHPos,
        OutputHZoom,
        CubeCommand,
        KeypadCode,
        Unknown, // a stray byte, an opcode no splitter takes, cube text without an address
        Broken,  // a bad trailer, a frame cut short
    };
    // Whom the bytes are for, by their first byte; Other for stray bytes.
    enum class Family { Splitter, Cube, Keypad, Other };

    Kind kind = Kind::Unknown;
    Family family = Family::Other;
    QByteArray bytes;
    // Of the first byte, counted from the start of the stream.
    qint64 offset = 0;
    QString meaning;

    // Select device: the address byte, 0..255 (the operator's device
    // number is address + 1).
    int address = -1;
    // Row and output frames: row and column 0..3, and the output as the
    // operator counts it, 1..16 (row x 4 + column + 1). Row frames set
    // row only.
    int row = -1;
    int column = -1;
    int output = -1;
    // Row and output frames: the 16-bit value as the splitter receives it,
    // and as the editor meant it: HPos is sent + 0x1000, VPos with bit 0
    // cleared (the editor's may have been one more); zooms go unchanged.
    quint16 sent = 0;
    quint16 value = 0;
    // Recall: its number; a built-in preset 0..7 or a memory bank 1..8
    // (recall 16..23) where it is one.
    int recall = -1;
    int preset = -1;
    int memory = -1; // also of Store memory: index + 1
    // Store memory: the index byte (0 stores "Memory 1").
    int storeIndex = -1;
    // Device properties, as sent: the word (bit 6 is always set by the
    // program), the wash colour (5-6-5: blue 15-11, green 10-5, red 4-0) and
    // the output mask (a clear bit: that output's colour flag is set).
    quint16 properties = 0;
    quint16 washColour = 0;
    quint16 outputMask = 0;
    // Cube command: the address field ("**", "07", "123"; empty for the
    // two address-assignment commands) and the body ("BRTUP5", "IDC",
    // "23IDS"), without 0x02 and 0x03.
    QByteArray cubeAddress;
    QByteArray cubeBody;
    // Keypad: the key's byte (for ESC "[" "1" n "~" the n) and its caption.
    int keypadCode = -1;
    QString keypadKey;

    bool isFrame() const { return kind != Kind::Unknown && kind != Kind::Broken; }
};

// Reads the bytes of a line in pieces as they come: a frame may be split
// across feeds, and what a piece decodes to does not depend on where the
// stream was cut into pieces.
class LineDecoder
{
public:
    // What one write of the send queue is.
    enum class Content { SplitterFrame, CubeText, KeypadCode };

    // Returns the frames the bytes complete; a frame still incomplete waits
    // for the next feed.
    QList<LineFrame> feed(QByteArrayView bytes);
    // The end of the stream: what waits is shown as cut short.
    QList<LineFrame> finish();
    // Bytes fed so far.
    qint64 position() const { return m_start + m_pending.size(); }
    // Bytes that wait for more.
    qsizetype pending() const { return m_pending.size(); }

    // A whole buffer.
    static QList<LineFrame> decodeAll(QByteArrayView bytes);
    // One write whose content the caller knows: one frame of that content,
    // or a Broken one whose meaning tells what the bytes hold instead.
    static LineFrame decodeItem(QByteArrayView bytes, Content content);

    // "87 01 47": lower-case bytes separated by blanks.
    static QString hex(QByteArrayView bytes);

private:
    QByteArray m_pending;
    qint64 m_start = 0;
};
