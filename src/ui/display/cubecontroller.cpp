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
    caption->setGeometry(rect.x(), rect.y() - 16, qMax(rect.width(), 100), 16);
    caption->setBuddy(list);
    return list;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(caption);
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
    const Converted<qint32> number = StrToInt(edit->text());
    const QString text
        = number.ok() && number.value > 0 ? QString::number(number.value) : QStringLiteral("0");
    if (text != edit->text())
        edit->setText(text);
}

Cube::Switch StateOf(const QCheckBox *box)
{
    return box->isChecked() ? Cube::Switch::On : Cube::Switch::Off;
}

void StepUp(QLineEdit *edit, int top)
{
    const qint64 next = qint64(StrToInt(edit->text()).value) + 1;
    edit->setText(next > top ? QString::number(top) : QString::number(next));
}

void StepDown(QLineEdit *edit)
{
    const qint64 next = qint64(StrToInt(edit->text()).value) - 1;
    edit->setText(next < 0 ? QStringLiteral("0") : QString::number(next));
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

    m_PRMenu = new QTabWidget(this);
    m_PRMenu->setObjectName(QStringLiteral("PRMenu"));
    m_PRMenu->setAccessibleName(QStringLiteral("Pages"));
    m_PRMenu->setGeometry(rect());
    m_PRMenu->setUsesScrollButtons(false);
    const std::array<std::pair<const char *, void (CubeController::*)(QWidget *)>, 4> pages{{
        {"Initialization", &CubeController::buildInitialization},
        {"Main", &CubeController::buildMain},
        {"Geometries", &CubeController::buildGeometries},
        {"RGB", &CubeController::buildRgb},
    }};
    for (const auto &[title, build] : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(title));
        (this->*build)(page);
        m_PRMenu->addTab(page, QString::fromLatin1(title));
    }
    buildCubeNumber();
    FormCreate();
}

