#pragma once

#include "core/commands/displaycommands.h"
#include "core/display/cubeoptions.h"
#include "core/display/cubeprotocol.h"

#include <QDialog>

class LineOwner;
class Link;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;
class SpinButton;

// "Pioneer Cube controller": every control that acts writes its cube
// command at once. Each showing takes the serial line for the cubes when it
// becomes active (the line owner's rules); giving the line back is the
// caller's business.
class CubeController : public QDialog
{
    Q_OBJECT
public:
    // The window starts with its first choices made; their commands are
    // not sent again by it (see startUpCommands).
    CubeController(DisplayCommands &commands, Link &link, LineOwner &line,
                   QWidget *parent = nullptr);

    // What the window's first choices tell the cubes, to address "00", in
    // order: sent once at start, whether the window is ever made or not.
    static QByteArrayList startUpCommands();

    QTabWidget *notebook() const { return m_pages; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // An encoder of a command that is one chosen item's code.
    using ChoiceCommand = QByteArray (*)(const QString &address, int index);
    // An encoder of an adjustment: parameter, up or down, step.
    using AdjustCommand = QByteArray (*)(const QString &address, int parameter,
                                         Cube::Adjustment adjustment, int step);

    void buildInitialization(QWidget *page);
    void buildMain(QWidget *page);
    void buildGeometries(QWidget *page);
    void buildRgb(QWidget *page);
    void buildCubeNumber();
    void setInitialChoices();
    RadioGroup *optionGroup(Cube::Option option) const;

    // Choosing an item of the list or group sends its command.
    void sendOnChoice(QComboBox *list, ChoiceCommand command);
    void sendOnChoice(RadioGroup *group, Cube::Option option);
    // The "UP" and "DOWN" buttons send the adjustment of the parameter and
    // step the two lists show.
    void adjustOnClick(QPushButton *up, QPushButton *down, QComboBox *parameter, QComboBox *step,
                       AdjustCommand command);

    // The address of the next command: "**" or the two-digit cube number.
    QString address() const;
    Cube::Colours colours() const;
    void send(const QByteArray &command);
    void send(const QByteArrayList &commands);

    // The line: taken when a new showing becomes active, or at the port and
    // rate the operator picks.
    void takeLine();
    void reopenLine();
    void showOpenPort();
    // Another window of the program became active: the showing ends.
    void closeForAnotherWindow();

    void adjustRgb(Cube::Adjustment adjustment);
    void moveConvergence(Cube::Direction direction);
    void switchChannel(Cube::Colour colour, const QCheckBox *box);
    void assignAddresses();
    void enableCubeNumber();

    Link &m_link;
    LineOwner &m_line;
    DisplayCommands &m_commands;
    // While the first choices are made: they were sent at start already.
    bool m_quiet = false;

    QTabWidget *m_pages;
    // Initialization
    QComboBox *m_port = nullptr;
    QComboBox *m_rate = nullptr;
    QComboBox *m_input = nullptr;
    QComboBox *m_standard = nullptr;
    QComboBox *m_userMemory = nullptr;
    RadioGroup *m_mode = nullptr;
    RadioGroup *m_lightCorrection = nullptr;
    RadioGroup *m_combination = nullptr;
    RadioGroup *m_colorMode = nullptr;
    QComboBox *m_ablParameter = nullptr;
    QComboBox *m_ablStep = nullptr;
    QLineEdit *m_rows = nullptr;
    QLineEdit *m_columns = nullptr;
    // Main
    QComboBox *m_mainParameter = nullptr;
    QComboBox *m_mainStep = nullptr;
    RadioGroup *m_color = nullptr;
    RadioGroup *m_videoMute = nullptr;
    RadioGroup *m_osd = nullptr;
    // Geometries
    QComboBox *m_horizontalParameter = nullptr;
    QComboBox *m_horizontalStep = nullptr;
    QComboBox *m_verticalParameter = nullptr;
    QComboBox *m_verticalStep = nullptr;
    // RGB
    QComboBox *m_rgbParameter = nullptr;
    QComboBox *m_rgbStep = nullptr;
    QComboBox *m_point = nullptr;
    QCheckBox *m_red = nullptr;
    QCheckBox *m_green = nullptr;
    QCheckBox *m_blue = nullptr;
    // "Cube No."
    QCheckBox *m_allCubes = nullptr;
    QLineEdit *m_cubeNumber = nullptr;
    SpinButton *m_cubeNumberSpin = nullptr;
};
