#pragma once
// The "Backups…" window: the stored backups, newest first; one can be
// opened as the document or its image chosen as the base of the next write.

#include "document/Prompt.h"
#include "link/Backups.h"
#include "state/AppState.h"
#include "state/ChildHost.h"

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

class FrmBackups : public QDialog {
    Q_OBJECT
public:
    FrmBackups(vl::AppState &state, vl::Prompt &prompt, vl::ChildHost *host, QWidget *parent = nullptr);

    // Opens the data file of a backup as the document (the main window's open steps).
    std::function<void(const QString &dataPath)> onOpenDocument;

    void Command1_Click(); // open as document
    void Command2_Click(); // use as base for the next write
    void Refresh();

    QListWidget *List1;     // the backups: date, model, read/written
    QPushButton *Command1;  // "Open"
    QPushButton *Command2;  // "Use as base for the next write"
    QPushButton *Command3;  // "Close"

private:
    const vl::BackupEntry *selected();
    void fail(const char *handler, const std::exception &e);

    vl::AppState &state_;
    vl::Prompt &prompt_;
    QList<vl::BackupEntry> entries_;
};
