/*
 * Checks that a tab page added through LazyTabs is made on first need and then kept. The tests
 * drive a real, shown QTabWidget whose two late pages come from counting factories, so a page made
 * too early or twice shows in a counter. One test asks for a page by index while another page is
 * in front; the other brings the tab to the front, by code or by mouse. Both then compare the tab
 * order, the current page and the currentChanged signals that an outside listener receives.
 */
#include "ui/toolkit/lazytabs.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// A notebook of one page made at once and two made on demand, which count
// how often they were made.
struct Notebook
{
    QTabWidget tabs;
    LazyTabs *lazy = nullptr;
    int madeSecond = 0;
    int madeThird = 0;
    // Both hold -1 until add() returns; the tests then use them as tab indexes too, 1 and 2 after
    // the eager page at 0.
    int second = -1;
    int third = -1;

    Notebook()
    {
        tabs.resize(300, 200);
        tabs.addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
        lazy = new LazyTabs(tabs);
        // The factories capture this and run later, so the Notebook must stay at its address for
        // as long as they can be called.
        second = lazy->add(QStringLiteral("Second"), [this] { return make("second", madeSecond); });
        third = lazy->add(QStringLiteral("Third"), [this] { return make("third", madeThird); });
    }
    QWidget *make(const char *name, int &count)
    {
        ++count;
        // The tab widget is the parent from the start, so the page has an owner before it gets its
        // place in a tab.
        auto *page = new QLabel(QString::fromLatin1(name), &tabs);
        page->setObjectName(QString::fromLatin1(name));
        return page;
    }
    QStringList labels() const
    {
        QStringList out;
        for (int i = 0; i < tabs.count(); ++i)
            out << tabs.tabText(i);
        return out;
    }
};

} // namespace

class TestLazyTabs : public QObject
{
    Q_OBJECT
private slots:
    void madeWhenAskedForWithoutAWord();
    void madeWhenItsTabComesToTheFront_data();
    void madeWhenItsTabComesToTheFront();
};

void TestLazyTabs::madeWhenAskedForWithoutAWord()
{
    Notebook n;
    n.tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.tabs));
    QCOMPARE(n.madeSecond + n.madeThird, 0);
    QVERIFY(!n.lazy->madePage(n.third));
    // The eager label was given no object name, so an empty one tells it apart from a page out of
    // make().
    QCOMPARE(n.lazy->madePage(0)->objectName(), QString());

    QSignalSpy changed(&n.tabs, &QTabWidget::currentChanged);
    QWidget *third = n.lazy->page(n.third);
    // Made once, in its tab's place, behind the page in front; nobody who
    // follows the notebook hears of it.
    QCOMPARE(third->objectName(), QStringLiteral("third"));
    QCOMPARE(n.lazy->page(n.third), third);
    QCOMPARE(n.lazy->madePage(n.third), third);
    QCOMPARE(n.madeThird, 1);
    QCOMPARE(n.tabs.widget(n.third), third);
    QCOMPARE(n.tabs.indexOf(third), n.third);
    QCOMPARE(n.labels(), (QStringList{"First", "Second", "Third"}));
    QCOMPARE(n.tabs.currentIndex(), 0);
    QVERIFY(!third->isVisible());
    QVERIFY(changed.isEmpty());
    QCOMPARE(n.madeSecond, 0);

    // Made while its own tab is in front: it is the page in front.
    n.tabs.setCurrentIndex(n.third);
    // Bringing the third tab forward emitted a signal of its own; clearing it leaves the spy to
    // count what page() causes.
    changed.clear();
    // The second tab lies before the one in front. Taking out or inserting a tab there would move
    // the current index, for example from 2 to 1 and back, which is why silence is checked here as
    // well.
    QWidget *second = n.lazy->page(n.second);
    QCOMPARE(n.tabs.currentWidget(), third);
    QVERIFY(third->isVisible() && !second->isVisible());
    QVERIFY(changed.isEmpty());
    QCOMPARE(n.labels(), (QStringList{"First", "Second", "Third"}));
}

void TestLazyTabs::madeWhenItsTabComesToTheFront_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("by the program") << false;
    QTest::newRow("by a click on the tab") << true;
}

void TestLazyTabs::madeWhenItsTabComesToTheFront()
{
    QFETCH(bool, byClick);
    Notebook n;
    n.tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&n.tabs));
    // Whoever follows the notebook after it sees the page itself, once.
    QList<QWidget *> seen;
    QObject::connect(&n.tabs, &QTabWidget::currentChanged, &n.tabs,
                     [&] { seen << n.tabs.currentWidget(); });
    if (byClick) {
        QTabBar *bar = n.tabs.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n.second).center());
    } else {
        n.tabs.setCurrentIndex(n.second);
    }
    QCOMPARE(n.madeSecond, 1);
    QWidget *second = n.lazy->madePage(n.second);
    QVERIFY(second);
    QCOMPARE(seen, QList<QWidget *>{second});
    QCOMPARE(n.tabs.currentIndex(), n.second);
    QVERIFY(second->isVisible());
    QCOMPARE(second->size(), n.tabs.widget(0)->size());
    QCOMPARE(n.madeThird, 0);
    QCOMPARE(n.labels(), (QStringList{"First", "Second", "Third"}));

    // Back and forth again makes nothing anew.
    n.tabs.setCurrentIndex(0);
    n.tabs.setCurrentIndex(n.second);
    QCOMPARE(n.madeSecond, 1);
    QCOMPARE(n.tabs.currentWidget(), second);
}

QTEST_MAIN(TestLazyTabs)
#include "tst_lazytabs.moc"
