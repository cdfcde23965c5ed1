#pragma once
// The undo history of the document. Steps are not built by the editors:
// the history keeps the document as it was after the last step and, when
// asked to capture, stores only the bytes of the record and of the channel
// slots that differ since then (before and after), with a description
// made from the fields they belong to. The window position (active bank,
// current group, selected channel) is no step of its own; each step carries
// it, so undo and redo return to where the step was made.

#include "document/RadioDocument.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace vl {

// What changed between two states of the document, in words: the first
// change ("Channel HAM A 5: 28.5000", "Option: Mic Gain 20") and how many
// others came with it. Empty when only the window position (active bank,
// current group, selected channel) or nothing changed.
QString DescribeChange(const DocumentRecord &beforeRec, const ChannelTable &beforeChannels,
                       const DocumentRecord &afterRec, const ChannelTable &afterChannels);

class DocumentHistory {
public:
    explicit DocumentHistory(RadioDocument &doc);

    // The document as it is now becomes the start of an empty history
    // (a new, opened or read document).
    void reset();

    enum class Capture {
        None,     // nothing changed
        Step,     // a new step (any redo steps are dropped)
        Position, // only the window position changed: the step below now ends there
                  // (before the first step the move waits for it)
    };
    // Records what changed in the document since the last capture; a step
    // that is given a name is called so instead of after its first change.
    Capture capture(const QString &name = {});

    // Both capture first, so that a change not yet recorded is undone as a step of its own.
    bool undo();
    bool redo();
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < int(steps_.size()); }
    QString undoText() const { return canUndo() ? steps_[std::size_t(index_ - 1)].text : QString(); }
    QString redoText() const { return canRedo() ? steps_[std::size_t(index_)].text : QString(); }
    int count() const { return int(steps_.size()); }
    int index() const { return index_; } // steps done; undo takes back step index()-1
    QString text(int i) const { return steps_.at(std::size_t(i)).text; }

    // Heap held by the steps (their bytes and texts).
    std::size_t memoryBytes() const;
    // Oldest steps are dropped while the steps hold more than this.
    void setMemoryLimit(std::size_t bytes);

    // Whatever the document holds now is taken as it is, without a step
    // (the windows re-shown after an undo may tidy a value).
    void absorb();

private:
    struct Step {
        QString text;
        QByteArray runs; // (u32 address, u16 length, before bytes, after bytes)..., compressed when large
        bool compressed = false;
    };
    QByteArray runsOf(const Step &s) const;
    void setRuns(Step &s, QByteArray runs) const;
    // Writes the before (undo) or after (redo) bytes into the document and the baseline.
    void apply(const Step &s, bool after);
    void dropOldSteps();

    RadioDocument &doc_;
    QByteArray baseRec_;     // the record's bytes after the last capture
    ChannelTable baseChannels_;
    std::vector<Step> steps_;
    int index_ = 0;
    std::size_t limit_ = std::size_t(32) << 20;
};

} // namespace vl
