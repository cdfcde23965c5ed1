#pragma once
// The toolbar's images, drawn as lines at whatever size and scale they are
// shown: nothing to look up in an icon theme or decode before the first
// frame, sharp on any screen, and in the palette's colours (dark themes too).

#include <QIcon>

namespace vl {

enum class ToolbarImage { New, Open, Save, Print, Read, Comm, Write, Help, Close };

QIcon ToolbarIcon(ToolbarImage image);

} // namespace vl
