/*
 * Shared helpers for the editor windows. They place labels and pair them with their controls, send
 * accessible events through a replaceable sink, and raise status alerts. They also turn key
 * presses into character codes, fill and select combo boxes without signals, close windows inside
 * their MDI frame, and filter keys for number boxes. GrowingLayout stores each piece's geometry at
 * the design size and, on each apply, gives the room beyond that size to the pieces by their
 * anchors.
 */
#include "editors/common/EditorKit.h"

#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>

namespace vl {

void PlaceLabelLeftOf(QLabel *label, QWidget *control)
{
    if (!label || !control) return;
    // A screen reader names the control by its label, not by the frame around it.
    if (label->buddy() != control) label->setBuddy(control);
    label->adjustSize();
    // Example: a control at y=100 with height 24 and a label of height 16 puts the label at y=104;
    // its right edge sits px(100) before the control's left.
    label->move(control->x() - label->width() - px(100), control->y() + (control->height() - label->height()) / 2);
}

namespace {
AccessibleEventSink &eventSink()
{
    // The sink is built on first use and starts empty, so events go to Qt until a test sets one.
    static AccessibleEventSink sink;
    return sink;
}
} // namespace

AccessibleEventSink SetAccessibleEventSink(AccessibleEventSink sink)
{
    // The replaced sink is moved out and returned, so a caller can later restore it.
    AccessibleEventSink before = std::move(eventSink());
    eventSink() = std::move(sink);
    return before;
}

void SendAccessibleEvent(QAccessibleEvent *event)
{
    if (eventSink()) eventSink()(event);
    else QAccessible::updateAccessibility(event);
}

void ShowStatus(QStatusBar *bar, const QString &text, int ms)
{
    if (!bar) return;
    bar->showMessage(text, ms);
    // An empty text only clears the message; the bar keeps its last accessible name and no alert
    // is raised.
    if (text.isEmpty()) return;
    // The message goes after ms; the name (whose change Qt itself tells)
    // stays as the last news, and the alert has it read out at once.
    bar->setAccessibleName(text);
    QAccessibleEvent alert(bar, QAccessible::Alert);
    SendAccessibleEvent(&alert);
}

int KeyAsciiOf(const QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
    if (e->matches(QKeySequence::Paste)) return 22;
    if (e->matches(QKeySequence::Copy)) return 3;
    if (e->matches(QKeySequence::Cut)) return 24;
    if (e->key() == Qt::Key_Backspace) return 8;
    // Only the first UTF-16 unit is taken, so a non-ASCII character gives a code above 127, which
    // IsDroppedEverywhere rejects.
    if (!e->text().isEmpty()) return e->text().at(0).unicode();
    return -1;
}

void SetComboItems(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    // A combo that receives items with nothing selected would select the first one; index -1
    // leaves the new list with no selection.
    box->setCurrentIndex(-1);
}

void SelectComboIndex(QComboBox *box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

QStringList ComboItems(const QComboBox *box)
{
    QStringList l;
    l.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

void CloseEditorWindow(QWidget *window)
{
    if (!window) return;
    // The search climbs the ancestors to the nearest QMdiSubWindow; closing that frame closes the
    // window inside it.
    for (QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    window->close();
}

int NumberKeyFilter(int keyAscii)
{
    if (IsDroppedEverywhere(keyAscii)) return 0;
    // Examples: 'a' (97) and ' ' give 0; '7', 8 (Backspace), 13 and 127 pass unchanged.
    if (keyAscii >= 32 && keyAscii <= 126 && !(keyAscii >= '0' && keyAscii <= '9') && keyAscii != '.') return 0;
    return keyAscii;
}

void GrowingLayout::add(QWidget *widget, int anchors)
{
    if (widget) pieces_.append({widget, anchors, widget->geometry()});
}

void GrowingLayout::apply(const QSize &windowSize) const
{
    // A window smaller than the design size gains nothing, so the design layout is kept and never
    // shrinks.
    const int dx = std::max(windowSize.width() - design_.width(), 0);
    const int dy = std::max(windowSize.height() - design_.height(), 0);
    // Edges in proportion: neighbours that touched at the design size still touch.
    auto scaled = [](int v, int gain, int design) { return design > 0 ? v + int(qint64(v) * gain / design) : v; };
    for (const Piece &p : pieces_) {
        QRect r = p.design;
        if (p.anchors & Spread) {
            const QRect d = p.design;
            const int left = scaled(d.x(), dx, design_.width());
            const int top = scaled(d.y(), dy, design_.height());
            // The width is the scaled right edge minus the scaled left, so x=400 and width 200
            // grow to left 500 and width 250 and still meet a neighbour at 750.
            const int w = p.anchors & ScaleWidth ? scaled(d.x() + d.width(), dx, design_.width()) - left : d.width();
            const int h = p.anchors & ScaleHeight ? scaled(d.y() + d.height(), dy, design_.height()) - top : d.height();
            r = QRect(left, top, w, h);
        }
        // Stretch and Follow are applied after Spread, so they add the full gain on top of a
        // proportional place.
        if (p.anchors & StretchWidth) r.setWidth(r.width() + dx);
        if (p.anchors & StretchHeight) r.setHeight(r.height() + dy);
        if (p.anchors & FollowRight) r.translate(dx, 0);
        if (p.anchors & FollowBottom) r.translate(0, dy);
        if (p.widget->geometry() != r) p.widget->setGeometry(r);
    }
}

} // namespace vl