void CubeController::buildInitialization(QWidget *page)
{
    const QStringList ports = Items({"COM1", "COM2", "COM3", "COM4"});
    m_Seriale = List(page, "Seriale", ports, {8, 22, 80, 22}, QStringLiteral("Serial Port"));
    m_Baud_Rate = List(page, "Baud_Rate", Items({"1200", "2400", "4800", "9600", "19200"}),
                       {96, 22, 80, 22}, QStringLiteral("Baud Rate"));
    m_Input = List(page, "Input", Cube::Labels(Cube::Inputs()), {184, 22, 80, 22},
                   QStringLiteral("Input"));
    m_Standard = List(page, "Standard", Cube::Labels(Cube::Standards()), {272, 22, 80, 22},
                      QStringLiteral("Standard"));
    m_Users = List(page, "Users", Cube::Labels(Cube::UserMemories()), {360, 22, 90, 22},
                   QStringLiteral("User Memory"));
    connect(m_Seriale, &QComboBox::activated, this, &CubeController::SerialeChange);
    connect(m_Baud_Rate, &QComboBox::activated, this, &CubeController::SerialeChange);
    connect(m_Input, &QComboBox::activated, this, &CubeController::InputChange);
    connect(m_Standard, &QComboBox::activated, this, &CubeController::StandardChange);
    connect(m_Users, &QComboBox::activated, this, &CubeController::UsersChange);

    m_Modalita = Options(page, "Modalita", QStringLiteral("Mode"), Cube::Modes(), {8, 54, 122, 62});
    m_Corrluce = Options(page, "Corrluce", QStringLiteral("Light Correction"),
                         Cube::LightCorrections(), {138, 54, 122, 62});
    m_Combination = Options(page, "Combination", QStringLiteral("Combination"),
                            Cube::Combinations(), {268, 54, 122, 62});
    m_Colormode = Options(page, "Colormode", QStringLiteral("Color Mode"), Cube::ColorModes(),
                          {398, 54, 122, 62});
    connect(m_Modalita, &RadioGroup::itemIndexChanged, this, &CubeController::ModalitaClick);
    connect(m_Corrluce, &RadioGroup::itemIndexChanged, this, &CubeController::CorrluceClick);
    connect(m_Combination, &RadioGroup::itemIndexChanged, this, &CubeController::CombinationClick);
    connect(m_Colormode, &RadioGroup::itemIndexChanged, this, &CubeController::ColormodeClick);

    auto *abl = new QGroupBox(QStringLiteral("ABL"), page);
    abl->setObjectName(QStringLiteral("ABLGroup"));
    abl->setAccessibleName(abl->title());
    abl->setGeometry(8, 124, 250, 92);
    m_AblReg = List(abl, "AblReg", Cube::Labels(Cube::AblParameters()), {8, 40, 100, 22},
                    QStringLiteral("Parameter Name"));
    m_AblStep = List(abl, "AblStep", Cube::Labels(Cube::Steps()), {116, 40, 60, 22},
                     QStringLiteral("Step"));
    connect(Button(abl, "AblUp", QStringLiteral("UP"), {184, 18, 58, 30}), &QPushButton::clicked,
            this, &CubeController::AblUpClick);
    connect(Button(abl, "AblDown", QStringLiteral("DOWN"), {184, 54, 58, 30}),
            &QPushButton::clicked, this, &CubeController::AblDownClick);

    auto *address = new QGroupBox(QStringLiteral("Set Cube Address"), page);
    address->setObjectName(QStringLiteral("AddressGroup"));
    address->setAccessibleName(address->title());
    address->setGeometry(266, 124, 150, 120);
    auto *rowLabel = new QLabel(QStringLiteral("Row No."), address);
    rowLabel->setGeometry(8, 20, 56, 22);
    m_Row = NumberEdit(address, "Row", QStringLiteral("4"), rowLabel->text(), {66, 20, 40, 22});
    rowLabel->setBuddy(m_Row);
    auto *spin2 = Spin(address, "SpinButton2", rowLabel->text(), {106, 20, 16, 22});
    auto *columnLabel = new QLabel(QStringLiteral("Col No."), address);
    columnLabel->setGeometry(8, 48, 56, 22);
    m_Column
        = NumberEdit(address, "Column", QStringLiteral("4"), columnLabel->text(), {66, 48, 40, 22});
    columnLabel->setBuddy(m_Column);
    auto *spin3 = Spin(address, "SpinButton3", columnLabel->text(), {106, 48, 16, 22});
    connect(m_Row, &QLineEdit::textChanged, this, &CubeController::RowChange);
    connect(m_Column, &QLineEdit::textChanged, this, &CubeController::ColumnChange);
    connect(spin2, &SpinButton::upClick, this, &CubeController::SpinButton2UpClick);
    connect(spin2, &SpinButton::downClick, this, &CubeController::SpinButton2DownClick);
    connect(spin3, &SpinButton::upClick, this, &CubeController::SpinButton3UpClick);
    connect(spin3, &SpinButton::downClick, this, &CubeController::SpinButton3DownClick);
    connect(Button(address, "Button1", QStringLiteral("Set Cube"), {8, 80, 114, 30}),
            &QPushButton::clicked, this, &CubeController::Button1Click);
}

