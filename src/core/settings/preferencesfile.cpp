/*
 * Carries the preferences between their object and the settings file. Read splits the bytes into
 * lines, then checks and applies them one after another through the setters, so a bad line leaves
 * the later preferences untouched. Write gathers the values, formats them as a whole and only then
 * hands the bytes to the saver. The port needs converting both ways, since the file counts from 0
 * and the preferences from 1.
 */
#include "core/settings/preferencesfile.h"

#include "core/common/conversions.h"
#include "core/common/messageboxes.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "core/settings/preferences.h"
#include "core/settings/setupfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The file is six short lines; anything much larger is not ours.
constexpr qint64 MaxSetupSize = 64 * 1024;

// The file counts the "Serial Port" items from 0, -1 for none.
int PortFromIndex(qint32 index)
{
    // 0 gives COM1 and 3 gives COM4, while -1 and 4 both give 0, no port. The range is checked
    // before adding 1, so the largest index cannot overflow.
    return index >= 0 && index < Preferences::PortCount ? int(index) + 1 : 0;
}

int IndexFromPort(int com)
{
    // No port, 0, becomes -1, and 4 becomes 3.
    return com - 1;
}

} // namespace

namespace PreferencesFile {

Reading Read(Preferences &preferences, MessageBoxes &boxes, const QString &path)
{
    QFile file(path);
    // The file type is tested before opening, because opening a pipe could block the start.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        boxes.warning(QStringLiteral("Setup file not present!"));
        return Reading::Missing;
    }
    const SetupFile::Lines read = SetupFile::ReadLines(file.read(MaxSetupSize));
    file.close();
    // QList::value gives an empty string past the end, so a file with too few lines does not index
    // out of range.
    const auto line = [&read](int i) { return read.lines.value(i); };
    // A line too long to be ours stops the reading where it stands, as a
    // malformed one does.
    const auto tooLong = [&](int i) {
        if (read.tooLong != i)
            return false;
        boxes.error(QStringLiteral("Line %1 of the setup file is longer than %2 bytes")
                        .arg(i + 1)
                        .arg(MaxLineBytes),
                    path);
        return true;
    };

    if (tooLong(0))
        return Reading::Stopped;
    const Converted<qint32> flags = StrToInt(line(0));
    if (!flags.ok()) {
        boxes.error(flags.error);
        return Reading::Stopped;
    }
    // Each bit is tested alone and other bits are ignored: 14 is 2 + 4 + 8, everything on but the
    // moving of the wall.
    preferences.setMoveWall(flags.value & SetupFile::MoveWall);
    preferences.setShowHelp(flags.value & SetupFile::ShowHelp);
    preferences.setSerialPortEnabled(flags.value & SetupFile::EnableSerialPort);
    preferences.setGlobalDeviceProperties(flags.value & SetupFile::GlobalDeviceProperties);

    if (tooLong(1))
        return Reading::Stopped;
    const Converted<qint32> serial = StrToInt(line(1));
    if (!serial.ok()) {
        boxes.error(serial.error);
        return Reading::Stopped;
    }
    // Goes through restoreSplitterPort rather than setSplitterPort, so that a port given for this
    // run wins and the file's port is remembered for Write.
    preferences.restoreSplitterPort(PortFromIndex(serial.value));

    if (tooLong(2))
        return Reading::Stopped;
    const Converted<qint32> standard = StrToInt(line(2));
    if (!standard.ok()) {
        boxes.error(standard.error);
        return Reading::Stopped;
    }
    // Any other number would check neither choice and be written back as
    // -1: it is as malformed as a line that is no number.
    if (standard.value != 0 && standard.value != 1) {
        boxes.error(QStringLiteral("Line 3 of the setup file is '%1', not 0 for 625 (PAL) or 1 "
                                   "for 525 (NTSC)")
                        .arg(line(2)));
        return Reading::Stopped;
    }
    preferences.setLineStandard(standard.value == 0 ? Preferences::LineStandard::Pal
                                                    : Preferences::LineStandard::Ntsc);

    // The fourth line's content is unused, but its length still matters: if it is too long, the
    // lines after it were not read and the file name would come out empty.
    if (tooLong(3) || tooLong(4))
        return Reading::Stopped;
    preferences.setDefaultFileName(line(4));
    if (tooLong(5))
        return Reading::Stopped;
    const QString directory = line(5);
    const QFileInfo found(preferences.sourceDirectory().resolve(directory));
    // An empty line is refused by itself, whatever directory it would resolve to.
    if (directory.isEmpty() || !found.isDir()) {
        boxes.error(QStringLiteral("Cannot find the directory \"%1\"").arg(directory));
        return Reading::Stopped;
    }
    preferences.setDefaultDirectory(QDir::cleanPath(found.absoluteFilePath()));
    return Reading::Complete;
}

bool Write(const Preferences &preferences, MessageBoxes &boxes, const QString &path)
{
    SetupFile::Values values;
    values.flags = (preferences.moveWall() ? SetupFile::MoveWall : 0)
                   | (preferences.showHelp() ? SetupFile::ShowHelp : 0)
                   | (preferences.serialPortEnabled() ? SetupFile::EnableSerialPort : 0)
                   | (preferences.globalDeviceProperties() ? SetupFile::GlobalDeviceProperties : 0);
    // Takes the stored port, not the one in use, so a port given for one run does not replace the
    // file's.
    values.serial = IndexFromPort(preferences.storedSplitterPort());
    // The enum's numbers are the file's own: 0 for PAL, 1 for NTSC.
    values.lines = int(preferences.lineStandard());
    values.defaultName = preferences.defaultFileName();
    values.defaultDirectory = preferences.defaultDirectory();
    const QByteArray bytes = SetupFile::Format(values);
    // Empty bytes mean that formatting failed, since six lines are never empty; returning before
    // SaveFile leaves the old file in place.
    if (bytes.isEmpty()) {
        boxes.warning(QStringLiteral("Error writing setup file"),
                      QStringLiteral("A name is longer than %1 bytes; %2 was left as it was.")
                          .arg(MaxLineBytes)
                          .arg(path));
        return false;
    }
    const SaveResult saved = SaveFile(
        path, [&bytes](QIODevice &out) { return WriteAll(out, bytes.constData(), bytes.size()); });
    if (!saved.ok()) {
        boxes.warning(QStringLiteral("Error writing setup file"), saved.error);
        return false;
    }
    return true;
}

} // namespace PreferencesFile
