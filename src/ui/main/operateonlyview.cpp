#include "ui/main/operateonlyview.h"

#include "core/common/operateonly.h"
#include "ui/main/setuppage.h"
#include "ui/toolkit/removedcontrols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStringList>
#include <QTabWidget>

namespace {

// The controls of each page that edit the wall, save or delete a file, or
// change what a sequence holds, by their names. The SetUp page keeps a
// list of its own.
const QStringList EditControls{
    // Edit Wall: the drag sources, the store and the save, the editor's
    // settings, the Device Properties panel and the device list.
    QStringLiteral("GetMonitor"), QStringLiteral("GetWall"), QStringLiteral("BitBtn1"),
    QStringLiteral("imgbtn12"), QStringLiteral("Label1"), QStringLiteral("ScrollBar1"),
    QStringLiteral("UndoButton"), QStringLiteral("RedoButton"), QStringLiteral("modesel"),
    QStringLiteral("manual"), QStringLiteral("GroupBox1"), QStringLiteral("DeviceListGroup"),
    // Effects: "Save As", "Delete", the hidden "Save", and the store.
    QStringLiteral("saveas"), QStringLiteral("deleteefx"), QStringLiteral("Save"),
    QStringLiteral("BitBtn10"),
    // Sequence: the source effects, the editing buttons, the wait time
    // (its "Label1" is the colon), "Save" and "Delete".
    QStringLiteral("Label6"), QStringLiteral("DriveComboBox2"), QStringLiteral("DirectoryListBox2"),
    QStringLiteral("FileListBox2"), QStringLiteral("FilterComboBox2"), QStringLiteral("adde"),
    QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("Clear"), QStringLiteral("min"),
    QStringLiteral("sec"), QStringLiteral("Button2"), QStringLiteral("deleteseq")};

} // namespace

OperateOnlyView::OperateOnlyView(OperateOnly &lock, QTabWidget &notebook, QWidget &window)
    : QObject(&window), m_lock(lock), m_window(window), m_removed(new RemovedControls(&window)),
      m_status(new QLabel(OperateOnly::Caption))
{
    m_status->setObjectName(QStringLiteral("OperateOnlyStatus"));
    // Beside the line's status, in the notebook's corner.
    auto *corner = new QWidget(&notebook);
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_status);
    if (QWidget *line = notebook.cornerWidget(Qt::TopRightCorner))
        row->addWidget(line);
    notebook.setCornerWidget(corner, Qt::TopRightCorner);
    connect(&lock, &OperateOnly::refused, m_status, &QLabel::setText);
}

void OperateOnlyView::removeEditControls(QWidget *page)
{
    if (auto *setUp = qobject_cast<SetUpPage *>(page)) {
        setUp->removeSettingControls(*m_removed);
        return;
    }
    for (QWidget *control : page->findChildren<QWidget *>()) {
        // A control inside one taken already went with it.
        if (control->window() == &m_window && EditControls.contains(control->objectName()))
            m_removed->take({control});
    }
}

void OperateOnlyView::refuse(const QKeySequence &keys, const QString &what)
{
    refuse(new QShortcut(keys, &m_window), what);
}

void OperateOnlyView::refuse(QShortcut *shortcut, const QString &what)
{
    shortcut->disconnect();
    connect(shortcut, &QShortcut::activated, this, [this, what] { m_lock.refuses(what); });
}
