#pragma once
// File → New from Plan…: which starter channel list, and the bank and group
// it goes into. The lists and the rule that places them are in
// document/StarterPlans.

#include <QDialog>

class QComboBox;

namespace vl {

class FrmNewFromPlan : public QDialog {
    Q_OBJECT
public:
    explicit FrmNewFromPlan(QWidget *parent = nullptr);

    QString plan() const; // a StarterPlan name
    int bank() const;     // 0 HF, 1 HAM
    int group() const;    // 1..

    QComboBox *Combo1; // the starter plans
    QComboBox *Combo2; // bank
    QComboBox *Combo3; // group of that bank (the VFO entry is not offered)

private:
    void fillGroups();
};

} // namespace vl
