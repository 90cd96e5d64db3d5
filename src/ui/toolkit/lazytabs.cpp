#include "ui/toolkit/lazytabs.h"

#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>

LazyTabs::LazyTabs(QTabWidget &tabs) : QObject(&tabs), m_tabs(tabs)
{
    connect(&m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            page(index);
    });
}

int LazyTabs::add(const QString &label, std::function<QWidget *()> make)
{
    auto *standIn = new QWidget(&m_tabs);
    const int index = m_tabs.addTab(standIn, label);
    if (size_t(index) >= m_pending.size())
        m_pending.resize(size_t(index) + 1);
    m_pending[size_t(index)].make = std::move(make);
    return index;
}

QWidget *LazyTabs::madePage(int index) const
{
    if (index < 0 || size_t(index) >= m_pending.size() || !m_pending[size_t(index)].make)
        return m_tabs.widget(index);
    return m_pending[size_t(index)].page;
}

QWidget *LazyTabs::page(int index)
{
    if (index < 0 || size_t(index) >= m_pending.size() || !m_pending[size_t(index)].make
        || m_making)
        return m_tabs.widget(index);
    Tab &tab = m_pending[size_t(index)];
    if (tab.page)
        return tab.page;
    const QScopedValueRollback making(m_making, true);
    QWidget *page = tab.make();
    tab.page = page;
    // The page takes the stand-in's place, and the tab in front stays in
    // front, without a word to those who follow the notebook: for them the
    // page was there all along.
    QWidget *standIn = m_tabs.widget(index);
    const int current = m_tabs.currentIndex();
    const QString label = m_tabs.tabText(index);
    QTabBar *bar = m_tabs.tabBar();
    const QTabBar::SelectionBehavior onRemove = bar->selectionBehaviorOnRemove();
    {
        const QSignalBlocker quiet(&m_tabs);
        // Inserted right of the stand-in first, so that the stand-in, when
        // it is in front, hands the front to the page and to nothing else.
        bar->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
        m_tabs.insertTab(index + 1, page, label);
        m_tabs.removeTab(index);
        m_tabs.setCurrentIndex(current);
        bar->setSelectionBehaviorOnRemove(onRemove);
    }
    delete standIn;
    return page;
}
