#pragma once
// The first size of a window: what it wants, within the screen it shows on
// (a small screen at a large scale has little room).

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vl {

inline void ResizeWithinScreen(QWidget &w, QSize wanted)
{
    const QScreen *screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.9 : wanted;
    w.resize(wanted.boundedTo(room).expandedTo(w.minimumSizeHint().boundedTo(room)));
}

} // namespace vl
