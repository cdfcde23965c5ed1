#pragma once
// The editor windows the main window hosts, created by form name. A name
// the factory does not know yields nullptr, and the main window then opens none.

#include "state/AppState.h"
#include "state/ChildHost.h"

#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace vl {

using ChildFactory = std::function<QWidget *(const QString &formName, QWidget *parent)>;

// frmCommChInfo, FrmOptFeatures, FrmTVCH, FrmToneTips.
// host may be null (a window then reaches no sibling).
ChildFactory DefaultChildFactory(AppState &state, Prompt &prompt, ChildHost *host = nullptr);
// The largest of the editors' smallest sizes (their contents, without a frame).
QSize LargestEditorSize();
// Stores a value typed but not yet confirmed in an editor into the document.
void CommitPendingEdit(QWidget *child);

} // namespace vl
