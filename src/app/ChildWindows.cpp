#include "app/ChildWindows.h"

#include <QWidget>

#if __has_include("editors/channels/frmCommChInfo.h")
#include "editors/channels/frmCommChInfo.h"
#define VL_HAVE_CHANNEL_WINDOW 1
#endif

namespace vl {

ChildFactory DefaultChildFactory(AppState &state, Prompt &prompt)
{
    return [&state, &prompt](const QString &formName, QWidget *parent) -> QWidget * {
#ifdef VL_HAVE_CHANNEL_WINDOW
        if (formName == QLatin1String("frmCommChInfo")) return new frmCommChInfo(state, prompt, parent);
#else
        Q_UNUSED(state);
        Q_UNUSED(prompt);
#endif
        Q_UNUSED(formName);
        Q_UNUSED(parent);
        return nullptr;
    };
}

void CommitPendingEdit(QWidget *child)
{
#ifdef VL_HAVE_CHANNEL_WINDOW
    if (auto *ch = qobject_cast<frmCommChInfo *>(child)) ch->CommitPendingEdit();
#else
    Q_UNUSED(child);
#endif
}

} // namespace vl
