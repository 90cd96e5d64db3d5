#pragma once

#include <QTableView>

// The table of the "Line Traffic" window. A class of its own so that the
// accessibility tree reaches it through TrafficTableAccessible.
class TrafficTableView : public QTableView
{
    Q_OBJECT
public:
    explicit TrafficTableView(QWidget *parent = nullptr);
};
