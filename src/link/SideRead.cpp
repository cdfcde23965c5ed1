#include "link/SideRead.h"

namespace vl {

SideRead::SideRead(LinkPort &port, ReplyTimer &timer, const RadioDocument &doc, Prompt &prompt,
                   const VersionList &versions, const Settings &settings, const MemoryImage &start)
    : port_(port), timer_(timer), ownerReceive_(port.onReceive), ownerError_(port.onError),
      ownerExpired_(timer.onExpired), doc_(doc), image_(start)
{
    link_ = std::make_unique<LinkEngine>(port_, timer_, LinkContext{doc_, image_, messages_, prompt, versions, settings});
    link_->unattended = true;
}

SideRead::~SideRead()
{
    link_.reset();
    port_.onReceive = ownerReceive_;
    port_.onError = ownerError_;
    timer_.onExpired = ownerExpired_;
}

} // namespace vl
