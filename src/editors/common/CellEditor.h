#pragma once
// In-place cell editors of the grid windows: the number text box, placing
// an editor over a cell, and the key and focus events every such editor
// passes to its window (Escape closes it without storing).

#include <QObject>

#include <functional>

class QLineEdit;
class QWidget;

namespace vl {

class FlexGrid;

// A frameless, centred text box for a frequency: no context menu and no
// drops, so nothing reaches it but typed digits and ".". Created hidden.
QLineEdit *NewCellTextBox(QWidget *parent, const QString &name);

// A digit or "." typed on a grid cell opens the cell's editor with that
// character, as a spreadsheet does.
inline bool IsCellStartKey(int keyAscii) { return (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.'; }
// The opened editor's text becomes the typed character, the cursor after it.
void StartWithTypedKey(QLineEdit *editor, int keyAscii);

// Scrolls the cell row,col into view and lays the editor over it (same left,
// top and width; the cell's height too when fitHeight), shown and on top.
void PlaceOverCell(FlexGrid *grid, QWidget *editor, int row, int col, bool fitHeight);

// Watches a window's cell editors and hands their events to the window.
// Hold it as a member of the window, not as a child object: members go
// before the QWidget base, so the focus-out events of the window's own
// teardown never reach a half-destroyed window.
class CellEditorEvents : public QObject {
public:
    explicit CellEditorEvents(QObject *parent = nullptr) : QObject(parent) {}
    // A key that types something (KeyAsciiOf >= 0); true when the window took it.
    std::function<bool(QWidget *editor, int &keyAscii)> keyPress;
    // Escape: the window closes the editor without storing.
    std::function<void(QWidget *editor)> escape;
    // The focus left a shown editor for another control of the window (not
    // for the editor's own popup); unset when leaving commits nothing.
    std::function<void(QWidget *editor)> focusLost;

    void watch(QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace vl
