#include "ui/main/portsdialog.h"

#include "core/line/networkaddress.h"
#include "core/line/portnames.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PortsDialog::PortsDialog(const QList<DetectedPort> &detected, const PortMap::Map &current,
                         const QMap<int, QString> &inUse, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PortsDialog"));
    setWindowTitle(QStringLiteral("Port Names"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (int n = 1; n <= 4; ++n) {
        auto *field = new QComboBox(this);
        field->setObjectName(QStringLiteral("COM%1").arg(n));
        field->setEditable(true);
        field->setInsertPolicy(QComboBox::NoInsert);
        field->setMinimumContentsLength(40);
        field->setAccessibleName(QStringLiteral("COM%1 device").arg(n));
        field->addItem(QString());
        field->setItemData(0, QStringLiteral("Default device"), Qt::AccessibleTextRole);
        // The stable name is offered first: it survives replugging.
        for (const DetectedPort &port : detected) {
            const QString device = port.stableName.isEmpty() ? port.path : port.stableName;
            const QString text = port.description.isEmpty()
                                     ? device
                                     : QStringLiteral("%1 (%2)").arg(device, port.description);
            field->addItem(text, device);
        }
        // Network lines named for any port, to be chosen for this one too.
        for (const QString &named : current) {
            if (NetworkAddress::isNetworkName(named) && field->findData(named) < 0)
                field->addItem(named, named);
        }
        // No hardware: the wall the program draws from the bytes it sends.
        field->addItem(QStringLiteral("Simulated wall"), PortMap::SimulatedWall());
        // A device given for this run wins over the field; the field is
        // what runs without it open.
        const QString used = inUse.value(n);
        field->lineEdit()->setPlaceholderText(
            used.isEmpty() ? QStringLiteral("default: %1").arg(DefaultDevicePathForCom(n))
                           : QStringLiteral("in use: %1").arg(used));
        const QString overridden = OverriddenDevicePathForCom(n);
        if (!overridden.isEmpty())
            field->setToolTip(
                QStringLiteral("PANOMURA_COM%1 is set: %2 is opened").arg(n).arg(overridden));
        const QString mapped = current.value(n);
        const int known = field->findData(mapped);
        if (known > 0)
            field->setCurrentIndex(known);
        else
            field->setEditText(mapped);
        form->addRow(QStringLiteral("COM%1").arg(n), field);
        m_fields.append(field);
        if (!used.isEmpty()) {
            auto *note = new QLabel(QStringLiteral("In use: %1").arg(used), this);
            note->setObjectName(QStringLiteral("COM%1InUse").arg(n));
            note->setWordWrap(true);
            field->setAccessibleDescription(note->text());
            form->addRow(QString(), note);
            m_inUse.insert(n, note);
        }
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setAccessibleName(QStringLiteral("Dialog buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PortsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortsDialog::reject);
    layout->addWidget(buttons);
}

PortMap::Map PortsDialog::map() const
{
    PortMap::Map map;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QComboBox *field = m_fields[i];
        // Typing can leave currentIndex on the old item, so the text is compared as well. With
        // "/dev/ttyUSB0 (Adapter)" picked, the item's data "/dev/ttyUSB0" is taken; edited to
        // "/dev/ttyS4", the typed text is.
        const int index = field->currentIndex();
        // A chosen item carries its device; anything else is a typed path.
        const QString device = index > 0 && field->currentText() == field->itemText(index)
                                   ? field->itemData(index).toString()
                                   : field->currentText().trimmed();
        if (!device.isEmpty()
            && (PortMap::IsSimulatedWall(device) || !device.contains(QChar(u'\0'))))
            map.insert(i + 1, device);
    }
    return map;
}

void PortsDialog::accept()
{
    // A network line's name is read now: a mistake in it would otherwise
    // be told only when the port opens.
    const PortMap::Map typed = map();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        QString error;
        if (NetworkAddress::isNetworkName(it.value())
            && !NetworkAddress::parse(it.value(), &error)) {
            showError(QStringLiteral("COM%1: %2").arg(it.key()).arg(error));
            return;
        }
    }
    // Ports above COM4, set in the file by hand, are kept.
    PortMap::Map all = PortMap::Load();
    for (int n = 1; n <= 4; ++n)
        all.remove(n);
    all.insert(map());
    const SaveResult result = PortMap::Save(all);
    if (!result.ok()) {
        showError(QStringLiteral("The port names could not be saved to %1: %2")
                      .arg(PortMap::Path(), result.error));
        return;
    }
    emit saved(all);
    QDialog::accept();
}

void PortsDialog::showError(const QString &text)
{
    // Made when first needed: an empty label would stand in the
    // accessibility tree as an element that says nothing.
    if (!m_error) {
        m_error = new QLabel(this);
        m_error->setObjectName(QStringLiteral("error"));
        m_error->setWordWrap(true);
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->count() - 1, m_error);
    }
    m_error->setText(text);
    m_error->show();
}
