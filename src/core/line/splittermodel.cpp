/*
 * Follows the splitters' state by replaying the frames sent to them. Selects decide which devices
 * the later frames change, so frames must be given whole and in line order. Value frames are
 * turned into a slot and its data and stored as waiting; an execute copies what waits to what is
 * shown. When a frame cannot be placed, everything is forgotten, so that no stale value passes for
 * known.
 */
#include "core/line/splittermodel.h"

namespace {

quint64 Word(QByteArrayView frame, int at)
{
    // Low byte first: 0x34 0x12 reads as 0x1234. The quint8 casts keep a byte of 0x80 or more from
    // being sign-extended.
    return quint64(quint8(frame[at])) | quint64(quint8(frame[at + 1])) << 8;
}

} // namespace

int SplitterModel::SlotOf(QByteArrayView frame)
{
    if (frame.isEmpty())
        return -1;
    const auto opcode = quint8(frame[0]);
    if (opcode == 0x80 && frame.size() == 8)
        return Properties;
    if (frame.size() != 4)
        return -1;
    // The low two bits are the row: 0x92 gives slot 2, and 0x96 below gives 4 + 2 = 6.
    if (opcode >= 0x90 && opcode <= 0x93)
        return RowVPos + (opcode & 3);
    if (opcode >= 0x94 && opcode <= 0x97)
        return RowVZoom + (opcode & 3);
    // The low nibble is the output: 0xA5 gives slot 13, and 0xB5 below gives 29.
    if ((opcode & 0xF0) == 0xA0)
        return OutputHPos + (opcode & 0x0F);
    if ((opcode & 0xF0) == 0xB0)
        return OutputHZoom + (opcode & 0x0F);
    return -1;
}

quint64 SplitterModel::DataOf(QByteArrayView frame)
{
    // Bytes 1 to 6 fill the low 48 bits; the opcode and the last byte are left out.
    if (frame.size() == 8)
        return Word(frame, 1) | Word(frame, 3) << 16 | Word(frame, 5) << 32;
    return frame.size() == 4 ? Word(frame, 1) : 0;
}

SplitterModel::Values SplitterModel::DefaultValues()
{
    Values v;
    for (int r = 0; r < 4; ++r) {
        v.set(RowVPos + r, 0);
        v.set(RowVZoom + r, 0x8000);
    }
    for (int o = 0; o < 16; ++o) {
        v.set(OutputHPos + o, 0x1000);
        v.set(OutputHZoom + o, 0x8000);
    }
    // Properties 0, wash colour 0xF800, every output's colour flag clear.
    v.set(Properties, quint64(0xF800) << 16 | quint64(0xFFFF) << 32);
    return v;
}

const SplitterModel::Device *SplitterModel::device(int address) const
{
    const auto it = m_devices.find(address);
    return it == m_devices.end() ? nullptr : &it->second;
}

SplitterModel::Device &SplitterModel::at(int address)
{
    auto it = m_devices.find(address);
    if (it == m_devices.end()) {
        Device fresh;
        // Otherwise both sets start with no value known.
        if (m_fresh == Fresh::Defaults)
            fresh.pending = fresh.shown = DefaultValues();
        it = m_devices.emplace(address, fresh).first;
    }
    return it->second;
}

void SplitterModel::forgetAll()
{
    m_devices.clear();
    m_allSelected = false;
    m_selected = -1;
    // With no selection known, value frames teach nothing until the next select.
    m_noneSelected = false;
}

template <typename F>
void SplitterModel::forAddressed(F &&f)
{
    // Select all reaches the addresses met so far; one named later starts from m_fresh.
    if (m_allSelected) {
        for (auto &[address, device] : m_devices)
            f(device);
    } else if (m_selected >= 0) {
        f(at(m_selected));
    }
}

void SplitterModel::take(QByteArrayView frame)
{
    if (frame.isEmpty())
        return;
    const auto opcode = quint8(frame[0]);
    if (opcode == 0x87 && frame.size() == 3) {
        m_allSelected = false;
        m_noneSelected = false;
        m_selected = quint8(frame[1]);
        // Makes the entry now, so that a later select all includes this device even if no value
        // was sent to it.
        at(m_selected);
        return;
    }
    if (opcode == 0x86) {
        m_allSelected = true;
        m_noneSelected = false;
        m_selected = -1;
        return;
    }
    if (opcode == 0x89)
        return; // a store changes nothing the splitter shows or waits with
    // Whoever took a frame while nobody knows who was selected may hold
    // anything now.
    if (!selectionKnown()) {
        forgetAll();
        return;
    }
    if (opcode == 0x81) {
        forAddressed([](Device &d) { d.shown = d.pending; });
        return;
    }
    if (opcode == 0x83) {
        // What is shown stays known until the next execute copies the unknown values over it.
        forAddressed([](Device &d) { d.pending.forget(); });
        return;
    }
    const int slot = SlotOf(frame);
    if (slot < 0) {
        // No frame this program sends: whatever it did is not known.
        forgetAll();
        return;
    }
    const quint64 data = DataOf(frame);
    forAddressed([&](Device &d) { d.pending.set(slot, data); });
}
