#pragma once
// Grid with a fixed header row and a fixed first column, addressed like the
// form's grid control: rows and columns count the fixed ones (row 0 is the
// header, column 0 the row headers), and cell r,c has the linear index
// r * Cols() + c. The fixed column is an ordinary table column drawn like a
// header that can never become the current cell.

#include <QTableWidget>

namespace vl {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(int cols, QWidget *parent = nullptr);

    int Rows() const { return rowCount() + 1; }
    int Cols() const { return columnCount(); }
    // Rows including the header row; new rows get empty, centred cells.
    void SetRows(int rows);

    // Current cell in grid coordinates; 0 when there is none.
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn() < 0 ? 0 : currentColumn(); }
    void SetRow(int row);
    void SetCol(int col);

    // Whole rows can be selected as in a desktop list (click, Shift/Ctrl+click,
    // Shift+arrows, Ctrl+A); a grid without it never shows a selection.
    void EnableRowSelection();
    // The selected rows in grid coordinates, ascending; the current row when none is.
    QList<int> SelectedRows() const;
    // Selects rows `first`..`last` and makes `first` current.
    void SelectRows(int first, int last);
    // Selects exactly those rows (rows outside the grid are passed over); the current cell stays.
    void SelectRowList(const QList<int> &rows);

    QString TextArray(int index) const;
    void SetTextArray(int index, const QString &text);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString &text);

    // The form's width of a column; the data columns share any spare width on top.
    void SetColWidth(int col, int px);
    // Width the grid gained over the form's layout, shared by the data columns.
    void SetSpareWidth(int px);
    int CellHeight() const; // height of the current row (or of a default row)
    // Geometry of a cell in the coordinates of the grid's parent widget.
    QRect CellRect(int row, int col) const;

signals:
    void EnterCell();
    void GridDblClick();
    // Enter (13) and printable characters (32..126); other keys move the current cell.
    void GridKeyPress(int keyAscii);
    void GridGotFocus();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Typed characters belong to the cell editors, never to a search for a row.
    void keyboardSearch(const QString &) override {}

private:
    QTableWidgetItem *cell(int row, int col) const;
    void applyColumnWidths();
    QList<int> designWidths_;
    int spare_ = 0;
};

} // namespace vl
