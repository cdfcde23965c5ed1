#include "app/WriteSteps.h"

#include "app/WriteSafety.h"
#include "link/RadioCheck.h"
#include "link/ImageDiff.h"
#include "link/WriteVerify.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace vl {

WriteSteps::WriteSteps(AppState &state, Prompt &prompt, LinkEngine &link, LinkPort &port, ReplyTimer &timer,
                       QWidget *window)
    : state_(state), prompt_(prompt), link_(link), port_(port), timer_(timer), window_(window)
{
    auto stored = link.hooks.imageAboutToBeWritten;
    link.hooks.imageAboutToBeWritten = [this, stored] {
        imageSent_ = true;
        if (stored) stored();
    };
    auto ended = link.hooks.finished;
    link.hooks.finished = [this, stored = std::move(ended)](bool success) {
        if (stored) stored(success);
        imageSent_ = false;
        kept_.reset();
        link_.imageToSend.reset(); // the review's image is for that write only
    };
    link.writeCheck = CheckCaption();
    link.hooks.writeConfirmed = [this] {
        if (!link_.writeCheckTicked) return true;
        // The engine is still asking: the check starts once the port is closed.
        checkPending_ = true;
        QTimer::singleShot(0, this, [this] {
            checkPending_ = false;
            checkRadio();
        });
        return false;
    };
}

WriteSteps::~WriteSteps()
{
    delete review_;
    if (progress_) progress_->Unload();
    read_.reset();
}

void WriteSteps::BeginWrite()
{
    if (running()) return;
    link_.holdWriteFinished = state_.settings.VerifyAfterWrite;
    const BackupEntry newest =
        state_.referenceName.isEmpty() ? NewestBackupOf(BackupRootOf(state_), kAppModelCode) : BackupEntry();
    switch (AskWriteBase(state_, prompt_, newest)) {
    case WriteBase::Known:
    case WriteBase::Anyway:
        confirmWrite();
        return;
    case WriteBase::NewestBackup: {
        QString error;
        if (!UseBackupAsBase(state_, newest, &error)) {
            prompt_.tell(error, Icon::Warning);
            return;
        }
        confirmWrite();
        return;
    }
    case WriteBase::ReadFirst:
        startRead(false, [this](bool ok) {
            if (!ok) {
                prompt_.tell(QStringLiteral("The radio could not be read first; nothing was written."), Icon::Warning);
                return;
            }
            const BackupResult r = StoreLinkBackup(state_, read_->image(), read_->document(), read_->link(),
                                                   BackupKind::Read);
            if (!r.ok && status) status(r.error);
            UseReadAsBase(state_, read_->image());
            read_.reset(); // the port goes back to the main link before the write
            confirmWrite();
        });
        return;
    case WriteBase::Cancel:
        return;
    }
}

void WriteSteps::confirmWrite()
{
    // On by default while this run has not read the radio: what the document
    // was edited from may no longer be what the radio holds.
    link_.writeCheckTicked = !state_.radioReadThisRun;
    if (startWrite) startWrite();
}

void WriteSteps::checkRadio()
{
    if (running()) return;
    startRead(false, [this](bool ok) {
        if (!ok) {
            prompt_.tell(QStringLiteral("The radio could not be read first; nothing was written."), Icon::Warning);
            return;
        }
        const BackupResult r =
            StoreLinkBackup(state_, read_->image(), read_->document(), read_->link(), BackupKind::Read);
        if (!r.ok && status) status(r.error);
        state_.radioReadThisRun = true;
        const MemoryImage radio = read_->image();
        read_.reset(); // the port goes back to the main link before the write
        showReview(radio);
    });
}

