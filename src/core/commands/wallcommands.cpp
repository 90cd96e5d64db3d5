/*
 * Turns operator commands into calls on the splitter, the effect files and the sequence runner.
 * Commands that act on the picture also call told(), which passes the news to the callback unless
 * an Unattended scope is open. Two inner objects offer the same frames by other ways: EditorLine
 * sends and tells, SequenceRecalls sends without telling. The stores ask the operate-only lock
 * before their first frame and do not tell.
 */
#include "core/commands/wallcommands.h"

#include "core/common/operateonly.h"
#include "core/effects/effectfiles.h"
#include "core/line/splitter.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequenceplayer.h"
#include "core/wall/wallmodel.h"

WallCommands::WallCommands(Splitter &splitter, WallModel &model, Sequence &sequence,
                           SequencePlayer &player)
    : m_splitter(splitter), m_model(model), m_sequence(sequence), m_player(player)
{}

FrameSink &WallCommands::editorLine()
{
    return m_editorLine;
}

void WallCommands::EditorLine::sendSelectDevice(qint16 address)
{
    m_commands.m_splitter.sendSelectDevice(address);
    m_commands.told();
}

void WallCommands::EditorLine::sendSelectAllDevices()
{
    m_commands.m_splitter.sendSelectAllDevices();
    m_commands.told();
}

void WallCommands::EditorLine::sendDeviceProperties(const Device &wall)
{
    m_commands.m_splitter.sendDeviceProperties(wall);
    m_commands.told();
}

void WallCommands::EditorLine::sendExecute()
{
    m_commands.m_splitter.sendExecute();
    m_commands.told();
}

void WallCommands::EditorLine::sendExecuteAll()
{
    m_commands.m_splitter.sendExecuteAll();
    m_commands.told();
}

void WallCommands::EditorLine::updateWall(const DeviceList &devices)
{
    m_commands.m_splitter.updateWall(devices);
    m_commands.told();
}

// m_unattended is a count, not a flag, so scopes may nest: with two open it is 2, and the callback
// stays silent until both have ended.
void WallCommands::told()
{
    if (m_told && m_unattended == 0)
        m_told();
}

// Goes to the splitter directly instead of through WallCommands::recallPreset(), which would
// report the sequence's own recall as an operator's.
void WallCommands::SequenceRecalls::recallPreset(quint8 recall)
{
    m_splitter.sendRecallAll(recall);
}

void WallCommands::recallPreset(quint8 recall)
{
    m_splitter.sendRecallAll(recall);
    told();
}

void WallCommands::recallBuiltInPreset(int number)
{
    recallPreset(Presets::PresetRecall(number));
}

void WallCommands::recallMemory(int bank)
{
    recallPreset(Presets::BankRecall(bank));
}

bool WallCommands::storeMemory(int bank)
{
    if (Refuses(m_lock, QStringLiteral("Storing into the memory banks")))
        return false;
    m_splitter.sendSelectAllDevices();
    m_splitter.sendStoreMemory(Presets::BankStoreIndex(bank));
    return true;
}

bool WallCommands::storeMemory(int bank, qint16 address)
{
    if (Refuses(m_lock, QStringLiteral("Storing into the memory banks")))
        return false;
    // The select decides who stores, as the store frame is given only the bank's index.
    m_splitter.sendSelectDevice(address);
    m_splitter.sendStoreMemory(Presets::BankStoreIndex(bank));
    return true;
}

void WallCommands::sendFixedLayout(const Presets::FixedLayout &layout)
{
    m_splitter.sendFixedLayout(layout.recalls);
    told();
}

bool WallCommands::sendFixedLayout(const QString &caption)
{
    // An unknown caption gives a null pointer and returns false, with nothing sent and nothing
    // told.
    const Presets::FixedLayout *layout = Presets::FixedLayoutOf(caption);
    if (!layout)
        return false;
    sendFixedLayout(*layout);
    return true;
}

void WallCommands::refresh()
{
    m_splitter.fullRefresh(m_model.devices());
    told();
}

void WallCommands::updateWall()
{
    m_splitter.updateWall(m_model.devices());
    told();
}

bool WallCommands::runEffect(const QString &path)
{
    // Without effect files the && stops before run() and sent is false; told() is called whatever
    // the outcome.
    const bool sent = m_effects && m_effects->run(path);
    told();
    return sent;
}

WallCommands::SequenceStart WallCommands::runSequence(const QString &file)
{
    SequenceRunner &runner = m_player.runner();
    // Told before the runner is touched, so the callback also hears of a run that then ends as
    // NotLoaded or Empty.
    told();
    if (!file.isEmpty()) {
        // A running sequence cannot be loaded over.
        runner.stop();
        // On a failed load start() is not reached, and a sequence that was running stays stopped.
        if (m_sequence.load(file) != Sequence::LoadOutcome::Loaded)
            return SequenceStart::NotLoaded;
    }
    runner.start();
    // start() is not asked for a result; whether the runner is running afterwards tells a started
    // sequence from one without items.
    return runner.running() ? SequenceStart::Running : SequenceStart::Empty;
}

void WallCommands::resumeSequence()
{
    m_player.runner().resume();
    told();
}

void WallCommands::stopSequence()
{
    m_player.runner().stop();
    told();
}
