/*
 * Shows one RemoteSettings object in a group box and writes the operator's changes back into it.
 * The constructor copies the current values into the controls and then connects both directions,
 * so a change made elsewhere shows here as well. A typed address passes through takeAddress, which
 * puts the old one back if it is refused. The token goes another way: showToken fetches it while
 * the panel is visible, on each show and each token change.
 */
#include "ui/main/remotepanel.h"

#include "core/settings/remotesettings.h"
#include "ui/toolkit/statuslabel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RemotePanel::RemotePanel(RemoteSettings &settings, QWidget *parent)
    : QGroupBox(QStringLiteral("Remote Control"), parent), m_settings(settings)
{
    setObjectName(QStringLiteral("RemoteControl"));
    setAccessibleName(title());
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setVerticalSpacing(2);

    m_enabled = new QCheckBox(QStringLiteral("Allow control over the network"), this);
    m_enabled->setObjectName(QStringLiteral("RemoteEnabled"));
    m_enabled->setAccessibleName(m_enabled->text());
    m_enabled->setToolTip(QStringLiteral("Lets show controllers, panels and a tablet drive the"
                                         " wall through the HTTP remote control"));
    grid->addWidget(m_enabled, 0, 0, 1, 3);

    auto *addressLabel = new QLabel(QStringLiteral("Address"), this);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("RemoteAddress"));
    m_address->setAccessibleName(QStringLiteral("Remote control address"));
    m_address->setToolTip(QStringLiteral("ADDRESS:PORT to listen on; 127.0.0.1 is this computer"
                                         " alone, 0.0.0.0 every network"));
    addressLabel->setBuddy(m_address);
    grid->addWidget(addressLabel, 1, 0);
    grid->addWidget(m_address, 1, 1, 1, 2);

    auto *tokenLabel = new QLabel(QStringLiteral("Token"), this);
    m_token = new QLineEdit(this);
    m_token->setObjectName(QStringLiteral("RemoteToken"));
    m_token->setAccessibleName(QStringLiteral("Remote control token"));
    m_token->setToolTip(QStringLiteral("Other computers send it as \"Authorization: Bearer"
                                       " TOKEN\""));
    // The operator can select and copy the token but not type one; a new one comes from the
    // settings through tokenChanged.
    m_token->setReadOnly(true);
    m_token->setPlaceholderText(QStringLiteral("made when the remote control is switched on"));
    tokenLabel->setBuddy(m_token);
    m_newToken = new QPushButton(QStringLiteral("New Token"), this);
    m_newToken->setObjectName(QStringLiteral("RemoteNewToken"));
    m_newToken->setAccessibleName(m_newToken->text());
    m_newToken->setToolTip(QStringLiteral("Make a new token; the old one stops working at once"));
    grid->addWidget(tokenLabel, 2, 0);
    grid->addWidget(m_token, 2, 1, 1, 2);

    m_status = new StatusLabel(QStringLiteral("Remote control status"), this);
    m_status->setObjectName(QStringLiteral("RemoteStatus"));
    grid->addWidget(m_status, 3, 0, 1, 2);
    grid->addWidget(m_newToken, 3, 2);

    m_enabled->setChecked(m_settings.enabled());
    connect(&m_settings, &RemoteSettings::enabledChanged, m_enabled, &QCheckBox::setChecked);
    // The two connects don't chase each other: setChecked with the state the box already has emits
    // no toggled.
    connect(m_enabled, &QCheckBox::toggled, &m_settings, &RemoteSettings::setEnabled);
    m_address->setText(m_settings.listen());
    connect(&m_settings, &RemoteSettings::listenChanged, m_address, &QLineEdit::setText);
    // editingFinished comes on Enter or on leaving the field, so a half-typed address is not tried
    // at each key.
    connect(m_address, &QLineEdit::editingFinished, this, &RemotePanel::takeAddress);
    m_status->setStatus(m_settings.status());
    connect(&m_settings, &RemoteSettings::statusChanged, m_status, &StatusLabel::setStatus);
    connect(&m_settings, &RemoteSettings::tokenChanged, this, &RemotePanel::showToken);
    connect(m_newToken, &QPushButton::clicked, &m_settings, [this] { m_settings.newToken(); });
}

void RemotePanel::takeAddress()
{
    // What is not an address goes back to the one in use.
    if (!m_settings.setListen(m_address->text()))
        m_address->setText(m_settings.listen());
}

void RemotePanel::showEvent(QShowEvent *event)
{
    // Qt marks the widget visible before it sends this event, so the isVisible test in showToken
    // passes here.
    QGroupBox::showEvent(event);
    showToken();
}

// A token change that arrives while the panel is hidden is skipped; the next showEvent reads the
// current token, so the field catches up.
void RemotePanel::showToken()
{
    // Showing makes none; "New Token" makes one to hand on before the
    // remote control is switched on.
    if (isVisible())
        m_token->setText(m_settings.existingToken());
}
