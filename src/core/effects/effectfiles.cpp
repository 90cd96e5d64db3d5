#include "core/effects/effectfiles.h"

#include "core/common/messageboxes.h"
#include "core/common/operateonly.h"
#include "core/effects/document.h"
#include "core/effects/effectfile.h"
#include "core/files/nativenames.h"
#include "core/files/savefile.h"
#include "core/files/sourcedirectory.h"
#include "core/line/splitter.h"
#include "core/wall/wallmodel.h"
#include "core/wall/workspacehistory.h"

#include <QFile>
#include <QFileInfo>

QString WithEffectExtension(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? name.left(dot) : name;
    return base + QStringLiteral(".mur");
}

QString ExistingEffectName(const QString &path)
{
    if (KindOfFile(path) != FileKind::Missing)
        return path;
    // Listed through DirectoryEntries, which keeps names that are not valid
    // UTF-8 (QDir leaves them out).
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QStringLiteral(".") : path.left(slash == 0 ? 1 : slash);
    const QString wanted = path.mid(slash + 1);
    const QStringList entries = DirectoryEntries(dir, EntryKind::Files);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Same name but for letter case: only the extension may differ.
        const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
        if (entry.left(dot) == wanted.left(dot))
            return path.left(slash + 1) + entry;
    }
    return path;
}

QString NotAFileText(FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return QStringLiteral("does not exist.");
    case FileKind::Regular:
        return QStringLiteral("cannot be opened for reading.");
    case FileKind::Directory:
        return QStringLiteral("is a directory, not an effect or sequence file.");
    case FileKind::Fifo:
        return QStringLiteral("is a named pipe (FIFO), not an effect or sequence file.");
    case FileKind::Socket:
        return QStringLiteral("is a socket, not an effect or sequence file.");
    case FileKind::CharacterDevice:
    case FileKind::BlockDevice:
        return QStringLiteral("is a device, not an effect or sequence file.");
    case FileKind::Other:
        break;
    }
    return QStringLiteral("is not a regular file.");
}

EffectFiles::EffectFiles(WallModel &model, Splitter &splitter, Document &document,
                         MessageBoxes &boxes, const SourceDirectory &directory, QObject *parent)
    : QObject(parent), m_model(model), m_splitter(splitter), m_document(document), m_boxes(boxes),
      m_directory(directory)
{}

bool EffectFiles::load(const QString &name, const EffectSource &source)
{
    // Nothing is cleared before the whole file is in hand: a name that
    // vanished, a pipe or a file that cannot be read leaves the workspace,
    // and the live wall, as they were. What a load does can be undone.
    const HistoryStep step(m_history);
    // The boxes name the file as it was given.
    const QString path = m_directory.resolve(name);
    if (m_history)
        m_history->nameStep(QStringLiteral("load of ") + QFileInfo(ShownName(path)).fileName());
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Missing) {
        m_boxes.error(QStringLiteral("file does not exist."));
        return false;
    }
    // Directories, pipes and devices are not effect files: a pipe would
    // block the open and a device may never end. They are found out without
    // opening them.
    std::unique_ptr<QIODevice> file;
    if (kind == FileKind::Regular)
        file = source ? source(name) : OpenRegularFile(path);
    if (!file || (!file->isOpen() && !file->open(QIODevice::ReadOnly))) {
        m_boxes.warning(QStringLiteral("Invalid File Name"),
                        QStringLiteral("%1 %2").arg(ShownName(name), NotAFileText(kind)));
        return false;
    }
    const EffectReadResult read = ReadEffect(*file);
    file->close();
    switch (read.status) {
    case EffectReadResult::Status::TooManyRecords:
        m_boxes.error(QStringLiteral("Too many devices in the effect file."),
                      QStringLiteral("%1 holds more than %2 devices; a serial line carries at "
                                     "most %2 splitters. Nothing was loaded.")
                          .arg(name)
                          .arg(MaxEffectRecords));
        return false;
    case EffectReadResult::Status::ReadError:
        m_boxes.error(QStringLiteral("Disk read error"), read.error);
        return false;
    case EffectReadResult::Status::Ok:
        break;
    }

    // The workspace is cleared and rebuilt, and the splitters hear of each
    // device as the devices behind the first are created: one select frame
    // each.
    m_model.load(read.records.size(),
                 [&read](Device &wall, std::size_t i) { ApplyRecord(read.records[i], wall); });
    // Sending changes alone, the update that follows every load selects
    // each device it has anything for: these would only delay it.
    if (!m_splitter.sendsOnlyChanges()) {
        for (const auto &wall : m_model.devices())
            m_splitter.sendSelectDevice(wall->address);
    }

    // Kept with its directory: browsing moves the source directory, and
    // the next save is to write this file, not one of the same name there.
    m_document.currentFileName = path;
    if (m_history)
        m_history->markClean();
    emit titleChanged();
    return true;
}

namespace {

// A name that a file-name field may hold but no effect should get: nothing
// before the extension, or the wildcards of a mask such as "*.mur".
bool acceptableName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.size() > 4 && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'));
}

} // namespace

bool EffectFiles::save()
{
    if (Refuses(m_lock, QStringLiteral("Saving the effect")))
        return false;
    // A bare name ("untitled.mur" at start) goes into the source directory
    // once, and the document keeps the file it was written to.
    m_document.currentFileName
        = ExistingEffectName(WithEffectExtension(m_directory.resolve(m_document.currentFileName)));
    if (!acceptableName(m_document.currentFileName)) {
        m_boxes.warning(QStringLiteral("Invalid File Name"));
        return false;
    }
    const SaveResult saved = SaveFile(m_document.currentFileName, [this](QIODevice &out) {
        return WriteEffect(out, m_model.devices());
    });
    switch (saved.status) {
    case SaveResult::Status::Saved:
        break;
    case SaveResult::Status::CannotCreate:
        m_boxes.warning(QStringLiteral("Invalid File Name"));
        return false;
    case SaveResult::Status::WriteFailed:
        m_boxes.error(QStringLiteral("Disk write error"),
                      saved.error + QStringLiteral("\nThe file on disk was left as it was."));
        return false;
    }
    if (m_history)
        m_history->markClean();
    emit titleChanged();
    emit effectListsChanged();
    return true;
}

void EffectFiles::sendWorkspace()
{
    m_splitter.updateWall(m_model.devices());
}

bool EffectFiles::run(const QString &name)
{
    if (!load(name))
        return false;
    sendWorkspace();
    return true;
}
