/*
 * Turns remote calls into the actions behind the windows' buttons, and describes the program as
 * one JSON object that clients can follow. A call enters at handle(), which diverts message boxes
 * while act() picks the action by endpoint; boxes caught on the way replace the reply with a 422.
 * Separately, signals of the wall, the line, the effect, the sequence and the preferences lead to
 * noteChange(), which queues one announce(); that rebuilds the state and emits it only if it
 * differs from the last one. File names sent by a client pass through fileIn() before a command
 * gets a path.
 */
#include "remote/remotecontrol.h"

#include "core/commands/displaycommands.h"
#include "core/commands/wallcommands.h"
#include "core/common/divertibleboxes.h"
#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/files/nativenames.h"
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "core/line/networkaddress.h"
#include "core/line/portnames.h"
#include "core/presets/presettable.h"
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulereport.h"
#include "core/schedule/schedulerunner.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequencerunner.h"
#include "core/settings/preferences.h"
#include "core/settings/remotesettings.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

// The text goes under "error", the key from which the web page takes the words it shows for a
// failed call.
Reply Error(int status, const QString &text)
{
    return {status, QJsonObject{{QStringLiteral("error"), text}}};
}

Reply Done()
{
    return {200, QJsonObject{{QStringLiteral("ok"), true}}};
}

// None gives a null string, which state() turns into JSON null rather than an empty name.
QString DisplayTypeName(Preferences::DisplayType type)
{
    switch (type) {
    case Preferences::DisplayType::Cubes:
        return QStringLiteral("PIONEER");
    case Preferences::DisplayType::KeypadMonitors:
        return QStringLiteral("HANTAREX SAMBERS");
    case Preferences::DisplayType::None:
        break;
    }
    return {};
}

// The names of the regular files in `directory` whose extension is
// `extension` in any case, in order.
QJsonArray Listing(const QString &directory, const QString &extension)
{
    // The name is tested first, so KindOfFile() is asked only about entries that match. For ".mur"
    // both "wall.mur" and "Wall.MUR" pass.
    QJsonArray out;
    for (const QString &name : DirectoryEntries(directory, EntryKind::Files)) {
        // Names that are no text cannot be asked for again: left out.
        if (name.endsWith(extension, Qt::CaseInsensitive) && ShownName(name) == name
            && KindOfFile(JoinPath(directory, name)) == FileKind::Regular)
            out.append(QJsonObject{{QStringLiteral("name"), name}});
    }
    return out;
}

// The name under which Listing() shows the file `path` of `directory`, or
// null for a file elsewhere, so that a client can mark the entry it lists.
// A name in the folder that is not (or no longer) a file is given too: no
// list holds it, so it marks nothing.
QJsonValue ListedName(const QString &path, const QString &directory, const QString &extension)
{
    // The tests on the name mirror those of Listing(), so that a name given here is spelled as the
    // list spells it. They come before the folders are resolved, which needs the file system.
    // Comparing canonical paths lets two spellings of one folder, say one through a link, count as
    // the same.
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (path.isEmpty() || file.isRelative() || !name.endsWith(extension, Qt::CaseInsensitive)
        || ShownName(name) != name)
        return {};
    // Its folder, not the file: a link in the directory is listed there.
    if (QFileInfo(file.absolutePath()).canonicalFilePath()
        != QFileInfo(directory).canonicalFilePath())
        return {};
    return name;
}

} // namespace

// Gives the kept name unless the path changed or the last look is a second old. The directory is
// passed as a function so that the settings are asked only when a new look is really taken. A null
// result is kept just like a name.
QJsonValue RemoteControl::ListedNameKept::name(const QString &path,
                                               const std::function<QString()> &directory,
                                               const QString &extension)
{
    // The folder comes from the settings file, which may be edited by hand
    // while the program runs: looked at again once a second at most.
    const qint64 now = m_clock.isValid() ? m_clock.elapsed() : 0;
    // An invalid clock marks the first call, when nothing is kept yet. After a look at 400 ms, a
    // call at 1399 ms still gets the kept name and one at 1400 ms looks again. A new path does not
    // wait for the second to pass.
    if (!m_clock.isValid() || path != m_path || now - m_checkedAt >= 1000) {
        if (!m_clock.isValid())
            m_clock.start();
        m_path = path;
        m_name = ListedName(path, directory(), extension);
        // Read again after the lookup, so that the time a slow file system took does not count
        // against the second.
        m_checkedAt = m_clock.elapsed();
    }
    return m_name;
}

