#include "ui/main/setupkeeper.h"

#include "core/effects/effectfiles.h"
#include "core/line/link.h"
#include "ui/sequence/sequencepage.h"
#include "core/settings/setupfile.h"
#include "ui/main/setuppage.h"
#include "core/common/conversions.h"
#include "ui/toolkit/directorylistbox.h"
#include "core/common/messageboxes.h"
#include "ui/toolkit/radiogroup.h"
#include "core/files/savefile.h"
#include "ui/wall/editwallpage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// The file is six short lines; anything much larger is not ours.
constexpr qint64 MaxSetupSize = 64 * 1024;
} // namespace

SetupKeeper::SetupKeeper(QTabWidget &notebook, EditWallPage &editWall, SequencePage &sequence,
                         SetUpPage &setUp, Link &link, MessageBoxes &boxes)
    : m_notebook(notebook), m_editWall(editWall), m_sequence(sequence), m_setUp(setUp),
      m_link(link), m_boxes(boxes)
{}

void SetupKeeper::readAtStart()
{
    QFile file(SetupFile::Path());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_boxes.warning(QStringLiteral("Setup file not present!"));
        m_link.CurrentPort = 0;
        if (m_setUp.serial()->itemIndex() >= 0)
            m_link.OpenSplitterPort(m_setUp.serial()->itemIndex() + 1);
        if (m_link.CurrentPort == 0)
            m_notebook.setCurrentWidget(&m_setUp);
        return;
    }
    const QStringList lines = SetupFile::ReadLines(file.read(MaxSetupSize));
    file.close();
    const auto line = [&lines](int i) { return lines.value(i); };

    // A malformed number stops the reading with the values applied so far.
    const Converted<qint32> flags = StrToInt(line(0));
    if (!flags.ok()) {
        m_boxes.error(flags.error);
        return;
    }
    // Setting a box runs its reaction, as the operator's click would.
    m_editWall.setMoveWall(flags.value & SetupFile::MoveWall);
    m_setUp.checkBox1()->setChecked(flags.value & SetupFile::ShowHelp);
    m_setUp.update()->setChecked(flags.value & SetupFile::EnableSerialPort);
    m_setUp.checkBox2()->setChecked(flags.value & SetupFile::GlobalDeviceProperties);

    const Converted<qint32> serial = StrToInt(line(1));
    if (!serial.ok()) {
        m_boxes.error(serial.error);
        return;
    }
    m_setUp.serial()->setItemIndex(serial.value);

    const Converted<qint32> standard = StrToInt(line(2));
    if (!standard.ok()) {
        m_boxes.error(standard.error);
        return;
    }
    m_setUp.radioGroup1()->setItemIndex(standard.value);

    // Line 4 repeats line 3 and is not used.
    m_setUp.edit1()->setText(line(4));
    const QString directory = line(5);
    if (!m_setUp.directoryListBox4()->setDirectory(directory)) {
        m_boxes.error(QStringLiteral("Cannot find the directory \"%1\"").arg(directory));
        return;
    }
    // Moving the directory list refilled the name field.
    m_setUp.edit1()->setText(line(4));

    if (m_link.CurrentPort == 0)
        m_notebook.setCurrentWidget(&m_setUp);
    startDefault(QDir(directory).filePath(line(4)));
}

void SetupKeeper::startDefault(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (extension == QLatin1String(".SEQ")) {
        if (!m_sequence.loadSilently(path))
            return;
        m_notebook.setCurrentWidget(&m_sequence);
        m_sequence.Button11Click();
    } else if (extension == QLatin1String(".MUR") && m_effects) {
        const QString existing = ExistingEffectName(path);
        if (!QFileInfo(existing).isFile())
            return;
        m_effects->loadfile(existing);
        m_effects->sendWorkspace();
    }
}

bool SetupKeeper::writeAtClose()
{
    SetupFile::Values values;
    values.flags = (m_editWall.moveWall() ? SetupFile::MoveWall : 0)
                   | (m_setUp.checkBox1()->isChecked() ? SetupFile::ShowHelp : 0)
                   | (m_setUp.update()->isChecked() ? SetupFile::EnableSerialPort : 0)
                   | (m_setUp.checkBox2()->isChecked() ? SetupFile::GlobalDeviceProperties : 0);
    values.serial = m_setUp.serial()->itemIndex();
    values.lines = m_setUp.radioGroup1()->itemIndex();
    values.defaultName = m_setUp.edit1()->text();
    values.defaultDirectory = m_setUp.directoryListBox4()->directory();
    const QByteArray bytes = SetupFile::Format(values);
    const SaveResult saved = SaveFile(SetupFile::Path(), [&bytes](QIODevice &out) {
        return WriteAll(out, bytes.constData(), bytes.size());
    });
    if (!saved.ok()) {
        m_boxes.warning(QStringLiteral("Error writing setup file"), saved.error);
        return false;
    }
    return true;
}
