#include "ui/sequence/sequencepage.h"

#include "core/effects/document.h"
#include "core/effects/effectfiles.h"
#include "core/sequence/linefile.h"
#include "core/line/splitter.h"
#include "core/sequence/sequenceitem.h"
#include "core/sequence/steadyclock.h"
#include "ui/toolkit/directorylistbox.h"
#include "ui/toolkit/drivecombobox.h"
#include "ui/toolkit/filelistbox.h"
#include "ui/toolkit/filtercombobox.h"
#include "core/common/messageboxes.h"
#include "core/files/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// ".seq" in place of the name's extension, or added when it has none.
QString WithExtension(const QString &name, const QString &extension)
{
    const QFileInfo info(name);
    const QString file = info.fileName();
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? file : file.left(dot);
    const qsizetype cut = name.size() - file.size();
    return name.left(cut) + base + extension;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const char *hint,
                    QRect at)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    if (hint)
        b->setToolTip(QString::fromLatin1(hint));
    b->setGeometry(at);
    return b;
}

QLineEdit *TwoDigitEdit(QWidget *parent, const char *name, const QString &text, const char *hint,
                        QRect at)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(QString::fromLatin1(hint));
    edit->setToolTip(QString::fromLatin1(hint));
    edit->setMaxLength(2);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
    edit->setGeometry(at);
    return edit;
}

} // namespace

