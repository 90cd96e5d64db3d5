/*
 * Drives the cube window with simulated mouse and keyboard input, then checks what the controls
 * show and which framed commands come out. Each test builds its own Window fixture, so no choice
 * or recorded write carries over from one test to the next. A click or key press reaches a control
 * found by its object name, and whatever the window sends as a result ends up in the backend's
 * list of writes. Tests that look at traffic follow one order: set up, empty the list with take(),
 * act, then compare what take() returns. The larger tables of expected values sit in the _data
 * slots, which Qt Test runs before the slot of the same name.
 */
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "support/recordingbackend.h"
#include "support/scriptedboxes.h"
#include "ui/display/cubecontroller.h"
#include "ui/display/spinbutton.h"
#include "ui/toolkit/radiogroup.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Puts a command between the control characters STX (0x02) and ETX (0x03), so expected values can
// be written as plain text. The two are added as separate characters because in a single literal
// the hex escape would also swallow the digits after it: "\x0200" is not 0x02 followed by "00".
QByteArray Stx(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

// The cube window on a recording line that has COM1 open for the splitters.
struct Window
{
    // The order of the members matters: each of the later ones is built from those above it, and
    // destruction runs in reverse, so the window goes first and the backend last.
    RecordingBackend backend;
    ScriptedBoxes boxes;
    Link link{backend, boxes};
    LineOwner line{link};
    DisplayCommands commands{link, line};
    std::unique_ptr<CubeController> w;

    // The port is opened before the window is made, so anything the window sent while being built
    // would show up in the recorded writes. firstChoicesAndTheirSevenCommands relies on this to
    // prove that nothing is sent.
    Window()
    {
        link.openSplitterPort(1);
        w = std::make_unique<CubeController>(commands, link, line);
    }

    // Searches all descendants of the window by object name and type. A wrong name or a wrong type
    // both give null, so the warning is what tells which control was being looked for.
    template <typename T>
    T *find(const char *name) const
    {
        T *found = w->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning("no control %s", name);
        return found;
    }

    // The control's page in front, as the operator would have it.
    void front(QWidget *control) const
    {
        // A control that sits outside the notebook, such as the cube number, has no page as its
        // ancestor, so the current page stays as it is.
        for (int i = 0; i < w->notebook()->count(); ++i) {
            if (w->notebook()->widget(i)->isAncestorOf(control))
                w->notebook()->setCurrentIndex(i);
        }
    }

    void click(const char *name) const
    {
        auto *button = find<QPushButton>(name);
        front(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks on the check mark itself. Without a position the click would land in the middle of
    // the widget, and on a box wider than its label that point can lie outside the area that
    // toggles it.
    void tick(const char *name) const
    {
        auto *box = find<QCheckBox>(name);
        front(box);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, mark.center());
    }

    // Arrow keys on a closed list move the choice by one item each, as a
    // choice of the operator.
    void choose(const char *name, int index) const
    {
        // Every item passed on the way is chosen too, so going from 0 to 2 makes two choices, not
        // one. The index must exist in the list: at either end the key no longer moves the choice
        // and the loop would not finish. Calling setCurrentIndex instead would not count as a
        // choice of the user, as it does not emit activated.
        auto *list = find<QComboBox>(name);
        front(list);
        while (list->currentIndex() < index)
            QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index)
            QTest::keyClick(list, Qt::Key_Up);
    }

    // Selecting everything first makes the first key replace the old text. The keys arrive one at
    // a time, so the field's own handling of its text runs on each partial entry, not just on the
    // final one.
    void type(const char *name, const QString &text) const
    {
        auto *edit = find<QLineEdit>(name);
        front(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void spin(const char *name, Cube::Adjustment adjustment) const
    {
        auto *spin = find<SpinButton>(name);
        front(spin);
        QTest::mouseClick(adjustment == Cube::Adjustment::Up ? spin->upButton()
                                                             : spin->downButton(),
                          Qt::LeftButton);
    }

    // Returns what was written since the last call and empties the list. Calling it without using
    // the result throws away what the setup sent.
    QByteArrayList take()
    {
        QByteArrayList out = backend.writes;
        backend.writes.clear();
        return out;
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not a test itself: it fills the table whose rows are fed one by one to
// the slot named without the suffix.
class TestPioneer : public QObject
{
    Q_OBJECT
private slots:
    void firstChoicesAndTheirSevenCommands();
    void pagesAndCubeNumberGroup();
    void lists_data();
    void lists();
    void optionGroups_data();
    void optionGroups();
    void buttons_data();
    void buttons();
    void choosingAListSends();
    void optionGroupSendsOnRealChangeOnly();
    void allCubesGreysTheNumberAndAddressesEveryCube();
    void colourBoxesSwitchChannelsAndSelectColours();
    void cubeNumberEdit_data();
    void cubeNumberEdit();
    void rowAndColumnSpins();
    void setCube();
    void keptBetweenShowings();
    void openListDoesNotHideTheWindow();
};

void TestPioneer::firstChoicesAndTheirSevenCommands()
{
    // What the cubes are told at start is what the window shows once made;
    // the window itself does not tell them again.
    QCOMPARE(CubeController::startUpCommands(),
             (QByteArrayList{Stx("00AJN"), Stx("00MLN"), Stx("00CBN"), Stx("00CM1"), Stx("00CON"),
                             Stx("00VMN"), Stx("00DIY")}));
    // The list above comes from a static function, so it is checked without a window. The indexes
    // below must agree with it: VMN, for example, goes with Videomute on item 1, "Off", while
    // choosing item 0 sends VMY.
    Window p;
    QCOMPARE(p.w->windowTitle(), QStringLiteral("Pioneer Cube controller"));
    QVERIFY(!p.w->isVisible());
    QCOMPARE(p.take(), QByteArrayList());
    const std::pair<const char *, int> shown[] = {
        {"Modalita", 0}, {"Corrluce", 1},  {"Combination", 1}, {"Colormode", 0},
        {"Colorpow", 0}, {"Videomute", 1}, {"OSD", 0},
    };
    for (const auto &[name, index] : shown)
        QCOMPARE(p.find<RadioGroup>(name)->itemIndex(), index);
}

void TestPioneer::pagesAndCubeNumberGroup()
{
    Window p;
    auto *notebook = p.find<QTabWidget>("PRMenu");
    QVERIFY(notebook);
    const QStringList pages{"Initialization", "Main", "Geometries", "RGB"};
    QCOMPARE(notebook->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(notebook->tabText(i), pages[i]);
    QCOMPARE(notebook->tabText(notebook->currentIndex()), QStringLiteral("Geometries"));
    // The notebook fills the whole window, so the cube number group lies over it and depends on
    // the stacking order to be seen.
    QCOMPARE(notebook->geometry(), p.w->rect());

    // Outside the notebook, so it shows on every page, and not hidden by it.
    auto *number = p.find<QLineEdit>("Nproiett");
    auto *all = p.find<QCheckBox>("ID_ALL");
    QVERIFY(number && all);
    QVERIFY(!notebook->isAncestorOf(number));
    QVERIFY(!notebook->isAncestorOf(all));
    QCOMPARE(number->text(), QStringLiteral("0"));
    QVERIFY(!all->isChecked());
    QCOMPARE(all->text(), QStringLiteral("All Cubes"));
    QVERIFY(p.find<SpinButton>("incdecproiett"));
    // childAt returns the topmost child at a point. If the notebook were stacked above the number
    // field, the notebook or something inside it would come back instead.
    QCOMPARE(p.w->childAt(number->mapTo(p.w.get(), QPoint(4, 4))), number);
}

// Values in a row must follow the order of the columns. The initial choice counts from 0, so 1 for
// Seriale means COM2 and 2 for Baud_Rate means 4800.
void TestPioneer::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("initial");
    const QStringList steps{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "FULL"};
    QTest::newRow("Seriale") << "Seriale" << QStringList{"COM1", "COM2", "COM3", "COM4"} << 1;
    QTest::newRow("Baud_Rate") << "Baud_Rate"
                               << QStringList{"1200", "2400", "4800", "9600", "19200"} << 2;
    QTest::newRow("Input") << "Input" << QStringList{"Video", "Y/C", "RGB"} << 0;
    QTest::newRow("Standard") << "Standard" << QStringList{"PAL", "NTSC", "AUTO"} << 0;
    QTest::newRow("Users") << "Users" << QStringList{"User 1", "User 2", "User 3"} << 0;
    QTest::newRow("AblReg") << "AblReg" << QStringList{"LEVEL", "GAIN"} << 0;
    for (const char *step : {"AblStep", "M_Step", "H_Step", "V_Step", "RGBStep"})
        QTest::newRow(step) << step << steps << 0;
    QTest::newRow("SelMainParameter")
        << "SelMainParameter"
        << QStringList{"Color", "Contrast", "Brightness", "Tint", "Sharpness", "White"} << 0;
    QTest::newRow("HReg") << "HReg"
                          << QStringList{"H PIN", "H SIZE", "H BLK-L", "H BLK-R", "H PHASE"} << 0;
    QTest::newRow("VReg") << "VReg" << QStringList{"SIZE",     "LINEARITY",     "STATIC",
                                                   "MID SIZE", "MID LINEARITY", "V PHASE"}
                          << 0;
    // For these two lists the expected items come from the same Cube tables that hold the
    // parameters and points, so the rows check that the window shows every entry in table order,
    // not how the labels are worded.
    QTest::newRow("RGBReg") << "RGBReg" << Cube::Labels(Cube::RgbParameters()) << 0;
    QTest::newRow("PConv") << "PConv" << Cube::Labels(Cube::ConvergencePoints()) << 0;
}

void TestPioneer::lists()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(int, initial);
    Window p;
    auto *list = p.find<QComboBox>(qPrintable(name));
    QVERIFY(list);
    QStringList got;
    for (int i = 0; i < list->count(); ++i)
        got << list->itemText(i);
    // Comparing whole lists checks the number and order of the items as well as their text. The
    // order matters because the other tests choose items by index.
    QCOMPARE(got, items);
    QCOMPARE(list->currentIndex(), initial);
    QVERIFY(!list->isEditable());
}

// The initial items repeat those in firstChoicesAndTheirSevenCommands, so a changed default has to
// be changed in both places.
void TestPioneer::optionGroups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("initial");
    const QStringList onOff{"On", "Off"};
    QTest::newRow("Modalita") << "Modalita"
                              << "Mode" << QStringList{"Normal", "Set-up"} << 0;
    QTest::newRow("Corrluce") << "Corrluce"
                              << "Light Correction" << onOff << 1;
    QTest::newRow("Combination") << "Combination"
                                 << "Combination" << onOff << 1;
    QTest::newRow("Colormode") << "Colormode"
                               << "Color Mode" << QStringList{"Mode 1", "Mode 2"} << 0;
    QTest::newRow("Colorpow") << "Colorpow"
                              << "Color" << onOff << 0;
    QTest::newRow("Videomute") << "Videomute"
                               << "Videomute" << onOff << 1;
    QTest::newRow("OSD") << "OSD"
                         << "OSD" << QStringList{"Enable", "Disable"} << 0;
}

void TestPioneer::optionGroups()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(int, initial);
    Window p;
    auto *group = p.find<RadioGroup>(qPrintable(name));
    QVERIFY(group);
    QCOMPARE(group->title(), caption);
    // The count is compared first because the loop asks the group for a button at each expected
    // index, and a failed QCOMPARE leaves the test before that.
    QCOMPARE(group->count(), items.size());
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(group->item(i)->text(), items[i]);
    QCOMPARE(group->itemIndex(), initial);
}

void TestPioneer::buttons_data()
{
    // Cube 7, every parameter list on its second item (the step on "5"
    // where one is read), then the button.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArrayList>("sent");
    // A command is built from cube, parameter, direction and step: cube 7 gives "07", item 1 of
    // SelMainParameter ("Contrast") gives "CNT", then "UP", then "5" from item 4 of M_Step.
    QTest::newRow("M_UP") << "M_UP" << QByteArrayList{Stx("07CNTUP5")};
    QTest::newRow("M_DOWN") << "M_DOWN" << QByteArrayList{Stx("07CNTDW5")};
    QTest::newRow("H_UP") << "H_UP" << QByteArrayList{Stx("07HSIUP5")};
    QTest::newRow("H_DOWN") << "H_DOWN" << QByteArrayList{Stx("07HSIDW5")};
    QTest::newRow("V_UP") << "V_UP" << QByteArrayList{Stx("07VLIUP5")};
    QTest::newRow("V_DOWN") << "V_DOWN" << QByteArrayList{Stx("07VLIDW5")};
    QTest::newRow("AblUp") << "AblUp" << QByteArrayList{Stx("07ABGUP5")};
    QTest::newRow("AblDown") << "AblDown" << QByteArrayList{Stx("07ABGDW5")};
    // One press sends a command for each colour, in the order red, green, blue. The number after
    // the colour letter follows the chosen item: item 0 of RGBReg gives 00, item 1 gives 01.
    QTest::newRow("RGB_UP") << "RGB_UP"
                            << QByteArrayList{Stx("07R01UP5"), Stx("07G01UP5"), Stx("07B01UP5")};
    QTest::newRow("RGB_DOWN") << "RGB_DOWN"
                              << QByteArrayList{Stx("07R01DW5"), Stx("07G01DW5"), Stx("07B01DW5")};
    // Convergence commands end in 1 even though every step list stands on "5", so no step list is
    // read here. Item 1 of PConv gives 62, as item 0 gives 61.
    QTest::newRow("ConvUp") << "ConvUp"
                            << QByteArrayList{Stx("07R62UP1"), Stx("07G62UP1"), Stx("07B62UP1")};
    QTest::newRow("ConvDown") << "ConvDown"
                              << QByteArrayList{Stx("07R62DW1"), Stx("07G62DW1"), Stx("07B62DW1")};
    QTest::newRow("ConvLeft") << "ConvLeft"
                              << QByteArrayList{Stx("07R62LE1"), Stx("07G62LE1"), Stx("07B62LE1")};
    QTest::newRow("ConvRight") << "ConvRight"
                               << QByteArrayList{Stx("07R62RE1"), Stx("07G62RE1"), Stx("07B62RE1")};
    QTest::newRow("powon") << "powon" << QByteArrayList{Stx("07PON")};
    QTest::newRow("powoff") << "powoff" << QByteArrayList{Stx("07pof")};
    QTest::newRow("OSDPow") << "OSDPow" << QByteArrayList{Stx("07DOF")};
}

void TestPioneer::buttons()
{
    QFETCH(QString, button);
    QFETCH(QByteArrayList, sent);
    Window p;
    p.type("Nproiett", QStringLiteral("7"));
    for (const char *list : {"SelMainParameter", "HReg", "VReg", "AblReg", "RGBReg", "PConv"})
        p.choose(list, 1);
    for (const char *step : {"M_Step", "H_Step", "V_Step", "AblStep", "RGBStep"})
        p.choose(step, 4);
    // Drops anything the setup may have sent, so that only the commands of the button under test
    // are compared.
    p.take();
    p.click(qPrintable(button));
    QCOMPARE(p.take(), sent);
}

void TestPioneer::choosingAListSends()
{
    Window p;
    p.take();
    p.type("Nproiett", QStringLiteral("12"));
    p.choose("Input", 2);
    p.choose("Standard", 1);
    p.choose("Users", 1);
    // Input is walked from item 0 to item 2 and therefore sends twice, IN2 and then IN3. Standard
    // and Users move by one item and send once each.
    QCOMPARE(p.take(), (QByteArrayList{Stx("12IN2"), Stx("12IN3"), Stx("12NTS"), Stx("12US2")}));
    // The parameter and step lists are only read by the buttons.
    p.choose("RGBReg", 3);
    p.choose("M_Step", 2);
    QCOMPARE(p.take(), QByteArrayList{});
}

void TestPioneer::optionGroupSendsOnRealChangeOnly()
{
    Window p;
    p.take();
    auto *group = p.find<RadioGroup>("Videomute");
    p.front(group);
    // Videomute starts on item 1, so this first click is a real change. The point 6 pixels from
    // the left edge, at half height, aims at the round mark of the button. The second click hits
    // the item already chosen and must add no command, which leaves a single VMY.
    QTest::mouseClick(group->item(0), Qt::LeftButton, {}, QPoint(6, group->item(0)->height() / 2));
    QCOMPARE(group->itemIndex(), 0);
    QTest::mouseClick(group->item(0), Qt::LeftButton, {}, QPoint(6, group->item(0)->height() / 2));
    QCOMPARE(group->itemIndex(), 0);
    QCOMPARE(p.take(), QByteArrayList{Stx("00VMY")});
}

void TestPioneer::allCubesGreysTheNumberAndAddressesEveryCube()
{
    Window p;
    p.type("Nproiett", QStringLiteral("42"));
    // With all cubes ticked, "**" takes the place of the two digits of the number. The field is
    // only disabled and keeps its 42, which is used again once the box is cleared.
    p.tick("ID_ALL");
    QVERIFY(!p.find<QLineEdit>("Nproiett")->isEnabled());
    QVERIFY(!p.find<SpinButton>("incdecproiett")->isEnabled());
    p.take();
    p.click("powon");
    p.click("RGB_UP");
    QCOMPARE(p.take(),
             (QByteArrayList{Stx("**PON"), Stx("**R00UP1"), Stx("**G00UP1"), Stx("**B00UP1")}));
    p.tick("ID_ALL");
    QVERIFY(p.find<QLineEdit>("Nproiett")->isEnabled());
    QVERIFY(p.find<SpinButton>("incdecproiett")->isEnabled());
    p.click("powoff");
    QCOMPARE(p.take(), QByteArrayList{Stx("42pof")});
}

void TestPioneer::colourBoxesSwitchChannelsAndSelectColours()
{
    Window p;
    p.take();
    // The boxes start ticked, so the first click switches red off and sends ROF. From then on the
    // RGB and convergence buttons leave red out and send for green and blue only.
    p.tick("Red");
    QCOMPARE(p.take(), QByteArrayList{Stx("00ROF")});
    p.click("RGB_DOWN");
    p.click("ConvLeft");
    QCOMPARE(p.take(),
             (QByteArrayList{Stx("00G00DW1"), Stx("00B00DW1"), Stx("00G61LE1"), Stx("00B61LE1")}));
    p.tick("green");
    p.tick("blue");
    QCOMPARE(p.take(), (QByteArrayList{Stx("00GOF"), Stx("00BOF")}));
    // With all three colours off there is nobody left to address, so the buttons send nothing at
    // all.
    p.click("RGB_UP");
    p.click("ConvUp");
    QCOMPARE(p.take(), QByteArrayList{});
    // Blue has to be on again for the last check below. With no colour selected, ConvRight would
    // be silent for any point and the blank one would prove nothing.
    p.tick("blue");
    QCOMPARE(p.take(), QByteArrayList{Stx("00BON")});

    // The blank last convergence point has no code: nothing goes out.
    p.choose("PConv", 35);
    p.click("ConvRight");
    QCOMPARE(p.take(), QByteArrayList{});
}

// Each row gives the typed text, what the field shows right after typing, the number of arrow
// clicks each way, and the final text. Typing may go beyond 99, but the up arrow stops there: 150
// and one up gives 99, not 151, while one down gives 149. The lower end is 0.
void TestPioneer::cubeNumberEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("after");
    QTest::newRow("abc") << "abc"
                         << "0" << 0 << 0 << "0";
    QTest::newRow("leading zeros") << "007"
                                   << "7" << 0 << 0 << "7";
    QTest::newRow("150 then up") << "150"
                                 << "150" << 1 << 0 << "99";
    QTest::newRow("150 then down") << "150"
                                   << "150" << 0 << 1 << "149";
    QTest::newRow("99 up stays") << "99"
                                 << "99" << 2 << 0 << "99";
    QTest::newRow("0 down stays") << "0"
                                  << "0" << 0 << 2 << "0";
    QTest::newRow("lone minus") << "-"
                                << "0" << 0 << 0 << "0";
    QTest::newRow("up from 8") << "8"
                               << "8" << 3 << 0 << "11";
}

void TestPioneer::cubeNumberEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, ups);
    QFETCH(int, downs);
    QFETCH(QString, after);
    Window p;
    auto *edit = p.find<QLineEdit>("Nproiett");
    // An emptied field turns into "0" at once, so it holds a number even before anything is typed.
    edit->clear();
    QCOMPARE(edit->text(), QStringLiteral("0"));
    p.type("Nproiett", typed);
    // Checked before any arrow is clicked, so a failure tells whether typing or stepping went
    // wrong.
    QCOMPARE(edit->text(), shown);
    for (int i = 0; i < ups; ++i)
        p.spin("incdecproiett", Cube::Adjustment::Up);
    for (int i = 0; i < downs; ++i)
        p.spin("incdecproiett", Cube::Adjustment::Down);
    QCOMPARE(edit->text(), after);
}

