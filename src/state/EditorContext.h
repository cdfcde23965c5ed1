#pragma once
// What an editor window works on: the document and the settings. Nothing of
// the radio link, so that an editor library never needs it.

#include "document/RadioDocument.h"
#include "document/Settings.h"

namespace vl {

struct EditorContext {
    RadioDocument &doc;
    Settings &settings;
};

} // namespace vl
