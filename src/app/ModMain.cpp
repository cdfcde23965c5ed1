#include "app/ModMain.h"

#include "document/AppFolders.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>

namespace vl {

void Startup(AppState &state, Prompt &prompt, const QString &executableFolder, const QString &executableName)
{
    state.executableFolder = executableFolder;
    state.executableName = executableName;
    const AppFolders folders = ResolveAppFolders(executableFolder, UserConfigFolder());
    const QString base = folders.base;

    state.doc.rec.DataVersion = kAppDataVersion;
    state.versions.load(base);

    // Frequency texts are always written and parsed with "."; only this
    // process's default is set, the user's own locale stays untouched.
    QLocale::setDefault(QLocale::c());

    state.settings.baseFolder = base;
    state.settings.userFolder = folders.user;
    QString why;
    if (!PrepareUserSettings(folders, &why)) prompt.tell(why, Icon::Warning);
    state.settings.load(prompt);
    state.settings.LanguageIndex = 1;
    if (!state.versions.complete) prompt.tell(VersionListMissingMessage(base), Icon::Warning);
    state.messages.clear();

    BuildNewDocument(state.doc, TemplatePath(executableFolder));
}

void InstallCjkFont()
{
    const QString base = QApplication::font().family();
    const QStringList families = QFontDatabase::families();
    for (const char *cjk : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "AR PL UMing CN"}) {
        const QString family = QLatin1String(cjk);
        if (!families.contains(family)) continue;
        if (!QFont::substitutes(base).contains(family)) QFont::insertSubstitution(base, family);
        return;
    }
}

QDialogButtonBox *OkCancelButtons(QDialog &dialog, const char *okName, QPushButton *&ok, const char *cancelName,
                                  QPushButton *&cancel)
{
    ok = new QPushButton(&dialog);
    ok->setObjectName(QLatin1String(okName));
    ok->setDefault(true);
    cancel = new QPushButton(&dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    auto *box = new QDialogButtonBox(&dialog);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    return box;
}

} // namespace vl

// The icon lives in the resources of a static library: nothing else refers
// to them, so the linker would drop them unless they are pulled in by name.
static void InitAppResources()
{
    Q_INIT_RESOURCE(resources);
}

void vl::InstallAppIcon()
{
    InitAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vl6200/icon.png")));
    // Qt tells top-level windows only: child windows opened before this keep
    // the style's placeholder in their title bars until told as well.
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<QMdiSubWindow *>(w) && !w->testAttribute(Qt::WA_SetWindowIcon)) {
            QEvent changed(QEvent::WindowIconChange);
            QApplication::sendEvent(w, &changed);
        }
}