void TestPioneer::rowAndColumnSpins()
{
    Window p;
    auto *row = p.find<QLineEdit>("Row");
    auto *column = p.find<QLineEdit>("Column");
    QCOMPARE(row->text(), QStringLiteral("4"));
    QCOMPARE(column->text(), QStringLiteral("4"));

    p.type("Row", QStringLiteral("9"));
    p.type("Column", QStringLiteral("3"));
    // SpinButton3 belongs to Column and SpinButton2 to Row. The two fields are given different
    // values, 9 and 3, so that a swapped pair would be noticed.
    p.spin("SpinButton3", Cube::Adjustment::Up);
    QCOMPARE(column->text(), QStringLiteral("4"));
    QCOMPARE(row->text(), QStringLiteral("9"));
    p.spin("SpinButton2", Cube::Adjustment::Up);
    // Both fields stop at 9 going up and at 0 going down, and text that is not a number becomes 0.
    QCOMPARE(row->text(), QStringLiteral("9"));
    p.type("Column", QStringLiteral("9"));
    p.spin("SpinButton3", Cube::Adjustment::Up);
    QCOMPARE(column->text(), QStringLiteral("9"));
    p.spin("SpinButton2", Cube::Adjustment::Down);
    QCOMPARE(row->text(), QStringLiteral("8"));
    QCOMPARE(column->text(), QStringLiteral("9"));
    p.type("Row", QStringLiteral("x"));
    QCOMPARE(row->text(), QStringLiteral("0"));
    p.spin("SpinButton2", Cube::Adjustment::Down);
    QCOMPARE(row->text(), QStringLiteral("0"));

    // The arrows repeat while held: first after 400 ms, then every 100 ms.
    auto *up = p.find<SpinButton>("SpinButton2")->upButton();
    QVERIFY(up->autoRepeat());
    QCOMPARE(up->autoRepeatDelay(), 400);
    QCOMPARE(up->autoRepeatInterval(), 100);
}

