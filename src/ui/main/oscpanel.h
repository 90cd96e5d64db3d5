#pragma once

#include "ui/toolkit/statuslabel.h"

#include <QWidget>

class OscSettings;
class QLineEdit;

// "OSC" on the SetUp page: a view of where OSC listens ("[ADDRESS:]PORT",
// empty for off) and what its server says.
class OscPanel : public QWidget
{
    Q_OBJECT
public:
    OscPanel(OscSettings &settings, QWidget *parent = nullptr);

    QLineEdit *addressField() const { return m_address; }
    QLabel *statusLabel() const { return m_status; }

private:
    void takeAddress();

    OscSettings &m_settings;
    QLineEdit *m_address;
    StatusLabel *m_status;
};
