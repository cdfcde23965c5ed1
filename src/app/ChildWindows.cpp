#include "app/ChildWindows.h"

#include "app/FrmPlanCheck.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/weather/FrmTVCH.h"
#include "editors/options/FrmOptFeatures.h"
#include "editors/rogerbeep/FrmToneTips.h"

#include <QWidget>

namespace vl {

ChildFactory DefaultChildFactory(AppState &state, Prompt &prompt, ChildHost *host)
{
    return [&state, &prompt, host](const QString &formName, QWidget *parent) -> QWidget * {
        if (formName == QLatin1String("frmCommChInfo")) return new frmCommChInfo(state, prompt, parent);
        if (formName == QLatin1String("FrmTVCH")) return new FrmTVCH(state, prompt, host, parent);
        if (formName == QLatin1String("FrmOptFeatures")) return new FrmOptFeatures(state, prompt, host, parent);
        if (formName == QLatin1String("FrmToneTips")) return new FrmToneTips(state, prompt, host, parent);
        if (formName == QLatin1String("FrmPlanCheck")) return new FrmPlanCheck(state, prompt, host, parent);
        return nullptr;
    };
}

QSize LargestEditorSize()
{
    return frmCommChInfo::kDesignSize.expandedTo(FrmOptFeatures::kDesignSize)
        .expandedTo(FrmTVCH::kDesignSize)
        .expandedTo(FrmToneTips::kDesignSize);
}

void CommitPendingEdit(QWidget *child)
{
    if (auto *ch = qobject_cast<frmCommChInfo *>(child)) ch->CommitPendingEdit();
    if (auto *wx = qobject_cast<FrmTVCH *>(child)) wx->CommitPendingEdit();
    if (auto *opt = qobject_cast<FrmOptFeatures *>(child)) opt->CommitPendingEdit();
}

} // namespace vl
