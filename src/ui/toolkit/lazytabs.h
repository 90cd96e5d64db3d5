#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QTabWidget;
class QWidget;

// The pages of a notebook that are made the first time they are shown or
// asked for, so that what is not seen costs nothing at start. Until then
// an empty stand-in holds the tab; once made, the page is the notebook's
// own widget for that tab, as if it had been added in the first place.
class LazyTabs : public QObject
{
    Q_OBJECT
public:
    // Connected to the notebook first: a page is made before anyone else
    // hears that its tab came to the front.
    explicit LazyTabs(QTabWidget &tabs);

    // Adds a tab whose page `make` creates (as a child of the notebook),
    // when it is first needed; returns its index.
    int add(const QString &label, std::function<QWidget *()> make);
    // The page of tab `index`, made now if it was not yet.
    QWidget *page(int index);
    // The page of tab `index`, or null when it was not made yet.
    QWidget *madePage(int index) const;

private:
    struct Tab
    {
        std::function<QWidget *()> make;
        QWidget *page = nullptr;
    };

    QTabWidget &m_tabs;
    std::vector<Tab> m_pending;
    bool m_making = false;
};
