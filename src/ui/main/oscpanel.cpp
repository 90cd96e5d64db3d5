/*
 * Shows an address field and a status line that mirror OscSettings, which holds both values. The
 * constructor fills them once, then follows the settings' change signals, while a finished edit
 * goes the other way through takeAddress.
 */
#include "ui/main/oscpanel.h"

#include "core/settings/oscsettings.h"
#include "ui/toolkit/statuslabel.h"

#include <QLabel>
#include <QLineEdit>

OscPanel::OscPanel(OscSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Osc"));
    setAccessibleName(QStringLiteral("OSC"));
    auto *label = new QLabel(QStringLiteral("OSC"), this);
    label->setGeometry(0, 2, 30, 18);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("OscListen"));
    m_address->setAccessibleName(QStringLiteral("OSC address"));
    m_address->setPlaceholderText(QStringLiteral("off; [ADDRESS:]PORT to listen"));
    m_address->setToolTip(QStringLiteral("PORT or ADDRESS:PORT for OSC by UDP and TCP; empty is"
                                         " off. Another computer's senders need [Osc] allow="));
    m_address->setGeometry(32, 0, 204, 20);
    label->setBuddy(m_address);
    m_status = new StatusLabel(QStringLiteral("OSC status"), this);
    m_status->setObjectName(QStringLiteral("OscStatus"));
    m_status->setGeometry(0, 21, 236, 15);
    QFont small = m_status->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_status->setFont(small);

    m_address->setText(m_settings.listen());
    connect(&m_settings, &OscSettings::listenChanged, m_address, &QLineEdit::setText);
    // Emitted on Return or when the field loses focus, so a half-typed address is not handed over.
    // The setText calls don't emit it, so a change coming from the settings is not sent back as an
    // edit.
    connect(m_address, &QLineEdit::editingFinished, this, &OscPanel::takeAddress);
    const auto showStatus = [this](const QString &status) {
        // The whole reason in the tooltip: the line is narrow.
        m_status->setStatus(status);
        m_status->setToolTip(status);
    };
    showStatus(m_settings.status());
    connect(&m_settings, &OscSettings::statusChanged, m_status, showStatus);
}

void OscPanel::takeAddress()
{
    // On false the field returns to the address the settings hold, so the refused text does not
    // stay on show.
    if (!m_settings.setListen(m_address->text()))
        m_address->setText(m_settings.listen());
}
