#include "app/WriteReview.h"

#include "app/ScreenFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vl {

namespace {

QString sectionCaption(ImageSection s)
{
    switch (s) {
    case ImageSection::ChannelsHF: return QStringLiteral("Channels &HF");
    case ImageSection::ChannelsHAM: return QStringLiteral("Channels H&AM");
    case ImageSection::Options: return QStringLiteral("&Options");
    case ImageSection::Weather: return QStringLiteral("&Weather channels");
    case ImageSection::RogerBeep: return QStringLiteral("&Roger-beep patterns");
    }
    return {};
}

QString rowText(const QList<DiffRow> &rows)
{
    QStringList lines;
    for (const DiffRow &r : rows) lines << r.text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

WriteReview::WriteReview(const QList<CheckItem> &items, QWidget *parent, bool radioAsBase)
    : QDialog(parent), items_(items)
{
    setWindowTitle(QStringLiteral("Write data to radio"));
    auto *layout = new QVBoxLayout(this);
    noBaseNote = new QLabel(QStringLiteral("This radio was not read before: every difference is shown as "
                                           "radio → document."),
                            this);
    noBaseNote->setWordWrap(true);
    noBaseNote->setVisible(radioAsBase);
    layout->addWidget(noBaseNote);

    // Three a line: the five fit a small screen at a large scale.
    auto *sectionGrid = new QGridLayout;
    sectionGrid->addWidget(new QLabel(QStringLiteral("Write:"), this), 0, 0);
    int n = 0;
    for (ImageSection s : AllSections()) {
        auto *box = new QCheckBox(sectionCaption(s), this);
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { sectionBox_Toggled(); });
        sectionBoxes.insert(s, box);
        sectionGrid->addWidget(box, n / 3, 1 + n % 3);
        ++n;
    }
    sectionGrid->setColumnStretch(4, 1);
    layout->addLayout(sectionGrid);

    auto *radioCaption = new QLabel(QStringLiteral("changed on the radio since your read"), this);
    layout->addWidget(radioCaption);
    radioList = new QTreeWidget(this);
    radioList->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Write")});
    radioList->setRootIsDecorated(false);
    layout->addWidget(radioList);
    // Without an earlier image nothing can have changed on the radio.
    radioCaption->setVisible(!radioAsBase);
    radioList->setVisible(!radioAsBase);
    layout->addWidget(new QLabel(QStringLiteral("your changes"), this));
    mineList = new QTreeWidget(this);
    mineList->setHeaderLabels({QStringLiteral("Item")});
    mineList->setRootIsDecorated(false);
    layout->addWidget(mineList);

    for (int i = 0; i < items_.size(); ++i) {
        const CheckItem &item = items_[i];
        if (item.radioChanged) {
            auto *row = new QTreeWidgetItem(radioList, {rowText(item.radioRows)});
            auto *choice = new QComboBox(radioList);
            choice->addItems({QStringLiteral("Keep the radio's value"), QStringLiteral("Overwrite with the document's")});
            choice->setCurrentIndex(item.keepRadio ? 0 : 1);
            radioList->setItemWidget(row, 1, choice);
            choices_.insert(i, choice);
            rows_.append({i, row});
        }
        if (item.mineChanged) rows_.append({i, new QTreeWidgetItem(mineList, {rowText(item.mineRows)})});
    }
    radioList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    radioList->header()->setStretchLastSection(false);
    radioList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ResizeWithinScreen(*this, QSize(720, 480));
}

QComboBox *WriteReview::choiceOf(int itemIndex) const { return choices_.value(itemIndex); }

QList<ImageSection> WriteReview::sections() const
{
    QList<ImageSection> out;
    for (auto it = sectionBoxes.begin(); it != sectionBoxes.end(); ++it)
        if (it.value()->isChecked()) out << it.key();
    return out;
}

QList<CheckItem> WriteReview::chosenItems() const
{
    const QList<ImageSection> ticked = sections();
    QList<CheckItem> out;
    for (int i = 0; i < items_.size(); ++i) {
        if (!ticked.contains(items_[i].section)) continue;
        CheckItem item = items_[i];
        if (QComboBox *c = choices_.value(i)) item.keepRadio = c->currentIndex() == 0;
        out << item;
    }
    return out;
}

void WriteReview::sectionBox_Toggled()
{
    const QList<ImageSection> ticked = sections();
    for (const auto &[index, row] : rows_) row->setHidden(!ticked.contains(items_[index].section));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!ticked.isEmpty());
}

} // namespace vl
