/*
 * Collects a memory bank and a device number and asks WallCommands to store the current effect
 * there. The constructor builds the controls with room for one device only; openFor widens the
 * range to the present device count before it shows the dialog. Each download button reads the
 * controls at the moment of the click, so nothing is copied into further state. Finishing only
 * hides the dialog, and that is why the bank and the device are still set at the next opening.
 */
#include "ui/presets/patchsavedialog.h"

#include "core/commands/wallcommands.h"
#include "ui/toolkit/classicfont.h"
#include "ui/toolkit/radiogroup.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

// With Qt::CustomizeWindowHint the default title bar buttons are gone, and only the title and the
// close button named here remain.
PatchSaveDialog::PatchSaveDialog(WallCommands &commands, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_commands(commands)
{
    setObjectName(QStringLiteral("Tpdialog"));
    setWindowTitle(QStringLiteral("Patch Save"));
    setModal(false);
    setFont(ClassicFont(0, 11, true));
    setFixedSize(414, 214);

    QStringList banks;
    // Banks count from 1 and radio items from 0: bank 1 becomes item 0, and chosenBank adds the 1
    // again.
    for (int bank = 1; bank <= Presets::Count; ++bank)
        banks << Presets::BankStoreName(bank);
    m_patch = new RadioGroup(QStringLiteral("Patch Number"), banks, this, 2);
    m_patch->setObjectName(QStringLiteral("Patch"));
    m_patch->setGeometry(12, 12, 200, 140);
    m_patch->setItemIndex(0);

    auto *label1 = new QLabel(QStringLiteral("Dest. Device"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setGeometry(232, 24, 170, 18);

    m_scrollBar1 = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    m_scrollBar1->setAccessibleName(QStringLiteral("Dest. Device"));
    m_scrollBar1->setToolTip(QStringLiteral("Select the device"));
    m_scrollBar1->setGeometry(242, 48, 150, 18);
    m_scrollBar1->setRange(1, 1);
    m_scrollBar1->setPageStep(1);
    m_scrollBar1->setFocusPolicy(Qt::StrongFocus);
    label1->setBuddy(m_scrollBar1);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setAlignment(Qt::AlignCenter);
    m_label2->setGeometry(232, 72, 170, 18);
    // setRange already moved the value from 0 to 1 before valueChanged was connected, so the label
    // is filled by hand.
    m_label2->setText(QString::number(m_scrollBar1->value()));
    connect(m_scrollBar1, &QScrollBar::valueChanged, this, &PatchSaveDialog::showDevice);

    auto button = [this](const char *name, const QString &text, const char *hint, QRect at) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(text);
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        b->setGeometry(at);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // start a download from another control.
        b->setAutoDefault(false);
        return b;
    };
    connect(button("Button2", QStringLiteral("Download"),
                   "Store the current effect in the selected device", {232, 104, 170, 28}),
            &QPushButton::clicked, this, &PatchSaveDialog::storeOnDevice);
    connect(button("Button3", QStringLiteral("Download to all devices"),
                   "Store current effect in all the devices", {232, 140, 170, 28}),
            &QPushButton::clicked, this, &PatchSaveDialog::storeOnAllDevices);
    QPushButton *finishButton
        = button("Button1", QStringLiteral("Finish"), nullptr, {232, 176, 170, 28});
    finishButton->setAccessibleDescription(QStringLiteral("Close the dialog"));
    connect(finishButton, &QPushButton::clicked, this, &PatchSaveDialog::finish);
}

// A count of 0 still leaves the range 1..1, so there is always a number to show. With device 5
// chosen and a count of 3, the position becomes 3.
void PatchSaveDialog::openFor(int deviceCount)
{
    // Setting the range moves a position outside it to the nearest end.
    m_scrollBar1->setRange(1, std::max(1, deviceCount));
    m_label2->setText(QString::number(m_scrollBar1->value()));
    show();
    // show() does nothing for a dialog that is already visible, so these two calls bring one
    // forward that lies behind the main window.
    raise();
    activateWindow();
}

void PatchSaveDialog::showDevice()
{
    m_label2->setText(QString::number(m_scrollBar1->value()));
}

// A negative index, meaning that no item is chosen, counts as item 0 and gives bank 1; index 3
// gives bank 4.
int PatchSaveDialog::chosenBank() const
{
    return std::max(0, m_patch->itemIndex()) + 1;
}

void PatchSaveDialog::storeOnDevice()
{
    // The device's number is its address + 1.
    m_commands.storeMemory(chosenBank(), qint16(m_scrollBar1->value() - 1));
}

// Passes no address, so the position of the scroll bar plays no part here.
void PatchSaveDialog::storeOnAllDevices()
{
    m_commands.storeMemory(chosenBank());
}

void PatchSaveDialog::finish()
{
    hide();
}