SequencePage::SequencePage(Splitter &splitter, Document &document, MessageBoxes &boxes,
                           SequenceClock *clock, QWidget *parent)
    : QWidget(parent), m_splitter(splitter), m_document(document), m_boxes(boxes)
{
    setObjectName(QStringLiteral("SequencePage"));
    if (!clock) {
        auto *steady = new SteadyClock;
        m_ownClock.reset(steady);
        clock = steady;
    }
    m_runner = std::make_unique<SequenceRunner>(*this, *clock);

    auto *label6 = new QLabel(QStringLiteral("Source Effects"), this);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setGeometry(8, 2, 150, 16);
    m_drive2 = new DriveComboBox(this);
    m_drive2->setObjectName(QStringLiteral("DriveComboBox2"));
    m_drive2->setGeometry(8, 20, 150, 22);
    m_dir2 = new DirectoryListBox(this);
    m_dir2->setObjectName(QStringLiteral("DirectoryListBox2"));
    m_dir2->setGeometry(8, 46, 150, 110);
    m_files2 = new FileListBox(this);
    m_files2->setObjectName(QStringLiteral("FileListBox2"));
    m_files2->setGeometry(8, 160, 150, 170);
    m_filter2 = new FilterComboBox(this);
    m_filter2->setObjectName(QStringLiteral("FilterComboBox2"));
    m_filter2->setGeometry(8, 334, 150, 22);
    label6->setBuddy(m_files2);
    m_drive2->setDirectoryList(m_dir2);
    m_drive2->setMessageBoxes(&m_boxes);
    m_dir2->setFileList(m_files2);
    m_filter2->setFileList(m_files2);
    m_filter2->setFilter(QStringLiteral("Wall Files (*.MUR)|*.MUR|All files (*.*)|*.*"));
    m_files2->setMask(QStringLiteral("*.MUR"));
    // The preset entries come back at the top whenever the list is filled.
    connect(m_files2->model(), &QAbstractItemModel::modelReset, this,
            &SequencePage::FileListBox2Change);
    connect(m_files2->model(), &QAbstractItemModel::rowsInserted, this,
            &SequencePage::FileListBox2Change);
    connect(m_files2->model(), &QAbstractItemModel::rowsRemoved, this,
            &SequencePage::FileListBox2Change);
    connect(m_files2, &QListWidget::itemSelectionChanged, this, &SequencePage::FileListBox2Change);

    connect(Button(this, "adde", QStringLiteral("=>|"),
                   "Add the selected effect to the end of the sequence", {164, 60, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::addeClick);
    connect(Button(this, "add", QStringLiteral("=>"), "inserts the selected effect in the sequence",
                   {164, 90, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::addClick);
    connect(Button(this, "remove", QStringLiteral("<="),
                   "Remove the selected effect from the sequence", {164, 120, 48, 25}),
            &QPushButton::clicked, this, &SequencePage::removeClick);
    connect(
        Button(this, "Clear", QStringLiteral("Clear"), "Clear the sequence", {164, 150, 48, 25}),
        &QPushButton::clicked, this, &SequencePage::ClearClick);

    m_min = TwoDigitEdit(this, "min", QStringLiteral("00"),
                         "Minutes the sequence waits for the next effect", {164, 200, 22, 22});
    auto *colon = new QLabel(QStringLiteral(":"), this);
    colon->setObjectName(QStringLiteral("Label1"));
    colon->setGeometry(187, 200, 6, 22);
    m_sec = TwoDigitEdit(this, "sec", QStringLiteral("10"),
                         "Seconds the sequence waits for the next effect", {192, 200, 22, 22});
    // A field is put right once it holds two digits or the operator leaves
    // it, so that two digits can be typed one after the other.
    for (auto [edit, change] :
         {std::pair{m_min, &SequencePage::minChange}, std::pair{m_sec, &SequencePage::secChange}}) {
        connect(edit, &QLineEdit::textChanged, this, [this, change](const QString &text) {
            if (text.size() >= 2)
                (this->*change)();
        });
        connect(edit, &QLineEdit::editingFinished, this, change);
    }

    m_listBox1 = new QListWidget(this);
    m_listBox1->setObjectName(QStringLiteral("ListBox1"));
    m_listBox1->setAccessibleName(QStringLiteral("Sequence"));
    m_listBox1->setGeometry(218, 20, 200, 300);
    connect(m_listBox1, &QListWidget::currentRowChanged, this, &SequencePage::ListBox1Click);
    m_listBox2 = new QListWidget(this);
    m_listBox2->setObjectName(QStringLiteral("ListBox2"));
    m_listBox2->hide();

    connect(Button(this, "Button11", QStringLiteral("Run"), "Run the current sequence",
                   {218, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::Button11Click);
    connect(Button(this, "Button10", QStringLiteral("Go"),
                   "Run the current sequence from the selected effect", {287, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::Button10Click);
    connect(Button(this, "Button12", QStringLiteral("Stop"), "Stop sequence execution",
                   {356, 330, 62, 25}),
            &QPushButton::clicked, this, &SequencePage::Button12Click);

    auto *group = new QGroupBox(QStringLiteral("Sequences"), this);
    group->setObjectName(QStringLiteral("GroupBox3"));
    group->setAccessibleName(group->title());
    group->setGeometry(426, 2, 198, 360);
    m_drive3 = new DriveComboBox(group);
    m_drive3->setObjectName(QStringLiteral("DriveComboBox3"));
    m_drive3->setGeometry(8, 20, 182, 22);
    m_dir3 = new DirectoryListBox(group);
    m_dir3->setObjectName(QStringLiteral("DirectoryListBox3"));
    m_dir3->setGeometry(8, 46, 182, 100);
    m_files3 = new FileListBox(group);
    m_files3->setObjectName(QStringLiteral("FileListBox3"));
    m_files3->setGeometry(8, 150, 182, 100);
    m_filter3 = new FilterComboBox(group);
    m_filter3->setObjectName(QStringLiteral("FilterComboBox3"));
    m_filter3->setGeometry(8, 254, 182, 22);
    m_drive3->setDirectoryList(m_dir3);
    m_drive3->setMessageBoxes(&m_boxes);
    m_dir3->setFileList(m_files3);
    m_filter3->setFileList(m_files3);
    m_filter3->setFilter(QStringLiteral("Seq Files (*.SEQ)|*.SEQ|All files (*.*)|*.*"));
    m_files3->setMask(QStringLiteral("*.SEQ"));
    m_seqname = new QLineEdit(QStringLiteral("*.SEQ"), group);
    m_seqname->setObjectName(QStringLiteral("seqname"));
    m_seqname->setAccessibleName(QStringLiteral("Sequence name"));
    m_seqname->setGeometry(8, 280, 182, 22);
    connect(m_files3, &QListWidget::itemClicked, this,
            [this] { m_seqname->setText(m_files3->fileName()); });
    connect(Button(group, "seqload", QStringLiteral("Load"), "Load the selected sequence",
                   {8, 308, 56, 25}),
            &QPushButton::clicked, this, &SequencePage::seqloadClick);
    connect(Button(group, "Button2", QStringLiteral("Save"), "Save the current sequence ",
                   {71, 308, 56, 25}),
            &QPushButton::clicked, this, &SequencePage::Button2Click);
    QPushButton *del
        = Button(group, "deleteseq", QStringLiteral("Delete"), nullptr, {134, 308, 56, 25});
    del->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"));
    connect(del, &QPushButton::clicked, this, &SequencePage::deleteseqClick);

    m_dir2->setDirectory(QDir::currentPath());
    m_dir3->setDirectory(QDir::currentPath());
    FileListBox2Change();
}

SequencePage::~SequencePage()
{
    // The lists die after this destructor, with the page half gone: they
    // must not call back into it while they empty themselves.
    disconnect(m_files2->model(), nullptr, this, nullptr);
    disconnect(m_files2, nullptr, this, nullptr);
}

void SequencePage::FileListBox2Change()
{
    if (m_decorating)
        return;
    const QStringList &presets = SequenceItem::PresetEntries();
    if (m_files2->count() > 0 && m_files2->item(0)->text() == presets.first())
        return;
    m_decorating = true;
    m_files2->insertItems(0, presets);
    m_decorating = false;
}

void SequencePage::insertItem(int position, bool select)
{
    const QListWidgetItem *source = m_files2->currentItem();
    if (!source || !source->isSelected())
        return;
    const QString entry = source->text();
    const QString line = SequenceItem::Build(m_min->text(), m_sec->text(), entry);
    const QString path = SequenceItem::CompanionLine(m_files2->directory(), entry);
    m_listBox2->insertItem(position, path);
    m_listBox1->insertItem(position, line);
    if (select) {
        m_listBox2->setCurrentRow(position);
        m_listBox1->setCurrentRow(position);
    }
}

void SequencePage::addClick()
{
    if (m_runner->running())
        return;
    const int at = m_listBox1->currentRow();
    insertItem(at < 0 ? m_listBox1->count() : at, false);
}

void SequencePage::addeClick()
{
    if (m_runner->running())
        return;
    insertItem(m_listBox1->count(), true);
}

void SequencePage::removeClick()
{
    if (m_runner->running())
        return;
    const int at = m_listBox1->currentRow();
    if (at < 0)
        return;
    delete m_listBox2->takeItem(at);
    delete m_listBox1->takeItem(at);
}

void SequencePage::ClearClick()
{
    if (m_runner->running())
        return;
    m_listBox2->clear();
    m_listBox1->clear();
}

void SequencePage::ListBox1Click()
{
    const int at = m_listBox1->currentRow();
    if (at < 0)
        return;
    m_listBox2->setCurrentRow(at);
    const QString text = m_listBox1->item(at)->text();
    m_filling = true;
    m_min->setText(text.mid(0, 2));
    m_sec->setText(text.mid(3, 2));
    m_filling = false;
}

void SequencePage::rewriteSelected(int from, const QString &two)
{
    QListWidgetItem *selected = m_listBox1->currentItem();
    if (!selected)
        return;
    QString text = selected->text();
    text.replace(from, 2, two);
    selected->setText(text);
}

void SequencePage::secChange()
{
    if (m_filling)
        return;
    QString text = SequenceItem::TwoDigits(m_sec->text());
    if (text.toInt() > 59)
        text = QStringLiteral("59");
    if (text.toInt() < 2 && SequenceItem::TwoDigits(m_min->text()).toInt() == 0)
        text = QStringLiteral("03");
    if (m_sec->text() != text) {
        const QSignalBlocker block(m_sec);
        m_sec->setText(text);
    }
    rewriteSelected(3, text);
}

void SequencePage::minChange()
{
    if (m_filling)
        return;
    const QString text = SequenceItem::TwoDigits(m_min->text());
    if (m_min->text() != text) {
        const QSignalBlocker block(m_min);
        m_min->setText(text);
    }
    if (text.toInt() == 0 && SequenceItem::TwoDigits(m_sec->text()).toInt() < 2)
        m_sec->setText(QStringLiteral("03"));
    rewriteSelected(0, text);
}

QString SequencePage::sequenceName() const
{
    return WithExtension(m_seqname->text(), QStringLiteral(".seq"));
}

void SequencePage::Button2Click()
{
    if (m_runner->running())
        return;
    const QString seq = ExistingEffectName(sequenceName());
    const QString se1 = ExistingEffectName(WithExtension(seq, QStringLiteral(".se1")));
    if (QFileInfo::exists(seq)
        && !m_boxes.warningOkCancel(QStringLiteral("file exists. Overwrite?")))
        return;
    QStringList items;
    QStringList paths;
    for (int i = 0; i < m_listBox1->count(); ++i) {
        items << m_listBox1->item(i)->text();
        paths << (i < m_listBox2->count() ? m_listBox2->item(i)->text() : QString());
    }
    const auto writer = [](const QStringList &lines) {
        return [lines](QIODevice &out) { return LineFile::Write(out, lines); };
    };
    if (!SaveFile(seq, writer(items)).ok())
        m_boxes.warning(QStringLiteral("Error Writing Seq File"));
    else if (!SaveFile(se1, writer(paths)).ok())
        m_boxes.warning(QStringLiteral("Error Writing Se1 File"));
    m_files3->reread();
}

bool SequencePage::load(const QString &seqPath, bool quiet)
{
    const QString seq = ExistingEffectName(seqPath);
    const QString se1 = ExistingEffectName(WithExtension(seq, QStringLiteral(".se1")));
    const auto read = [](const QString &path, QStringList *lines) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && LineFile::Read(file, lines);
    };
    QStringList items;
    QStringList paths;
    const bool seqRead = read(seq, &items);
    if (!seqRead && !quiet)
        m_boxes.warning(QStringLiteral("Error Reading Seq File"));
    const bool se1Read = read(se1, &paths);
    if (!se1Read && !quiet)
        m_boxes.warning(QStringLiteral("Error Reading Se1 File"));
    if (!seqRead && !se1Read)
        return false;
    m_listBox1->clear();
    m_listBox2->clear();
    // Half a sequence would pair items with the wrong effects.
    if (!seqRead || !se1Read)
        return false;
    // A companion file shorter than the sequence gets empty lines, so that
    // every item keeps a line at its own position.
    while (paths.size() < items.size())
        paths << QString();
    m_listBox1->addItems(items);
    m_listBox2->addItems(paths);
    return true;
}

bool SequencePage::loadSilently(const QString &seqPath)
{
    return load(seqPath, true);
}

void SequencePage::seqloadClick()
{
    if (m_runner->running())
        return;
    load(sequenceName(), false);
}

void SequencePage::deleteseqClick()
{
    const QString path = m_files3->filePath();
    if (!path.isEmpty()) {
        const QString seq = ExistingEffectName(WithExtension(path, QStringLiteral(".SEQ")));
        const QString se1 = ExistingEffectName(WithExtension(path, QStringLiteral(".SE1")));
        if (QFileInfo::exists(seq) && QFileInfo::exists(se1)
            && m_boxes.confirm(QStringLiteral("are you sure you want to delete the sequence?"))) {
            QFile::remove(seq);
            QFile::remove(se1);
        }
    }
    m_files3->reread();
}

void SequencePage::Button11Click()
{
    m_runner->Button11Click();
}

void SequencePage::Button10Click()
{
    m_runner->Button10Click();
}

void SequencePage::Button12Click()
{
    m_runner->Button12Click();
}

int SequencePage::itemCount() const
{
    return m_listBox1->count();
}

QString SequencePage::item(int index) const
{
    const QListWidgetItem *it = m_listBox1->item(index);
    return it ? it->text() : QString();
}

QString SequencePage::companion(int index) const
{
    const QListWidgetItem *it = m_listBox2->item(index);
    return it ? it->text() : QString();
}

int SequencePage::selectedItem() const
{
    return m_listBox1->currentRow();
}

void SequencePage::selectItem(int index)
{
    // Moving the selection shows the item's time without rewriting it.
    m_listBox2->setCurrentRow(index);
    m_listBox1->setCurrentRow(index);
}

void SequencePage::recallPreset(quint8 recall)
{
    m_splitter.SendRecallAll(recall);
}

void SequencePage::runEffect(const QString &path)
{
    if (!m_effects)
        return;
    m_effects->loadfile(path);
    // Sent even when the load failed: the workspace was cleared.
    m_effects->sendWorkspace();
}

void SequencePage::setTitle(const QString &title)
{
    emit titleRequested(title);
}

QString SequencePage::currentFileName() const
{
    return m_document.CurrentFileName;
}

void SequencePage::reportBadItem(const QString &item)
{
    m_boxes.warning(QStringLiteral("The sequence item \"%1\" has no valid waiting time; it is"
                                   " skipped.")
                        .arg(item));
}
