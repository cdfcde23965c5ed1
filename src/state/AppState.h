#pragma once
// The state of one run of the application, owned by main() and passed by
// reference to the windows. Tests build their own.

#include "document/ModMsg.h"
#include "document/ModVerionMana.h"
#include "document/RadioDocument.h"
#include "document/Settings.h"
#include "link/MemoryImage.h"
#include "state/EditorContext.h"

#include <QString>

namespace vl {

struct AppState {
    RadioDocument doc;
    Settings settings;
    VersionList versions;
    MessageQueue messages;
    MemoryImage image;          // kept for the whole run: a write after a read sends back the bytes no packer writes
    QString executableFolder;   // folder of the running executable (Init/ and PIC/ are found from it, see AppFolders.h)
    QString executableName;     // own file name, for starting another installed version
    // The image a write is compared with: the last read of this run or a backup chosen as base.
    MemoryImage referenceImage;
    QString referenceName;      // empty: no reference
    bool radioReadThisRun = false; // the radio was read (for itself, before or after a write) in this run
    QString backupRoot;         // empty: the per-user default

    // What an editor window gets of it.
    operator EditorContext() { return {doc, settings}; }
};

} // namespace vl
