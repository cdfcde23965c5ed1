#pragma once
// Pieces every editor window shares: the form's twip coordinates, the
// label rule, list fills, and key presses seen as the character codes the
// key filters test.

#include "document/Twips.h"

#include <QStringList>

#include <functional>

#include <QList>
#include <QRect>
#include <QSize>

class QAccessibleEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QStatusBar;
class QWidget;

namespace vl {

// Design coordinates are in twips.
constexpr int px(int twips) { return TwipsToPixels(twips); }

// A label ends 100 twips left of the control it names, centred on its height,
// and is the control's buddy: its caption is the control's accessible name.
void PlaceLabelLeftOf(QLabel *label, QWidget *control);

// The character code of a key press: 13 Enter, 8 Backspace, 3/22/24 for
// copy, paste and cut, otherwise the first character typed; -1 for keys
// that type nothing (cursor keys and the like).
int KeyAsciiOf(const QKeyEvent *e);

// Codes no editor lets through: the clipboard keys and anything beyond ASCII.
inline bool IsDroppedEverywhere(int keyAscii)
{
    return keyAscii == 3 || keyAscii == 22 || keyAscii == 24 || keyAscii > 127;
}

// Drop-down lists filled and selected by the window itself: no change
// signal is raised. A new list has no selection; an index outside the list
// selects nothing.
void SetComboItems(QComboBox *box, const QStringList &items);
void SelectComboIndex(QComboBox *box, int index);
QStringList ComboItems(const QComboBox *box);

// A transient status-bar text, also told to a screen reader: the bar takes
// the text as its accessible name and raises an alert.
void ShowStatus(QStatusBar *bar, const QString &text, int ms);

// Where the windows' accessible events go: QAccessible::updateAccessibility,
// or a test's recorder (Qt drops events while no screen reader listens).
using AccessibleEventSink = std::function<void(QAccessibleEvent *)>;
// Sets the sink (an empty one restores Qt's); returns the one it replaces.
AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink);
void SendAccessibleEvent(QAccessibleEvent *event);

// Closes an editor window: its MDI sub-window when it has one, else itself.
void CloseEditorWindow(QWidget *window);

// Key filter of the number boxes: control characters and 127 pass, of the
// printable characters only digits and "."; returns the code, or 0 when dropped.
int NumberKeyFilter(int keyAscii);

// A window laid out in twips that may still grow: the form's positions are
// its layout at the design size, and what the window gains beyond that goes
// to the pieces registered here. A grid Stretches (with the frames around
// it); a panel beside or below it Follows the grid's right or bottom edge.
// A window of many small controls Spreads them instead: their places (and,
// where Scaled, their sizes) grow in proportion to the window, so columns
// and rows move apart and every column gains its share of the width.
class GrowingLayout {
public:
    enum Anchor {
        StretchWidth = 0x1,
        StretchHeight = 0x2,
        Stretch = 0x3,
        FollowRight = 0x4,
        FollowBottom = 0x8,
        Spread = 0x10,      // left and top in proportion
        ScaleWidth = 0x20,  // width in proportion (with Spread)
        ScaleHeight = 0x40, // height in proportion (with Spread)
    };
    // The design geometry is taken now: register once the window is built.
    void add(QWidget *widget, int anchors);
    void setDesignSize(const QSize &size) { design_ = size; }
    QSize designSize() const { return design_; }
    // Lays the registered pieces out for the window size (never below the design).
    void apply(const QSize &windowSize) const;

private:
    struct Piece {
        QWidget *widget;
        int anchors;
        QRect design;
    };
    QList<Piece> pieces_;
    QSize design_;
};

} // namespace vl