void WriteSteps::showReview(const MemoryImage &radio)
{
    // No base: the radio is the base, and every item is a change of the document.
    const bool noBase = state_.referenceName.isEmpty();
    const MemoryImage base = noBase ? radio : state_.referenceImage;
    const MemoryImage mine = ImageToWrite(state_.doc, radio);
    const QList<CheckItem> items = CompareThreeWay(base, radio, mine, state_.doc, AllSections());
    if (items.isEmpty()) {
        prompt_.tell(NoChangesText(), Icon::Information);
        return;
    }
    auto *review = new WriteReview(items, window_, noBase);
    review->setWindowModality(Qt::ApplicationModal);
    review_ = review;
    connect(review, &QDialog::finished, this, [this, review, radio, mine](int result) {
        const QList<CheckItem> chosen = review->chosenItems();
        review->deleteLater();
        review_ = nullptr;
        if (result != QDialog::Accepted) return;
        const MemoryImage toSend = ImageToSend(radio, mine, chosen);
        if (SameTransfer(toSend, radio)) {
            prompt_.tell(NoChangesText(), Icon::Information);
            return;
        }
        // The review was the confirmation; the engine sends this image as it is.
        link_.imageToSend = toSend;
        if (KeepsRadioValues(chosen)) kept_ = Kept{radio, mine, chosen};
        link_.confirmedElsewhere = true;
        if (startWrite) startWrite();
        if (!link_.running()) {
            link_.imageToSend.reset();
            link_.confirmedElsewhere = false;
            kept_.reset();
        }
    });
    review->open();
}

void WriteSteps::AfterWrite()
{
    if (std::optional<Kept> kept = std::exchange(kept_, std::nullopt)) {
        // What the user chose to keep is what the radio holds now: the document
        // takes it, so that no later write reverts it.
        const auto keptCount = std::count_if(kept->items.begin(), kept->items.end(),
                                             [](const CheckItem &i) { return i.radioChanged && i.keepRadio; });
        auto take = [this, &kept] { KeepRadioValues(state_.doc, kept->radio, kept->mine, kept->items); };
        if (recordChange) recordChange(KeptValuesStepName(int(keptCount)), take);
        else take();
    }
    const MemoryImage sent = state_.image; // the write packed the document into it
    if (!state_.settings.VerifyAfterWrite) {
        // Without a read-back the image written is the best knowledge of the radio.
        state_.referenceImage = sent;
        state_.referenceName = QStringLiteral("the image just written");
        return;
    }
    if (running()) return;
    const RadioDocument written = state_.doc;
    // Called as the write ends, with its engine still on the stack: the port changes hands afterwards.
    QTimer::singleShot(0, this, [this, sent, written] {
        startRead(true, [this, sent, written](bool ok) {
            const VerifyOutcome outcome = ok                ? CompareReadBack(sent, read_->image(), written)
                                          : readStarted_ ? ReadBackUnanswered()
                                                         : ReadBackPortNotOpened();
            read_.reset();
            if (ok) state_.radioReadThisRun = true;
            if (outcome.verified()) {
                state_.referenceImage = sent;
                state_.referenceName = QStringLiteral("the image just written and verified");
            }
            prompt_.ask(WriteResultMessage(outcome, state_));
        });
    });
}

void WriteSteps::startRead(bool verifying, std::function<void(bool ok)> then)
{
    const MemoryImage start = verifying ? ReadBackStart(state_.image) : MemoryImage();
    read_ = std::make_unique<SideRead>(port_, timer_, state_.doc, prompt_, state_.versions, state_.settings, start);
    LinkHooks &h = read_->link().hooks;
    h.progress = [this](int percent) {
        if (progress_ && progress_->isVisible()) progress_->ShowPercent(percent);
    };
    h.closeProgress = [this] {
        if (progress_) progress_->Unload();
        progress_ = nullptr;
    };
    // The engine is still on the stack here: what follows waits for the event loop.
    h.finished = [this, then](bool ok) { QTimer::singleShot(0, this, [this, then, ok] { then(ok); read_.reset(); }); };
    readStarted_ = read_->Prepare();
    if (!readStarted_) {
        read_.reset();
        then(false);
        return;
    }
    const int L = state_.settings.LanguageIndex;
    auto *dlg = new FrmProgress(1, L, window_);
    if (verifying) dlg->ShowVerifying(L);
    progress_ = dlg;
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->onLoaded = [this] {
        if (read_) read_->link().StartOperation();
    };
    dlg->onUserCancel = [this] {
        if (read_) read_->link().Cancel();
    };
    dlg->show();
}

} // namespace vl