void CubeController::buildMain(QWidget *page)
{
    m_SelMainParameter = List(page, "SelMainParameter", Cube::Labels(Cube::MainParameters()),
                              {8, 22, 120, 22}, QStringLiteral("Parameter Name"));
    m_M_Step = List(page, "M_Step", Cube::Labels(Cube::Steps()), {136, 22, 60, 22},
                    QStringLiteral("Step"));
    connect(Button(page, "M_UP", QStringLiteral("UP"), {204, 6, 60, 30}), &QPushButton::clicked,
            this, &CubeController::M_UPClick);
    connect(Button(page, "M_DOWN", QStringLiteral("DOWN"), {204, 40, 60, 30}),
            &QPushButton::clicked, this, &CubeController::M_DOWNClick);

    connect(Button(page, "powon", QStringLiteral("Power On"), {8, 84, 100, 30}),
            &QPushButton::clicked, this, &CubeController::powonClick);
    connect(Button(page, "powoff", QStringLiteral("Power Off"), {116, 84, 100, 30}),
            &QPushButton::clicked, this, &CubeController::powoffClick);
    connect(Button(page, "OSDPow", QStringLiteral("Spegni OSD"), {224, 84, 100, 30}),
            &QPushButton::clicked, this, &CubeController::OSDPowClick);

    m_Colorpow = Options(page, "Colorpow", QStringLiteral("Color"), Cube::ColorSwitches(),
                         {8, 124, 122, 62});
    m_Videomute = Options(page, "Videomute", QStringLiteral("Videomute"), Cube::VideoMutes(),
                          {138, 124, 122, 62});
    m_OSD = Options(page, "OSD", QStringLiteral("OSD"), Cube::OsdDisplays(), {268, 124, 122, 62});
    connect(m_Colorpow, &RadioGroup::itemIndexChanged, this, &CubeController::ColorpowClick);
    connect(m_Videomute, &RadioGroup::itemIndexChanged, this, &CubeController::VideomuteClick);
    connect(m_OSD, &RadioGroup::itemIndexChanged, this, &CubeController::OSDClick);
}

void CubeController::buildGeometries(QWidget *page)
{
    auto adjustGroup = [this, page](const char *name, const QString &title, int x,
                                    const QStringList &items, const char *listName,
                                    const char *stepName, const char *upName, const char *downName,
                                    void (CubeController::*up)(), void (CubeController::*down)(),
                                    QComboBox **list, QComboBox **step) {
        auto *group = new QGroupBox(title, page);
        group->setObjectName(QString::fromLatin1(name));
        group->setAccessibleName(title);
        group->setGeometry(x, 8, 260, 100);
        *list = List(group, listName, items, {8, 40, 110, 22}, QStringLiteral("Parameter Name"));
        *step = List(group, stepName, Cube::Labels(Cube::Steps()), {126, 40, 60, 22},
                     QStringLiteral("Step"));
        connect(Button(group, upName, QStringLiteral("UP"), {194, 20, 58, 30}),
                &QPushButton::clicked, this, up);
        connect(Button(group, downName, QStringLiteral("DOWN"), {194, 56, 58, 30}),
                &QPushButton::clicked, this, down);
    };
    adjustGroup("HorizontalGroup", QStringLiteral("Horizontal"), 8,
                Cube::Labels(Cube::HorizontalParameters()), "HReg", "H_Step", "H_UP", "H_DOWN",
                &CubeController::H_UPClick, &CubeController::H_DOWNClick, &m_HReg, &m_H_Step);
    adjustGroup("VerticalGroup", QStringLiteral("Vertical"), 276,
                Cube::Labels(Cube::VerticalParameters()), "VReg", "V_Step", "V_UP", "V_DOWN",
                &CubeController::V_UPClick, &CubeController::V_DOWNClick, &m_VReg, &m_V_Step);
}

