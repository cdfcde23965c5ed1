#include "app/FrmPlanCheck.h"

#include "app/DocumentUndo.h"
#include "document/ModInitV.h"
#include "document/ModMsg.h"
#include "editors/common/EditorKit.h"
#include "state/ChildHost.h"
#include "editors/channels/frmCommChInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vl {

namespace {

enum Column { ColSeverity, ColPlace, ColRule, ColMessage, ColPlan, ColSegment, ColSource, ColCount };
constexpr int kPlaceKey = Qt::UserRole;     // bank, group, channel as one sortable number
constexpr int kFindingIndex = Qt::UserRole + 1; // -1 on a group's row
constexpr int kMessageWidth = 520;          // wider messages wrap

// Places sort by bank, group and channel, not as text ("HF A 12" after "HF A 2").
class FindingItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (c == ColPlace) return data(ColPlace, kPlaceKey).toInt() < other.data(ColPlace, kPlaceKey).toInt();
        return text(c) < other.text(c);
    }
};

} // namespace

FrmPlanCheck::FrmPlanCheck(AppState &state, Prompt &prompt, ChildHost *host, QWidget *parent)
    : QWidget(parent), state_(state), prompt_(prompt), host_(host)
{
    setObjectName(Form::PlanCheck);
    setWindowTitle(QStringLiteral("Channel Plan Check"));
    resize(760, 420);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CommandPlans = new QPushButton(QStringLiteral("Plans…"), this);
    CommandPlans->setObjectName(QStringLiteral("CommandPlans"));
    CommandHelp = new QPushButton(Msg::HelpButton(state_.settings.LanguageIndex), this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandClose = new QPushButton(QStringLiteral("Close"), this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    Check1 = new QCheckBox(QStringLiteral("List the factory channels too"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Channels as a new document has them, untouched since"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Grid1 = new QTreeWidget(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setRootIsDecorated(true);
    Grid1->setWordWrap(true);
    Grid1->setUniformRowHeights(false);
    Grid1->setColumnCount(ColCount);
    Grid1->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Channel"), QStringLiteral("Rule"),
                            QStringLiteral("Message"), QStringLiteral("Plan"), QStringLiteral("Segment"),
                            QStringLiteral("Source")});
    Grid1->setAccessibleName(windowTitle());
    Grid1->setSortingEnabled(true);
    Grid1->sortByColumn(ColPlace, Qt::AscendingOrder);
    Grid1->header()->setSectionResizeMode(QHeaderView::Interactive);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1, 1);
    top->addWidget(CommandPlans);
    top->addWidget(CommandHelp);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label2, 1);
    bottom->addWidget(Check1);
    bottom->addWidget(CommandClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid1, 1);
    layout->addLayout(bottom);

    connect(CommandPlans, &QPushButton::clicked, this, [this] { CommandPlans_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] {
        if (host_) host_->ShowHelp(objectName());
    });
    connect(CommandClose, &QPushButton::clicked, this, [this] { CloseEditorWindow(this); });
    connect(Check1, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(Grid1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { Grid1_DblClick(item); });

    lib_ = ProgramPlans(state_.settings.baseFolder);
    BuildNewDocument(defaults_, TemplatePath(state_.executableFolder));
    Refresh();
    Grid1->resizeColumnToContents(ColSeverity);
    Grid1->resizeColumnToContents(ColPlace);
    Grid1->resizeColumnToContents(ColRule);
    Grid1->setColumnWidth(ColMessage, kMessageWidth);
    resize(std::max(width(), 980), height());
}

void FrmPlanCheck::watch(DocumentUndo *undo)
{
    if (!undo) return;
    connect(undo, &DocumentUndo::documentChanged, this, &FrmPlanCheck::Refresh, Qt::UniqueConnection);
    watched_ = true;
}

bool FrmPlanCheck::ReloadFromDocument()
{
    if (!watched_) Refresh();
    return true;
}

void FrmPlanCheck::Refresh()
{
    QStringList missing;
    const QStringList names = state_.settings.CheckPlans;
    findings_ = CheckChannelPlans(state_.doc, ChoosePlans(lib_, names, &missing));
    MarkUnchangedFindings(findings_, state_.doc, defaults_);
    const PlanSummary summary = SummarisePlanFindings(findings_);
    const bool all = Check1->isChecked();
    const int warnings = summary.warnings + (all ? summary.factoryWarnings : 0);
    const int information = summary.information + (all ? summary.factoryFindings - summary.factoryWarnings : 0);
    QString text = QStringLiteral("%1 warning(s), %2 information under %3.")
                       .arg(warnings)
                       .arg(information)
                       .arg(names.join(QStringLiteral(", ")));
    if (!missing.isEmpty()) text += QStringLiteral(" Not found: %1.").arg(missing.join(QStringLiteral(", ")));
    Label1->setText(text);
    Label2->setText(all ? QString() : summary.factoryLine());

    auto row = [this](const PlanFinding &f, int index, const QString &place, const QString &message) {
        auto *item = new FindingItem(QStringList{f.severityText(), place, f.ruleText(), message, f.plan, f.segment, f.source});
        item->setData(ColPlace, kPlaceKey, (f.bank * 100 + f.group) * 1000 + f.channel);
        item->setData(ColSeverity, kFindingIndex, index);
        item->setToolTip(ColMessage, message);
        item->setToolTip(ColSource, f.source);
        return item;
    };
    const bool sorting = Grid1->isSortingEnabled();
    Grid1->setSortingEnabled(false);
    Grid1->clear();
    QList<QTreeWidgetItem *> items;
    for (const FindingGroup &g : summary.groups) {
        if (g.factory && !all) continue;
        const int first = g.members.first();
        const PlanFinding &f = findings_[first];
        if (g.members.size() == 1) {
            items << row(f, first, f.place(), f.message);
            continue;
        }
        QTreeWidgetItem *group = row(f, -1, QStringLiteral("%1 channels").arg(g.members.size()), g.text(findings_));
        for (int i : g.members) group->addChild(row(findings_[i], i, findings_[i].place(), findings_[i].message));
        items << group;
    }
    Grid1->addTopLevelItems(items);
    Grid1->setSortingEnabled(sorting);
}

void FrmPlanCheck::CommandPlans_Click()
{
    FrmPlanChoice dlg(lib_, state_.settings.CheckPlans, this);
    if (execDialog(dlg) != QDialog::Accepted) return;
    const QStringList chosen = dlg.chosen();
    if (chosen.isEmpty()) return;
    state_.settings.CheckPlans = chosen;
    if (!state_.settings.writeKey(QStringLiteral("CheckPlans"), chosen.join(QLatin1Char(','))))
        prompt_.ask(QStringLiteral("The plan choice could not be stored in %1.").arg(state_.settings.settingsFilePath()),
                    Buttons::OK, Icon::Warning);
    Refresh();
}

void FrmPlanCheck::Grid1_DblClick(QTreeWidgetItem *item)
{
    if (!item || !host_) return;
    // A group's row expands (the view does that); its channels show themselves.
    const int i = item->data(ColSeverity, kFindingIndex).toInt();
    if (i < 0 || i >= findings_.size()) return;
    const PlanFinding f = findings_[i];
    if (auto *ch = qobject_cast<frmCommChInfo *>(host_->ShowChild(QStringLiteral("frmCommChInfo"))))
        ch->ShowChannel(f.bank, f.group, f.channel);
}

FrmPlanChoice::FrmPlanChoice(const PlanLibrary &lib, const QStringList &chosen, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPlanChoice"));
    setWindowTitle(QStringLiteral("Channel Plans"));
    List1 = new QTreeWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setHeaderLabels({QStringLiteral("Plan"), QStringLiteral("Source")});
    List1->setRootIsDecorated(false);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItem(QStringLiteral("(none)"), QString());
    for (const ChannelPlan &p : lib.plans) {
        if (p.kind == QLatin1String("licence")) {
            Combo1->addItem(p.title, p.name);
            if (chosen.contains(p.name)) Combo1->setCurrentIndex(Combo1->count() - 1);
            continue;
        }
        auto *item = new QTreeWidgetItem(List1, QStringList{p.title, p.source.text()});
        item->setData(0, Qt::UserRole, p.name);
        item->setToolTip(1, p.source.text());
        item->setCheckState(0, chosen.contains(p.name) ? Qt::Checked : Qt::Unchecked);
    }
    List1->resizeColumnToContents(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    auto *listCaption = new QLabel(QStringLiteral("Band plans and channel lists to check against:"), this);
    listCaption->setBuddy(List1);
    List1->setAccessibleName(listCaption->text()); // item views take no name from a buddy
    layout->addWidget(listCaption);
    layout->addWidget(List1, 1);
    auto *licence = new QHBoxLayout;
    auto *licenceCaption = new QLabel(QStringLiteral("Licence class:"), this);
    licenceCaption->setBuddy(Combo1);
    licence->addWidget(licenceCaption);
    licence->addWidget(Combo1, 1);
    layout->addLayout(licence);
    layout->addWidget(buttons);
    resize(720, 360);
}

QStringList FrmPlanChoice::chosen() const
{
    QStringList names;
    for (int i = 0; i < List1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = List1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) names << item->data(0, Qt::UserRole).toString();
    }
    const QString licence = Combo1->currentData().toString();
    if (!licence.isEmpty()) names << licence;
    return names;
}

} // namespace vl
