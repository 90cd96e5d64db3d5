#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <bitset>
#include <map>
#include <optional>

// What the splitters hold, read from whole frames in the order they reach
// the line: for each address the values waiting for an execute and those
// an execute made current, each either known or not. The selected devices
// take the value frames; an execute makes their waiting values current; a
// recall leaves what they wait with unknown, since what a recall number
// means is the splitter's own.
//
// The line keeps one to send only what differs; the simulated wall keeps
// one as its splitters, which know every value from the start.
class SplitterModel
{
public:
    // A value is the data of the frame that sets it, first byte lowest,
    // kept by slot: the four rows' positions and zooms, the sixteen outputs'
    // positions and zooms by the low nibble of their opcode, the properties.
    static constexpr int RowVPos = 0;
    static constexpr int RowVZoom = 4;
    static constexpr int OutputHPos = 8;
    static constexpr int OutputHZoom = 24;
    static constexpr int Properties = 40;
    static constexpr int Slots = 41;

    struct Values
    {
        std::array<quint64, Slots> data{};
        std::bitset<Slots> known;

        std::optional<quint64> value(int slot) const
        {
            return known.test(size_t(slot)) ? std::optional(data[size_t(slot)]) : std::nullopt;
        }
        void set(int slot, quint64 value)
        {
            data[size_t(slot)] = value;
            known.set(size_t(slot));
        }
        void forget()
        {
            data = {};
            known.reset();
        }
        bool operator==(const Values &) const = default;
    };

    struct Device
    {
        Values pending;
        Values shown;
        bool operator==(const Device &) const = default;
    };

    // What a splitter holds when a frame first names it.
    enum class Fresh { Unknown, Defaults };

    // A splitter just switched on has selected nobody; one the line lost
    // touch with may have selected anyone.
    explicit SplitterModel(Fresh fresh = Fresh::Unknown)
        : m_noneSelected(fresh == Fresh::Defaults), m_fresh(fresh)
    {}

    // The slot a value frame sets and its data; -1 for a frame that sets
    // no value.
    static int SlotOf(QByteArrayView frame);
    static quint64 DataOf(QByteArrayView frame);
    // A splitter switched on: the values before any frame.
    static Values DefaultValues();

    // One whole splitter frame, as the line carried it.
    void take(QByteArrayView frame);
    // Nothing is known any more: the line may have lost or cut frames, or
    // someone else may have set the splitters.
    void forgetAll();

    const std::map<int, Device> &devices() const { return m_devices; }
    const Device *device(int address) const;
    Device &at(int address);
    bool allSelected() const { return m_allSelected; }
    // The address selected alone, or -1 (every device, or not known).
    int selected() const { return m_selected; }
    // Whom the next value frames reach, when that is known.
    bool selectionKnown() const { return m_allSelected || m_selected >= 0 || m_noneSelected; }

    bool operator==(const SplitterModel &) const = default;

private:
    template <typename F>
    void forAddressed(F &&f);

    std::map<int, Device> m_devices;
    bool m_allSelected = false;
    int m_selected = -1;
    bool m_noneSelected;
    Fresh m_fresh;
};