void CubeController::buildRgb(QWidget *page)
{
    m_RGBReg = List(page, "RGBReg", Cube::Labels(Cube::RgbParameters()), {8, 22, 140, 22},
                    QStringLiteral("Parameter Name"));
    m_RGBStep = List(page, "RGBStep", Cube::Labels(Cube::Steps()), {156, 22, 60, 22},
                     QStringLiteral("Step"));
    connect(Button(page, "RGB_UP", QStringLiteral("UP"), {224, 6, 60, 30}), &QPushButton::clicked,
            this, &CubeController::RGB_UPClick);
    connect(Button(page, "RGB_DOWN", QStringLiteral("DOWN"), {224, 40, 60, 30}),
            &QPushButton::clicked, this, &CubeController::RGB_DOWNClick);

    m_PConv = List(page, "PConv", Cube::Labels(Cube::ConvergencePoints()), {8, 100, 100, 22},
                   QStringLiteral("Point Convergence"));
    connect(Button(page, "ConvUp", QStringLiteral("Up"), {176, 80, 60, 28}), &QPushButton::clicked,
            this, &CubeController::ConvUpClick);
    connect(Button(page, "ConvLeft", QStringLiteral("Left"), {114, 110, 60, 28}),
            &QPushButton::clicked, this, &CubeController::ConvLeftClick);
    connect(Button(page, "ConvRight", QStringLiteral("Right"), {238, 110, 60, 28}),
            &QPushButton::clicked, this, &CubeController::ConvRightClick);
    connect(Button(page, "ConvDown", QStringLiteral("Down"), {176, 140, 60, 28}),
            &QPushButton::clicked, this, &CubeController::ConvDownClick);

    auto *selection = new QGroupBox(QStringLiteral("Color Selection"), page);
    selection->setObjectName(QStringLiteral("ColorSelection"));
    selection->setAccessibleName(selection->title());
    selection->setGeometry(310, 76, 104, 92);
    auto box = [selection](const char *name, int y) {
        auto *check = new QCheckBox(QString::fromLatin1(name), selection);
        check->setObjectName(QString::fromLatin1(name));
        check->setAccessibleName(check->text());
        check->setGeometry(10, y, 86, 20);
        check->setChecked(true);
        return check;
    };
    m_Red = box("Red", 20);
    m_green = box("green", 42);
    m_blue = box("blue", 64);
    connect(m_Red, &QCheckBox::toggled, this, &CubeController::RedClick);
    connect(m_green, &QCheckBox::toggled, this, &CubeController::greenClick);
    connect(m_blue, &QCheckBox::toggled, this, &CubeController::blueClick);
}

void CubeController::buildCubeNumber()
{
    // Outside the notebook, over its lower right corner, on every page.
    auto *group = new QGroupBox(QStringLiteral("Cube No."), this);
    group->setObjectName(QStringLiteral("CubeNumberGroup"));
    group->setAccessibleName(group->title());
    group->setGeometry(424, 254, 112, 78);
    m_ID_ALL = new QCheckBox(QStringLiteral("All Cubes"), group);
    m_ID_ALL->setObjectName(QStringLiteral("ID_ALL"));
    m_ID_ALL->setAccessibleName(m_ID_ALL->text());
    m_ID_ALL->setGeometry(10, 18, 96, 20);
    m_Nproiett = NumberEdit(group, "Nproiett", QStringLiteral("0"), QStringLiteral("Cube No."),
                            {10, 44, 56, 22});
    m_incdecproiett = Spin(group, "incdecproiett", QStringLiteral("Cube No."), {66, 44, 16, 22});
    connect(m_ID_ALL, &QCheckBox::toggled, this, &CubeController::ID_ALLClick);
    connect(m_Nproiett, &QLineEdit::textChanged, this, &CubeController::NproiettChange);
    connect(m_incdecproiett, &SpinButton::upClick, this, &CubeController::incdecproiettUpClick);
    connect(m_incdecproiett, &SpinButton::downClick, this, &CubeController::incdecproiettDownClick);
    group->raise();
}

void CubeController::FormCreate()
{
    m_Nproiett->setText(QStringLiteral("0"));
    m_Seriale->setCurrentIndex(1);
    m_Baud_Rate->setCurrentIndex(2);
    for (QComboBox *list :
         {m_Input, m_Standard, m_Users, m_AblReg, m_AblStep, m_SelMainParameter, m_M_Step, m_HReg,
          m_H_Step, m_VReg, m_V_Step, m_RGBReg, m_RGBStep, m_PConv})
        list->setCurrentIndex(0);
    // These reach the cubes at once, to address "00", in this order.
    m_Modalita->setItemIndex(0);
    m_Corrluce->setItemIndex(1);
    m_Combination->setItemIndex(1);
    m_Colormode->setItemIndex(0);
    m_Colorpow->setItemIndex(0);
    m_Videomute->setItemIndex(1);
    m_OSD->setItemIndex(0);
    m_PRMenu->setCurrentIndex(2);
}

