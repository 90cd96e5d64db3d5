#pragma once

#include "core/presets/presetrecaller.h"
#include "core/presets/presettable.h"
#include "core/wall/framesink.h"

#include <QString>

#include <functional>

class EffectFiles;
class OperateOnly;
class Sequence;
class SequencePlayer;
class Splitter;
class WallModel;

// Every command an operator gives the splitters, whoever asks for it: the
// windows' buttons, the remote control and the sequence's items call these,
// so that one command is the same bytes on the line from each of them.
// Each one writes nothing while "Enable Serial Port" is cleared.
class WallCommands : public PresetRecaller
{
public:
    // The player may be one still being made: it is used only by the calls.
    WallCommands(Splitter &splitter, WallModel &model, Sequence &sequence, SequencePlayer &player);

    // Effects are loaded through these; until they are set, runEffect does
    // nothing.
    void setEffectFiles(EffectFiles *files) { m_effects = files; }
    // Under the operate-only lock the stores refuse: they overwrite what
    // a memory bank holds. Every recall, layout, refresh and run goes on.
    void setOperateOnly(OperateOnly *lock) { m_lock = lock; }

    // Told of each command below that changes what the wall shows, as a
    // person gives it (the windows, a remote control), so that the schedule
    // holds while someone acts. Not told: the sequence's items, which recall
    // through sequenceRecalls(), and what the program gives inside an
    // Unattended scope (the line's recovery, the schedule itself).
    void setOnOperatorCommand(std::function<void()> told) { m_told = std::move(told); }
    PresetRecaller &sequenceRecalls() { return m_sequenceRecalls; }
    class Unattended
    {
    public:
        explicit Unattended(WallCommands &commands) : m_commands(commands)
        {
            ++m_commands.m_unattended;
        }
        ~Unattended() { --m_commands.m_unattended; }
        Unattended(const Unattended &) = delete;
        Unattended &operator=(const Unattended &) = delete;

    private:
        WallCommands &m_commands;
    };

    // The frames the workspace editor sends as the operator edits: the
    // splitter's, each told as a person's command.
    FrameSink &editorLine();

    // Every splitter recalls `recall` (a preset button, "M1".."M8", a
    // sequence's preset item): select all, recall, execute.
    void recallPreset(quint8 recall) override;
    // Built-in preset 1..8.
    void recallBuiltInPreset(int number);
    // Memory bank 1..8.
    void recallMemory(int bank);
    // Every splitter stores what it shows into bank 1..8: select all, store.
    // False, with nothing sent, under the operate-only lock.
    bool storeMemory(int bank);
    // The splitter at `address` alone: select it, store. No execute follows.
    bool storeMemory(int bank, qint16 address);
    // Devices 0..3 each recall the layout's number, then select all, execute.
    void sendFixedLayout(const Presets::FixedLayout &layout);
    // The same by the layout's caption; false when there is none of it.
    bool sendFixedLayout(const QString &caption);
    // "Refresh": every device's layout and properties, select all, execute.
    void refresh();
    // The workspace to the wall, as an edit sends it: a full refresh, or
    // what differs while changes only are sent.
    void updateWall();
    // The Effects page's "Run": the file's effect becomes the workspace and
    // is sent whole. False when it did not load; then nothing is sent.
    bool runEffect(const QString &path);

    enum class SequenceStart {
        Running,
        NotLoaded, // the file named could not be loaded
        Empty,     // no item to run
    };
    // "Run" of the Sequence page, from the first item. With a file, the
    // sequence is first stopped and the file loaded, as the operator does it.
    SequenceStart runSequence(const QString &file = {});
    // "Go": on from the item where it stopped.
    void resumeSequence();
    // "Stop".
    void stopSequence();

private:
    // The same recall as recallPreset, untold.
    class SequenceRecalls : public PresetRecaller
    {
    public:
        explicit SequenceRecalls(Splitter &splitter) : m_splitter(splitter) {}
        void recallPreset(quint8 recall) override;

    private:
        Splitter &m_splitter;
    };
    // The splitter's frames, told.
    class EditorLine : public FrameSink
    {
    public:
        explicit EditorLine(WallCommands &commands) : m_commands(commands) {}
        void sendSelectDevice(qint16 address) override;
        void sendSelectAllDevices() override;
        void sendDeviceProperties(const Device &wall) override;
        void sendExecute() override;
        void sendExecuteAll() override;
        void updateWall(const DeviceList &devices) override;

    private:
        WallCommands &m_commands;
    };
    void told();

    Splitter &m_splitter;
    WallModel &m_model;
    Sequence &m_sequence;
    SequencePlayer &m_player;
    EffectFiles *m_effects = nullptr;
    OperateOnly *m_lock = nullptr;
    SequenceRecalls m_sequenceRecalls{m_splitter};
    EditorLine m_editorLine{*this};
    std::function<void()> m_told;
    int m_unattended = 0;
};
