#include "app/FrmBackups.h"

#include "app/ScreenFit.h"
#include "app/WriteSafety.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace vl;

FrmBackups::FrmBackups(AppState &state, Prompt &prompt, ChildHost *, QWidget *parent)
    : QDialog(parent), state_(state), prompt_(prompt)
{
    setObjectName(QStringLiteral("FrmBackups"));
    setWindowTitle(QStringLiteral("Backups"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Command1 = new QPushButton(QStringLiteral("&Open"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("&Use as base for the next write"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("&Close"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    layout->addLayout(buttons);
    ResizeWithinScreen(*this, QSize(560, 360));
    connect(Command1, &QPushButton::clicked, this, &FrmBackups::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmBackups::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(List1, &QListWidget::itemDoubleClicked, this, &FrmBackups::Command1_Click);
    Refresh();
}

void FrmBackups::fail(const char *handler, const std::exception &e)
{
    prompt_.tell(QStringLiteral("%1: %2").arg(QLatin1String(handler), QString::fromLocal8Bit(e.what())), Icon::Critical);
}

void FrmBackups::Refresh()
{
    entries_ = ListBackups(BackupRootOf(state_));
    List1->clear();
    for (const BackupEntry &e : entries_)
        List1->addItem(e.usable() ? e.label() : e.label() + QStringLiteral("  (damaged: %1)").arg(e.problem));
    if (!entries_.isEmpty()) List1->setCurrentRow(0);
    Command1->setEnabled(!entries_.isEmpty());
    Command2->setEnabled(!entries_.isEmpty());
}

const BackupEntry *FrmBackups::selected()
{
    const int row = List1->currentRow();
    return row >= 0 && row < entries_.size() ? &entries_[row] : nullptr;
}

void FrmBackups::Command1_Click()
{
    try {
        const BackupEntry *e = selected();
        if (!e) return;
        if (!e->usable()) {
            prompt_.tell(QStringLiteral("This backup is damaged (%1).").arg(e->problem), Icon::Warning);
            return;
        }
        DocumentRecord rec;
        ChannelTable channels;
        QString error;
        if (!LoadBackupDocument(e->folder, rec, channels, &error)) {
            prompt_.tell(error, Icon::Warning);
            return;
        }
        const QString path = e->folder + QStringLiteral("/radio.dat");
        accept();
        if (onOpenDocument) onOpenDocument(path);
    } catch (const std::exception &ex) {
        fail("Command1_Click", ex);
    }
}

void FrmBackups::Command2_Click()
{
    try {
        const BackupEntry *e = selected();
        if (!e) return;
        QString error;
        if (!UseBackupAsBase(state_, *e, &error)) {
            prompt_.tell(error, Icon::Warning);
            return;
        }
        prompt_.tell(QStringLiteral("The next write starts from %1.").arg(state_.referenceName));
        accept();
    } catch (const std::exception &ex) {
        fail("Command2_Click", ex);
    }
}
