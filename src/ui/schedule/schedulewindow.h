#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class ScheduleFile;
class ScheduleRunner;
class ScheduleSettings;

// The "Schedule" window: the rules' file line by line, its bad lines
// marked with the reason, the rule that runs now and those it wins over,
// what runs now and next, and whether the schedule runs. A view of the
// schedule's core objects; the file is edited outside the program.
class ScheduleWindow : public QWidget
{
    Q_OBJECT
public:
    ScheduleWindow(ScheduleRunner &runner, ScheduleFile &file, ScheduleSettings &settings,
                   QWidget *parent = nullptr);

    QCheckBox *enabledBox() const { return m_enabled; }
    QListWidget *rulesList() const { return m_rules; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *reloadButton() const { return m_reload; }

private:
    void showRules();
    void showStatus();

    ScheduleRunner &m_runner;
    ScheduleFile &m_file;
    ScheduleSettings &m_settings;
    QLabel *m_path;
    QCheckBox *m_enabled;
    QPushButton *m_reload;
    QListWidget *m_rules;
    QLabel *m_status;
};
