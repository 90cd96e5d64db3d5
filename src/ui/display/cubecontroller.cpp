/*
 * Builds a four-page remote control for display cubes and turns each choice or click into command
 * bytes. The handlers read the address and the lists at the moment of the gesture, let the Cube
 * functions make the command, and pass it to send(), which drops it while m_quiet is set and
 * otherwise hands it to DisplayCommands. Port and rate go another way, to the LineOwner, which is
 * also told when the window is shown or activated. The pages and the cube number box must exist
 * before setInitialChoices() runs, as it touches controls on all of them.
 */
#include "ui/display/cubecontroller.h"

#include "core/display/cubeline.h"
#include "core/display/cubenumbers.h"
#include "core/display/cubeoptions.h"
#include "core/line/lineowner.h"
#include "core/line/link.h"
#include "ui/display/spinbutton.h"
#include "ui/toolkit/classicfont.h"
#include "ui/toolkit/radiogroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A drop-down list that takes only its own items, with its label above.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items, const QRect &rect,
                const QString &label)
{
    // The caption sits 16 pixels above the list, so the rectangle needs that much room over it: a
    // list at y 40 has its caption at y 24. It is at least 100 wide, so that a list of 60 still
    // shows its whole label.
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(label);
    list->addItems(items);
    list->setMaxVisibleItems(12);
    list->setGeometry(rect);
    auto *caption = new QLabel(label, parent);
    caption->setGeometry(rect.x(), rect.y() - 16, qMax(rect.width(), 100), 16);
    caption->setBuddy(list);
    return list;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a number edit would then
    // click one and send its command.
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

RadioGroup *Options(QWidget *parent, const char *name, const QString &caption, Cube::Option option,
                    const QRect &rect)
{
    // The labels come from the option's own item table, and sendOnChoice() later sends the index
    // of the button chosen, so the order must stay that of the table.
    auto *group = new RadioGroup(caption, Cube::Labels(Cube::OptionItems(option)), parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(rect);
    return group;
}

QLineEdit *NumberEdit(QWidget *parent, const char *name, const QString &text,
                      const QString &accessible, const QRect &rect)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessible);
    edit->setGeometry(rect);
    return edit;
}

SpinButton *Spin(QWidget *parent, const char *name, const QString &accessible, const QRect &rect)
{
    auto *spin = new SpinButton(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setAccessibleName(accessible);
    spin->setGeometry(rect);
    return spin;
}

void NormaliseOnChange(QLineEdit *edit)
{
    // setText() emits textChanged again and runs this handler a second time. That ends as long as
    // Normalised() leaves its own result unchanged. The edit is also the context object, so the
    // connection goes with it.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        // Written only when it differs, so the change it causes ends here.
        if (const QString text = Cube::Normalised(edit->text()); text != edit->text())
            edit->setText(text);
    });
}

// Each arrow looks at its own edit only.
void StepOnSpin(SpinButton *spin, QLineEdit *edit, Cube::Number number)
{
    // One loop for both directions. The adjustment is copied by an init-capture because a
    // structured binding cannot be captured by its plain name before C++20.
    for (const auto &[signal, adjustment] :
         {std::pair{&SpinButton::steppedUp, Cube::Adjustment::Up},
          std::pair{&SpinButton::steppedDown, Cube::Adjustment::Down}}) {
        QObject::connect(spin, signal, edit, [edit, number, adjustment = adjustment] {
            // Writing the stepped text emits textChanged, so an edit also given to
            // NormaliseOnChange() has the result normalised as well.
            edit->setText(Cube::Stepped(number, edit->text(), adjustment));
        });
    }
}

} // namespace

