// The settings reader on any bytes: it must not crash, what it reads must be
// lines of at most MaxLineBytes characters with no CR in them, and applying
// them must end in one of the three readings.

#include "core/common/messageboxes.h"
#include "core/files/sourcedirectory.h"
#include "core/settings/preferences.h"
#include "core/settings/preferencesfile.h"
#include "core/settings/setupfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

class SilentBoxes : public MessageBoxes
{
public:
    Answer ask(Kind, const QString &, Buttons, const QString &) override { return Answer::Ok; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SetupFile::Lines read = SetupFile::ReadLines(bytes);
    for (const QString &line : read.lines) {
        // Each byte decodes to at most one UTF-16 unit.
        if (line.size() > MaxLineBytes || line.contains(QLatin1Char('\r')))
            std::abort();
    }
    if (read.tooLong >= 0 && read.tooLong != read.lines.size())
        std::abort();

    // The whole reading, from a file as at start-up.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort();
    }
    const QString current = QDir::currentPath();
    SilentBoxes boxes;
    const SourceDirectory here(QDir::currentPath());
    Preferences preferences(here);
    const PreferencesFile::Reading reading = PreferencesFile::Read(preferences, boxes, path);
    QDir::setCurrent(current);
    if (reading == PreferencesFile::Reading::Missing)
        std::abort();
    return 0;
}
