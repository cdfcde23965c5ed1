#include "app/FrmProgress.h"

#include "app/DesktopCaptions.h"
#include "app/MainCaptions.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace vl {

namespace {
void reportFailure(QWidget *w, const char *what)
{
    QMessageBox::warning(w, Cap::kAppTitle, QLatin1String(what));
}
constexpr Caption kVerifying{u"Verifying", u"正在校验"};
constexpr Caption kStopWrite{u"Stop the write? The radio keeps a partial write until it is written again.",
                             u"停止写入？对讲机将保留部分写入的数据，直到重新写入。"};
} // namespace

FrmProgress::FrmProgress(int linkOperation, int languageIndex, QWidget *parent)
    : QDialog(parent), linkOperation_(linkOperation)
{
    try {
        setObjectName(QStringLiteral("FrmProgress"));
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        Label1 = new QLabel(this);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label2 = new QLabel(QStringLiteral("0%"), this);
        Label2->setObjectName(QStringLiteral("Label2"));
        Label2->setMinimumWidth(Label2->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(0);
        ProgressBar1->setTextVisible(false);

        auto *v = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(Label1);
        row->addSpacing(1); // 10 twips
        row->addWidget(Label2);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(ProgressBar1);
        CommandCancel = new QPushButton(this);
        CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
        CommandCancel->setAutoDefault(false);
        connect(CommandCancel, &QPushButton::clicked, this, [this] {
            if (unloading_) return;
            userCancel();
        });
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(CommandCancel);
        v->addLayout(buttons);
        setMinimumWidth(360);
        ChangShowByLanguage(linkOperation, languageIndex);
    } catch (const std::exception &) {
        reportFailure(this, "ProgressForm_LoadError");
    }
}

void FrmProgress::ChangShowByLanguage(int linkOperation, int L)
{
    try {
        language_ = L;
        setWindowTitle(linkOperation == 2 ? Cap::ProgressWrite(L) : linkOperation == 1 ? Cap::ProgressRead(L) : QString());
        Label1->setText(Cap::ProgressLabel(L));
        CommandCancel->setText(Cap::ProgressCancel(L));
    } catch (const std::exception &) {
        reportFailure(this, "ProgressChangShowByLanguageError");
    }
}

void FrmProgress::ShowVerifying(int L)
{
    setWindowTitle(kVerifying(L));
    Label1->setText(kVerifying(L));
}

void FrmProgress::SetProgressValue(int percent)
{
    try {
        ProgressBar1->setValue(std::clamp(percent, 0, 100));
    } catch (const std::exception &) {
        reportFailure(this, "SetProgressValueError");
    }
}

void FrmProgress::ShowPercent(int percent)
{
    SetProgressValue(percent);
    Label2->setText(QString::number(percent) + QLatin1Char('%'));
}

void FrmProgress::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    // After the window is on screen, so the first frame does not race its painting.
    QTimer::singleShot(0, this, [this] {
        if (onLoaded && !unloading_) onLoaded();
    });
}

void FrmProgress::Unload()
{
    unloading_ = true;
    hide();
    deleteLater();
}

void FrmProgress::reject()
{
    if (unloading_) {
        QDialog::reject();
        return;
    }
    if (!confirmStop()) return;
    userCancel();
}

void FrmProgress::userCancel()
{
    // Closing by hand stops the transfer instead of leaving it to run unseen.
    if (onUserCancel) onUserCancel();
    else QDialog::reject();
}

bool FrmProgress::confirmStop()
{
    if (linkOperation_ != 2 || !prompt) return true;
    const QPointer<FrmProgress> self(this);
    const Answer a = prompt->ask({kStopWrite(language_), Buttons::YesNo, Icon::Question, {}, {}});
    // The write may have ended while the question was open.
    return self && !unloading_ && a == Answer::Yes;
}

void FrmProgress::closeEvent(QCloseEvent *e)
{
    if (unloading_) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    reject();
}

} // namespace vl
