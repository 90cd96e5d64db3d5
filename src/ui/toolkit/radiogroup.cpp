#include "ui/toolkit/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent,
                       int columns)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setAccessibleName(caption);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    // Items fill the first column top to bottom, then the next.
    const int perColumn = (int(items.size()) + columns - 1) / std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setObjectName(items.at(i));
        button->setAccessibleName(items.at(i));
        m_buttons->addButton(button, i);
        layout->addWidget(button, i % std::max(1, perColumn), i / std::max(1, perColumn));
    }
    // Exclusive by hand so that "no item" stays possible.
    m_buttons->setExclusive(false);
    connect(m_buttons, &QButtonGroup::idToggled, this, &RadioGroup::buttonToggled);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on an unchecked item has already chosen it when the
        // button checked itself, just before the click.
        if (std::exchange(m_chosenByToggle, -1) == id)
            return;
        choose(id);
    });
}

void RadioGroup::choose(int id)
{
    // A click on the checked item unchecks it in a non-exclusive group,
    // and the reaction may move the index elsewhere: show what holds now.
    setItemIndex(id);
    showIndex();
    emit itemClicked(id);
}

void RadioGroup::buttonToggled(int id, bool checked)
{
    if (m_showing > 0)
        return;
    if (checked) {
        m_chosenByToggle = id;
        choose(id);
        return;
    }
    // The checked item of a radio group cannot be unchecked: its mark comes
    // back (a click on it goes on to choose it again).
    m_chosenByToggle = -1;
    showIndex();
}

int RadioGroup::count() const
{
    return int(m_buttons->buttons().size());
}

QRadioButton *RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

void RadioGroup::setItemIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (index == m_index) {
        showIndex();
        return;
    }
    m_index = index;
    showIndex();
    emit itemIndexChanged(index);
}

void RadioGroup::showIndex()
{
    const QScopedValueRollback showing(m_showing, m_showing + 1);
    for (int i = 0; i < count(); ++i)
        item(i)->setChecked(i == m_index);
}
