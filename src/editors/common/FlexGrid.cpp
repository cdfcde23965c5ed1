/*
 * Wraps a QTableWidget so callers address it in grid coordinates. Row 0 is the horizontal header,
 * and column 0 is an ordinary table column drawn as fixed. cell() turns a grid position into the
 * header item or into table item (row - 1, col). Mouse, keyboard and moveCursor overrides keep the
 * current cell out of column 0. Enter and printable keys leave as GridKeyPress signals instead of
 * moving the cell. Column widths are the design widths plus a share of the spare width, recomputed
 * whenever either changes. Row selection stays off until EnableRowSelection.
 */
#include "editors/common/FlexGrid.h"

#include "editors/common/EditorKit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vl {

namespace {

// The current cell carries a light dotted rectangle whether or not the grid
// has the focus; a cell is drawn selected only where rows can be selected.
class LightFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Clears the focus state so the style draws no focus frame of its own, then draws a dotted
    // frame on the current index, so the current cell shows whether or not the grid has focus.
    // Column 0, and every column while selection is off, is also painted unselected.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        auto *grid = qobject_cast<const QAbstractItemView *>(opt.widget);
        const bool selecting = grid && grid->selectionMode() != QAbstractItemView::NoSelection && index.column() > 0;
        opt.state &= ~QStyle::State_HasFocus;
        if (!selecting) opt.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, opt, index);
        auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
        if (view && view->currentIndex() == index) {
            p->save();
            p->setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
            // Inset by one pixel at the top and left and two at the bottom and right so the
            // one-pixel pen lands inside the cell's own rectangle.
            p->drawRect(opt.rect.adjusted(1, 1, -2, -2));
            p->restore();
        }
    }
};

// A data cell tells a screen reader where it is, as the eye reads it off the
// fixed row and column: "CH No. 5, Frequency 28.5000".
class GridCell : public QTableWidgetItem {
public:
    // Only the accessible text of data columns is rebuilt; every other role and column 0 use the
    // stored data. Table row 4 is grid row 5. If its row header reads "5", it is numeric, so it
    // gets the top-left header text as a prefix, e.g. "CH No. 5". Then comes ", ", the column
    // header and, when the cell is not empty, a space and the cell text.
    QVariant data(int role) const override
    {
        if (role != Qt::AccessibleTextRole || column() < 1) return QTableWidgetItem::data(role);
        const auto *grid = static_cast<const FlexGrid *>(tableWidget());
        if (!grid) return QTableWidgetItem::data(role);
        const int r = row() + 1;
        QString where = grid->TextMatrix(r, 0);
        bool number = false;
        where.toInt(&number);
        if (number) where = grid->TextMatrix(0, 0) + QLatin1Char(' ') + where;
        const QString value = text().isEmpty() ? QString() : QLatin1Char(' ') + text();
        return where + QStringLiteral(", ") + grid->TextMatrix(0, column()) + value;
    }
};

} // namespace

// Every column gets a header item here, so cell(0, c) is never null and SetTextMatrix(0, c, …) can
// set header captions. EnterCell fires only when the row or column really changes.
FlexGrid::FlexGrid(int cols, QWidget *parent) : QTableWidget(0, cols, parent)
{
    setItemDelegate(new LightFocusDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    for (int c = 0; c < cols; ++c) setHorizontalHeaderItem(c, new QTableWidgetItem());
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        if (r != pr || c != pc) emit EnterCell();
    });
}

