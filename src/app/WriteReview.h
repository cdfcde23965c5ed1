#pragma once
// The review of a write that checked the radio first: what was "changed on
// the radio since your read", each with the choice to keep the radio's value
// (the default) or overwrite it with the document's, "your changes", and the
// sections to write. The items come from CompareThreeWay; this only shows them.

#include "link/RadioCheck.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace vl {

class WriteReview : public QDialog {
    Q_OBJECT
public:
    // `radioAsBase`: no earlier image of the radio was known, so every item
    // compares the radio now with the document.
    WriteReview(const QList<CheckItem> &items, QWidget *parent = nullptr, bool radioAsBase = false);

    // The items of the sections ticked, with the choices made.
    QList<CheckItem> chosenItems() const;
    QList<ImageSection> sections() const;

    QTreeWidget *radioList;  // changed on the radio since your read: row, choice
    QTreeWidget *mineList;   // your changes
    QMap<ImageSection, QCheckBox *> sectionBoxes;
    QDialogButtonBox *buttons;
    QLabel *noBaseNote; // shown when the radio was never read: how the rows read
    // The choice of each row of radioList, by item index: 0 keep the radio's value, 1 overwrite.
    QComboBox *choiceOf(int itemIndex) const;

private:
    void sectionBox_Toggled();

    QList<CheckItem> items_;
    QList<QPair<int, QTreeWidgetItem *>> rows_; // item index, row in either list
    QMap<int, QComboBox *> choices_;
};

} // namespace vl
