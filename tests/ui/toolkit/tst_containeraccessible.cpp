#include "ui/toolkit/containeraccessible.h"
#include "ui/toolkit/lazytabs.h"

#include <QAccessible>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

// How plain containers meet a screen reader: windows by their title,
// pages by their tab, panes by their name, bevels as unnamed separators.
class TestContainerAccessible : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ContainerAccessible::installFactory(); }
    void pagesAreNamedByTheirTab();
    void paneMadeAsAWindowIsAPaneOnceInPlace();
    void bevelIsAnUnnamedSeparator();
};

namespace {

QAccessibleInterface *Of(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

void TestContainerAccessible::pagesAreNamedByTheirTab()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wall"));
    QCOMPARE(Of(&window)->role(), QAccessible::Window);
    QCOMPARE(Of(&window)->text(QAccessible::Name), QStringLiteral("Wall"));

    auto *tabs = new QTabWidget(&window);
    auto *first = new QWidget(tabs);
    tabs->addTab(first, QStringLiteral("&Edit Wall"));
    LazyTabs lazy(*tabs);
    QWidget *later = nullptr;
    const int index = lazy.add(QStringLiteral("SetUp"), [&] { return later = new QWidget(tabs); });
    QCOMPARE(Of(first)->role(), QAccessible::Grouping);
    QCOMPARE(Of(first)->text(QAccessible::Name), QStringLiteral("Edit Wall"));
    // The stand-in, and then the page made in its place.
    QCOMPARE(Of(tabs->widget(index))->text(QAccessible::Name), QStringLiteral("SetUp"));
    lazy.page(index);
    QVERIFY(later);
    QCOMPARE(Of(later)->text(QAccessible::Name), QStringLiteral("SetUp"));
    // A name of its own comes first.
    first->setAccessibleName(QStringLiteral("Editor"));
    QCOMPARE(Of(first)->text(QAccessible::Name), QStringLiteral("Editor"));
}

void TestContainerAccessible::paneMadeAsAWindowIsAPaneOnceInPlace()
{
    QWidget window;
    auto *pane = new QWidget;
    pane->setAccessibleName(QStringLiteral("Devices"));
    QCOMPARE(Of(pane)->role(), QAccessible::Window);
    pane->setParent(&window);
    QCOMPARE(Of(pane)->role(), QAccessible::Grouping);
}

void TestContainerAccessible::bevelIsAnUnnamedSeparator()
{
    QGroupBox group(QStringLiteral("Device Properties"));
    auto *bevel = new QFrame(&group);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QCOMPARE(Of(bevel)->role(), QAccessible::Separator);
    QCOMPARE(Of(bevel)->text(QAccessible::Name), QString());
    // A frame that holds something is a pane of its own.
    auto *panel = new QFrame(&group);
    new QLabel(QStringLiteral("support"), panel);
    panel->setAccessibleName(QStringLiteral("Support"));
    QCOMPARE(Of(panel)->role(), QAccessible::Grouping);
    QCOMPARE(Of(panel)->text(QAccessible::Name), QStringLiteral("Support"));
}

QTEST_MAIN(TestContainerAccessible)
#include "tst_containeraccessible.moc"