CubeController::CubeController(DisplayCommands &commands, Link &link, LineOwner &line,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_link(link), m_line(line), m_commands(commands)
{
    setObjectName(QStringLiteral("Tpioneer"));
    setWindowTitle(QStringLiteral("Pioneer Cube controller"));
    setFont(ClassicFont(8, 0, true));
    setFixedSize(544, 340);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PRMenu"));
    m_pages->setAccessibleName(QStringLiteral("Pages"));
    // rect() is already the full 544 x 340 here because the fixed size was set before; the
    // notebook fills the dialog.
    m_pages->setGeometry(rect());
    m_pages->setUsesScrollButtons(false);
    // The order here is the order of the tabs, and setInitialChoices() opens a page by its index.
    // Moving a row changes which page comes up first.
    const std::array<std::pair<const char *, void (CubeController::*)(QWidget *)>, 4> pages{{
        {"Initialization", &CubeController::buildInitialization},
        {"Main", &CubeController::buildMain},
        {"Geometries", &CubeController::buildGeometries},
        {"RGB", &CubeController::buildRgb},
    }};
    for (const auto &[title, build] : pages) {
        // Made inside the dialog, so that its controls take the dialog's
        // font as they are made, not all over again when the tab takes them.
        auto *page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(title));
        (this->*build)(page);
        m_pages->addTab(page, QString::fromLatin1(title));
    }
    // The cube number box comes after the notebook, so address() cannot be used while the pages
    // are being built. The builders may connect handlers but must not set one off.
    buildCubeNumber();
    setInitialChoices();
}

void CubeController::sendOnChoice(QComboBox *list, ChoiceCommand command)
{
    // activated() reports a choice by the operator, even of the item already showing, and not a
    // setCurrentIndex() from code. Picking the same item again therefore sends its command again.
    connect(list, &QComboBox::activated, this,
            [this, list, command] { send(command(address(), list->currentIndex())); });
}

void CubeController::sendOnChoice(RadioGroup *group, Cube::Option option)
{
    // Setting a group from code can come through here too, which is why setInitialChoices() raises
    // m_quiet. The address is read when the choice is made, not when the connection is.
    connect(group, &RadioGroup::itemIndexChanged, this, [this, group, option] {
        send(Cube::OptionCommand(option, address(), group->itemIndex()));
    });
}

// Ties a pair of buttons to a parameter list and a step list. A click reads both lists as they
// stand then, so changing a list alone sends nothing.
void CubeController::adjustOnClick(QPushButton *up, QPushButton *down, QComboBox *parameter,
                                   QComboBox *step, AdjustCommand command)
{
    up->setAccessibleDescription(
        QStringLiteral("Raise the setting chosen beside it on the cubes addressed"));
    down->setAccessibleDescription(
        QStringLiteral("Lower the setting chosen beside it on the cubes addressed"));
    for (const auto &[button, adjustment] :
         {std::pair{up, Cube::Adjustment::Up}, std::pair{down, Cube::Adjustment::Down}}) {
        connect(button, &QPushButton::clicked, this,
                [this, parameter, step, command, adjustment = adjustment] {
                    send(command(address(), parameter->currentIndex(), adjustment,
                                 step->currentIndex()));
                });
    }
}