// The targets are held as references, so those objects must outlive this one. Each signal
// connected here only asks for a look; none carries its value into the state.
RemoteControl::RemoteControl(RemoteTargets targets, QObject *parent) : QObject(parent), m_t(targets)
{
    const auto note = [this] { noteChange(); };
    connect(&m_t.model, &WallModel::devicesChanged, this, note);
    connect(&m_t.link, &Link::backlogChanged, this, note);
    connect(&m_t.link, &Link::portOpened, this, note);
    connect(&m_t.link, &Link::openFailed, this, note);
    connect(&m_t.link, &Link::portLost, this, note);
    connect(&m_t.link, &Link::portRestored, this, note);
    connect(&m_t.lineOwner, &LineOwner::holderChanged, this, note);
    connect(&m_t.lineOwner, &LineOwner::rateChanged, this, note);
    connect(&m_t.history, &WorkspaceHistory::modifiedChanged, this, note);
    connect(&m_t.effects, &EffectFiles::titleChanged, this, note);
    connect(&m_t.sequence, &Sequence::selectionChanged, this, note);
    connect(&m_t.sequence, &Sequence::itemsReset, this, note);
    connect(&m_t.sequence, &Sequence::lockedChanged, this, note);
    connect(&m_t.runner, &SequenceRunner::changed, this, note);
    connect(&m_t.preferences, &Preferences::displayTypeChanged, this, note);
    connect(&m_t.preferences, &Preferences::serialPortEnabledChanged, this, note);
    connect(&m_t.preferences, &Preferences::splitterPortChanged, this, note);
    // The starting state is the baseline: the first look after a signal is compared with it, and
    // nothing is emitted if the signal changed nothing shown.
    m_announced = state();
}

void RemoteControl::noteChange()
{
    // A load or a refresh changes many things at once: one look after it.
    if (m_pending)
        return;
    m_pending = true;
    // A zero timer fires once control is back in the event loop, after the handler that is
    // changing things has finished. With this object as its context, it is dropped if the object
    // is destroyed first.
    QTimer::singleShot(0, this, &RemoteControl::announce);
}

void RemoteControl::announce()
{
    // Cleared before the state is read, so that a change signalled from here on, also by a
    // receiver of stateChanged(), queues another look instead of being lost.
    m_pending = false;
    const QJsonObject now = state();
    if (now == m_announced)
        return;
    // Stored before the signal goes out, so that a receiver which causes a further look has it
    // compared with this state.
    m_announced = now;
    emit stateChanged(now);
}

