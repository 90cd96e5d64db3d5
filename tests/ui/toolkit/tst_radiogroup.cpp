/*
 * Checks that a RadioGroup keeps its index, its checked button and its signals in step however a
 * button is checked. Act() changes one button by mouse, by code or through accessibility, and the
 * data-driven tests run the same expectations over these ways. Group builds the shown widget with
 * spies that start empty, and the tests read button states through checked() and signal arguments
 * through Args(). The cases cover a plain choice, a start with no item, a choice undone by a
 * listener, an attempt to uncheck the chosen item, and an index set by code.
 */
#include "ui/toolkit/radiogroup.h"

#include <QAccessible>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>

namespace {

// The ways a button gets checked: the operator's click, code, and what a
// screen reader does through the accessibility interface.
enum class Way { MouseClick, SetChecked, Toggle, AccessibleToggle, AccessiblePress };

// Flips or clicks the button once. It returns void because QVERIFY leaves the function with a bare
// return on failure.
void Act(QRadioButton *button, Way way)
{
    switch (way) {
    case Way::MouseClick: {
        // A radio button takes clicks just inside the area its style gives it, which can be
        // narrower than the widget. The middle of the round mark is aimed at instead of the middle
        // of the button.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark
            = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, mark.center());
        return;
    }
    case Way::SetChecked:
        // Asks for the opposite of the present state: true on an unchosen item, false on the
        // chosen one. The same way thus serves the tests that choose and the one that tries to
        // uncheck.
        button->setChecked(!button->isChecked());
        return;
    case Way::Toggle:
        button->toggle();
        return;
    case Way::AccessibleToggle:
    case Way::AccessiblePress: {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QVERIFY(iface);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        const QString action = way == Way::AccessibleToggle
                                   ? QAccessibleActionInterface::toggleAction()
                                   : QAccessibleActionInterface::pressAction();
        actions->doAction(action);
        // The press is an animated click: it ends on a timer.
        if (way == Way::AccessiblePress)
            QTRY_VERIFY(!button->isDown());
        return;
    }
    }
}

// "625 (PAL)", "525 (NTSC)", "none of them" shown and visible, at `index`.
struct Group
{
    RadioGroup group{
        QStringLiteral("Presets vertical lines"),
        {QStringLiteral("625 (PAL)"), QStringLiteral("525 (NTSC)"), QStringLiteral("Other")}};
    // The spies must stay declared below the group, since members are initialised in order of
    // declaration and these attach to it.
    QSignalSpy changed{&group, &RadioGroup::itemIndexChanged};
    QSignalSpy clicked{&group, &RadioGroup::itemClicked};

    explicit Group(int index)
    {
        group.resize(200, 100);
        group.setItemIndex(index);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        // Setting the starting index may already have emitted, so the spies are emptied last and
        // hold just what the test itself causes.
        changed.clear();
        clicked.clear();
    }

    // Gives a list and not one index, so that two buttons checked together, or none, show up in a
    // comparison.
    QList<int> checked() const
    {
        QList<int> on;
        for (int i = 0; i < group.count(); ++i) {
            if (group.item(i)->isChecked())
                on << i;
        }
        return on;
    }
};

// Takes the first argument of each emission, oldest first, so one comparison checks count, order
// and values.
QList<int> Args(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &call : spy)
        out << call.first().toInt();
    return out;
}

void AddWays()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("mouse click") << Way::MouseClick;
    QTest::newRow("setChecked") << Way::SetChecked;
    QTest::newRow("toggle") << Way::Toggle;
    QTest::newRow("accessible toggle") << Way::AccessibleToggle;
    QTest::newRow("accessible press") << Way::AccessiblePress;
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template at
// global scope.
Q_DECLARE_METATYPE(Way)

class TestRadioGroup : public QObject
{
    Q_OBJECT
private slots:
    void checkingChoosesOnce_data();
    void checkingChoosesOnce();
    void checkingFromNoItem_data();
    void checkingFromNoItem();
    void refusedChoiceShowsTheIndexThatHolds_data();
    void refusedChoiceShowsTheIndexThatHolds();
    void uncheckingTheChosenItemFromOutsideKeepsIt_data();
    void uncheckingTheChosenItemFromOutsideKeepsIt();
    void settingTheIndexIsNoClick();
};

void TestRadioGroup::checkingChoosesOnce_data()
{
    AddWays();
}