// `rows` counts the header row, so the table keeps rows - 1 data rows, clamped at 0. For example,
// SetRows(4) on an empty grid gives three table rows. Only rows added beyond the old count get new
// GridCell items; existing rows keep their items and text. Column 0 cells are enabled but not
// selectable and use the palette's button brush, so they look like headers.
void FlexGrid::SetRows(int rows)
{
    const int oldCount = rowCount();
    const int newCount = std::max(rows - 1, 0);
    setRowCount(newCount);
    const QBrush fixed = palette().brush(QPalette::Button);
    for (int r = oldCount; r < newCount; ++r)
        for (int c = 0; c < columnCount(); ++c) {
            auto *it = new GridCell();
            it->setTextAlignment(Qt::AlignCenter);
            if (c == 0) {
                it->setFlags(Qt::ItemIsEnabled);
                it->setBackground(fixed);
            } else {
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(r, c, it);
        }
}

// Takes a grid row in 1..Rows()-1 and ignores others. It keeps the current column, or uses column
// 1 when there is none or it is 0.
void FlexGrid::SetRow(int row)
{
    if (row < 1 || row >= Rows()) return;
    setCurrentCell(row - 1, std::max(Col(), 1));
}

// Ignored when there are no data rows. It keeps the current table row, or uses the first one when
// none is current.
void FlexGrid::SetCol(int col)
{
    if (col < 1 || col >= Cols() || rowCount() == 0) return;
    setCurrentCell(std::max(currentRow(), 0), col);
}

void FlexGrid::EnableRowSelection()
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Rows come from the selection model's whole-row query read at column 1 and are shifted by one
// into grid rows. When nothing is selected, the current row is the result, and with no current row
// (Row() is 0) the list is empty.
QList<int> FlexGrid::SelectedRows() const
{
    QList<int> rows;
    if (selectionModel())
        for (const QModelIndex &i : selectionModel()->selectedRows(1)) rows << i.row() + 1;
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && Row() >= 1) rows << Row();
    return rows;
}