void CubeController::buildInitialization(QWidget *page)
{
    m_port
        = List(page, "Seriale", Cube::PortItems(), {8, 22, 80, 22}, QStringLiteral("Serial Port"));
    m_rate
        = List(page, "Baud_Rate", Cube::RateItems(), {96, 22, 80, 22}, QStringLiteral("Baud Rate"));
    m_input = List(page, "Input", Cube::Labels(Cube::Inputs()), {184, 22, 80, 22},
                   QStringLiteral("Input"));
    m_standard = List(page, "Standard", Cube::Labels(Cube::Standards()), {272, 22, 80, 22},
                      QStringLiteral("Standard"));
    m_userMemory = List(page, "Users", Cube::Labels(Cube::UserMemories()), {360, 22, 90, 22},
                        QStringLiteral("User Memory"));
    // Either list reopens the line with both choices, so these two go to reopenLine() and not
    // through sendOnChoice().
    connect(m_port, &QComboBox::activated, this, &CubeController::reopenLine);
    connect(m_rate, &QComboBox::activated, this, &CubeController::reopenLine);
    sendOnChoice(m_input, &Cube::InputSelect);
    sendOnChoice(m_standard, &Cube::VideoStandard);
    sendOnChoice(m_userMemory, &Cube::UserMemory);

    m_mode
        = Options(page, "Modalita", QStringLiteral("Mode"), Cube::Option::Mode, {8, 54, 122, 62});
    m_lightCorrection = Options(page, "Corrluce", QStringLiteral("Light Correction"),
                                Cube::Option::LightCorrection, {138, 54, 122, 62});
    m_combination = Options(page, "Combination", QStringLiteral("Combination"),
                            Cube::Option::Combination, {268, 54, 122, 62});
    m_colorMode = Options(page, "Colormode", QStringLiteral("Color Mode"), Cube::Option::ColorMode,
                          {398, 54, 122, 62});
    // Connected once the groups are made, since the handler keeps a copy of the pointer; the same
    // order holds on the other pages.
    sendOnChoice(m_mode, Cube::Option::Mode);
    sendOnChoice(m_lightCorrection, Cube::Option::LightCorrection);
    sendOnChoice(m_combination, Cube::Option::Combination);
    sendOnChoice(m_colorMode, Cube::Option::ColorMode);

    auto *abl = new QGroupBox(QStringLiteral("ABL"), page);
    abl->setObjectName(QStringLiteral("ABLGroup"));
    abl->setAccessibleName(abl->title());
    abl->setGeometry(8, 124, 250, 92);
    m_ablParameter = List(abl, "AblReg", Cube::Labels(Cube::AblParameters()), {8, 40, 100, 22},
                          QStringLiteral("Parameter Name"));
    m_ablStep = List(abl, "AblStep", Cube::Labels(Cube::Steps()), {116, 40, 60, 22},
                     QStringLiteral("Step"));
    // Both lists must be assigned by now: adjustOnClick() copies the pointers into its handlers
    // and would not see a later assignment.
    adjustOnClick(Button(abl, "AblUp", QStringLiteral("UP"), {184, 18, 58, 30}),
                  Button(abl, "AblDown", QStringLiteral("DOWN"), {184, 54, 58, 30}), m_ablParameter,
                  m_ablStep, &Cube::AblAdjust);

    auto *address = new QGroupBox(QStringLiteral("Set Cube Address"), page);
    address->setObjectName(QStringLiteral("AddressGroup"));
    address->setAccessibleName(address->title());
    address->setGeometry(266, 124, 150, 120);
    auto *rowLabel = new QLabel(QStringLiteral("Row No."), address);
    rowLabel->setGeometry(8, 20, 56, 22);
    m_rows = NumberEdit(address, "Row", QStringLiteral("4"), rowLabel->text(), {66, 20, 40, 22});
    rowLabel->setBuddy(m_rows);
    auto *rowSpin = Spin(address, "SpinButton2", rowLabel->text(), {106, 20, 16, 22});
    auto *columnLabel = new QLabel(QStringLiteral("Col No."), address);
    columnLabel->setGeometry(8, 48, 56, 22);
    m_columns
        = NumberEdit(address, "Column", QStringLiteral("4"), columnLabel->text(), {66, 48, 40, 22});
    columnLabel->setBuddy(m_columns);
    auto *columnSpin = Spin(address, "SpinButton3", columnLabel->text(), {106, 48, 16, 22});
    // Connected after the edits got their "4", so the start text is taken as it is and each later
    // change is normalised, whether typed or stepped.
    NormaliseOnChange(m_rows);
    NormaliseOnChange(m_columns);
    StepOnSpin(rowSpin, m_rows, Cube::Number::Rows);
    StepOnSpin(columnSpin, m_columns, Cube::Number::Columns);
    QPushButton *setCube = Button(address, "Button1", QStringLiteral("Set Cube"), {8, 80, 114, 30});
    setCube->setAccessibleDescription(
        QStringLiteral("Give the cubes their addresses from the rows and columns typed"));
    connect(setCube, &QPushButton::clicked, this, &CubeController::assignAddresses);
}