// Reads everything afresh from the targets; the two kept names are mutable so that this can be
// const. A value added here needs its change signal connected in the constructor, or it reaches
// the event clients only when some other change causes a look.
QJsonObject RemoteControl::state() const
{
    // Made whole from lists: every call of GET /state and every change
    // builds it, and a QJsonObject filled key by key costs several times more.
    const Link &link = m_t.link;
    // An open line shows its current port, any other the port noted as offline. Zero or less means
    // there is none, and "port" becomes null.
    const int port = link.isOpen() ? int(link.currentPort) : link.offlinePort();
    const QString connection = link.connectionText();
    const QJsonObject line{
        {QStringLiteral("port"), port > 0 ? QJsonValue(Link::deviceName(port)) : QJsonValue()},
        {QStringLiteral("online"), link.state() == Link::State::Open},
        {QStringLiteral("state"), link.state() == Link::State::Open ? QStringLiteral("open")
                                  : link.state() == Link::State::Offline
                                      ? QStringLiteral("offline")
                                      : QStringLiteral("closed")},
        {QStringLiteral("baud"), link.baud()},
        {QStringLiteral("holder"), m_t.lineOwner.holder() == LineOwner::Holder::Cubes
                                       ? QStringLiteral("cubes")
                                       : QStringLiteral("splitters")},
        {QStringLiteral("queuedSeconds"), double(link.backlogNs()) / 1e9},
        {QStringLiteral("queuedBytes"), double(link.backlogBytes())},
        {QStringLiteral("serialPortEnabled"), link.serialEnabled},
        // A network line's connection in words, null for a local device.
        {QStringLiteral("connection"),
         connection.isEmpty() ? QJsonValue() : QJsonValue(connection)},
    };

    // "listedAs" is the name as the effects list spells it, for marking the entry there; "name" is
    // what is shown as the title and need not match an entry.
    const QJsonObject effect{
        {QStringLiteral("name"), m_t.document.shownName()},
        // Null until the effect was loaded or saved.
        {QStringLiteral("path"),
         m_t.document.shownPath().isEmpty() ? QJsonValue() : QJsonValue(m_t.document.shownPath())},
        {QStringLiteral("modified"), m_t.history.isModified()},
        {QStringLiteral("listedAs"),
         m_listedEffect.name(
             m_t.document.currentFileName, [this] { return effectsDirectory(); },
             QStringLiteral(".mur"))},
    };

    QJsonArray devices;
    for (const auto &wall : m_t.model.devices())
        devices.append(wall->caption);

    const SequenceRunner &runner = m_t.runner;
    // A negative number means no selection: "item" and "entry" are then null, while "index"
    // carries the negative number itself.
    const int selected = m_t.sequence.selected();
    const QString file = m_t.sequence.file();
    const QJsonObject sequence{
        {QStringLiteral("name"),
         file.isEmpty() ? QJsonValue() : QJsonValue(QFileInfo(ShownName(file)).fileName())},
        {QStringLiteral("listedAs"),
         m_listedSequence.name(
             file, [this] { return sequencesDirectory(); }, QStringLiteral(".seq"))},
        {QStringLiteral("running"), runner.running()},
        {QStringLiteral("held"), runner.held()},
        {QStringLiteral("item"),
         selected >= 0 ? QJsonValue(m_t.sequence.item(selected)) : QJsonValue()},
        // What the item plays, so that no client takes the item apart itself.
        {QStringLiteral("entry"),
         selected >= 0 ? QJsonValue(m_t.sequence.sequenceItem(selected).entry()) : QJsonValue()},
        {QStringLiteral("index"), selected},
        {QStringLiteral("items"), m_t.sequence.count()},
        // The ticks before the next item, as the title counts them.
        {QStringLiteral("secondsLeft"),
         runner.running() ? QJsonValue(std::max(0, runner.countdown())) : QJsonValue()},
    };

    const QString display = DisplayTypeName(m_t.preferences.displayType());
    QJsonObject state{
        {QStringLiteral("line"), line},
        {QStringLiteral("effect"), effect},
        {QStringLiteral("devices"), devices},
        {QStringLiteral("sequence"), sequence},
        {QStringLiteral("displayType"), display.isEmpty() ? QJsonValue() : QJsonValue(display)},
    };
    // The key is absent, not null, until setSchedule() has given both objects.
    if (m_scheduleRunner && m_scheduleFile)
        state.insert(QStringLiteral("schedule"),
                     ScheduleReport(*m_scheduleRunner, *m_scheduleFile));
    return state;
}

// Both pointers must be valid and stay so as long as states are made, since they are kept and not
// owned. The baseline is taken again at the end, so that the arrival of the "schedule" key is not
// itself announced as a change.
void RemoteControl::setSchedule(const ScheduleRunner *runner, const ScheduleFile *file)
{
    m_scheduleRunner = runner;
    m_scheduleFile = file;
    const auto note = [this] { noteChange(); };
    connect(runner, &ScheduleRunner::changed, this, note);
    connect(file, &ScheduleFile::changed, this, note);
    m_announced = state();
}

// The settings are asked at every call, so a changed folder counts from the next call on. Without
// one set, the preferences' default directory serves for effects and sequences alike.
QString RemoteControl::effectsDirectory() const
{
    const QString set = m_t.settings.effectsDirectory();
    return set.isEmpty() ? m_t.preferences.defaultDirectory() : set;
}

QString RemoteControl::sequencesDirectory() const
{
    const QString set = m_t.settings.sequencesDirectory();
    return set.isEmpty() ? m_t.preferences.defaultDirectory() : set;
}

QJsonArray RemoteControl::effects() const
{
    return Listing(effectsDirectory(), QStringLiteral(".mur"));
}

QJsonArray RemoteControl::sequences() const
{
    return Listing(sequencesDirectory(), QStringLiteral(".seq"));
}