void TestRadioGroup::checkingChoosesOnce()
{
    QFETCH(Way, way);
    Group g(0);
    Act(g.group.item(1), way);
    QCOMPARE(g.group.itemIndex(), 1);
    QCOMPARE(g.checked(), QList<int>{1});
    // Two buttons change state here, item 1 on and item 0 off, yet one signal of each kind is
    // expected.
    QCOMPARE(Args(g.changed), QList<int>{1});
    QCOMPARE(Args(g.clicked), QList<int>{1});

    // And back, the same way.
    Act(g.group.item(0), way);
    QCOMPARE(g.group.itemIndex(), 0);
    QCOMPARE(g.checked(), QList<int>{0});
    // The spies were not cleared in between, so the lists hold both choices.
    QCOMPARE(Args(g.changed), QList<int>({1, 0}));
    QCOMPARE(Args(g.clicked), QList<int>({1, 0}));
}

void TestRadioGroup::checkingFromNoItem_data()
{
    AddWays();
}

void TestRadioGroup::checkingFromNoItem()
{
    QFETCH(Way, way);
    Group g(-1);
    QCOMPARE(g.checked(), QList<int>{});
    Act(g.group.item(2), way);
    QCOMPARE(g.group.itemIndex(), 2);
    QCOMPARE(g.checked(), QList<int>{2});
    QCOMPARE(Args(g.changed), QList<int>{2});
}

void TestRadioGroup::refusedChoiceShowsTheIndexThatHolds_data()
{
    AddWays();
}

void TestRadioGroup::refusedChoiceShowsTheIndexThatHolds()
{
    QFETCH(Way, way);
    Group g(0);
    // As the port choice does when the port cannot be opened.
    connect(&g.group, &RadioGroup::itemIndexChanged, &g.group, [&g](int index) {
        if (index == 2)
            g.group.setItemIndex(0);
    });
    Act(g.group.item(2), way);
    QCOMPARE(g.group.itemIndex(), 0);
    QCOMPARE(g.checked(), QList<int>{0});
    // The listener sets 0 while the signal for 2 is still being delivered, hence 2 and then 0.
    // Only the choice itself counts as a click; the index put back by code adds none.
    QCOMPARE(Args(g.changed), QList<int>({2, 0}));
    QCOMPARE(Args(g.clicked), QList<int>{2});

    // The next choice of the same item is a choice again.
    Act(g.group.item(1), way);
    QCOMPARE(g.checked(), QList<int>{1});
    QCOMPARE(Args(g.changed), QList<int>({2, 0, 1}));
}

void TestRadioGroup::uncheckingTheChosenItemFromOutsideKeepsIt_data()
{
    QTest::addColumn<Way>("way");
    // Tells whether the way is a real click. On the chosen item just those are reported, whereas
    // on an unchosen item setChecked and toggle report a click too.
    QTest::addColumn<bool>("click");
    QTest::newRow("mouse click") << Way::MouseClick << true;
    QTest::newRow("setChecked(false)") << Way::SetChecked << false;
    QTest::newRow("toggle") << Way::Toggle << false;
    QTest::newRow("accessible toggle") << Way::AccessibleToggle << false;
    QTest::newRow("accessible press") << Way::AccessiblePress << true;
}

void TestRadioGroup::uncheckingTheChosenItemFromOutsideKeepsIt()
{
    QFETCH(Way, way);
    QFETCH(bool, click);
    Group g(1);
    // Item 1 is already checked, so setChecked passes false here and the toggles try to switch it
    // off; the group has to end with it checked and no index change.
    Act(g.group.item(1), way);
    QCOMPARE(g.group.itemIndex(), 1);
    QCOMPARE(g.checked(), QList<int>{1});
    QCOMPARE(Args(g.changed), QList<int>{});
    // A click on the chosen item is still told, so that it can act again.
    QCOMPARE(Args(g.clicked), click ? QList<int>{1} : QList<int>{});
}

void TestRadioGroup::settingTheIndexIsNoClick()
{
    Group g(0);
    g.group.setItemIndex(2);
    QCOMPARE(g.checked(), QList<int>{2});
    QCOMPARE(Args(g.changed), QList<int>{2});
    // Unlike setChecked on a button, setItemIndex on the group reports the change without a click.
    QCOMPARE(Args(g.clicked), QList<int>{});
}

QTEST_MAIN(TestRadioGroup)
#include "tst_radiogroup.moc"
