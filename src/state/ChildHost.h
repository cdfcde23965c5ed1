#pragma once
// What an editor window may ask of the window that hosts it, and what the
// shell and the other windows may ask of an editor window. The few calls
// between windows go through here, so that an editor never includes the
// shell or another editor.

#include <QString>
#include <QWidget>

namespace vl {

// The editor windows' form names (their object names).
namespace Form {
inline const QString Channels = QStringLiteral("frmCommChInfo");
inline const QString Options = QStringLiteral("FrmOptFeatures");
inline const QString Weather = QStringLiteral("FrmTVCH");
inline const QString RogerBeep = QStringLiteral("FrmToneTips");
inline const QString PlanCheck = QStringLiteral("FrmPlanCheck");
} // namespace Form

// An editor window; each does what applies to it and ignores the rest.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    // Stores what an open in-place editor still holds into the document.
    virtual void CommitPendingEdit() {}
    // The roger-beep patterns changed: the pattern choices show the valid ones again.
    virtual void ShowRB() {}
    // The enabled modes changed: the mode selector is rebuilt.
    virtual void RefreshModeSelector() {}
    // The document was put back (undo, redo): every control shows it again
    // while the window keeps its place (group, tab, current cell).
    // false: the window cannot, and is opened again instead.
    virtual bool ReloadFromDocument() { return false; }
};

inline EditorWindow *AsEditor(QWidget *w) { return dynamic_cast<EditorWindow *>(w); }

class ChildHost {
public:
    virtual ~ChildHost() = default;
    // The open child window of that form, or nullptr.
    virtual QWidget *FindChild(const QString &formName) const = 0;
    // Brings the child window of that form to the front, creating it when it is not open.
    virtual QWidget *ShowChild(const QString &formName) = 0;
    // Closes the child window of that form when it is open.
    virtual void CloseChild(const QString &formName) = 0;
    // Opens the user guide at the section of that form.
    virtual void ShowHelp(const QString &formName) = 0;
    // The open editor window of that form, or nullptr.
    EditorWindow *FindEditor(const QString &formName) const { return AsEditor(FindChild(formName)); }
};

} // namespace vl
