/*
 * Builds the hidden frequency text box a grid window edits cells with, opens it on a typed start
 * key and lays it over a grid cell. CellEditorEvents filters each watched editor's events and
 * hands Escape, typed keys and focus loss to the window's callbacks. The window creates the box,
 * passes it to watch, and on a start key calls StartWithTypedKey and PlaceOverCell.
 */
#include "editors/common/CellEditor.h"

#include "editors/common/EditorKit.h"
#include "editors/common/FlexGrid.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace vl {

QLineEdit *NewCellTextBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignCenter);
    e->setFrame(false);
    e->setContextMenuPolicy(Qt::NoContextMenu); // nothing can be pasted
    e->setAcceptDrops(false);
    // User input that would leave any character other than a digit or "." is refused; an empty
    // text still passes.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->hide();
    return e;
}

void StartWithTypedKey(QLineEdit *editor, int keyAscii)
{
    if (!editor || !IsCellStartKey(keyAscii)) return;
    editor->setText(QString(QChar(keyAscii)));
    // The cursor goes after the typed character without selecting it, so the next key appends
    // instead of replacing it.
    editor->end(false);
}

void PlaceOverCell(FlexGrid *grid, QWidget *editor, int row, int col, bool fitHeight)
{
    // Row 0 and column 0 are refused, and so is any cell past the grid; the editor then stays
    // where it was. Grid rows count the fixed first row and table items do not, so cell row 3 is
    // item row 2.
    if (!grid || !editor || row < 1 || row >= grid->Rows() || col < 1 || col >= grid->Cols()) return;
    grid->scrollToItem(grid->item(row - 1, col));
    const QRect cell = grid->CellRect(row, col);
    if (fitHeight)
        editor->setGeometry(cell);
    else
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->height());
    editor->show();
    editor->raise();
}

void CellEditorEvents::watch(QWidget *editor)
{
    if (editor) editor->installEventFilter(this);
}

bool CellEditorEvents::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (!editor) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape) {
            if (escape) escape(editor);
            // Escape is consumed even when no escape handler is set, so the line edit never
            // receives it.
            return true;
        }
        int code = KeyAsciiOf(ke);
        if (code < 0 || !keyPress) return false; // cursor keys and the like
        // Returning the handler's result lets the window swallow a key (true) or pass it on to the
        // line edit (false).
        return keyPress(editor, code);
    }
    case QEvent::FocusOut: {
        auto *fe = static_cast<QFocusEvent *>(event);
        // Focus moving into a popup does not count as leaving. An editor that is already hidden,
        // for example one just closed, triggers no second focusLost.
        if (focusLost && fe->reason() != Qt::PopupFocusReason && editor->isVisibleTo(editor->window()))
            focusLost(editor);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // No selection-clipboard paste with the middle button.
        if (qobject_cast<QLineEdit *>(editor) && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            return true;
        break;
    default: break;
    }
    return false;
}

} // namespace vl
