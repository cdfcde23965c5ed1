#pragma once
// Saving a window's picture, shared by the developer's picture tools.

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdio>

namespace vl::shots {

// Lets layouts, deferred showing and repaints finish before the grab.
inline void settle()
{
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline bool save(QWidget &w, const QString &file, const char *tool)
{
    settle();
    const QImage image = w.grab().toImage();
    if (image.isNull() || !image.save(file, "PNG", 9)) {
        std::fprintf(stderr, "%s: could not write %s\n", tool, file.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s  %dx%d\n", file.toLocal8Bit().constData(), w.width(), w.height());
    return true;
}

} // namespace vl::shots
