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
        if (formName == Form::Channels) return new frmCommChInfo(state, prompt, host, parent);
        if (formName == Form::Weather) return new FrmTVCH(state, prompt, host, parent);
        if (formName == Form::Options) return new FrmOptFeatures(state, prompt, host, parent);
        if (formName == Form::RogerBeep) return new FrmToneTips(state, prompt, host, parent);
        if (formName == Form::PlanCheck) return new FrmPlanCheck(state, prompt, host, parent);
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
    if (EditorWindow *editor = AsEditor(child)) editor->CommitPendingEdit();
}

} // namespace vl
