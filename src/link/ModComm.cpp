#include "link/ModComm.h"

#include "document/ModFun.h"

#include <utility>

namespace vl {

namespace {

// Shown (after the port is closed) when the port fails while an operation runs.
constexpr Caption kPortFailed{u"The communication port failed: %1", u"通信端口故障：%1"};
constexpr Caption kIdentityGarbled{
    u"The radio gave a different identity each time it was asked: the line garbles what it sends. "
    u"Check the cable and its plugs.",
    u"每次询问时对讲机给出的身份都不相同：线路干扰了它发送的数据。请检查连接线及其插头。"};
// How often a rejected identity is asked for again before the line is blamed.
constexpr int kIdentityAsks = 3;
constexpr Caption kPartialWrite{
    u"The radio may now hold part of this write only: its memory is neither what it held nor what was sent. "
    u"Write it again before using it.",
    u"对讲机现在可能只保存了本次写入的一部分：其存储既不是原来的内容，也不是发送的内容。使用前请重新写入。"};
constexpr Caption kEndNotConfirmed{u"The radio did not confirm the end of the write; check it and write again if in doubt.",
                                   u"对讲机未确认写入结束；请检查对讲机，如有疑问请重新写入。"};

} // namespace

LinkEngine::LinkEngine(LinkPort &port, ReplyTimer &timer, LinkContext ctx)
    : port_(port), timer_(timer), ctx_(std::move(ctx))
{
    port_.onReceive = [this] { OnFrameReceived(); };
    port_.onError = [this](const QString &reason) { OnPortError(reason); };
    timer_.onExpired = [this] { OnReplyTimeout(); };
}

LinkEngine::~LinkEngine()
{
    timer_.stop();
    port_.onReceive = nullptr;
    port_.onError = nullptr;
    timer_.onExpired = nullptr;
}

std::int16_t &LinkEngine::state() { return op_ == LinkOperation::Write ? writeState_ : readState_; }

std::int16_t LinkEngine::blockState() const
{
    return op_ == LinkOperation::Read ? LinkState::Reading : LinkState::Writing;
}

void LinkEngine::armTimer() { timer_.start(kReplyTimeoutMs); }

void LinkEngine::note(LinkEvent::Kind kind, std::int16_t state, const QString &text, int value)
{
    if (hooks.event) hooks.event({kind, op_, state, text, value});
}

Answer LinkEngine::ask(const PromptRequest &req, bool *checked)
{
    note(LinkEvent::Kind::Question, state(), req.text, int(req.buttons));
    asking_ = true;
    const Answer a = checked ? ctx_.prompt.askWithCheck(req, writeCheck, *checked) : ctx_.prompt.ask(req);
    asking_ = false;
    note(LinkEvent::Kind::Answer, state(), {}, int(a));
    // A port that failed while the question was open leaves nothing to retry.
    return portFailure_.isEmpty() ? a : Answer::Cancel;
}

bool LinkEngine::PrepareOperation(LinkOperation op)
{
    if (running() || op == LinkOperation::None || op == LinkOperation::Probe) return false;
    const bool confirmed = std::exchange(confirmedElsewhere, false);
    op_ = op;
    readState_ = 0;
    writeState_ = 0;
    notedState_ = -1;
    portFailure_.clear();
    if (!OpenPort()) {
        op_ = LinkOperation::None;
        return false;
    }
    const int lang = ctx_.settings.LanguageIndex;
    const QString question = op == LinkOperation::Read ? Msg::ReadQuestion(lang) : Msg::WriteQuestion(lang);
    PromptRequest confirmation{question, Buttons::OKCancel, Icon::Question, {}, {}};
    if (op == LinkOperation::Write && hooks.decorateWriteConfirmation) hooks.decorateWriteConfirmation(confirmation);
    const bool withCheck = op == LinkOperation::Write && !writeCheck.isEmpty();
    if (!unattended && !confirmed
        && (ask(confirmation, withCheck ? &writeCheckTicked : nullptr) != Answer::OK
            || (op == LinkOperation::Write && hooks.writeConfirmed && !hooks.writeConfirmed()))) {
        port_.close();
        op_ = LinkOperation::None;
        portFailure_.clear();
        ctx_.messages.ShowPendingMessages(ctx_.prompt);
        return false;
    }
    PrefillImage(ctx_.image);
    return true;
}

bool LinkEngine::OpenPort()
{
    win_ = TransferWindow{};
    threshold_ = 1;
    if (port_.isOpen()) port_.close();
    const PortSettings s = portSettings();
    QString reason;
    if (!port_.open(s, &reason)) {
        if (hooks.describeOpenFailure) reason = hooks.describeOpenFailure(s, reason);
        ctx_.prompt.ask({Msg::PortError(ctx_.settings.LanguageIndex), Buttons::OK, Icon::Critical, {}, reason});
        return false;
    }
    return true;
}

PortSettings LinkEngine::portSettings() const
{
    PortSettings s;
    s.ComPortNumber = ctx_.settings.ComPortNumber;
    s.Handshaking = ctx_.settings.Handshaking;
    s.StopBits = ctx_.settings.StopBits;
    s.baseFolder = ctx_.settings.baseFolder;
    s.userFolder = ctx_.settings.userFolder;
    s.devicePath = devicePath;
    return s;
}

bool LinkEngine::StartProbe(QString *reason)
{
    if (running()) return false;
    win_ = TransferWindow{};
    threshold_ = 1;
    identity_ = {};
    portFailure_.clear();
    if (port_.isOpen()) port_.close();
    QString why;
    if (!port_.open(portSettings(), &why)) {
        if (reason) *reason = why;
        return false;
    }
    op_ = LinkOperation::Probe;
    StartOperation();
    return true;
}

void LinkEngine::StartOperation()
{
    if (!running()) return;
    if (op_ != LinkOperation::Write) {
        readState_ = LinkState::HandshakeSent;
        writeState_ = LinkState::Idle;
    } else {
        writeState_ = LinkState::HandshakeSent;
        readState_ = LinkState::Idle;
    }
    win_.IdentityAsks = 0;
    heardIdentity_.reset();
    armTimer();
    SendFrame(HandshakeFrame(), kHandshakeThreshold);
}

void LinkEngine::Cancel()
{
    if (!running()) return;
    cancelling_ = true;
    EndOperation(false);
    cancelling_ = false;
}

void LinkEngine::SendFrame(const QByteArray &bytes, int threshold)
{
    threshold_ = threshold;
    // Every state change is followed by a send, so this sees them all.
    if (running() && state() != notedState_) {
        notedState_ = state();
        note(LinkEvent::Kind::State, notedState_);
    }
    if (running() && (!portFailure_.isEmpty() || !port_.isOpen())) {
        EndOperation(false);
        return;
    }
    port_.clearBuffers();
    if (!port_.write(bytes)) OnPortError(QStringLiteral("write failed"));
}

void LinkEngine::OnFrameReceived()
{
    // While a question is open or the operation is ending, bytes stay
    // buffered; the next send empties the buffers.
    if (!running() || asking_ || ending_) return;
    if (port_.bytesAvailable() < threshold_) return;
    const QByteArray data = port_.readAll();
    const AnswerKind kind = ClassifyAnswer(data, win_.CurrentAddress);
    if (kind == AnswerKind::None) return;
    // Only the answer the step waits for moves it on. Anything else (a radio
    // that took a garbled frame for another request) fails the step like
    // silence: it is sent again when the reply time is over, by which time
    // the rest of a wrong answer has arrived and is flushed by the resend.
    if (const std::optional<AnswerKind> expected = expectedAnswer(); expected && kind != *expected) return;
    switch (kind) {
    case AnswerKind::None:
        return;
    case AnswerKind::Ack:
    case AnswerKind::HandshakeReply:
        break;
    case AnswerKind::IdentityReply:
        identity_ = StoreIdentity(data);
        break;
    case AnswerKind::DataFrame:
        if (!StoreBlock(data, ctx_.image, win_.CurrentAddress)) return;
        if (op_ == LinkOperation::Read) ShowProgress();
        break;
    }
    AdvanceOperation();
}

std::optional<AnswerKind> LinkEngine::expectedAnswer() const
{
    const std::int16_t st = op_ == LinkOperation::Write ? writeState_ : readState_;
    if (st == LinkState::HandshakeSent) return AnswerKind::HandshakeReply;
    if (st == LinkState::IdentityRequested) return AnswerKind::IdentityReply;
    if (st == blockState()) return op_ == LinkOperation::Read ? AnswerKind::DataFrame : AnswerKind::Ack;
    if (st == LinkState::EndSent) return AnswerKind::Ack;
    return std::nullopt; // after a rejection any answer ends it
}

void LinkEngine::OnReplyTimeout()
{
    if (!running() || asking_ || ending_) return;
    timer_.stop();
    const std::int16_t st = state();
    note(LinkEvent::Kind::Timeout, st);
    if (st == LinkState::HandshakeSent) {
        resendOnceThenAsk(win_.HandshakeRetry, &LinkEngine::StartOperation);
    } else if (st == LinkState::IdentityRequested) {
        resendOnceThenAsk(win_.IdentityRetry, &LinkEngine::sendIdentityRequest);
    } else if (st == blockState()) {
        // One lost or garbled frame on a noisy cable should not cost a
        // restart from address 0: the frame names its address, so sending
        // it again rewrites the same bytes.
        if (win_.BlockResends < ctx_.settings.BlockResends) {
            ++win_.BlockResends;
            sendCurrentBlock();
        } else {
            AskRetryConnection();
        }
    } else if (st == LinkState::EndSent) {
        // A read has all its data; a write the radio never confirmed may not
        // have been taken, so it is sent END once more and otherwise fails.
        if (op_ != LinkOperation::Write) {
            EndOperation(true);
        } else if (win_.EndRetry < 1) {
            ++win_.EndRetry;
            SendEnd();
        } else {
            ctx_.messages.QueueMessage(kEndNotConfirmed(ctx_.settings.LanguageIndex));
            EndOperation(false);
        }
    } else if (st == LinkState::EndAfterRejected) {
        EndOperation(false);
    }
}

// A silent handshake or identity request is sent once more; a second
// silence asks the user.
void LinkEngine::resendOnceThenAsk(std::int16_t &retries, void (LinkEngine::*resend)())
{
    if (retries >= 1) {
        retries = 0;
        if (op_ == LinkOperation::Probe) EndOperation(false); // a probe asks nothing
        else AskRetryHandshake();
    } else {
        ++retries;
        (this->*resend)();
    }
}

void LinkEngine::OnPortError(const QString &reason)
{
    if (!running() || ending_) return;
    // Once END is sent a read has every block: the line dropping then is as
    // good as a silent END. A write still waits for the radio's confirmation.
    if (state() == LinkState::EndSent && op_ != LinkOperation::Write && portFailure_.isEmpty() && !asking_) {
        timer_.stop();
        EndOperation(true);
        return;
    }
    if (portFailure_.isEmpty()) {
        portFailure_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        const int lang = ctx_.settings.LanguageIndex;
        ctx_.messages.QueueMessage(kPortFailed(lang).arg(portFailure_));
        // Stopped among the blocks: the radio's memory is half old, half new.
        if (op_ == LinkOperation::Write && state() == LinkState::Writing) {
            const QString how = hooks.partialWriteRemedy ? hooks.partialWriteRemedy() : QString();
            ctx_.messages.QueueMessage(how.isEmpty() ? kPartialWrite(lang) : kPartialWrite(lang) + QLatin1Char(' ') + how);
        }
        timer_.stop();
    }
    if (asking_) return; // the question returns Cancel and ends the operation
    EndOperation(false);
}

void LinkEngine::sendIdentityRequest()
{
    armTimer();
    SendFrame(IdentityRequest(), kIdentityThreshold);
}

void LinkEngine::AdvanceOperation()
{
    if (!running()) return;
    timer_.stop();
    const bool reading = op_ == LinkOperation::Read;
    const std::int16_t st = state();
    if (st == LinkState::HandshakeSent) {
        state() = LinkState::IdentityRequested;
        sendIdentityRequest();
    } else if (st == LinkState::IdentityRequested && !IdentityBelieved()) {
        return; // asked again, or the line is in question
    } else if (st == LinkState::IdentityRequested && op_ == LinkOperation::Probe) {
        // The radio has named itself: leave programming mode without touching its memory.
        state() = LinkState::EndSent;
        SendEnd();
    } else if (st == LinkState::IdentityRequested) {
        if (!reading) {
            packWarnings_.clear();
            if (imageToSend) ctx_.image = *imageToSend;
            else DocumentToImage(ctx_.doc, ctx_.image, &packWarnings_);
        }
        const bool pass = CheckRadioIdentity();
        if (!running()) return; // another version took over
        if (pass) {
            if (!reading && hooks.imageAboutToBeWritten) hooks.imageAboutToBeWritten();
            state() = blockState();
            reading ? RequestNextBlock() : SendNextBlock();
        } else {
            state() = LinkState::EndAfterRejected;
            SendEnd();
        }
    } else if (st == blockState()) {
        win_.BlockResends = 0;
        reading ? RequestNextBlock() : SendNextBlock();
    } else if (st == LinkState::EndSent) {
        EndOperation(true);
    } else {
        EndOperation(false);
    }
}

void LinkEngine::RequestNextBlock()
{
    win_.CurrentAddress += win_.BlockSize;
    if (win_.CurrentAddress >= win_.EndAddress) {
        FinishTransfer();
        return;
    }
    sendCurrentBlock();
}

void LinkEngine::SendNextBlock()
{
    win_.CurrentAddress += win_.BlockSize;
    if (win_.CurrentAddress >= win_.EndAddress) {
        FinishTransfer();
        return;
    }
    ShowProgress();
    sendCurrentBlock();
}

void LinkEngine::sendCurrentBlock()
{
    armTimer();
    if (op_ == LinkOperation::Read) SendFrame(ReadRequest(win_.CurrentAddress), win_.BlockSize + 6);
    else SendFrame(DataFrame(ctx_.image, win_.CurrentAddress), kAckThreshold);
}

void LinkEngine::FinishTransfer()
{
    state() = LinkState::EndSent;
    SendEnd();
}

void LinkEngine::SendEnd()
{
    armTimer();
    SendFrame(EndFrame(), kAckThreshold);
}

bool LinkEngine::IdentityPasses() const
{
    return identity_.RadioModel == kAppModelCode && ctx_.versions.IsCompatible(kAppDataVersion, identity_.DataVersionText);
}

// The identity reply carries no checksum and a noisy line garbles its text:
// one the check rejects is believed only when the radio says it twice running.
bool LinkEngine::IdentityBelieved()
{
    if (IdentityPasses()) return true;
    if (heardIdentity_ && heardIdentity_->RadioModel == identity_.RadioModel
        && heardIdentity_->DataVersionText == identity_.DataVersionText)
        return true;
    heardIdentity_ = identity_;
    if (win_.IdentityAsks < kIdentityAsks) {
        ++win_.IdentityAsks;
        sendIdentityRequest();
        return false;
    }
    const QString why = kIdentityGarbled(ctx_.settings.LanguageIndex);
    if (op_ == LinkOperation::Probe) {
        ctx_.messages.QueueMessage(why);
        EndOperation(false);
    } else {
        AskRetryHandshake(why);
    }
    return false;
}

bool LinkEngine::CheckRadioIdentity()
{
    timer_.stop();
    const int lang = ctx_.settings.LanguageIndex;
    const bool modelOk = identity_.RadioModel == kAppModelCode;
    const bool versionOk = ctx_.versions.IsCompatible(kAppDataVersion, identity_.DataVersionText);
    if (modelOk && versionOk) return true;
    if (!modelOk) {
        ctx_.messages.QueueMessage(Msg::ModelError(lang));
        return false;
    }
    const QString text = IncompatibleMessage(kAppDataVersion, identity_.DataVersionText, 0, lang);
    if (ask({text, Buttons::YesNo, Icon::None, {}, {}}) == Answer::Yes) {
        bool exitNow = false;
        {
            asking_ = true; // the questions below hold events back too
            // Unsaved edits get their question before this program gives way.
            const bool go = !hooks.beforeSwitchingVersion || hooks.beforeSwitchingVersion();
            exitNow = go && StartMatchingVersion(ctx_.versions, identity_.DataVersionText, ctx_.settings.baseFolder,
                                           ctx_.executableName, ctx_.prompt, lang, ctx_.startProcess);
            asking_ = false;
        }
        if (exitNow) {
            // The other version owns the radio now: drop everything without the end steps.
            timer_.stop();
            if (port_.isOpen()) port_.close();
            op_ = LinkOperation::None;
            readState_ = writeState_ = 0;
            if (hooks.exitRequested) hooks.exitRequested();
        }
    }
    return false;
}

void LinkEngine::ShowProgress()
{
    const int percent = ProgressPercent(win_.CurrentAddress, win_.EndAddress);
    if (percent - win_.LastPercent < 1) return;
    win_.LastPercent = std::int16_t(percent);
    if (hooks.progress) hooks.progress(percent);
}

void LinkEngine::AskRetryHandshake(const QString &why)
{
    const Answer a = ask({Msg::RetryQuestion(ctx_.settings.LanguageIndex), Buttons::RetryCancel, Icon::None, {}, why});
    if (a == Answer::Retry) StartOperation();
    else EndOperation(false);
}

void LinkEngine::AskRetryConnection()
{
    const Answer a = ask({Msg::RetryQuestion(ctx_.settings.LanguageIndex), Buttons::OKCancel, Icon::Question, {}, {}});
    if (a != Answer::OK) {
        EndOperation(false);
        return;
    }
    win_.HandshakeRetry = 0;
    win_.IdentityRetry = 0;
    win_.BlockResends = 0;
    StartOperation();
    if (!running()) return;
    win_.CurrentAddress = -win_.BlockSize;
    win_.LastPercent = 0;
    if (hooks.progress) hooks.progress(0);
}

void LinkEngine::EndOperation(bool success)
{
    if (ending_) return;
    ending_ = true;
    const LinkOperation op = op_;
    if (hooks.closeProgress) hooks.closeProgress();
    timer_.stop();
    if (port_.isOpen()) port_.close();
    for (const QString &m : ctx_.messages.texts()) note(LinkEvent::Kind::Message, state(), m);
    ctx_.messages.ShowPendingMessages(ctx_.prompt);
    const int lang = ctx_.settings.LanguageIndex;
    if (success && op == LinkOperation::Read) {
        if (hooks.beforeDocumentReplaced) hooks.beforeDocumentReplaced();
        ImageToDocument(ctx_.image, ctx_.doc);
        ctx_.doc.ModelCode = kAppModelCode; // the radio it came from
        if (hooks.imageRead) hooks.imageRead();
        if (hooks.afterDocumentReplaced) hooks.afterDocumentReplaced();
        ctx_.doc.DocumentPath = QStringLiteral("new.dat");
        ctx_.doc.DocumentState = -1;
        if (hooks.documentReady) hooks.documentReady();
    }
    if (success && op != LinkOperation::Probe && !unattended && !(op == LinkOperation::Write && holdWriteFinished)) {
        const QString text = op == LinkOperation::Write ? Msg::WriteFinished(lang) : Msg::ReadFinished(lang);
        note(LinkEvent::Kind::Message, state(), text);
        ctx_.prompt.ask({text, Buttons::OK, Icon::None, {}, hooks.finalNote ? hooks.finalNote() : QString()});
    }
    note(LinkEvent::Kind::Finished, state(), {}, success ? 1 : 0);
    op_ = LinkOperation::None;
    readState_ = 0;
    writeState_ = 0;
    lastSuccess_ = success;
    lastCancelled_ = cancelling_;
    portFailure_.clear();
    ending_ = false;
    if (hooks.finished) hooks.finished(success);
}

} // namespace vl