QJsonArray RemoteControl::presets()
{
    QJsonArray out;
    // Counted from 1, because these numbers are what clients send back to recall a preset.
    for (int n = 1; n <= Presets::Count; ++n)
        out.append(
            QJsonObject{{QStringLiteral("number"), n},
                        {QStringLiteral("name"), Presets::PresetName(Presets::PresetRecall(n))}});
    return out;
}

// Runs the call with message boxes diverted into a list. Any box caught decides the reply, even if
// act() reported success: its own reply is then replaced by a 422 with the first text as "error"
// and all of them under "messages".
Reply RemoteControl::handle(const Remote::Route &route, const QJsonObject &body)
{
    QList<DivertibleBoxes::Kept> kept;
    Reply reply;
    {
        // The diversion lasts only as long as this inner block, so it has ended before the list is
        // read below.
        const DivertibleBoxes::Diversion diversion(m_t.boxes, kept);
        reply = act(route, body);
    }
    if (!kept.isEmpty()) {
        QJsonArray messages;
        for (const DivertibleBoxes::Kept &box : kept)
            messages.append(box.detail.isEmpty() ? box.text
                                                 : box.text + QLatin1Char(' ') + box.detail);
        reply = Error(422, messages.first().toString());
        reply.body[QStringLiteral("messages")] = messages;
    }
    return reply;
}

// Answers reads straight from the lists and the state, and hands the rest to the commands. Done()
// after a command means only that it returned; a box it raised is dealt with in handle(). The
// route's number and name are passed on as they came.
Reply RemoteControl::act(const Remote::Route &route, const QJsonObject &body)
{
    using Remote::Endpoint;
    switch (route.endpoint) {
    case Endpoint::State:
        return {200, state()};
    case Endpoint::Effects:
        return {200, QJsonObject{{QStringLiteral("directory"), ShownName(effectsDirectory())},
                                 {QStringLiteral("effects"), effects()}}};
    case Endpoint::Sequences:
        return {200, QJsonObject{{QStringLiteral("directory"), ShownName(sequencesDirectory())},
                                 {QStringLiteral("sequences"), sequences()}}};
    case Endpoint::Presets:
        return {200, QJsonObject{{QStringLiteral("presets"), presets()},
                                 {QStringLiteral("layouts"),
                                  QJsonArray::fromStringList(Remote::LayoutNames())}}};
    case Endpoint::Preset:
        m_t.commands.recallBuiltInPreset(route.number);
        return Done();
    case Endpoint::Memory:
        // "M1".."M8".
        m_t.commands.recallMemory(route.number);
        return Done();
    case Endpoint::Layout:
        m_t.commands.sendFixedLayout(route.name);
        return Done();
    case Endpoint::Refresh:
        m_t.commands.refresh();
        return Done();
    case Endpoint::Effect:
        return runEffect(body);
    case Endpoint::SequenceRun:
        return runSequence(body);
    case Endpoint::SequenceStop:
        m_t.commands.stopSequence();
        return Done();
    case Endpoint::Cube:
        return sendToCubes(body);
    // The page and the event stream have no JSON reply to give, so they end in the 404 below if
    // they come this far.
    case Endpoint::Page:
    case Endpoint::Events:
        break;
    }
    return Error(404, QStringLiteral("There is nothing at this path."));
}

// Turns a client's name into a path inside the directory, or fills the refusal and gives nothing.
// The order matters: the name is checked as text before it is joined to the directory, and the
// file must exist before its links can be resolved.
std::optional<QString> RemoteControl::fileIn(const QString &directory, const QJsonValue &name,
                                             const QString &extension, Reply *refusal) const
{
    if (!name.isString()) {
        *refusal = Error(400, QStringLiteral("\"name\" is the file's name, a string."));
        return std::nullopt;
    }
    QByteArray why;
    if (!Remote::IsPlainName(name.toString(), &why)) {
        *refusal = Error(400, QString::fromUtf8(why));
        return std::nullopt;
    }
    const QString wanted = name.toString();
    QString path = JoinPath(directory, wanted);
    // The extension may be left out: "wall" becomes "wall.mur" unless a file called just "wall"
    // exists. A name with any suffix is taken as it stands, so "wall.v2" does not become
    // "wall.v2.mur".
    if (!QFileInfo(path).isFile() && QFileInfo(wanted).suffix().isEmpty())
        path += extension;
    const QFileInfo file(path);
    if (!file.exists()) {
        *refusal = Error(
            404,
            QStringLiteral("There is no \"%1\" in %2.").arg(name.toString(), ShownName(directory)));
        return std::nullopt;
    }
    // A link may name a file elsewhere: only what lies in the directory.
    const QString inside = QFileInfo(file.canonicalFilePath()).absolutePath();
    // Both sides are resolved, so a configured folder that is itself a link still matches. A link
    // to a file in the same folder passes; one to a file elsewhere, or a folder with that name,
    // gets the 400.
    if (inside != QFileInfo(directory).canonicalFilePath() || !file.isFile()) {
        *refusal = Error(
            400,
            QStringLiteral("\"%1\" leads out of %2.").arg(name.toString(), ShownName(directory)));
        return std::nullopt;
    }
    // The path goes back as joined, not resolved, so it keeps the name the client asked for.
    return path;
}

