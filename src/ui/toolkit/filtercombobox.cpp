/*
 * Offers file masks by description and hands the chosen one to a linked file list. Each row keeps
 * its mask as item data; a choice sets it on the list and then emits maskChanged, while setFilter
 * and setFileList set it without that signal.
 */
#include "ui/toolkit/filtercombobox.h"

#include "ui/toolkit/filelistbox.h"

FilterComboBox::FilterComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        if (m_fileList)
            m_fileList->setMask(mask());
        emit maskChanged(mask());
    });
}

void FilterComboBox::setFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const QSignalBlocker quiet(this);
    clear();
    // Parts are read in pairs, so "All|*.*|Text|*.txt" gives two rows; a last part without a
    // partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        addItem(parts[i], parts[i + 1]);
    setCurrentIndex(count() > 0 ? 0 : -1);
    if (m_fileList && count() > 0)
        m_fileList->setMask(mask());
}

QString FilterComboBox::mask() const
{
    return currentData().toString();
}

bool FilterComboBox::showMask(const QString &wanted)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
            // With signals blocked the row changes but the file list's mask is left alone.
            const QSignalBlocker quiet(this);
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void FilterComboBox::setFileList(FileListBox *list)
{
    m_fileList = list;
    if (m_fileList && count() > 0)
        m_fileList->setMask(mask());
}
