#include "app/FrmNewFromPlan.h"

#include "document/RadioDocument.h"
#include "document/StarterPlans.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace vl {

FrmNewFromPlan::FrmNewFromPlan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNewFromPlan"));
    setWindowTitle(QStringLiteral("New from Plan"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    for (const StarterPlan &p : StarterPlans()) Combo1->addItem(p.title, p.name);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("HF -- ") + kHfRangeText, QStringLiteral("HAM -- ") + kHamRangeText});
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Channel list:"), Combo1);
    form->addRow(QStringLiteral("Bank:"), Combo2);
    form->addRow(QStringLiteral("Group:"), Combo3);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { fillGroups(); });
    // The citizens band lies outside the HAM bank: such a list offers HF.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
        const StarterPlan *p = FindStarterPlan(plan());
        if (p && p->hfOnly) Combo2->setCurrentIndex(0);
    });
    fillGroups();
}

void FrmNewFromPlan::fillGroups()
{
    Combo3->clear();
    const int b = bank();
    for (int g = 1; g <= GroupsInBank(b); ++g)
        if (g != VfoGroup(b)) Combo3->addItem(GroupLabel(b, g), g);
}

QString FrmNewFromPlan::plan() const { return Combo1->currentData().toString(); }
int FrmNewFromPlan::bank() const { return Combo2->currentIndex() == 1 ? 1 : 0; }
int FrmNewFromPlan::group() const { return Combo3->currentData().toInt(); }

} // namespace vl
