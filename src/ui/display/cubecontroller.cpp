/*
 * Builds a dialog of four pages whose controls encode cube commands and write them to the serial
 * link as they are used. A handler reads the list indexes, and for most commands the address in
 * the "Cube No." box, at the moment of the click, passes them to an encoder in Cube, and gives the
 * result to send(), the one place that writes to the link. The controls must all exist before
 * setInitialChoices() runs, since it sets them on every page. The LineOwner decides about the
 * serial line: activating the window asks for it, picking a port or rate reopens it, and
 * activating another window of the program ends the dialog.
 */
#include "ui/display/cubecontroller.h"

#include "core/common/conversions.h"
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

QStringList Items(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromLatin1(item);
    return out;
}

// A drop-down list that takes only its own items, with its label above.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items, const QRect &rect,
                const QString &label)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(label);
    list->addItems(items);
    list->setMaxVisibleItems(12);
    list->setGeometry(rect);
    auto *caption = new QLabel(label, parent);
    // The label takes the 16 pixels above the list, so `rect` must start at least that far down: a
    // list at y 22 has its label at y 6. The width of at least 100 leaves room for a caption
    // longer than a narrow list, such as one 60 wide.
    caption->setGeometry(rect.x(), rect.y() - 16, qMax(rect.width(), 100), 16);
    caption->setBuddy(list);
    return list;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
    // In a QDialog a push button is an auto-default one unless told otherwise, and Enter in an
    // edit would then click it and send its command.
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

RadioGroup *Options(QWidget *parent, const char *name, const QString &caption, Cube::Table items,
                    const QRect &rect)
{
    auto *group = new RadioGroup(caption, Cube::Labels(items), parent);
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

// Plain decimal back into the edit; anything that is no number, and a
// negative one (no cube, row or column has one), becomes "0". Written only
// when it differs, so the change it causes ends here.
void Normalise(QLineEdit *edit)
{
    // For example "07" gives 7 and is rewritten as "7"; the setText() below raises textChanged
    // again, this time with equal text, and nothing more happens. "-3" becomes "0".
    const Converted<qint32> number = StrToInt(edit->text());
    const QString text
        = number.ok() && number.value > 0 ? QString::number(number.value) : QStringLiteral("0");
    if (text != edit->text())
        edit->setText(text);
}

void NormaliseOnChange(QLineEdit *edit)
{
    // textChanged, not textEdited, so that text set from code, by the spin buttons or the first
    // choices, passes through here as well.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { Normalise(edit); });
}

// Up to `top` at most, down to 0 at least; each arrow looks at its own
// edit only.
void StepOnSpin(SpinButton *spin, QLineEdit *edit, int top)
{
    QObject::connect(spin, &SpinButton::steppedUp, edit, [edit, top] {
        // Counted in 64 bits, so that adding 1 to the largest qint32 cannot overflow. With a top
        // of 9, 8 becomes 9, and 9 gives 10, which is cut back to 9; a typed 50 also drops to 9.
        const qint64 next = qint64(StrToInt(edit->text()).value) + 1;
        edit->setText(next > top ? QString::number(top) : QString::number(next));
    });
    QObject::connect(spin, &SpinButton::steppedDown, edit, [edit] {
        // From 0 this gives -1, which is written as "0". A number above the top just goes down by
        // one, so 50 becomes 49.
        const qint64 next = qint64(StrToInt(edit->text()).value) - 1;
        edit->setText(next < 0 ? QStringLiteral("0") : QString::number(next));
    });
}

} // namespace