Reply RemoteControl::runEffect(const QJsonObject &body)
{
    Reply refusal;
    const std::optional<QString> path = fileIn(
        effectsDirectory(), body.value(QStringLiteral("name")), QStringLiteral(".mur"), &refusal);
    if (!path)
        return refusal;
    // The Effects page's "Run".
    if (!m_t.commands.runEffect(*path))
        return Error(422, QStringLiteral("The effect could not be loaded."));
    return Done();
}

Reply RemoteControl::runSequence(const QJsonObject &body)
{
    QString file;
    // Without a "name" the path stays empty and the command gets no file to load, which is how the
    // web page's plain Run button calls it. A "name" that is present but null is still checked,
    // and refused by fileIn().
    if (body.contains(QStringLiteral("name"))) {
        Reply refusal;
        const std::optional<QString> path
            = fileIn(sequencesDirectory(), body.value(QStringLiteral("name")),
                     QStringLiteral(".seq"), &refusal);
        if (!path)
            return refusal;
        file = *path;
    }
    // "Stop", "Load", then "Run", as the operator does it.
    switch (m_t.commands.runSequence(file)) {
    case WallCommands::SequenceStart::Running:
        break;
    case WallCommands::SequenceStart::NotLoaded:
        return Error(422, QStringLiteral("The sequence could not be loaded."));
    case WallCommands::SequenceStart::Empty:
        return Error(409, QStringLiteral("The sequence has no item to run."));
    }
    return Done();
}

// Checks run from the call itself to the state of the line, and each refusal returns before a
// command is sent, so a refused call puts nothing on the line.
Reply RemoteControl::sendToCubes(const QJsonObject &body)
{
    Remote::Refusal refusal;
    const std::optional<QByteArrayList> commands = Remote::ParseCubeCall(body, &refusal);
    if (!commands)
        return Error(refusal.status, QString::fromUtf8(refusal.reason));
    // The cube window opens only for the cubes' display type.
    if (m_t.preferences.displayType() != Preferences::DisplayType::Cubes)
        return Error(409,
                     QStringLiteral("\"Displays Type\" is not \"PIONEER\" on the SetUp page."));
    if (m_t.link.state() == Link::State::Offline)
        return Error(503, QStringLiteral("%1 is offline; nothing reaches the cubes.")
                              .arg(Link::deviceName(m_t.link.offlinePort())));
    // Lent to the cubes, the open port would be asked for their rate, which
    // a raw TCP port cannot take: refused here rather than after the call.
    const bool cubesHold = m_t.link.isOpen() && m_t.link.use() == Link::Use::Cubes;
    // If the cubes already hold the open port, nothing is lent and no rate has to change, so the
    // check is skipped. It is skipped too when there is no current port. Otherwise only a raw TCP
    // address whose fixed rate differs from the cubes' starting rate is refused.
    if (!cubesHold && m_t.link.currentPort != 0) {
        const std::optional<NetworkAddress> address
            = NetworkAddress::parse(DevicePathForCom(m_t.link.currentPort));
        if (address && address->kind == NetworkAddress::Kind::RawTcp
            && address->baud != LineOwner::CubeStartRate)
            return Error(409, NetworkAddress::rawRateRefusal());
    }
    // No result is looked at here: if a box comes up during the call, handle() turns it into the
    // reply.
    m_t.display.sendToCubes(*commands);
    return Done();
}
