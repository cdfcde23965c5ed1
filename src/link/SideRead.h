#pragma once
// A read that another operation asks for (the radio's own image as the base of
// a write, or the read-back that verifies it): the same engine and port as any
// read, but into a document and image of its own, without the read's
// confirmation or final message. The port and timer are borrowed from the
// link that owns them and handed back when the read is destroyed.

#include "link/ModComm.h"

#include <memory>

namespace vl {

class SideRead {
public:
    // `start` is the image the read fills (see ReadBackStart); `doc` the
    // document its blocks unpack over.
    SideRead(LinkPort &port, ReplyTimer &timer, const RadioDocument &doc, Prompt &prompt, const VersionList &versions,
             const Settings &settings, const MemoryImage &start = MemoryImage());
    ~SideRead();
    SideRead(const SideRead &) = delete;
    SideRead &operator=(const SideRead &) = delete;

    LinkEngine &link() { return *link_; }
    // Opens the port (a port that does not open is said through the prompt).
    // true: call link().StartOperation(); hooks.finished tells the outcome.
    bool Prepare() { return link_->PrepareOperation(LinkOperation::Read); }
    const MemoryImage &image() const { return image_; }
    const RadioDocument &document() const { return doc_; }

private:
    LinkPort &port_;
    ReplyTimer &timer_;
    std::function<void()> ownerReceive_;
    std::function<void(const QString &)> ownerError_;
    std::function<void()> ownerExpired_;
    RadioDocument doc_;
    MemoryImage image_;
    MessageQueue messages_;
    std::unique_ptr<LinkEngine> link_;
};

} // namespace vl
