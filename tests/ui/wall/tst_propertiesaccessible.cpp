/*
 * Reads two parts of the Edit Wall window through Qt's accessibility interface, each test on its
 * own fixture, finding the widget by object name and asking QAccessible for what it reports.
 */
#include "support/editwallfixture.h"

#include <QAccessible>
#include <QTest>

// What a screen reader finds in "Device Properties": the wash colour is a
// button it can press, the bevel beside it no frame of its own.
class TestPropertiesAccessible : public QObject
{
    Q_OBJECT
private slots:
    void washColourIsAButtonToPress();
    void bevelIsNoFrame();
};

void TestPropertiesAccessible::washColourIsAButtonToPress()
{
    EditWallFixture p;
    // The answer has to be queued before the press, which asks for a colour. White, 255 in each
    // channel, ends up as 0xFFFF in the model's 16-bit wash colour.
    p.colors.answers = {qRgb(255, 255, 255)};
    QAccessibleInterface *shape
        = QAccessible::queryAccessibleInterface(p.find<QWidget>(QStringLiteral("Color")));
    QVERIFY(shape);
    QCOMPARE(shape->role(), QAccessible::Button);
    QCOMPARE(shape->text(QAccessible::Name), QStringLiteral("Wash color"));
    QCOMPARE(shape->text(QAccessible::Description), QStringLiteral("Click to change the color"));
    QVERIFY(shape->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    shape->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // One offer means the press asked exactly once.
    QCOMPARE(p.colors.offered.size(), 1);
    QCOMPARE(p.objects.model.wall(0).washColor, quint16(0xFFFF));
}

void TestPropertiesAccessible::bevelIsNoFrame()
{
    EditWallFixture p;
    QWidget *panel = p.find<QWidget>(QStringLiteral("GroupBox1"));
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(panel);
    QVERIFY(group);
    // Looks at direct children only: the caption may belong to the panel itself, but no child may
    // repeat it.
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *child = group->child(i);
        QVERIFY(child->role() != QAccessible::Border);
        QVERIFY2(child->text(QAccessible::Name) != QStringLiteral("Device Properties"),
                 qPrintable(child->object()->objectName()));
    }
}

QTEST_MAIN(TestPropertiesAccessible)
#include "tst_propertiesaccessible.moc"