void CubeController::buildMain(QWidget *page)
{
    m_mainParameter = List(page, "SelMainParameter", Cube::Labels(Cube::MainParameters()),
                           {8, 22, 120, 22}, QStringLiteral("Parameter Name"));
    m_mainStep = List(page, "M_Step", Cube::Labels(Cube::Steps()), {136, 22, 60, 22},
                      QStringLiteral("Step"));
    adjustOnClick(Button(page, "M_UP", QStringLiteral("UP"), {204, 6, 60, 30}),
                  Button(page, "M_DOWN", QStringLiteral("DOWN"), {204, 40, 60, 30}),
                  m_mainParameter, m_mainStep, &Cube::MainAdjust);

    // These commands need nothing but the address, so a plain function pointer per row is enough.
    // A command that takes more cannot join this table.
    const std::array<std::tuple<const char *, const char *, QRect, QByteArray (*)(const QString &)>,
                     3>
        buttons{{
            {"powon", "Power On", {8, 84, 100, 30}, &Cube::PowerOn},
            {"powoff", "Power Off", {116, 84, 100, 30}, &Cube::PowerOff},
            {"OSDPow", "Spegni OSD", {224, 84, 100, 30}, &Cube::OsdOff},
        }};
    for (const auto &[name, caption, rect, command] : buttons) {
        QPushButton *button = Button(page, name, QString::fromLatin1(caption), rect);
        // The function pointer serves as the key: the row that switches the on-screen display off
        // gets its own description, the other two share one.
        button->setAccessibleDescription(command == &Cube::OsdOff
                                             ? QStringLiteral("Switch the on-screen display of"
                                                              " the cubes addressed off")
                                             : QStringLiteral("Send it to the cubes addressed"));
        connect(button, &QPushButton::clicked, this,
                [this, command = command] { send(command(address())); });
    }

    m_color = Options(page, "Colorpow", QStringLiteral("Color"), Cube::Option::Color,
                      {8, 124, 122, 62});
    m_videoMute = Options(page, "Videomute", QStringLiteral("Videomute"), Cube::Option::VideoMute,
                          {138, 124, 122, 62});
    m_osd = Options(page, "OSD", QStringLiteral("OSD"), Cube::Option::Osd, {268, 124, 122, 62});
    sendOnChoice(m_color, Cube::Option::Color);
    sendOnChoice(m_videoMute, Cube::Option::VideoMute);
    sendOnChoice(m_osd, Cube::Option::Osd);
}

void CubeController::buildGeometries(QWidget *page)
{
    // Builds one group box with its lists and buttons. The lists are returned through pointers to
    // the members, which are filled before adjustOnClick() copies them. With a width of 260, the
    // boxes at x 8 and x 276 end at 268 and 536, leaving 8 pixels between them and at the right
    // edge.
    auto adjustGroup = [this, page](const char *name, const QString &title, int x,
                                    Cube::Table parameters, const char *listName,
                                    const char *stepName, const char *upName, const char *downName,
                                    AdjustCommand command, QComboBox **list, QComboBox **step) {
        auto *group = new QGroupBox(title, page);
        group->setObjectName(QString::fromLatin1(name));
        group->setAccessibleName(title);
        group->setGeometry(x, 8, 260, 100);
        *list = List(group, listName, Cube::Labels(parameters), {8, 40, 110, 22},
                     QStringLiteral("Parameter Name"));
        *step = List(group, stepName, Cube::Labels(Cube::Steps()), {126, 40, 60, 22},
                     QStringLiteral("Step"));
        adjustOnClick(Button(group, upName, QStringLiteral("UP"), {194, 20, 58, 30}),
                      Button(group, downName, QStringLiteral("DOWN"), {194, 56, 58, 30}), *list,
                      *step, command);
    };
    adjustGroup("HorizontalGroup", QStringLiteral("Horizontal"), 8, Cube::HorizontalParameters(),
                "HReg", "H_Step", "H_UP", "H_DOWN", &Cube::HorizontalAdjust, &m_horizontalParameter,
                &m_horizontalStep);
    adjustGroup("VerticalGroup", QStringLiteral("Vertical"), 276, Cube::VerticalParameters(),
                "VReg", "V_Step", "V_UP", "V_DOWN", &Cube::VerticalAdjust, &m_verticalParameter,
                &m_verticalStep);
}

