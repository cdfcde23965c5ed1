#include "app/FileCommands.h"

#include "app/DesktopCaptions.h"
#include "app/DialogFolders.h"
#include "app/FrmBackups.h"
#include "app/MainCaptions.h"
#include "app/ModRecent.h"
#include "app/StartupMark.h"
#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

namespace {

// The file name in double quotes, then the question.
QString OverwriteQuestion(const QString &path, int languageIndex)
{
    return QLatin1Char('"') + FileNameOf(path) + QLatin1Char('"') + Msg::OverwriteQuestion(languageIndex);
}

} // namespace

QString DataFileFilter(int languageIndex)
{
    return Msg::DataFileLabel(languageIndex) + QStringLiteral(" (*.dat)|*.dat");
}

FileCommands::FileCommands(AppState &state, Prompt &prompt, QWidget *window)
    : state_(state), prompt_(prompt), window_(window)
{
}

bool FileCommands::replaceDocument(const std::function<bool()> &load)
{
    // The windows go first: what they still hold is committed as they close,
    // and none shows a document that is no longer there.
    if (closeWindows) closeWindows();
    const bool replaced = load();
    if (showDocument) showDocument(replaced);
    return replaced;
}

bool FileCommands::AskToKeepChanges()
{
    if (commitEdits) commitEdits();
    if (!IsDocumentChanged(state_.doc)) return true;
    const Answer a =
        prompt_.ask(Msg::ModifiedQuestion(state_.settings.LanguageIndex), Buttons::YesNoCancel, Icon::Warning);
    if (a == Answer::Cancel) return false;
    // Unsaved changes are never dropped because their save failed.
    return a == Answer::No || saveForQuestion();
}

void FileCommands::New()
{
    if (prompt_.ask(Msg::ClearWarning(state_.settings.LanguageIndex), Buttons::OKCancel, Icon::Warning) == Answer::OK)
        ReplaceWithNew();
}

void FileCommands::ReplaceWithNew(const std::function<void(RadioDocument &)> &fill)
{
    StartupTrace("LoadNewDoc");
    replaceDocument([this, &fill] {
        // Nothing of the document before survives: no file, no model, no edits.
        ResetToNewDocument(state_.doc, TemplatePath(state_.executableFolder));
        if (fill) fill(state_.doc);
        StartupTrace("LoadNewDoc: reset");
        return true;
    });
    StartupTrace("LoadNewDoc: shown");
}

void FileCommands::Open()
{
    const int L = state_.settings.LanguageIndex;
    if (!AskToKeepChanges()) return;
    const QString name =
        prompt_.openFileName(WithoutAccelerator(Cap::mnuFileOpen(L)), DataFileFilter(L), DialogFolder(state_.doc));
    if (name.isEmpty()) return;
    openDataFile(name);
}

void FileCommands::OpenFile(const QString &path)
{
    if (AskToKeepChanges()) openDataFile(path);
}

void FileCommands::openDataFile(const QString &name)
{
    RememberDialogFolder(name);
    const QString previous = state_.doc.DocumentPath;
    OpenResult r = OpenResult::Refused;
    const bool opened = replaceDocument([&] {
        state_.doc.DocumentPath = name;
        const OpenContext ctx{state_.versions, prompt_, state_.settings.LanguageIndex, state_.settings.baseFolder,
                              state_.executableName, startProcess};
        r = OpenDataFile(state_.doc, ctx);
        if (r == OpenResult::Opened) state_.doc.DocumentState = 0;
        else state_.doc.DocumentPath = previous;
        return r == OpenResult::Opened;
    });
    if (opened) RememberRecentFile(name);
    else if (r == OpenResult::ExitNow && exitNow) exitNow();
}

void FileCommands::Backups()
{
    FrmBackups dlg(state_, prompt_, nullptr, window_);
    dlg.onOpenDocument = [this](const QString &dataPath) {
        if (!AskToKeepChanges()) return;
        const QString previous = state_.doc.DocumentPath;
        replaceDocument([&] {
            state_.doc.DocumentPath = dataPath;
            // A backup never starts another version: it was stored by this one.
            const OpenContext ctx{state_.versions, prompt_, state_.settings.LanguageIndex, state_.settings.baseFolder,
                                  state_.executableName, [](const QString &) { return false; }};
            const bool opened = OpenDataFile(state_.doc, ctx) == OpenResult::Opened;
            // Never saved back into the backup: the document belongs to no file,
            // and its name says which backup it came from.
            state_.doc.DocumentPath =
                opened ? QStringLiteral("backup %1.dat").arg(QFileInfo(QFileInfo(dataPath).path()).fileName()) : previous;
            if (opened) state_.doc.DocumentState = -1;
            return opened;
        });
    };
    dlg.exec();
}

bool FileCommands::SaveAs()
{
    if (commitEdits) commitEdits();
    const int L = state_.settings.LanguageIndex;
    const QFileInfo doc(state_.doc.DocumentPath);
    const QString proposed = state_.doc.DocumentState == 0 && doc.isAbsolute()
                                 ? state_.doc.DocumentPath
                                 : DialogFolder(state_.doc) + QLatin1Char('/') + FileNameOf(state_.doc.DocumentPath);
    QString name = prompt_.saveFileName(WithoutAccelerator(Cap::mnuFileSaveAs(L)), DataFileFilter(L), proposed);
    if (name.isEmpty()) return false;
    // The channel file's name replaces the last three characters: without
    // ".dat" it would land on some other name.
    if (QFileInfo(name).suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) != 0) {
        name += QStringLiteral(".dat");
        // The dialog asked about the name the user typed, not about this one.
        if (QFileInfo::exists(name)) {
            if (prompt_.ask(OverwriteQuestion(name, L), Buttons::OKCancel, Icon::Question) != Answer::OK)
                return false;
        }
    }
    const QString previous = state_.doc.DocumentPath;
    state_.doc.DocumentPath = name;
    const bool ok = store();
    if (!ok) {
        state_.doc.DocumentPath = previous; // nothing was written there
    } else {
        RememberDialogFolder(name);
        saved(name);
    }
    if (captionChanged) captionChanged();
    return ok;
}

void FileCommands::Save()
{
    const int L = state_.settings.LanguageIndex;
    if (commitEdits) commitEdits();
    if (state_.doc.DocumentState != 0) {
        SaveAs();
        return;
    }
    if (prompt_.ask(OverwriteQuestion(state_.doc.DocumentPath, L), Buttons::OKCancel, Icon::Question) == Answer::OK) {
        if (store()) saved(state_.doc.DocumentPath);
        if (captionChanged) captionChanged();
    }
}

bool FileCommands::saveForQuestion()
{
    if (commitEdits) commitEdits();
    if (state_.doc.DocumentState != 0) return SaveAs();
    const bool ok = store();
    if (ok) saved(state_.doc.DocumentPath);
    if (captionChanged) captionChanged();
    return ok;
}

bool FileCommands::store()
{
    bool ok = false;
    const auto save = [&] { ok = SaveDataFile(state_.doc, prompt_, state_.settings.LanguageIndex); };
    if (outsideHistory) outsideHistory(save);
    else save();
    return ok;
}

void FileCommands::saved(const QString &path)
{
    RememberRecentFile(path);
    if (status) status(Cap::StatusSaved(state_.settings.LanguageIndex).arg(QDir::toNativeSeparators(path)));
}

} // namespace vl
