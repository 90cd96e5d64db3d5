#pragma once

#include <QComboBox>

class FileListBox;

// A choice of file masks from a "Name|mask|Name|mask" text; the choice
// sets the mask of the linked file list.
class FilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

    void setFilter(const QString &filter);
    QString mask() const;
    // Shows the entry whose mask is `mask` (letter case aside) without
    // changing the file list; false when there is none.
    bool showMask(const QString &mask);
    void setFileList(FileListBox *list);

signals:
    void maskChanged(const QString &mask);

private:
    FileListBox *m_fileList = nullptr;
};