void CubeController::buildRgb(QWidget *page)
{
    m_rgbParameter = List(page, "RGBReg", Cube::Labels(Cube::RgbParameters()), {8, 22, 140, 22},
                          QStringLiteral("Parameter Name"));
    m_rgbStep = List(page, "RGBStep", Cube::Labels(Cube::Steps()), {156, 22, 60, 22},
                     QStringLiteral("Step"));
    // These buttons do not use adjustOnClick(), because the RGB command also needs the colours
    // ticked, which adjustRgb() reads at the click.
    connect(Button(page, "RGB_UP", QStringLiteral("UP"), {224, 6, 60, 30}), &QPushButton::clicked,
            this, [this] { adjustRgb(Cube::Adjustment::Up); });
    connect(Button(page, "RGB_DOWN", QStringLiteral("DOWN"), {224, 40, 60, 30}),
            &QPushButton::clicked, this, [this] { adjustRgb(Cube::Adjustment::Down); });

    m_point = List(page, "PConv", Cube::Labels(Cube::ConvergencePoints()), {8, 100, 100, 22},
                   QStringLiteral("Point Convergence"));
    // Laid out as a cross.
    const std::array<std::tuple<const char *, const char *, QRect, Cube::Direction>, 4> moves{{
        {"ConvUp", "Up", {176, 80, 60, 28}, Cube::Direction::Up},
        {"ConvLeft", "Left", {114, 110, 60, 28}, Cube::Direction::Left},
        {"ConvRight", "Right", {238, 110, 60, 28}, Cube::Direction::Right},
        {"ConvDown", "Down", {176, 140, 60, 28}, Cube::Direction::Down},
    }};
    for (const auto &[name, caption, rect, direction] : moves) {
        QPushButton *button = Button(page, name, QString::fromLatin1(caption), rect);
        // The caption in lower case completes the sentence, so "Left" gives "chosen left on the
        // cubes addressed".
        button->setAccessibleDescription(
            QStringLiteral("Move the convergence of the colour chosen %1 on the cubes addressed")
                .arg(QString::fromLatin1(caption).toLower()));
        connect(button, &QPushButton::clicked, this,
                [this, direction = direction] { moveConvergence(direction); });
    }

    auto *selection = new QGroupBox(QStringLiteral("Color Selection"), page);
    selection->setObjectName(QStringLiteral("ColorSelection"));
    selection->setAccessibleName(selection->title());
    selection->setGeometry(310, 76, 104, 92);
    auto box = [this, selection](const char *name, int y, Cube::Colour colour) {
        auto *check = new QCheckBox(QString::fromLatin1(name), selection);
        check->setObjectName(QString::fromLatin1(name));
        check->setAccessibleName(check->text());
        check->setGeometry(10, y, 86, 20);
        // Ticked before the connection is made. The other way round, toggled() would call
        // switchChannel() during building, when the box that address() reads does not exist yet.
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this,
                [this, check, colour] { switchChannel(colour, check); });
        return check;
    };
    // These boxes do two jobs: a toggle sends the channel's switch at once, and the ticks standing
    // select the colours for the RGB and convergence commands.
    m_red = box("Red", 20, Cube::Colour::Red);
    m_green = box("green", 42, Cube::Colour::Green);
    m_blue = box("blue", 64, Cube::Colour::Blue);
}

