#pragma once
// Tools → Check Channel Plan: the findings of the channel plan check, shown
// again whenever the document changes, one row for the same finding over many
// channels (expanded on request); the channels as a new document has them are
// summed up below the list unless asked for. A double-click shows the channel
// in the channel window. The rules live in document/PlanCheck.

#include "document/PlanCheck.h"
#include "document/RadioDocument.h"
#include "document/Prompt.h"
#include "state/AppState.h"
#include "state/ChildHost.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vl {

class DocumentUndo;

class FrmPlanCheck : public QWidget, public EditorWindow {
    Q_OBJECT
public:
    FrmPlanCheck(AppState &state, Prompt &prompt, ChildHost *host, QWidget *parent = nullptr);

    // Checks again at every change of the document.
    void watch(DocumentUndo *undo);
    void Refresh();
    // A watched window has its refresh from the change itself.
    bool ReloadFromDocument() override;
    // Shows a modal dialog; tests replace it so that nothing blocks.
    std::function<int(QDialog &)> execDialog = [](QDialog &d) { return d.exec(); };

    void CommandPlans_Click();
    void Grid1_DblClick(QTreeWidgetItem *item);

    QLabel *Label1;          // the count of warnings and information, and the plans
    QPushButton *CommandPlans; // "Plans…": the plan choice
    QPushButton *CommandHelp;  // the user guide at this window's section
    QPushButton *CommandClose; // closes the window
    QTreeWidget *Grid1;      // one row per finding or group of findings, sortable by every column
    QCheckBox *Check1;       // "List the factory channels too"
    QLabel *Label2;          // the factory channels' findings in one line

    const QList<PlanFinding> &findings() const { return findings_; }

private:
    AppState &state_;
    Prompt &prompt_;
    ChildHost *host_;
    bool watched_ = false;
    PlanLibrary lib_;
    QList<PlanFinding> findings_;
    RadioDocument defaults_; // the new document, for what the user has not touched
};

// The plans to check (band plans, the licence class, channel lists) in one dialog.
class FrmPlanChoice : public QDialog {
    Q_OBJECT
public:
    FrmPlanChoice(const PlanLibrary &lib, const QStringList &chosen, QWidget *parent = nullptr);
    QStringList chosen() const;

    QTreeWidget *List1;     // band plans and channel lists, each with a check box
    QComboBox *Combo1; // licence class: none or one of the licence plans
};

} // namespace vl
