#pragma once

#include "core/sequence/sequencerunner.h"

#include <QWidget>

#include <memory>

class Document;
class DirectoryListBox;
class DriveComboBox;
class EffectFiles;
class FileListBox;
class FilterComboBox;
class MessageBoxes;
class QLineEdit;
class QListWidget;
class QPushButton;
class SequenceClock;
class Splitter;

// The "Sequence" page: a source list of effect files and presets, the
// sequence with each item's waiting time, the sequence files, and Run, Go
// and Stop.
class SequencePage : public QWidget, public SequenceHost
{
    Q_OBJECT
public:
    // Without a clock the page keeps time with a steady timer.
    SequencePage(Splitter &splitter, Document &document, MessageBoxes &boxes,
                 SequenceClock *clock = nullptr, QWidget *parent = nullptr);
    ~SequencePage() override;

    void setEffectFiles(EffectFiles *files) { m_effects = files; }
    SequenceRunner &runner() { return *m_runner; }
    QListWidget *list() const { return m_listBox1; }
    QListWidget *companions() const { return m_listBox2; }

    // Loads LOOP.SEQ and LOOP.SE1 without a word; true when both loaded.
    bool loadSilently(const QString &seqPath);

    void FileListBox2Change();
    void addClick();
    void addeClick();
    void removeClick();
    void ClearClick();
    void ListBox1Click();
    void minChange();
    void secChange();
    void Button2Click();
    void seqloadClick();
    void deleteseqClick();
    void Button11Click();
    void Button10Click();
    void Button12Click();

    // SequenceHost
    int itemCount() const override;
    QString item(int index) const override;
    QString companion(int index) const override;
    int selectedItem() const override;
    void selectItem(int index) override;
    void recallPreset(quint8 recall) override;
    void runEffect(const QString &path) override;
    void setTitle(const QString &title) override;
    QString currentFileName() const override;
    void reportBadItem(const QString &item) override;

signals:
    void titleRequested(const QString &title);

private:
    void insertItem(int position, bool select);
    // The selected item with characters `from`, `from + 1` replaced.
    void rewriteSelected(int from, const QString &two);
    // Reads both files; false (and both lists empty) when only one could be
    // read; the messages are shown unless `quiet`.
    bool load(const QString &seqPath, bool quiet);
    QString sequenceName() const;

    Splitter &m_splitter;
    Document &m_document;
    MessageBoxes &m_boxes;
    EffectFiles *m_effects = nullptr;
    std::unique_ptr<SequenceClock> m_ownClock;
    std::unique_ptr<SequenceRunner> m_runner;

    DriveComboBox *m_drive2;
    DirectoryListBox *m_dir2;
    FileListBox *m_files2;
    FilterComboBox *m_filter2;
    QLineEdit *m_min;
    QLineEdit *m_sec;
    QListWidget *m_listBox1;
    QListWidget *m_listBox2;
    DriveComboBox *m_drive3;
    DirectoryListBox *m_dir3;
    FileListBox *m_files3;
    FilterComboBox *m_filter3;
    QLineEdit *m_seqname;
    bool m_filling = false; // the time fields show the selected item's time
    bool m_decorating = false;
};
