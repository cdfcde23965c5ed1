// The File menu's Print… entry and the toolbar's Print key open the sheet's print preview.

#include "AppFixture.h"
#include "app/frmMain.h"
#include "document/ModFreFile.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

class TestPrintSheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensPreview_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("File menu") << "mnuFilePrint";
        QTest::newRow("toolbar key") << "tbButton5";
    }
    void opensPreview()
    {
        QFETCH(QString, action);
        Stage stage;
        ScriptedPrompt prompt;
        std::unique_ptr<AppState> state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.setChildFactory([](const QString &name, QWidget *) -> QWidget * {
            auto *c = new QWidget;
            c->setObjectName(name);
            return c;
        });
        int previews = 0, pages = 0;
        QString title;
        w.execDialog = [&](QDialog &dlg) {
            if (!qobject_cast<QPrintPreviewDialog *>(&dlg) || dlg.objectName() != QStringLiteral("PrintSheetPreview"))
                return int(QDialog::Rejected);
            ++previews;
            title = dlg.windowTitle();
            // Shown for real, so that the preview lays the sheet out on its pages.
            dlg.show();
            auto *preview = dlg.findChild<QPrintPreviewWidget *>();
            if (preview && vl::test::waitFor([preview] { return preview->pageCount() > 0; }, 10000))
                pages = preview->pageCount();
            dlg.hide();
            return int(QDialog::Rejected);
        };
        w.Form_Load();
        w.show();

        auto *a = w.findChild<QAction *>(action);
        QVERIFY(a);
        a->trigger();
        QCOMPARE(previews, 1);
        QCOMPARE(title, QStringLiteral("Channel Sheet"));
        // Channels, then options (on a page of their own), weather and roger beeps.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QVERIFY(prompt.asked.isEmpty());
        CopyToSavedImage(state->doc);
    }

    // Whatever the screen (800 x 600 here; 1024 x 768 at scale 2 in its own entry), the preview is whole on it.
    void previewFitsTheScreen()
    {
        Stage stage;
        ScriptedPrompt prompt;
        std::unique_ptr<AppState> state = stage.start(prompt);
        frmMain w(*state, prompt);
        QRect shown, screen;
        w.execDialog = [&](QDialog &dlg) {
            dlg.show();
            vl::test::waitFor([&dlg] { return dlg.isVisible(); }, 5000);
            shown = dlg.frameGeometry();
            screen = dlg.screen()->availableGeometry();
            dlg.hide();
            return int(QDialog::Rejected);
        };
        w.Form_Load();
        w.show();
        w.findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                        .arg(shown.width()).arg(shown.height())
                                                        .arg(screen.width()).arg(screen.height())));
        CopyToSavedImage(state->doc);
    }

    void missingPrintLibrary()
    {
        Stage stage;
        QVERIFY(QFile::remove(stage.bin() + QStringLiteral("/libvl6200-print.so")));
        ScriptedPrompt prompt;
        std::unique_ptr<AppState> state = stage.start(prompt);
        frmMain w(*state, prompt);
        int dialogs = 0;
        w.execDialog = [&](QDialog &) { return ++dialogs, int(QDialog::Rejected); };
        w.Form_Load();
        w.findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger();
        QCOMPARE(dialogs, 0);
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(prompt.asked[0].text.startsWith(QStringLiteral("Printing is not available")));
        CopyToSavedImage(state->doc);
    }

    void menuEntry()
    {
        Stage stage;
        ScriptedPrompt prompt;
        std::unique_ptr<AppState> state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        auto *a = w.findChild<QAction *>(QStringLiteral("mnuFilePrint"));
        QVERIFY(a);
        QCOMPARE(a->text(), QStringLiteral("&Print\u2026"));
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        CopyToSavedImage(state->doc);
    }
};

QTEST_MAIN(TestPrintSheet)
#include "test_print_sheet.moc"
