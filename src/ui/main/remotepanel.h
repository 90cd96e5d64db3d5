#pragma once

#include "ui/toolkit/statuslabel.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class RemoteSettings;

// "Remote Control" on the SetUp page: a view of the remote control's
// settings. On or off, the address and port it listens on, its state, and
// the token other computers must send, with "New Token".
class RemotePanel : public QGroupBox
{
    Q_OBJECT
public:
    RemotePanel(RemoteSettings &settings, QWidget *parent = nullptr);

    QCheckBox *enabledBox() const { return m_enabled; }
    QLineEdit *addressField() const { return m_address; }
    QLineEdit *tokenField() const { return m_token; }
    QPushButton *newTokenButton() const { return m_newToken; }
    QLabel *statusLabel() const { return m_status; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeAddress();
    void showToken();

    RemoteSettings &m_settings;
    QCheckBox *m_enabled;
    QLineEdit *m_address;
    QLineEdit *m_token;
    QPushButton *m_newToken;
    StatusLabel *m_status;
};