QString CubeController::ADR_Pr() const
{
    return Cube::Address(m_ID_ALL->isChecked(), m_Nproiett->text());
}

void CubeController::send(const QByteArray &command)
{
    if (!command.isEmpty())
        m_link.SendText(command);
}

void CubeController::send(const QByteArrayList &commands)
{
    for (const QByteArray &command : commands)
        send(command);
}

Cube::Colours CubeController::colours() const
{
    Cube::Colours colours;
    colours.setFlag(Cube::Colour::Red, m_Red->isChecked());
    colours.setFlag(Cube::Colour::Green, m_green->isChecked());
    colours.setFlag(Cube::Colour::Blue, m_blue->isChecked());
    return colours;
}

bool CubeController::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QDialog::event(event);
}

void CubeController::showEvent(QShowEvent *event)
{
    m_line.cubeWindowShown();
    QDialog::showEvent(event);
}

void CubeController::showOpenPort()
{
    const int port = m_link.CurrentPort;
    m_Seriale->setCurrentIndex(port >= 1 && port <= m_Seriale->count() ? port - 1 : -1);
}

void CubeController::FormActivate()
{
    if (m_line.cubeWindowActivated())
        showOpenPort();
}

void CubeController::FormDeactivate()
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

void CubeController::SerialeChange()
{
    if (m_Baud_Rate->currentIndex() < 0)
        return;
    m_line.takeForCubes(m_Seriale->currentIndex() + 1, m_Baud_Rate->currentText().toInt());
    showOpenPort();
}

void CubeController::InputChange()
{
    send(Cube::InputSelect(ADR_Pr(), m_Input->currentIndex()));
}

void CubeController::StandardChange()
{
    send(Cube::VideoStandard(ADR_Pr(), m_Standard->currentIndex()));
}

void CubeController::UsersChange()
{
    send(Cube::UserMemory(ADR_Pr(), m_Users->currentIndex()));
}

void CubeController::ModalitaClick()
{
    send(Cube::Mode(ADR_Pr(), m_Modalita->itemIndex()));
}

void CubeController::CorrluceClick()
{
    send(Cube::LightCorrection(ADR_Pr(), m_Corrluce->itemIndex()));
}

void CubeController::CombinationClick()
{
    send(Cube::Combination(ADR_Pr(), m_Combination->itemIndex()));
}

void CubeController::ColormodeClick()
{
    send(Cube::ColorMode(ADR_Pr(), m_Colormode->itemIndex()));
}

void CubeController::ColorpowClick()
{
    send(Cube::ColorOnOff(ADR_Pr(), m_Colorpow->itemIndex()));
}

void CubeController::VideomuteClick()
{
    send(Cube::VideoMute(ADR_Pr(), m_Videomute->itemIndex()));
}

void CubeController::OSDClick()
{
    send(Cube::OsdDisplay(ADR_Pr(), m_OSD->itemIndex()));
}

void CubeController::AblUpClick()
{
    send(Cube::AblAdjust(ADR_Pr(), m_AblReg->currentIndex(), Cube::Adjustment::Up,
                         m_AblStep->currentIndex()));
}

void CubeController::AblDownClick()
{
    send(Cube::AblAdjust(ADR_Pr(), m_AblReg->currentIndex(), Cube::Adjustment::Down,
                         m_AblStep->currentIndex()));
}

void CubeController::M_UPClick()
{
    send(Cube::MainAdjust(ADR_Pr(), m_SelMainParameter->currentIndex(), Cube::Adjustment::Up,
                          m_M_Step->currentIndex()));
}

void CubeController::M_DOWNClick()
{
    send(Cube::MainAdjust(ADR_Pr(), m_SelMainParameter->currentIndex(), Cube::Adjustment::Down,
                          m_M_Step->currentIndex()));
}

