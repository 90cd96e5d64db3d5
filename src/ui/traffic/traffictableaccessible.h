#pragma once

#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class QTableView;

// The traffic table in the accessibility tree, laid out as Qt's own table
// is, since the view numbers its focus and selection events so: the
// corner, the column headers, then each row's number and cells. Qt's
// corner is a panel without a name that cannot be given one; here it is
// the header of the row numbers. Cells are read from the model when asked;
// their interfaces are kept until the rows move under them.
class TrafficTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TrafficTableAccessible(QTableView *view);
    ~TrafficTableAccessible() override;

    // Installed once: every TrafficTableView is then reached through this
    // class.
    static void installFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    // The rows are followed through the model's own signals, which come
    // whether a screen reader listens or not.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    QTableView *view() const;
    // The interface of a cell; row -1 for the column headers, column -1
    // for the row numbers, both for the corner.
    QAccessibleInterface *item(int row, int column) const;
    // Forgets the interfaces of the cells from `row` on.
    void forget(int row) const;
    // Listens to the view's model, which the view may have been given
    // after this was made.
    void follow() const;

    // By child index.
    mutable QHash<int, QAccessible::Id> m_items;
    mutable QPointer<QAbstractItemModel> m_model;
    mutable QList<QMetaObject::Connection> m_connections;
};
