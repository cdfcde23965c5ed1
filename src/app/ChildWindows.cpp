#include "app/ChildWindows.h"

#include "editors/channels/frmCommChInfo.h"
#include "editors/rogerbeep/FrmToneTips.h"

#include <QWidget>

namespace vl {

ChildFactory DefaultChildFactory(AppState &state, Prompt &prompt, ChildHost *host)
{
    return [&state, &prompt, host](const QString &formName, QWidget *parent) -> QWidget * {
        if (formName == QLatin1String("frmCommChInfo")) return new frmCommChInfo(state, prompt, parent);
        if (formName == QLatin1String("FrmToneTips")) return new FrmToneTips(state, prompt, host, parent);
        return nullptr;
    };
}

void CommitPendingEdit(QWidget *child)
{
    if (auto *ch = qobject_cast<frmCommChInfo *>(child)) ch->CommitPendingEdit();
}

} // namespace vl
