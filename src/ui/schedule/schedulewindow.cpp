/*
 * Displays the schedule's file, marks its lines and offers the on/off box and the reload button.
 * The window keeps no copy of the schedule: operator actions go to ScheduleSettings or
 * ScheduleFile, and the signals of these objects and of ScheduleRunner make it draw again.
 * showRules and showStatus each rebuild their whole output from the core objects, so they can be
 * called at any time once the constructor has made the widgets.
 */
#include "ui/schedule/schedulewindow.h"

#include "core/files/nativenames.h"
#include "core/schedule/schedulefile.h"
#include "core/schedule/schedulerunner.h"
#include "core/schedule/schedulesettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ScheduleWindow::ScheduleWindow(ScheduleRunner &runner, ScheduleFile &file,
                               ScheduleSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window), m_runner(runner), m_file(file), m_settings(settings)
{
    setObjectName(QStringLiteral("ScheduleWindow"));
    setWindowTitle(QStringLiteral("Schedule"));
    resize(560, 420);

    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("ScheduleFile"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_enabled = new QCheckBox(QStringLiteral("Run the schedule"), this);
    m_enabled->setObjectName(QStringLiteral("ScheduleEnabled"));
    m_enabled->setAccessibleName(m_enabled->text());
    m_enabled->setToolTip(QStringLiteral("Carry out the rules of the file at their times"));
    m_reload = new QPushButton(QStringLiteral("Reload"), this);
    m_reload->setObjectName(QStringLiteral("ScheduleReload"));
    m_reload->setAccessibleName(m_reload->text());
    m_reload->setToolTip(QStringLiteral("Read the file again"));
    m_rules = new QListWidget(this);
    m_rules->setObjectName(QStringLiteral("ScheduleRules"));
    m_rules->setAccessibleName(QStringLiteral("Rules"));
    m_rules->setSelectionMode(QAbstractItemView::NoSelection);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("ScheduleStatus"));
    m_status->setAccessibleName(QStringLiteral("Schedule status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    top->addWidget(m_enabled);
    top->addStretch();
    top->addWidget(m_reload);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addLayout(top);
    layout->addWidget(m_rules, 1);
    layout->addWidget(m_status);

    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) { m_settings.setEnabled(on); });
    connect(m_reload, &QPushButton::clicked, this, [this] { m_file.reload(); });
    // Brings the box in line when the setting changes elsewhere. After a click the box already has
    // this state, so setChecked emits no further toggled and the round trip ends here.
    connect(&m_settings, &ScheduleSettings::enabledChanged, this, [this](bool on) {
        m_enabled->setChecked(on);
        showStatus();
    });
    connect(&m_file, &ScheduleFile::changed, this, [this] {
        showRules();
        showStatus();
    });
    connect(&m_runner, &ScheduleRunner::changed, this, [this] {
        showRules();
        showStatus();
    });
    // The box starts unchecked, so with the schedule enabled this emits toggled and hands the
    // settings the value they already have.
    m_enabled->setChecked(m_settings.enabled());
    showRules();
    showStatus();
}

void ScheduleWindow::showRules()
{
    m_path->setText(QStringLiteral("File: ") + ShownName(m_file.path()));
    // Which rule of the lines shown wins now, and which it wins over; not
    // said while the lines shown are not the rules in force.
    const ScheduleState state = m_runner.state();
    // The runner's state names rules by line number. After a failed read those numbers belong to
    // the earlier text, and marks placed by them could land on the wrong lines.
    const bool shownInForce = m_file.errors().isEmpty() && m_runner.enabled();
    // clear() deletes the old items, so no item pointer may be kept from one call to the next.
    m_rules->clear();
    const QStringList &lines = m_file.lines();
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        QString text = QStringLiteral("%1  %2").arg(line, 3).arg(lines[i]);
        QString mark;
        bool bad = false;
        for (const ScheduleGrammar::LineError &error : m_file.errors()) {
            if (error.line == line) {
                // Drops the error text up to its first ": " and keeps later ones: "x: y: z" leaves
                // "y: z".
                mark = QStringLiteral("not taken: ")
                       + error.text.section(QStringLiteral(": "), 1, -1);
                bad = true;
            }
        }
        // shownInForce is false as soon as there is one error, so these marks cannot replace a
        // "not taken" mark.
        if (shownInForce && state.now) {
            if (state.now->rule.line == line)
                mark = QStringLiteral("runs now");
            else if (state.overridden.contains(line))
                mark = QStringLiteral("in force, line %1 wins").arg(state.now->rule.line);
        }
        if (!mark.isEmpty())
            text += QStringLiteral("    <- ") + mark;
        auto *item = new QListWidgetItem(text, m_rules);
        // The rule that runs now is recognised by the wording of its mark, so the text compared
        // below must stay equal to the one set above.
        if (bad) {
            item->setForeground(Qt::red);
            item->setToolTip(mark);
        } else if (mark == QLatin1String("runs now")) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
    }
}

// Puts trouble with the file first, an unreadable file before rejected lines, and the runner's own
// lines last. Without trouble only the runner's lines appear.
void ScheduleWindow::showStatus()
{
    QStringList lines;
    if (!m_file.unreadable().isEmpty())
        lines << m_file.unreadable();
    if (!m_file.errors().isEmpty()) {
        QStringList bad;
        for (const ScheduleGrammar::LineError &error : m_file.errors())
            bad << QString::number(error.line);
        lines << QStringLiteral("Not taken: line %1. The rules in force are those last read "
                                "without an error.")
                     .arg(bad.join(QStringLiteral(", ")));
    }
    lines << m_runner.statusLines();
    m_status->setText(lines.join(QLatin1Char('\n')));
}