void TestPioneer::setCube()
{
    Window p;
    p.type("Row", QStringLiteral("2"));
    p.type("Column", QStringLiteral("3"));
    p.take();
    p.click("Button1");
    // IDC goes out once, followed by one IDS for each position, row by row. The two digits are row
    // and column, both counted from 1: 2 rows of 3 give 11, 12, 13, 21, 22, 23. The cube number
    // field plays no part. With 0 rows only IDC remains.
    QCOMPARE(p.take(), (QByteArrayList{Stx("IDC"), Stx("11IDS"), Stx("12IDS"), Stx("13IDS"),
                                       Stx("21IDS"), Stx("22IDS"), Stx("23IDS")}));
    p.type("Row", QStringLiteral("0"));
    p.click("Button1");
    QCOMPARE(p.take(), QByteArrayList{Stx("IDC")});
}

void TestPioneer::keptBetweenShowings()
{
    Window p;
    p.w->open();
    QVERIFY(QTest::qWaitForWindowExposed(p.w.get()));
    p.w->notebook()->setCurrentIndex(3);
    p.type("Nproiett", QStringLiteral("5"));
    p.w->close();
    QVERIFY(!p.w->isVisible());
    p.w->open();
    QVERIFY(QTest::qWaitForWindowExposed(p.w.get()));
    // The page is compared before the click on powon, because click() brings the button's own page
    // to the front and could change the index.
    QCOMPARE(p.w->notebook()->currentIndex(), 3);
    QCOMPARE(p.find<QLineEdit>("Nproiett")->text(), QStringLiteral("5"));
    p.take();
    p.click("powon");
    // A one-digit number is padded to two digits, so 5 is sent as 05.
    QCOMPARE(p.take(), QByteArrayList{Stx("05PON")});
}

void TestPioneer::openListDoesNotHideTheWindow()
{
    Window p;
    p.w->open();
    // Waits until the window is active, not merely visible, because the test is about what happens
    // when the open list, a window of its own, takes over.
    QVERIFY(QTest::qWaitForWindowActive(p.w.get()));
    auto *list = p.find<QComboBox>("RGBReg");
    p.front(list);
    list->showPopup();
    QVERIFY(QTest::qWaitForWindowExposed(list->view()->window()));
    // Gives the event loop time to deliver what the popup set off, so that a hide arriving
    // slightly late would still be caught by the next check.
    QTest::qWait(50);
    QVERIFY(p.w->isVisible());
    // The operator picks an item from the open list.
    QAbstractItemView *view = list->view();
    // visualRect is in viewport coordinates, which is why the click goes to the viewport and not
    // to the view.
    const QRect item = view->visualRect(view->model()->index(5, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // The popup may close some time after the click, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(!view->window()->isVisible());
    QCOMPARE(list->currentIndex(), 5);
    QVERIFY(p.w->isVisible());
}

// QTEST_MAIN supplies main() with a QApplication, which widgets need. The .moc file is included
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPioneer)
#include "tst_cubecontroller.moc"