void CubeController::buildCubeNumber()
{
    // Outside the notebook, over its lower right corner, on every page.
    auto *group = new QGroupBox(QStringLiteral("Cube No."), this);
    group->setObjectName(QStringLiteral("CubeNumberGroup"));
    group->setAccessibleName(group->title());
    // Ends at 536 and 332, so it keeps 8 pixels to the right and lower edges of the dialog.
    // Controls on the pages have to stay clear of this area.
    group->setGeometry(424, 254, 112, 78);
    m_allCubes = new QCheckBox(QStringLiteral("All Cubes"), group);
    m_allCubes->setObjectName(QStringLiteral("ID_ALL"));
    m_allCubes->setAccessibleName(m_allCubes->text());
    m_allCubes->setGeometry(10, 18, 96, 20);
    m_cubeNumber = NumberEdit(group, "Nproiett", QStringLiteral("0"), QStringLiteral("Cube No."),
                              {10, 44, 56, 22});
    m_cubeNumberSpin = Spin(group, "incdecproiett", QStringLiteral("Cube No."), {66, 44, 16, 22});
    // The number is kept while the edit is disabled, so clearing the box brings the former cube
    // back.
    connect(m_allCubes, &QCheckBox::toggled, this, &CubeController::enableCubeNumber);
    NormaliseOnChange(m_cubeNumber);
    StepOnSpin(m_cubeNumberSpin, m_cubeNumber, Cube::Number::Cube);
    // The box and the notebook are siblings that overlap; the box has to be on top to be seen and
    // clicked.
    group->raise();
}

void CubeController::setInitialChoices()
{
    m_cubeNumber->setText(QStringLiteral("0"));
    m_port->setCurrentIndex(Cube::FirstPortItem);
    m_rate->setCurrentIndex(Cube::FirstRateItem);
    // Needs no m_quiet: the lists are connected through activated(), which setCurrentIndex() does
    // not emit.
    for (QComboBox *list :
         {m_input, m_standard, m_userMemory, m_ablParameter, m_ablStep, m_mainParameter, m_mainStep,
          m_horizontalParameter, m_horizontalStep, m_verticalParameter, m_verticalStep,
          m_rgbParameter, m_rgbStep, m_point})
        list->setCurrentIndex(0);
    // From here to the reset below, whatever the groups send ends in send() and is dropped, so
    // opening the window does not change the cubes. Keep any early return out of this stretch, or
    // the window would stay mute.
    m_quiet = true;
    for (const Cube::FirstChoice &choice : Cube::FirstChoices())
        optionGroup(choice.option)->setItemIndex(choice.index);
    m_quiet = false;
    // Counted from 0, so 2 is the third page, "Geometries".
    m_pages->setCurrentIndex(2);
}

// Maps an option to its group on the pages. A new option needs a case here before it appears in
// FirstChoices(), because setInitialChoices() uses the result without testing for null.
RadioGroup *CubeController::optionGroup(Cube::Option option) const
{
    switch (option) {
    case Cube::Option::Mode:
        return m_mode;
    case Cube::Option::LightCorrection:
        return m_lightCorrection;
    case Cube::Option::Combination:
        return m_combination;
    case Cube::Option::ColorMode:
        return m_colorMode;
    case Cube::Option::Color:
        return m_color;
    case Cube::Option::VideoMute:
        return m_videoMute;
    case Cube::Option::Osd:
        return m_osd;
    }
    // Reached by a value outside the cases above. Without a default label, compilers can warn when
    // an enumerator has no case.
    return nullptr;
}

// Hands the commands to the caller instead of sending them, so neither m_quiet nor the choices in
// the window affect them.
QByteArrayList CubeController::startUpCommands()
{
    return Cube::StartUpCommands();
}

// Worked out anew for each command, so a changed number or "All Cubes" tick counts from the next
// gesture on. The number is passed along even when the box is ticked; Cube::Address() gets both.
QString CubeController::address() const
{
    return Cube::Address(m_allCubes->isChecked(), m_cubeNumber->text());
}

// Wraps the single command in a list, so that both forms pass the same m_quiet test.
void CubeController::send(const QByteArray &command)
{
    send(QByteArrayList{command});
}

