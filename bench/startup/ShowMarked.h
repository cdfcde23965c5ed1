#pragma once
// The comparison windows' last step: the size asked for with --size WxH (Qt's
// own size without it), the first-frame mark, then show.

#include "app/StartupMark.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

inline void ShowMarked(QWidget &w)
{
    const QStringList args = QApplication::arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--size")); i > 0 && i + 1 < args.size()) {
        const QStringList wh = args[i + 1].split(QLatin1Char('x'));
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) w.resize(wh[0].toInt(), wh[1].toInt());
    }
    vl::InstallStartupMark(w);
    w.show();
    vl::StartupTrace("shown");
}
