#pragma once
// What an editor window may ask of the window that hosts it. The few calls
// between windows go through here by form name, so that an editor never
// includes the shell or another editor.

class QString;
class QWidget;

namespace vl {

class ChildHost {
public:
    virtual ~ChildHost() = default;
    // The open child window of that form, or nullptr.
    virtual QWidget *FindChild(const QString &formName) const = 0;
    // Brings the child window of that form to the front, creating it when it is not open.
    virtual QWidget *ShowChild(const QString &formName) = 0;
    // Closes the child window of that form when it is open.
    virtual void CloseChild(const QString &formName) = 0;
};

} // namespace vl