CubeController::CubeController(Link &link, LineOwner &line, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_link(link), m_line(line)
{
    setObjectName(QStringLiteral("Tpioneer"));
    setWindowTitle(QStringLiteral("Pioneer Cube controller"));
    setFont(ClassicFont(8, 0, true));
    setFixedSize(544, 340);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PRMenu"));
    m_pages->setAccessibleName(QStringLiteral("Pages"));
    // Fills the whole dialog. rect() has its final size only because setFixedSize() was called
    // above.
    m_pages->setGeometry(rect());
    m_pages->setUsesScrollButtons(false);
    // The order here is the order of the tabs, and setInitialChoices() opens one of them by its
    // index. A page added or moved changes which one that is.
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
    // Made after the notebook, which it has to lie on top of, and before the first choices, which
    // write to its edit.
    buildCubeNumber();
    setInitialChoices();
}

void CubeController::sendOnChoice(QComboBox *list, ChoiceCommand command)
{
    // `activated` comes only from the operator, and also when the item already shown is picked
    // again, so a command can be repeated that way. Setting the index from code sends nothing. The
    // address is read when the signal comes, not when it is connected.
    connect(list, &QComboBox::activated, this,
            [this, list, command] { send(command(address(), list->currentIndex())); });
}

void CubeController::sendOnChoice(RadioGroup *group, ChoiceCommand command)
{
    // Unlike the lists, a group reports a change of its index, whoever makes it; m_quiet holds
    // back the commands while the first choices are set.
    connect(group, &RadioGroup::itemIndexChanged, this,
            [this, group, command] { send(command(address(), group->itemIndex())); });
}

void CubeController::adjustOnClick(QPushButton *up, QPushButton *down, QComboBox *parameter,
                                   QComboBox *step, AdjustCommand command)
{
    // Two connections that differ only in direction. A structured binding is copied into the
    // lambda by name (`adjustment = adjustment`), as the loop variable is gone by the time of the
    // click.
    for (const auto &[button, adjustment] :
         {std::pair{up, Cube::Adjustment::Up}, std::pair{down, Cube::Adjustment::Down}}) {
        connect(button, &QPushButton::clicked, this,
                [this, parameter, step, command, adjustment = adjustment] {
                    // Both lists are read at the click, so the buttons follow whatever parameter
                    // and step are showing.
                    send(command(address(), parameter->currentIndex(), adjustment,
                                 step->currentIndex()));
                });
    }
}

void CubeController::buildInitialization(QWidget *page)
{
    // The index plus one is the port number: reopenLine() adds the one and showOpenPort() takes it
    // off again. The list must therefore start at COM1 and have no gaps.
    const QStringList ports = Items({"COM1", "COM2", "COM3", "COM4"});
    m_port = List(page, "Seriale", ports, {8, 22, 80, 22}, QStringLiteral("Serial Port"));
    // reopenLine() converts the chosen text itself to the rate, so the items have to be plain
    // numbers.
    m_rate = List(page, "Baud_Rate", Items({"1200", "2400", "4800", "9600", "19200"}),
                  {96, 22, 80, 22}, QStringLiteral("Baud Rate"));
    m_input = List(page, "Input", Cube::Labels(Cube::Inputs()), {184, 22, 80, 22},
                   QStringLiteral("Input"));
    m_standard = List(page, "Standard", Cube::Labels(Cube::Standards()), {272, 22, 80, 22},
                      QStringLiteral("Standard"));
    m_userMemory = List(page, "Users", Cube::Labels(Cube::UserMemories()), {360, 22, 90, 22},
                        QStringLiteral("User Memory"));
    // Again `activated`: showOpenPort() sets the port list from code, and that must not reopen the
    // line.
    connect(m_port, &QComboBox::activated, this, &CubeController::reopenLine);
    connect(m_rate, &QComboBox::activated, this, &CubeController::reopenLine);
    sendOnChoice(m_input, &Cube::InputSelect);
    sendOnChoice(m_standard, &Cube::VideoStandard);
    sendOnChoice(m_userMemory, &Cube::UserMemory);

    m_mode = Options(page, "Modalita", QStringLiteral("Mode"), Cube::Modes(), {8, 54, 122, 62});
    m_lightCorrection = Options(page, "Corrluce", QStringLiteral("Light Correction"),
                                Cube::LightCorrections(), {138, 54, 122, 62});
    m_combination = Options(page, "Combination", QStringLiteral("Combination"),
                            Cube::Combinations(), {268, 54, 122, 62});
    m_colorMode = Options(page, "Colormode", QStringLiteral("Color Mode"), Cube::ColorModes(),
                          {398, 54, 122, 62});
    sendOnChoice(m_mode, &Cube::Mode);
    sendOnChoice(m_lightCorrection, &Cube::LightCorrection);
    sendOnChoice(m_combination, &Cube::Combination);
    sendOnChoice(m_colorMode, &Cube::ColorMode);

    auto *abl = new QGroupBox(QStringLiteral("ABL"), page);
    abl->setObjectName(QStringLiteral("ABLGroup"));
    abl->setAccessibleName(abl->title());
    abl->setGeometry(8, 124, 250, 92);
    m_ablParameter = List(abl, "AblReg", Cube::Labels(Cube::AblParameters()), {8, 40, 100, 22},
                          QStringLiteral("Parameter Name"));
    m_ablStep = List(abl, "AblStep", Cube::Labels(Cube::Steps()), {116, 40, 60, 22},
                     QStringLiteral("Step"));
    // The lists have to be made first, because adjustOnClick() copies their pointers into the
    // handlers.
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
    // Starts where the edit ends, at 66 + 40, so that the two look like one control. The same
    // holds for the column below.
    auto *rowSpin = Spin(address, "SpinButton2", rowLabel->text(), {106, 20, 16, 22});
    auto *columnLabel = new QLabel(QStringLiteral("Col No."), address);
    columnLabel->setGeometry(8, 48, 56, 22);
    m_columns
        = NumberEdit(address, "Column", QStringLiteral("4"), columnLabel->text(), {66, 48, 40, 22});
    columnLabel->setBuddy(m_columns);
    auto *columnSpin = Spin(address, "SpinButton3", columnLabel->text(), {106, 48, 16, 22});
    NormaliseOnChange(m_rows);
    NormaliseOnChange(m_columns);
    // The arrows stop at 9 for rows and for columns.
    StepOnSpin(rowSpin, m_rows, 9);
    StepOnSpin(columnSpin, m_columns, 9);
    connect(Button(address, "Button1", QStringLiteral("Set Cube"), {8, 80, 114, 30}),
            &QPushButton::clicked, this, &CubeController::assignAddresses);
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

    // The three buttons need nothing but the address, so one table and one loop serve them. The
    // command is a plain function pointer, copied into each handler.
    const std::array<std::tuple<const char *, const char *, QRect, QByteArray (*)(const QString &)>,
                     3>
        buttons{{
            {"powon", "Power On", {8, 84, 100, 30}, &Cube::PowerOn},
            {"powoff", "Power Off", {116, 84, 100, 30}, &Cube::PowerOff},
            {"OSDPow", "Spegni OSD", {224, 84, 100, 30}, &Cube::OsdOff},
        }};
    for (const auto &[name, caption, rect, command] : buttons) {
        connect(Button(page, name, QString::fromLatin1(caption), rect), &QPushButton::clicked, this,
                [this, command = command] { send(command(address())); });
    }

    m_color = Options(page, "Colorpow", QStringLiteral("Color"), Cube::ColorSwitches(),
                      {8, 124, 122, 62});
    m_videoMute = Options(page, "Videomute", QStringLiteral("Videomute"), Cube::VideoMutes(),
                          {138, 124, 122, 62});
    m_osd = Options(page, "OSD", QStringLiteral("OSD"), Cube::OsdDisplays(), {268, 124, 122, 62});
    sendOnChoice(m_color, &Cube::ColorOnOff);
    sendOnChoice(m_videoMute, &Cube::VideoMute);
    sendOnChoice(m_osd, &Cube::OsdDisplay);
}

void CubeController::buildGeometries(QWidget *page)
{
    // Makes one group box with its two lists and two buttons. The lists go back to the caller
    // through `list` and `step`, which point at the members to fill; they are set before
    // adjustOnClick() reads them. Positions inside are relative to the group.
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
    // 276 is the left edge of the first group plus its width and a gap: 8 + 260 + 8.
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
    // These buttons do not go through adjustOnClick(), because the RGB encoder also needs the
    // ticked colours, which an AdjustCommand has no argument for.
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
        connect(Button(page, name, QString::fromLatin1(caption), rect), &QPushButton::clicked, this,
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
        // Ticked before the signal is connected, so building the page sends no channel command.
        check->setChecked(true);
        connect(check, &QCheckBox::toggled, this,
                [this, check, colour] { switchChannel(colour, check); });
        return check;
    };
    // Each box does two things: changing it switches that channel at once, and its state goes into
    // colours(), which the RGB and convergence buttons use afterwards.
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
    // Leaves 8 pixels to the right and below: 424 + 112 is 536 of 544, and 254 + 78 is 332 of 340.
    group->setGeometry(424, 254, 112, 78);
    m_allCubes = new QCheckBox(QStringLiteral("All Cubes"), group);
    m_allCubes->setObjectName(QStringLiteral("ID_ALL"));
    m_allCubes->setAccessibleName(m_allCubes->text());
    m_allCubes->setGeometry(10, 18, 96, 20);
    m_cubeNumber = NumberEdit(group, "Nproiett", QStringLiteral("0"), QStringLiteral("Cube No."),
                              {10, 44, 56, 22});
    m_cubeNumberSpin = Spin(group, "incdecproiett", QStringLiteral("Cube No."), {66, 44, 16, 22});
    // The box starts cleared and the edit enabled, so the two agree without a first call.
    connect(m_allCubes, &QCheckBox::toggled, this, &CubeController::enableCubeNumber);
    NormaliseOnChange(m_cubeNumber);
    StepOnSpin(m_cubeNumberSpin, m_cubeNumber, 99);
    // The notebook is a sibling that covers the whole dialog; below it the group would not be seen
    // or reached by the mouse.
    group->raise();
}

void CubeController::setInitialChoices()
{
    m_cubeNumber->setText(QStringLiteral("0"));
    // Shows COM2 and, with index 2 below, 4800. This opens no port, as the lists react to the
    // operator only.
    m_port->setCurrentIndex(1);
    m_rate->setCurrentIndex(2);
    for (QComboBox *list :
         {m_input, m_standard, m_userMemory, m_ablParameter, m_ablStep, m_mainParameter, m_mainStep,
          m_horizontalParameter, m_horizontalStep, m_verticalParameter, m_verticalStep,
          m_rgbParameter, m_rgbStep, m_point})
        list->setCurrentIndex(0);
    // Set only around this loop. Were it left on, send() would drop every later command of the
    // window.
    m_quiet = true;
    for (const FirstChoice &choice : firstChoices())
        (this->*choice.group)->setItemIndex(choice.index);
    m_quiet = false;
    // Opens on "Geometries", the third page.
    m_pages->setCurrentIndex(2);
}

// One table for two uses: setInitialChoices() takes the group and index to set the window,
// startUpCommands() takes the encoder and index to make the commands. Changing an index here
// changes both, so the window keeps showing what the cubes were told. With m_videoMute, index 1
// selects the group's second item and is also what Cube::VideoMute is given.
const std::array<CubeController::FirstChoice, 7> &CubeController::firstChoices()
{
    // In the order the cubes are told of them.
    static const std::array<FirstChoice, 7> choices{{
        {&CubeController::m_mode, &Cube::Mode, 0},
        {&CubeController::m_lightCorrection, &Cube::LightCorrection, 1},
        {&CubeController::m_combination, &Cube::Combination, 1},
        {&CubeController::m_colorMode, &Cube::ColorMode, 0},
        {&CubeController::m_color, &Cube::ColorOnOff, 0},
        {&CubeController::m_videoMute, &Cube::VideoMute, 1},
        {&CubeController::m_osd, &Cube::OsdDisplay, 0},
    }};
    return choices;
}

QByteArrayList CubeController::startUpCommands()
{
    // The window's first address: one cube, number 0.
    const QString address = Cube::Address(false, QStringLiteral("0"));
    QByteArrayList commands;
    for (const FirstChoice &choice : firstChoices()) {
        // An encoder may return nothing for a choice; such a command is left out and the others
        // keep their order.
        if (const QByteArray command = choice.command(address, choice.index); !command.isEmpty())
            commands << command;
    }
    return commands;
}

QString CubeController::address() const
{
    return Cube::Address(m_allCubes->isChecked(), m_cubeNumber->text());
}

void CubeController::send(const QByteArray &command)
{
    // An empty command is dropped here, so the handlers can pass on an encoder's result unchecked.
    // Commands held back by m_quiet are lost, not kept for later.
    if (!command.isEmpty() && !m_quiet)
        m_link.SendText(command);
}

void CubeController::send(const QByteArrayList &commands)
{
    // Each one goes through the checks above, in list order.
    for (const QByteArray &command : commands)
        send(command);
}

Cube::Colours CubeController::colours() const
{
    // With no box ticked the set is empty; it is passed to the encoder all the same.
    Cube::Colours colours;
    colours.setFlag(Cube::Colour::Red, m_red->isChecked());
    colours.setFlag(Cube::Colour::Green, m_green->isChecked());
    colours.setFlag(Cube::Colour::Blue, m_blue->isChecked());
    return colours;
}

bool CubeController::event(QEvent *event)
{
    // Both events are only watched and still go on to QDialog. Activation comes on every return to
    // the window, not just on a new showing, so takeLine() leaves it to the line owner to tell
    // them apart.
    if (event->type() == QEvent::WindowActivate)
        takeLine();
    else if (event->type() == QEvent::WindowDeactivate)
        closeForAnotherWindow();
    return QDialog::event(event);
}

void CubeController::showEvent(QShowEvent *event)
{
    // The owner learns of the new showing here, ahead of the activation that follows it.
    m_line.cubeWindowShown();
    QDialog::showEvent(event);
}

void CubeController::showOpenPort()
{
    const int port = m_link.CurrentPort;
    // Port 3 selects index 2, "COM3". A port outside 1 to 4 has no item, and -1 leaves the list
    // blank.
    m_port->setCurrentIndex(port >= 1 && port <= m_port->count() ? port - 1 : -1);
}

void CubeController::takeLine()
{
    // When the owner returns false, the list keeps the port it shows.
    if (m_line.cubeWindowActivated())
        showOpenPort();
}

void CubeController::reopenLine()
{
    if (m_rate->currentIndex() < 0)
        return;
    // With "COM3" and "9600" picked this passes 3 and 9600. Afterwards the list is set from the
    // link, so it shows the port the link reports, which need not be the one picked.
    m_line.takeForCubes(m_port->currentIndex() + 1, m_rate->currentText().toInt());
    showOpenPort();
}

// activeWindow() is null while another program is in front, which is how the two cases are told
// apart. Closing the dialog deactivates it too; by then it is no longer visible, so it is not
// rejected a second time.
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
    send(Cube::ConvergenceMove(address(), colours(), m_point->currentIndex(), direction));
}

void CubeController::switchChannel(Cube::Colour colour, const QCheckBox *box)
{
    // The box is read for its new state; `toggled` comes after the change.
    send(Cube::Channel(address(), colour, box->isChecked() ? Cube::Switch::On : Cube::Switch::Off));
}

void CubeController::assignAddresses()
{
    // Rows go first, then columns. The "Cube No." box plays no part in this command.
    // NormaliseOnChange() keeps both texts plain numbers of 0 or more, so the conversion has a
    // value to give.
    send(Cube::AssignAddresses(StrToInt(m_rows->text()).value, StrToInt(m_columns->text()).value));
}

void CubeController::enableCubeNumber()
{
    // The edit is only disabled and keeps its number, so clearing "All Cubes" brings back the cube
    // chosen before.
    const bool single = !m_allCubes->isChecked();
    m_cubeNumber->setEnabled(single);
    m_cubeNumberSpin->setEnabled(single);
}
