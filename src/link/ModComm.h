#pragma once
// The radio link engine: one state machine for reading and writing the radio,
// driven only by receive events of a LinkPort and expiries of a ReplyTimer,
// all on one thread. It asks its questions through vl::Prompt and queues the
// messages that arise while it runs in a vl::MessageQueue.
//
// Usage (GUI main window and CLI alike):
//
//   vl::SerialLinkPort port;            // or any LinkPort (tests: a fake)
//   vl::QtReplyTimer timer;             // or any ReplyTimer
//   vl::LinkEngine link(port, timer, {doc, image, messages, prompt, versions, settings});
//   link.hooks.progress = [&](int pct) { if (progressVisible) progress.SetProgressValue(pct); };
//   link.hooks.closeProgress = [&] { progress.done(0); };      // EndOperation step 1
//   link.hooks.beforeDocumentReplaced = [&] { closeAllChildWindows(); };
//   link.hooks.afterDocumentReplaced = [&] { rebuildCaption(); Change_Language(); };
//   link.hooks.documentReady = [&] { openChannelEditor(); cascade(); };
//   link.hooks.finished = [&](bool ok) { ... };                // after the state is reset
//   link.hooks.exitRequested = [&] { qApp->exit(0); };         // another version was started
//
//   // mnuReadFromRadio_Click / TimerWrite expiry:
//   if (link.PrepareOperation(vl::LinkOperation::Read)) {     // opens port, confirms, prefills
//       FrmProgress dlg(...);  // its load calls link.StartOperation()
//       dlg.exec();            // returns when hooks.closeProgress runs
//   }
//
// The engine never blocks: StartOperation sends the handshake and returns;
// everything after that happens in onReceive/onExpired callbacks. Cancel()
// ends a running operation (for a progress window closed by hand). Note that
// hooks.closeProgress may already run inside StartOperation (the port failed
// on the first write): check running() after StartOperation before exec().

#include "document/ModMsg.h"
#include "document/ModVerionMana.h"
#include "document/Prompt.h"
#include "document/RadioDocument.h"
#include "document/Settings.h"
#include "link/Frames.h"
#include "link/MemoryImage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace vl {

// What a port needs to be opened: the serial settings of the settings file.
struct PortSettings {
    int ComPortNumber = 1;
    int Handshaking = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
    int StopBits = 1;
    QString baseFolder;   // where the ports/ binding folder lives
    QString userFolder;   // the user's folder, whose ports/ is searched too (empty: none)
    QString devicePath;   // when not empty, used instead of ComPortNumber
    // "9600,N,8," followed by StopBits.
    QString lineSettings() const { return QStringLiteral("9600,N,8,") + QString::number(StopBits); }
};

// A serial port as the link uses it. Raw bytes; readAll takes everything buffered.
class LinkPort {
public:
    virtual ~LinkPort() = default;
    // Opens and configures; on failure returns false with a human-readable reason.
    virtual bool open(const PortSettings &settings, QString *reason) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void clearBuffers() = 0;                 // output and input
    virtual bool write(const QByteArray &bytes) = 0; // false: the port failed
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;

    std::function<void()> onReceive;               // bytes arrived (any amount)
    std::function<void(const QString &)> onError;  // the port failed while open (e.g. unplugged)
};

// The 300 ms reply timer (single shot is fine: the engine re-arms it on every send).
class ReplyTimer {
public:
    virtual ~ReplyTimer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    std::function<void()> onExpired;
};

enum class LinkOperation : std::int16_t { None = 0, Read = 1, Write = 2, Probe = 3 };

// ReadState / WriteState values.
namespace LinkState {
constexpr std::int16_t Idle = 0;
constexpr std::int16_t HandshakeSent = 1;
constexpr std::int16_t IdentityRequested = 3;
constexpr std::int16_t Writing = 4;
constexpr std::int16_t Reading = 5;
constexpr std::int16_t EndSent = 69;
constexpr std::int16_t EndAfterRejected = 70;
} // namespace LinkState

struct TransferWindow {
    std::int16_t EndAddress = kTransferEnd;
    std::int16_t BlockSize = kBlockSize;
    std::int16_t CurrentAddress = -kBlockSize;
    std::int16_t LastPercent = 0;
    std::int16_t HandshakeRetry = 0;
    std::int16_t IdentityRetry = 0;
    std::int16_t BlockResends = 0; // resends of the current block so far
    std::int16_t EndRetry = 0;     // END sent again after a silence
    std::int16_t IdentityAsks = 0; // identity asked again after a reply the check rejected
};

struct LinkContext {
    RadioDocument &doc;
    MemoryImage &image;
    MessageQueue &messages;
    Prompt &prompt;
    const VersionList &versions;
    const Settings &settings; // ComPortNumber, Handshaking, StopBits, LanguageIndex, baseFolder
    QString executableName = {};  // for starting another installed version
    ProcessStarter startProcess = DetachedProcessStarter;
};

// What the engine did, for a trace of the transfer.
struct LinkEvent {
    enum class Kind { State, Timeout, Question, Answer, Message, Finished };
    Kind kind = Kind::State;
    LinkOperation operation = LinkOperation::None;
    std::int16_t state = 0; // State: the state entered; Timeout: the state whose reply did not come
    QString text;           // Question, Message
    int value = 0;          // Question: Buttons; Answer: Answer; Finished: 1 for success
};

