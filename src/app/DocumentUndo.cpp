#include "app/DocumentUndo.h"

#include "app/MainCaptions.h"
#include "state/ChildHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>

namespace vl {

namespace {

// How often an action whose dialog is still open looks again.
constexpr int kDialogPollMs = 50;

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

QString escaped(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }

} // namespace

DocumentUndo::DocumentUndo(RadioDocument &doc, QObject *parent)
    : QObject(parent), doc_(doc), history_(doc), undo_(new QAction(this)), redo_(new QAction(this))
{
    undo_->setObjectName(QStringLiteral("mnuEditUndo"));
    redo_->setObjectName(QStringLiteral("mnuEditRedo"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_, &QAction::triggered, this, &DocumentUndo::Undo);
    connect(redo_, &QAction::triggered, this, &DocumentUndo::Redo);
    updateActions();
}

void DocumentUndo::ApplyLanguage(int languageIndex)
{
    languageIndex_ = languageIndex;
    updateActions();
}

void DocumentUndo::WatchUserInput() { QCoreApplication::instance()->installEventFilter(this); }

bool DocumentUndo::eventFilter(QObject *watched, QEvent *event)
{
    if (!actionOpen_ && !stepping_ && isUserInput(event->type())) {
        // A change made outside any action (a timer, the window system) is a step of its own.
        Commit();
        actionOpen_ = true;
        actionLoopLevel_ = loopLevel();
        QTimer::singleShot(0, this, &DocumentUndo::finishAction);
    }
    return QObject::eventFilter(watched, event);
}

void DocumentUndo::finishAction()
{
    if (loopLevel() > actionLoopLevel_) {
        // Still inside a dialog the action opened: its answer belongs to the same step.
        QTimer::singleShot(kDialogPollMs, this, &DocumentUndo::finishAction);
        return;
    }
    actionOpen_ = false;
    Commit();
}

void DocumentUndo::Commit()
{
    if (stepping_) return;
    if (history_.capture() == DocumentHistory::Capture::None) return;
    updateActions();
    emit documentChanged();
}

void DocumentUndo::RecordChange(const QString &name, const std::function<void()> &change)
{
    if (stepping_) return;
    Commit();
    change();
    if (history_.capture(name) == DocumentHistory::Capture::None) return;
    afterStep();
    updateActions();
}

void DocumentUndo::Untracked(const std::function<void()> &change)
{
    Commit();
    change();
    history_.absorb();
    updateActions();
    emit documentChanged();
}

void DocumentUndo::Reset()
{
    history_.reset();
    updateActions();
    emit documentChanged();
}

void DocumentUndo::Undo()
{
    if (stepping_) return;
    if (commitEditors) commitEditors();
    if (history_.undo()) afterStep();
    updateActions();
}

void DocumentUndo::Redo()
{
    if (stepping_) return;
    if (commitEditors) commitEditors();
    if (history_.redo()) afterStep();
    updateActions();
}

void DocumentUndo::afterStep()
{
    stepping_ = true;
    doc_.SetBandRangeFromActiveBank();
    if (documentRestored) documentRestored();
    // A window shown again may tidy a value as it does when opened; that is no step.
    history_.absorb();
    stepping_ = false;
    doc_.notifyCaption();
    emit documentChanged();
}

void DocumentUndo::updateActions()
{
    const auto show = [](QAction *a, const Caption &caption, int L, const QString &step) {
        a->setEnabled(!step.isEmpty());
        a->setText(step.isEmpty() ? caption(L) : caption(L) + QLatin1Char(' ') + escaped(step));
    };
    show(undo_, Cap::mnuEditUndo, languageIndex_, history_.undoText());
    show(redo_, Cap::mnuEditRedo, languageIndex_, history_.redoText());
}

namespace {

// inPlace: the window has shown the document itself and stays open.
void reopenChildren(QMdiArea &area, ChildHost &host, const std::function<bool(QWidget *)> &inPlace)
{
    struct Open {
        QString name;
        QRect geometry;
        Qt::WindowStates state;
    };
    QList<Open> open;
    QString active;
    for (QMdiSubWindow *sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->widget()) continue;
        if (sub == area.activeSubWindow()) active = sub->widget()->objectName();
        if (inPlace && inPlace(sub->widget())) continue;
        open.append({sub->widget()->objectName(), sub->geometry(), sub->windowState()});
    }
    if (open.isEmpty()) return;
    for (const Open &o : open) host.CloseChild(o.name);
    for (const Open &o : open) host.ShowChild(o.name);
    for (const Open &o : open) {
        QWidget *w = host.FindChild(o.name);
        if (auto *sub = w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr) {
            sub->setWindowState(o.state);
            if (!(o.state & (Qt::WindowMinimized | Qt::WindowMaximized))) sub->setGeometry(o.geometry);
        }
    }
    if (!active.isEmpty()) host.ShowChild(active);
}

} // namespace

void ReopenChildren(QMdiArea &area, ChildHost &host)
{
    reopenChildren(area, host, {});
}

void ReshowChildren(QMdiArea &area, ChildHost &host)
{
    reopenChildren(area, host, [](QWidget *w) {
        EditorWindow *editor = AsEditor(w);
        return editor && editor->ReloadFromDocument();
    });
}

} // namespace vl
