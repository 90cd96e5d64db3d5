#pragma once

#include <QWidget>

class LineTraffic;
class MessageBoxes;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SourceDirectory;
class TrafficModel;

// The "Line Traffic" window: every write of the line with its time of day
// and since the start, port and rate, bytes, meaning and whether it is
// queued, sent or dropped; with pause, clear, a filter by kind and by
// meaning and a save as text. A view of the application's LineTraffic,
// which collects whether the window is open or not.
class LineTrafficWindow : public QWidget
{
    Q_OBJECT
public:
    LineTrafficWindow(LineTraffic &traffic, MessageBoxes &boxes, QWidget *parent = nullptr);
    ~LineTrafficWindow() override;

    TrafficModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }

    // The save dialog, when first made, opens where `directory` is then:
    // where the main window's lists last were.
    void setStartDirectory(const SourceDirectory *directory) { m_startDirectory = directory; }

    // Writes the rows shown to `path`, asking first when it exists; false
    // when it was not written (refused or failed, said in a box).
    bool saveAs(const QString &path);

private:
    void chooseFile();
    void followEnd();
    void showCounts();

    LineTraffic &m_traffic;
    MessageBoxes &m_boxes;
    TrafficModel *m_model;
    QTableView *m_table;
    QPushButton *m_pause;
    QPushButton *m_clear;
    QPushButton *m_save;
    QCheckBox *m_splitters;
    QCheckBox *m_cubes;
    QCheckBox *m_keypad;
    QLineEdit *m_filter;
    QLabel *m_count;
    QFileDialog *m_fileDialog = nullptr;
    const SourceDirectory *m_startDirectory = nullptr;
    // The table showed its last row before new ones came.
    bool m_atEnd = true;
};