void CubeController::send(const QByteArrayList &commands)
{
    if (!m_quiet)
        m_commands.sendCubeCommands(commands);
}

// With no box ticked the set is empty and goes into the command functions like that; nothing is
// tested here.
Cube::Colours CubeController::colours() const
{
    Cube::Colours colours;
    colours.setFlag(Cube::Colour::Red, m_red->isChecked());
    colours.setFlag(Cube::Colour::Green, m_green->isChecked());
    colours.setFlag(Cube::Colour::Blue, m_blue->isChecked());
    return colours;
}

// Activation and deactivation decide who has the line. Both events still go on to QDialog, also
// when the window has just been rejected here.
bool CubeController::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        takeLine();
    else if (event->type() == QEvent::WindowDeactivate)
        closeForAnotherWindow();
    return QDialog::event(event);
}

void CubeController::showEvent(QShowEvent *event)
{
    // The line owner hears of the window before the base class handles the event.
    m_line.cubeWindowShown();
    QDialog::showEvent(event);
}

void CubeController::showOpenPort()
{
    // Follows the link, not the operator's pick: after an attempt that did not open the chosen
    // port, the list goes to the item for currentPort. The rate list is left as it is.
    m_port->setCurrentIndex(Cube::PortItem(m_link.currentPort));
}

void CubeController::takeLine()
{
    // The list is refreshed when the owner answers true; otherwise it keeps its item.
    if (m_line.cubeWindowActivated())
        showOpenPort();
}

void CubeController::reopenLine()
{
    const std::optional<Cube::LineChoice> chosen
        = Cube::ChosenLine(m_port->currentIndex(), m_rate->currentIndex());
    // Without a usable pair of port and rate the line is left alone, and the lists keep what was
    // picked.
    if (!chosen)
        return;
    // May bring up a message box, which deactivates this window; closeForAnotherWindow() asks
    // takingForCubes() so as not to end the dialog then. The list is brought up to date whatever
    // came of the attempt.
    m_line.takeForCubes(chosen->port, chosen->rate);
    showOpenPort();
}

// Runs on each deactivation, including the one that follows hiding, where the visibility test
// keeps reject() from being called again. activeWindow() is null when the focus went to another
// program, and this is how the two cases are told apart.
void CubeController::closeForAnotherWindow()
{
    // A box about a port that does not open is ours: the window stays.
    if (m_line.takingForCubes() || !isVisible())
        return;
    // Another window of the program took over: end the modal showing, so
    // that whoever opened the window goes on. Switching to another program
    // leaves the window where it is.
    if (QApplication::activeWindow() != nullptr)
        reject();
}

void CubeController::adjustRgb(Cube::Adjustment adjustment)
{
    send(Cube::RgbAdjust(address(), colours(), m_rgbParameter->currentIndex(), adjustment,
                         m_rgbStep->currentIndex()));
}

void CubeController::moveConvergence(Cube::Direction direction)
{
    // The command takes no step: one click is one move, for the point chosen and the colours
    // ticked.
    send(Cube::ConvergenceMove(address(), colours(), m_point->currentIndex(), direction));
}

void CubeController::switchChannel(Cube::Colour colour, const QCheckBox *box)
{
    // Reads the box itself, which already has its new state when toggled() is emitted. The command
    // concerns this one colour, whatever the other boxes show.
    send(Cube::Channel(address(), colour, box->isChecked() ? Cube::Switch::On : Cube::Switch::Off));
}

void CubeController::assignAddresses()
{
    // The one command here that takes no address(): it is made from the row and column texts
    // alone, so "Cube No." and "All Cubes" have no effect on it.
    send(Cube::AssignAddresses(m_rows->text(), m_columns->text()));
}

// Edit and spin button change together, or the arrows could still step a number that is greyed
// out. It is not called at the start, where the clear box and the enabled controls already agree.
void CubeController::enableCubeNumber()
{
    const bool single = !m_allCubes->isChecked();
    m_cubeNumber->setEnabled(single);
    m_cubeNumberSpin->setEnabled(single);
}
