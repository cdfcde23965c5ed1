#pragma once
// The steps around a write from the main window: the question of its base
// when no image of this radio is known (and the read first, when chosen),
// the check of the radio before writing with its review, and the read-back
// that verifies it. The reads are side reads on the main link's port, each
// with its own progress window.

#include "app/FrmProgress.h"
#include "app/WriteReview.h"
#include "link/SideRead.h"
#include "state/AppState.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vl {

class WriteSteps : public QObject {
    Q_OBJECT
public:
    // `link` is the main link (its port and timer are borrowed for the reads);
    // the owner destroys this before them.
    WriteSteps(AppState &state, Prompt &prompt, LinkEngine &link, LinkPort &port, ReplyTimer &timer,
               QWidget *window);
    ~WriteSteps() override;

    std::function<void()> startWrite;                 // the write itself: confirmation and progress window
    std::function<void(const QString &)> status;      // a backup that could not be stored
    // Makes `change` to the document as one undo step called `name` and shows
    // the document again; without it the change is only made.
    std::function<void(const QString &name, const std::function<void()> &change)> recordChange;

    // Asks for a base when none is known, reads the radio first when chosen, then starts the write.
    void BeginWrite();
    // After a successful write: the values a checked write kept from the radio
    // go into the document (one undo step); then it reads back and says whether the radio holds what was sent
    // (when the settings ask for it); "Write Data Completed." only once it does, and what
    // was written becomes the reference of the next write.
    void AfterWrite();
    // A failed write that had started sending: whether it may have left part of the image.
    bool imageSent() const { return imageSent_; }

    bool running() const { return bool(read_) || review_ || checkPending_; }
    FrmProgress *progressWindow() const { return progress_; }
    // The review of a write that checked the radio, while it is open.
    WriteReview *review() const { return review_; }

    static QString CheckCaption() { return QStringLiteral("Check the radio before writing"); }

private:
    void startRead(bool verifying, std::function<void(bool ok)> then);
    // The write's own confirmation, with the check box of the radio check.
    void confirmWrite();
    // Reads the radio, then shows what would be written against what it holds now.
    void checkRadio();
    void showReview(const MemoryImage &radio);

    AppState &state_;
    Prompt &prompt_;
    LinkEngine &link_;
    LinkPort &port_;
    ReplyTimer &timer_;
    QWidget *window_;
    std::unique_ptr<SideRead> read_;
    QPointer<FrmProgress> progress_;
    QPointer<WriteReview> review_;
    bool imageSent_ = false;
    bool readStarted_ = false; // the last side read opened its port
    bool checkPending_ = false; // the confirmation asked for the check; it starts from the event loop
    // A reviewed write that keeps some of the radio's values: what it was compared with.
    struct Kept {
        MemoryImage radio;
        MemoryImage mine;
        QList<CheckItem> items;
    };
    std::optional<Kept> kept_;
};

} // namespace vl
