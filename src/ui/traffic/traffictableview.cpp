/*
 * Constructing a traffic table makes sure that its accessibility factory is installed.
 */
#include "ui/traffic/traffictableview.h"

#include "ui/traffic/traffictableaccessible.h"

TrafficTableView::TrafficTableView(QWidget *parent) : QTableView(parent)
{
    TrafficTableAccessible::installFactory();
}