// The current cell moves to `first` even when selection is off, and only then does the call
// return. Otherwise rows first-1..last-1 across all columns replace the old selection.
void FlexGrid::SelectRows(int first, int last)
{
    if (first < 1 || last < first || last >= Rows()) return;
    SetRow(first);
    if (selectionMode() == QAbstractItemView::NoSelection) return;
    const QItemSelection range(model()->index(first - 1, 0), model()->index(last - 1, Cols() - 1));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Out-of-range entries are skipped. An empty or all-invalid list clears the selection, and the
// current cell is never moved.
void FlexGrid::SelectRowList(const QList<int> &rows)
{
    if (selectionMode() == QAbstractItemView::NoSelection) return;
    QItemSelection selection;
    for (int r : rows)
        if (r >= 1 && r < Rows()) selection.select(model()->index(r - 1, 0), model()->index(r - 1, Cols() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Rows() counts the header, so `row` may equal rowCount() and still be valid. Positions outside
// the grid give nullptr, which the text accessors treat as empty.
QTableWidgetItem *FlexGrid::cell(int row, int col) const
{
    if (col < 0 || col >= Cols() || row < 0 || row >= Rows()) return nullptr;
    return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

// Linear index = row * Cols() + col. With 4 columns, index 9 is row 2, column 1. Negative indexes
// read as empty.
QString FlexGrid::TextArray(int index) const
{
    if (index < 0) return QString();
    return TextMatrix(index / Cols(), index % Cols());
}

void FlexGrid::SetTextArray(int index, const QString &text)
{
    if (index < 0) return;
    SetTextMatrix(index / Cols(), index % Cols(), text);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    auto *it = cell(row, col);
    return it ? it->text() : QString();
}

// Positions outside the grid are ignored, and the item is written only when its text differs.
void FlexGrid::SetTextMatrix(int row, int col, const QString &text)
{
    if (auto *it = cell(row, col); it && it->text() != text) it->setText(text);
}

// designWidths_ is grown to the column count, with -1 meaning that column has no design width and
// keeps whatever width it has.
void FlexGrid::SetColWidth(int col, int px)
{
    if (col < 0 || col >= columnCount()) return;
    if (designWidths_.size() < columnCount()) designWidths_.resize(columnCount(), -1);
    designWidths_[col] = px;
    applyColumnWidths();
}

// Negative spare width counts as 0.
void FlexGrid::SetSpareWidth(int px)
{
    spare_ = std::max(px, 0);
    applyColumnWidths();
}

// Spare pixels are split among visible data columns, and the remainder goes one pixel each to the
// first visible data columns. With spare 10 and three columns, the base is 3 and the remainder 1,
// so the first column gets 4 and the others 3. Column 0 and hidden columns get their design width
// exactly.
void FlexGrid::applyColumnWidths()
{
    // A hidden column takes no share: the room would be lost.
    int dataCols = 0;
    for (int c = 1; c < columnCount(); ++c) dataCols += isColumnHidden(c) ? 0 : 1;
    int seen = 0;
    for (int c = 0; c < designWidths_.size() && c < columnCount(); ++c) {
        const bool sharing = c > 0 && !isColumnHidden(c);
        if (sharing) ++seen;
        if (designWidths_[c] < 0) continue;
        const int share = !sharing || dataCols < 1 ? 0 : spare_ / dataCols + (seen <= spare_ % dataCols ? 1 : 0);
        if (columnWidth(c) != designWidths_[c] + share) setColumnWidth(c, designWidths_[c] + share);
    }
}

int FlexGrid::CellHeight() const
{
    // With no current row, the header's default section size stands in.
    return currentRow() >= 0 ? rowHeight(currentRow()) : verticalHeader()->defaultSectionSize();
}

// Row 0 and positions outside the grid give an empty rect. visualRect is in viewport coordinates,
// so it is mapped up to the parent widget, or to the grid itself when it has none.
QRect FlexGrid::CellRect(int row, int col) const
{
    if (row < 1 || row >= Rows() || col < 0 || col >= Cols()) return {};
    QRect r = visualRect(model()->index(row - 1, col));
    const QPoint topLeft = viewport()->mapTo(parentWidget() ? parentWidget() : const_cast<FlexGrid *>(this),
                                             r.topLeft());
    return QRect(topLeft, r.size());
}

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit GridKeyPress(13);
        e->accept();
        return;
    }
    // Chords with Ctrl, Alt or Meta are forced to -1 so they reach the table's own handling
    // instead of being sent as characters.
    const int code = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ? -1 : KeyAsciiOf(e);
    if (code >= 32 && code <= 126) {
        emit GridKeyPress(code);
        e->accept();
        return;
    }
    // Everything else, such as arrows, Tab or Home, goes through the table's navigation, which
    // moveCursor keeps out of column 0.
    QTableWidget::keyPressEvent(e);
}

void FlexGrid::focusInEvent(QFocusEvent *e)
{
    QTableWidget::focusInEvent(e);
    emit GridGotFocus();
}

void FlexGrid::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // Plain clicks, or any click while selection is off, move the current cell to the clicked row.
    // Ctrl toggles that row's selection while making it current. Shift moves the current cell
    // without changing the selection, then adds every row from the previous current row (`from`,
    // read before the move) through the clicked one. The current column is kept, or 1 when it was
    // 0.
    if (idx.isValid() && idx.column() == 0) { // the fixed column is never current: its row is chosen
        setFocus(Qt::MouseFocusReason);
        const int from = currentRow();
        const Qt::KeyboardModifiers m = e->modifiers();
        const QModelIndex target = model()->index(idx.row(), std::max(currentColumn(), 1));
        if (selectionMode() == QAbstractItemView::NoSelection || !(m & (Qt::ShiftModifier | Qt::ControlModifier))) {
            setCurrentCell(idx.row(), target.column());
        } else if (m & Qt::ControlModifier) {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        } else {
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            const QItemSelection range(model()->index(std::min(from, idx.row()), 0),
                                       model()->index(std::max(from, idx.row()), Cols() - 1));
            selectionModel()->select(range, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        e->accept();
        return;
    }
    QTableWidget::mousePressEvent(e);
}

// The table's own handler is not called. Only a double click on a data cell is reported, as
// GridDblClick, and clicks on column 0 or empty space are swallowed.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    e->accept();
    if (idx.isValid() && idx.column() > 0) emit GridDblClick();
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    QModelIndex idx = QTableWidget::moveCursor(action, modifiers);
    // When Qt's move would land in column 0 (Left from column 1, Home), the row is kept but the
    // column becomes the current one (or 1). So Left at column 1 leaves the cell where it is.
    if (idx.isValid() && idx.column() == 0) idx = model()->index(idx.row(), currentColumn() > 0 ? currentColumn() : 1);
    return idx;
}

} // namespace vl
