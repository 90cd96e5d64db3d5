/*
 * Lets a screen reader walk the traffic table as one flat list of children. Row r and column c
 * have the child index (r + 1) * (columns + 1) + c + 1, where -1 stands for a header, and the code
 * that makes, finds, numbers or forgets cells must agree on it. Requests for a cell end in item(),
 * which first calls follow() to catch a changed model, then returns the interface kept under that
 * index or makes and registers one. The model's signals lead to forget(), which drops interfaces
 * whose place may now show another row.
 */
#include "ui/traffic/traffictableaccessible.h"

#include "ui/traffic/traffictableview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>

namespace {

// A cell of the traffic table, read from the model each time it is asked:
// row -1 is the column headers, column -1 the row numbers, both the
// corner.
class TrafficCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TrafficCellAccessible(QTableView *view, int row, int column)
        : m_view(view), m_row(row), m_column(column)
    {}

    int row() const { return m_row; }
    int column() const { return m_column; }

    bool isValid() const override
    {
        // Only the upper ends are checked, as item() makes no cell below -1. Row -1 passes even in
        // an empty table, so the column headers stay valid there.
        return m_view && m_view->model() && m_row < m_view->model()->rowCount()
               && m_column < m_view->model()->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        // Qt's cache answers with the interface registered for the view, which is what
        // indexOfChild() compares with itself.
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface && isCell()
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    QAccessible::Role role() const override
    {
        if (m_row < 0)
            return QAccessible::ColumnHeader;
        return m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QAbstractItemModel *model = m_view->model();
        if (m_row < 0 && m_column < 0)
            return QStringLiteral("Row");
        if (m_row < 0)
            return model->headerData(m_column, Qt::Horizontal).toString();
        if (m_column < 0)
            return model->headerData(m_row, Qt::Vertical).toString();
        const QModelIndex index = model->index(m_row, m_column);
        // The text meant for speech comes first; the shown text stands in when the model gives
        // none.
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data(Qt::DisplayRole).toString() : spoken;
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView *columns = m_view->horizontalHeader();
        const QHeaderView *rows = m_view->verticalHeader();
        if (isCell()) {
            const QRect r = m_view->visualRect(m_view->model()->index(m_row, m_column));
            return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        // sectionViewportPosition() already counts the scrolling, so a section scrolled out to the
        // left gets a rectangle left of the header's edge.
        if (m_column >= 0)
            return QRect(
                columns->mapToGlobal(QPoint(columns->sectionViewportPosition(m_column), 0)),
                QSize(columns->sectionSize(m_column), columns->height()));
        if (m_row >= 0)
            return QRect(rows->mapToGlobal(QPoint(0, rows->sectionViewportPosition(m_row))),
                         QSize(rows->width(), rows->sectionSize(m_row)));
        return QRect(QPoint(rows->mapToGlobal(QPoint()).x(), columns->mapToGlobal(QPoint()).y()),
                     QSize(rows->width(), columns->height()));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!m_view->isVisible())
            s.invisible = true;
        if (isCell()) {
            s.selectable = true;
            s.selected = isSelected();
            s.focusable = true;
            // The keyboard focus stays with the view, so a cell is focused when the view is and
            // the current index is this cell.
            s.focused = m_view->hasFocus()
                        && m_view->currentIndex() == m_view->model()->index(m_row, m_column);
        }
        return s;
    }

    bool isSelected() const override
    {
        // A cell counts as selected only when its whole row is, in line with selectedCells() and
        // selectedCellCount().
        return isCell() && m_view && m_view->selectionModel()
               && m_view->selectionModel()->isRowSelected(m_row);
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        return header(-1, m_column);
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return header(m_row, -1); }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    bool isCell() const { return m_row >= 0 && m_column >= 0; }
    QList<QAccessibleInterface *> header(int row, int column) const
    {
        // Going through child() gives the same kept interfaces as the rest of the tree. With 8
        // columns, the cell at row 2, column 3 finds its column header at 0 * 9 + 3 + 1 = 4 and
        // its row header at 3 * 9 - 1 + 1 = 27.
        QAccessibleInterface *table = parent();
        const int columns = m_view && m_view->model() ? m_view->model()->columnCount() : 0;
        QAccessibleInterface *cell
            = table ? table->child((row + 1) * (columns + 1) + column + 1) : nullptr;
        return cell ? QList<QAccessibleInterface *>{cell} : QList<QAccessibleInterface *>{};
    }

    // Becomes null when the view is destroyed, so a cell that outlives it turns invalid instead of
    // using a dangling pointer.
    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Qt asks with the object's class name and then those of its base classes; null leaves the
    // object to other factories.
    if (className == QLatin1StringView("TrafficTableView") && object && object->isWidgetType())
        return new TrafficTableAccessible(static_cast<TrafficTableView *>(object));
    return nullptr;
}

} // namespace