void CubeController::H_UPClick()
{
    send(Cube::HorizontalAdjust(ADR_Pr(), m_HReg->currentIndex(), Cube::Adjustment::Up,
                                m_H_Step->currentIndex()));
}

void CubeController::H_DOWNClick()
{
    send(Cube::HorizontalAdjust(ADR_Pr(), m_HReg->currentIndex(), Cube::Adjustment::Down,
                                m_H_Step->currentIndex()));
}

void CubeController::V_UPClick()
{
    send(Cube::VerticalAdjust(ADR_Pr(), m_VReg->currentIndex(), Cube::Adjustment::Up,
                              m_V_Step->currentIndex()));
}

void CubeController::V_DOWNClick()
{
    send(Cube::VerticalAdjust(ADR_Pr(), m_VReg->currentIndex(), Cube::Adjustment::Down,
                              m_V_Step->currentIndex()));
}

void CubeController::RGB_UPClick()
{
    send(Cube::RgbAdjust(ADR_Pr(), colours(), m_RGBReg->currentIndex(), Cube::Adjustment::Up,
                         m_RGBStep->currentIndex()));
}

void CubeController::RGB_DOWNClick()
{
    send(Cube::RgbAdjust(ADR_Pr(), colours(), m_RGBReg->currentIndex(), Cube::Adjustment::Down,
                         m_RGBStep->currentIndex()));
}

void CubeController::ConvUpClick()
{
    send(Cube::ConvergenceMove(ADR_Pr(), colours(), m_PConv->currentIndex(), Cube::Direction::Up));
}

void CubeController::ConvDownClick()
{
    send(
        Cube::ConvergenceMove(ADR_Pr(), colours(), m_PConv->currentIndex(), Cube::Direction::Down));
}

void CubeController::ConvLeftClick()
{
    send(
        Cube::ConvergenceMove(ADR_Pr(), colours(), m_PConv->currentIndex(), Cube::Direction::Left));
}

void CubeController::ConvRightClick()
{
    send(Cube::ConvergenceMove(ADR_Pr(), colours(), m_PConv->currentIndex(),
                               Cube::Direction::Right));
}

void CubeController::powonClick()
{
    send(Cube::PowerOn(ADR_Pr()));
}

void CubeController::powoffClick()
{
    send(Cube::PowerOff(ADR_Pr()));
}

void CubeController::OSDPowClick()
{
    send(Cube::OsdOff(ADR_Pr()));
}

void CubeController::RedClick()
{
    send(Cube::Channel(ADR_Pr(), Cube::Colour::Red, StateOf(m_Red)));
}

void CubeController::greenClick()
{
    send(Cube::Channel(ADR_Pr(), Cube::Colour::Green, StateOf(m_green)));
}

void CubeController::blueClick()
{
    send(Cube::Channel(ADR_Pr(), Cube::Colour::Blue, StateOf(m_blue)));
}

void CubeController::Button1Click()
{
    send(Cube::AssignAddresses(StrToInt(m_Row->text()).value, StrToInt(m_Column->text()).value));
}

void CubeController::ID_ALLClick()
{
    const bool single = !m_ID_ALL->isChecked();
    m_Nproiett->setEnabled(single);
    m_incdecproiett->setEnabled(single);
}

void CubeController::NproiettChange()
{
    Normalise(m_Nproiett);
}

void CubeController::RowChange()
{
    Normalise(m_Row);
}

void CubeController::ColumnChange()
{
    Normalise(m_Column);
}

void CubeController::incdecproiettUpClick()
{
    StepUp(m_Nproiett, 99);
}

void CubeController::incdecproiettDownClick()
{
    StepDown(m_Nproiett);
}

void CubeController::SpinButton2UpClick()
{
    StepUp(m_Row, 9);
}

void CubeController::SpinButton2DownClick()
{
    StepDown(m_Row);
}

void CubeController::SpinButton3UpClick()
{
    StepUp(m_Column, 9);
}

void CubeController::SpinButton3DownClick()
{
    StepDown(m_Column);
}
