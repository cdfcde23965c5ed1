#include "app/WriteSteps.h"

#include "app/WriteSafety.h"

#include <QTimer>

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
    };
}

WriteSteps::~WriteSteps()
{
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
        if (startWrite) startWrite();
        return;
    case WriteBase::NewestBackup: {
        QString error;
        if (!UseBackupAsBase(state_, newest, &error)) {
            prompt_.tell(error, Icon::Warning);
            return;
        }
        if (startWrite) startWrite();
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
            if (startWrite) startWrite();
        });
        return;
    case WriteBase::Cancel:
        return;
    }
}

void WriteSteps::AfterWrite()
{
    if (!state_.settings.VerifyAfterWrite || running()) return;
    const MemoryImage sent = state_.image; // the write packed the document into it
    const RadioDocument written = state_.doc;
    // Called as the write ends, with its engine still on the stack: the port changes hands afterwards.
    QTimer::singleShot(0, this, [this, sent, written] {
        startRead(true, [this, sent, written](bool ok) {
            const VerifyOutcome outcome = ok ? CompareReadBack(sent, read_->image(), written) : ReadBackUnanswered();
            read_.reset();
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
    if (!read_->Prepare()) {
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