struct LinkHooks {
    std::function<void(int percent)> progress;      // SetProgressValue(percent) + "<percent>%"
    std::function<void()> closeProgress;            // unload the progress window
    std::function<void()> beforeDocumentReplaced;   // successful read: close child windows
    std::function<void()> afterDocumentReplaced;    // caption + Change_Language (DocumentPath still the old one)
    std::function<void()> documentReady;            // DocumentPath is "new.dat": open the channel editor
    std::function<void(bool success)> finished;     // the operation is over and the state reset
    std::function<bool()> beforeSwitchingVersion;   // before starting another version; false: do not switch
    std::function<void()> exitRequested;            // another installed version started: end now
    std::function<void(const LinkEvent &)> event;   // state changes, time-outs, questions, answers, messages
    std::function<QString()> finalNote;             // detail shown with the final success message
    // When set, its text replaces the port's own reason as the detail of the
    // "cannot open" message (a diagnosis of the port).
    std::function<QString(const PortSettings &, const QString &reason)> describeOpenFailure;
    std::function<void()> imageAboutToBeWritten;    // write: the radio passed its check, the packed image goes next
    // write: the port failed after blocks went out; which backup restores the radio (empty: none known).
    std::function<QString()> partialWriteRemedy;
    std::function<void()> imageRead;                // read succeeded: image and document hold what the radio sent
    std::function<void(PromptRequest &)> decorateWriteConfirmation; // write: add what will change to the question
    // write: the confirmation was answered OK; false hands the write to
    // another step (the port closes and nothing is sent).
    std::function<bool()> writeConfirmed;
};

class LinkEngine {
public:
    static constexpr int kReplyTimeoutMs = 300;

    LinkEngine(LinkPort &port, ReplyTimer &timer, LinkContext ctx);
    ~LinkEngine();
    LinkEngine(const LinkEngine &) = delete;
    LinkEngine &operator=(const LinkEngine &) = delete;

    LinkHooks hooks;
    // When not empty, opened instead of the numbered port (command-line --device).
    QString devicePath;
    // A step another operation asked for (reading the base before a write,
    // reading back after it): no confirmation and no final message.
    bool unattended = false;
    // When set, a write sends this image as it is instead of packing the
    // document (a write that keeps parts of what the radio holds).
    std::optional<MemoryImage> imageToSend;
    // A write that is read back says its final message once the read-back
    // agrees: the engine does not say it.
    bool holdWriteFinished = false;
    // A check box shown with the write's confirmation (empty: none); the
    // answer leaves its state in writeCheckTicked.
    QString writeCheck;
    bool writeCheckTicked = false;
    // The next write was confirmed by another step (its review): it asks
    // nothing. Used up by the next PrepareOperation.
    bool confirmedElsewhere = false;

    // Menu command / TimerWrite: sets the operation, OpenPort, asks the
    // confirmation, PrefillImage. true: show the progress window, whose load
    // calls StartOperation. false: nothing runs (port closed, operation None).
    bool PrepareOperation(LinkOperation op);
    bool OpenPort();
    void StartOperation();
    // Ends a running operation as failed (progress window closed by hand).
    void Cancel();
    // The last finished operation was ended by Cancel().
    bool lastCancelled() const { return lastCancelled_; }
    // Handshake and identity request, then END: nothing is read or written
    // and nothing is asked. false when the port did not open (*reason says
    // why). Otherwise hooks.finished tells the outcome: true when the radio
    // named itself (RadioModel, DataVersionText), false when it stayed silent.
    bool StartProbe(QString *reason = nullptr);

    bool running() const { return op_ != LinkOperation::None; }
    LinkOperation operation() const { return op_; }
    std::int16_t ReadState() const { return readState_; }
    std::int16_t WriteState() const { return writeState_; }
    const TransferWindow &window() const { return win_; }
    const QString &RadioModel() const { return identity_.RadioModel; }
    const QString &DataVersionText() const { return identity_.DataVersionText; }
    // Channels the last packing skipped (described for the user).
    const QStringList &packWarnings() const { return packWarnings_; }
    // Result of the last finished operation.
    bool lastSucceeded() const { return lastSuccess_; }

    // Event entry points (wired to the port and timer by the constructor;
    // public so that tests and fuzzers may call them directly).
    void OnFrameReceived();
    void OnReplyTimeout();
    void OnPortError(const QString &reason);

private:
    void SendFrame(const QByteArray &bytes, int threshold);
    void AdvanceOperation();
    void RequestNextBlock();
    void SendNextBlock();
    void FinishTransfer();
    void SendEnd();
    bool CheckRadioIdentity();
    bool IdentityPasses() const;
    bool IdentityBelieved();
    std::optional<AnswerKind> expectedAnswer() const;
    void ShowProgress();
    void AskRetryHandshake(const QString &why = {});
    void AskRetryConnection();
    void EndOperation(bool success);
    PortSettings portSettings() const;
    std::int16_t &state();
    std::int16_t blockState() const; // Reading or Writing, by the operation
    void armTimer();
    void sendIdentityRequest();
    void sendCurrentBlock();
    void resendOnceThenAsk(std::int16_t &retries, void (LinkEngine::*resend)());
    Answer ask(const PromptRequest &req, bool *checked = nullptr);
    void note(LinkEvent::Kind kind, std::int16_t state = 0, const QString &text = {}, int value = 0);

    LinkPort &port_;
    ReplyTimer &timer_;
    LinkContext ctx_;
    LinkOperation op_ = LinkOperation::None;
    std::int16_t readState_ = 0;
    std::int16_t writeState_ = 0;
    TransferWindow win_;
    RadioIdentity identity_;
    std::optional<RadioIdentity> heardIdentity_; // the last reply the check rejected
    int threshold_ = 1;
    std::int16_t notedState_ = -1; // last state given to hooks.event
    bool asking_ = false;  // a question is open: events wait
    bool ending_ = false;  // EndOperation in progress
    bool lastSuccess_ = false;
    bool lastCancelled_ = false;
    bool cancelling_ = false; // Cancel() is ending the operation
    QString portFailure_;  // set when the port failed during the operation
    QStringList packWarnings_;
};

} // namespace vl