TrafficTableAccessible::TrafficTableAccessible(QTableView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{}

TrafficTableAccessible::~TrafficTableAccessible()
{
    // The slots capture this object but are bound to the view, so they must be cut here, or a
    // later model signal would call into a destroyed object.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
    // The view may be gone already.
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

void TrafficTableAccessible::follow() const
{
    QAbstractItemModel *model = view()->model();
    if (model == m_model)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    // The headers go too, since their texts came from the old model. The bound is 0 whatever the
    // new model's column count is.
    forget(-1);
    m_model = model;
    if (!model)
        return;
    // Rows come at the end and go from the top: what comes leaves the
    // interfaces made so far in place, what goes moves them all.
    const auto all = [this] { forget(0); };
    // With 8 columns, rows appended at row 5 drop the keys from 6 * 9 = 54 on, so the interfaces
    // of rows 0 to 4 (keys 9 to 53) survive.
    m_connections << QObject::connect(
        model, &QAbstractItemModel::rowsInserted, view(),
        [this](const QModelIndex &, int first, int) { forget(first); })
                  << QObject::connect(model, &QAbstractItemModel::rowsRemoved, view(), all)
                  << QObject::connect(model, &QAbstractItemModel::modelReset, view(), all)
                  << QObject::connect(model, &QAbstractItemModel::layoutChanged, view(), all);
}

void TrafficTableAccessible::installFactory()
{
    // The initializer of the static runs on the first call only, so many tables share one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QTableView *TrafficTableAccessible::view() const
{
    return static_cast<QTableView *>(widget());
}

void *TrafficTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int TrafficTableAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount() : 0;
}

int TrafficTableAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount() : 0;
}

int TrafficTableAccessible::childCount() const
{
    // One row and one column more than the model has, for the headers: 2 rows of 8 columns give 3
    // * 9 = 27. Without a model it is 1, the corner.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface *TrafficTableAccessible::item(int row, int column) const
{
    follow();
    if (row < -1 || row >= rowCount() || column < -1 || column >= columnCount())
        return nullptr;
    const int index = (row + 1) * (columnCount() + 1) + column + 1;
    const auto known = m_items.constFind(index);
    if (known != m_items.constEnd()) {
        // Null comes back when Qt no longer holds an interface under this id; a new one is then
        // made and its id replaces the old one.
        if (QAccessibleInterface *kept = QAccessible::accessibleInterface(*known))
            return kept;
    }
    auto *made = new TrafficCellAccessible(view(), row, column);
    // Registering hands the interface to Qt's cache, which keeps it until forget() or the
    // destructor deletes it by its id.
    m_items.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

void TrafficTableAccessible::forget(int row) const
{
    // From row 0 the headers stay; from -1 they go too.
    const int from = (row + 1) * (columnCount() + 1);
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it.key() >= from) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
}

QAccessibleInterface *TrafficTableAccessible::child(int index) const
{
    const int width = columnCount() + 1;
    if (index < 0)
        return nullptr;
    // Undoes the formula of item(): with 8 columns, index 31 gives row 31 / 9 - 1 = 2 and column
    // 31 % 9 - 1 = 3. An index past the end becomes a row that item() turns away.
    return item(index / width - 1, index % width - 1);
}

int TrafficTableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const TrafficCellAccessible *>(child);
    if (!cell || const_cast<TrafficCellAccessible *>(cell)->parent() != this)
        return -1;
    return (cell->row() + 1) * (columnCount() + 1) + cell->column() + 1;
}

QAccessibleInterface *TrafficTableAccessible::childAt(int x, int y) const
{
    const QPoint at(x, y);
    if (!view()->rect().contains(view()->mapFromGlobal(at)))
        return nullptr;
    const QHeaderView *columns = view()->horizontalHeader();
    const QHeaderView *rows = view()->verticalHeader();
    const QPoint inColumns = columns->mapFromGlobal(at);
    const QPoint inRows = rows->mapFromGlobal(at);
    // logicalIndexAt() answers -1 too where there is no section, so -1 alone does not mean a
    // header; the test below tells the two apart by the position.
    const int row = inColumns.y() < columns->height() ? -1 : rows->logicalIndexAt(inRows.y());
    const int column = inRows.x() < rows->width() ? -1 : columns->logicalIndexAt(inColumns.x());
    // Below the last row or right of the last column.
    if ((row < 0 && inColumns.y() >= columns->height())
        || (column < 0 && inRows.x() >= rows->width()))
        return nullptr;
    return item(row, column);
}

QAccessibleInterface *TrafficTableAccessible::cellAt(int row, int column) const
{
    // Headers are reached by child index, not here, so -1 is refused although item() would take
    // it.
    return row >= 0 && column >= 0 ? item(row, column) : nullptr;
}

QString TrafficTableAccessible::columnDescription(int column) const
{
    return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString()
                           : QString();
}

QList<int> TrafficTableAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            rows << index.row();
    }
    // The selection model promises no order, while callers get the rows from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TrafficTableAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int TrafficTableAccessible::selectedCellCount() const
{
    // Holds because only wholly selected rows are counted: 3 rows of 8 columns make 24 cells.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface *> TrafficTableAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column)
            cells << item(row, column);
    }
    return cells;
}

bool TrafficTableAccessible::isRowSelected(int row) const
{
    return view()->selectionModel() && view()->selectionModel()->isRowSelected(row);
}

bool TrafficTableAccessible::selectRow(int row)
{
    if (!view()->model() || !view()->selectionModel() || row < 0 || row >= rowCount())
        return false;
    // Select without Clear adds to the rows already selected, and Rows widens the single index to
    // its full row.
    view()->selectionModel()->select(view()->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return true;
}

bool TrafficTableAccessible::unselectRow(int row)
{
    if (!view()->model() || !view()->selectionModel() || row < 0 || row >= rowCount())
        return false;
    view()->selectionModel()->select(view()->model()->index(row, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}
