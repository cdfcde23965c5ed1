// The main window driven directly: menus, toolbar, tree, captions, file
// commands with scripted answers, closing, the splitter and the language step.

#include "AppFixture.h"
#include "app/DocumentUndo.h"
#include "common/TestIo.h"
#include "app/ChildWindows.h"
#include "app/CsvExchange.h"
#include "app/FrmSetLanguage.h"
#include "editors/common/FlexGrid.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/options/FrmOptFeatures.h"
#include <QLineEdit>
#include "app/frmMain.h"
#include "app/ModMain.h"
#include "app/StartOptions.h"
#include "app/UserGuide.h"
#include "document/DocumentJson.h"
#include "document/ModFreFile.h"
#include "document/ModShowFreFun.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QToolBar>
#include <QTreeWidget>

using namespace vl;
using vl::test::readFile;
using vl::test::writeFile;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

namespace {

// Records the file dialogs it was asked to show.
struct RecordingPrompt : ScriptedPrompt {
    int openDialogs = 0, saveDialogs = 0;
    QString lastSaveStart, lastOpenStart;
    QString openFileName(const QString &t, const QString &f, const QString &s) override
    {
        ++openDialogs;
        lastOpenStart = s;
        return ScriptedPrompt::openFileName(t, f, s);
    }
    QString saveFileName(const QString &t, const QString &f, const QString &s) override
    {
        ++saveDialogs;
        lastSaveStart = s;
        return ScriptedPrompt::saveFileName(t, f, s);
    }
};

const QString kHamCaptionNew = QStringLiteral("VL_6200[28.0000 - 29.7000 MHz][File Name:new.dat]");

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    std::unique_ptr<RecordingPrompt> prompt;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;
    QStringList created; // child windows the factory built, in order

    QStringList openChildren() const
    {
        QStringList names;
        for (QMdiSubWindow *s : w->MdiArea->subWindowList()) names << s->widget()->objectName();
        names.sort();
        return names;
    }
    // The caption as the window system shows it: the modified marker as "*" or nothing.
    QString shownCaption() const
    {
        QString t = w->windowTitle();
        return t.replace(QStringLiteral("[*]"), w->isWindowModified() ? QStringLiteral("*") : QString());
    }
    // Makes the document differ from its saved image.
    void touchDocument() { state->doc.rec.Setup.MicGain = state->doc.rec.Setup.MicGain == 3 ? 4 : 3; }
    QString path(const char *name) const { return stage->base() + QLatin1Char('/') + QLatin1String(name); }
    bool closeWindow()
    {
        QCloseEvent e;
        QCoreApplication::sendEvent(w.get(), &e);
        return e.isAccepted();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QSettings(QStringLiteral("VL_6200"), QStringLiteral("VL_6200")).clear();
        stage = std::make_unique<Stage>();
        prompt = std::make_unique<RecordingPrompt>();
        state = stage->start(*prompt);
        w = std::make_unique<frmMain>(*state, *prompt);
        created.clear();
        w->setChildFactory([this](const QString &name, QWidget *) -> QWidget * {
            created << name;
            auto *c = new QWidget;
            c->setObjectName(name);
            c->setWindowTitle(name);
            return c;
        });
        w->execDialog = [](QDialog &) { return int(QDialog::Rejected); };
        w->Form_Load();
        w->show();
        QVERIFY(prompt->asked.isEmpty());
    }

    // The tree's captions stay whole with a large desktop font.
    void treeCaptionsFitALargeFont_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("desktop font") << 1.0;
        QTest::newRow("1.5 times") << 1.5;
        QTest::newRow("twice") << 2.0;
    }
    void treeCaptionsFitALargeFont()
    {
        QFETCH(double, scale);
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSizeF(before.pointSizeF() * scale);
        QApplication::setFont(large);
        QCoreApplication::processEvents();
        w->BuildTree();
        QCoreApplication::processEvents();
        QTreeWidget *tree = w->TreeView1;
        QStringList cut;
        const QFontMetrics fm(tree->font());
        // The item view elides a text that does not fit between its margins.
        const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect r = tree->visualItemRect(*it);
            if (r.left() + fm.horizontalAdvance((*it)->text(0)) + margins > tree->viewport()->width()) cut << (*it)->text(0);
        }
        QApplication::setFont(before);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void cleanup()
    {
        if (w) {
            w->execDialog = nullptr;
            // Leave without questions.
            CopyToSavedImage(state->doc);
            w.reset();
        }
        state.reset();
        stage.reset();
    }

    void startsWithNewDocumentAndChannelWindow()
    {
        QCOMPARE(shownCaption(), kHamCaptionNew);
        QCOMPARE(openChildren(), QStringList{"frmCommChInfo"});
        QCOMPARE(state->doc.DocumentState, -1);
        QVERIFY(!IsDocumentChanged(state->doc));
    }

    void menuBarHoldsExactlyTheTable()
    {
        auto layout = [](QMenu *m) {
            QStringList out;
            for (QAction *a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            return out;
        };
        QStringList menus;
        for (QAction *a : w->menuBar()->actions()) menus << a->menu()->objectName();
        QCOMPARE(menus, (QStringList{"mnuFile", "mnuEdit", "mnuProgram", "mnuSet", "mnuTools", "mnuView", "mnuWindow", "mnuHelp"}));
        QCOMPARE(layout(w->mnuFile), (QStringList{"mnuFileNew", "mnuFileNewFromPlan", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuFilePrint", "mnuFileBackups", "mnuFileExportCsv", "mnuFileImportCsv", "mnuRecentFiles", "-", "mnuFileExit"}));
        QCOMPARE(layout(w->mnuEdit), (QStringList{"mnuEditUndo", "mnuEditRedo", "-", "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditFind", "-", "mnuChannelInfo", "-", "mnuTVChannel", "-", "mnuOptFeature", "mnuToneTips"}));
        QCOMPARE(layout(w->mnuProgram), (QStringList{"mnuReadFromRadio", "mnuWriteToRadio"}));
        QCOMPARE(layout(w->mnuSet), (QStringList{"mnuComm", "mnuLanguage", "MnuInitial"}));
        QCOMPARE(layout(w->mnuTools), (QStringList{"mnuToolsCheckPlan"}));
        QCOMPARE(layout(w->mnuView), (QStringList{"mnuTreeView", "-", "mnuViewToolbar", "mnuViewStatusBar"}));
        QCOMPARE(layout(w->mnuWindow), (QStringList{"mnuWindowCascade", "-", "mnuCloseAll", "-"}));
        QCOMPARE(layout(w->mnuHelp), (QStringList{"mnuHelpContents", "-", "mnuHelpAbout"}));
        for (QAction *a : {w->mnuTreeView, w->mnuViewToolbar, w->mnuViewStatusBar}) QVERIFY(a->isChecked());
    }

    void menuCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("shortcut");
        const char *rows[][4] = {
            {"mnuFile", "&File", "文件&F", ""},
            {"mnuFileNew", "&New", "新建(&N)", "Ctrl+N"},
            {"mnuFileOpen", "&Open", "打开(&O)", "Ctrl+O"},
            {"mnuFileSave", "&Save", "保存(&S)", "Ctrl+S"},
            {"mnuFileSaveAs", "Save &As", "另存为(&A)", "Ctrl+Shift+S"},
            {"mnuFileExit", "E&xit", "退出(&X)", "Ctrl+Q"},
            {"mnuEdit", "&Edit", "编辑(&E)", ""},
            {"mnuEditUndo", "&Undo", "撤销(&U)", "Ctrl+Z"},
            {"mnuEditRedo", "Re&do", "重做(&D)", "Ctrl+Shift+Z"},
            {"mnuChannelInfo", "&Channel Information", "信道信息(&C)", ""},
            {"mnuTVChannel", "&Weather Channel", "气象信道(&W)", ""},
            {"mnuOptFeature", "&Option Features", "可选功能(&O)", ""},
            {"mnuToneTips", "&Roger Beep", "RB音(&R)", ""},
            {"mnuProgram", "&Program", "编程(&P)", ""},
            {"mnuReadFromRadio", "&Read from Radio", "从对讲机读取数据(&R)", "Ctrl+Shift+R"},
            {"mnuWriteToRadio", "&Write to Radio", "向对讲机写入数据(&W)", "Ctrl+Shift+W"},
            {"mnuSet", "&Setup", "设置(&S)", ""},
            {"mnuComm", "&Communication Port", "通讯端口(&C)", ""},
            {"mnuLanguage", "&Language Setup", "语言设置(&L)", ""},
            {"MnuInitial", "&Initial Setting", "初始化设置(&I)", ""},
            {"mnuView", "&View", "视图(&V)", ""},
            {"mnuTreeView", "Tree &View", "树视图(&V)", ""},
            {"mnuViewToolbar", "&Toolbar", "工具栏(&T)", ""},
            {"mnuViewStatusBar", "&Status Bar", "状态栏(&S)", ""},
            {"mnuWindow", "&Window", "窗口(&W)", ""},
            {"mnuWindowCascade", "&Cascade", "层叠(&C)", ""},
            {"mnuCloseAll", "Close All &Windows", "关闭所有窗口(&W)", ""},
            {"mnuHelp", "&Help", "帮助(&H)", ""},
            {"mnuHelpContents", "&Contents", "帮助内容(&C)", "F1"},
            {"mnuHelpAbout", "&About VL_6200", "关于 VL_6200(&A)", ""},
        };
        for (auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2])
                                << QString::fromUtf8(r[3]);
    }
    void menuCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, en);
        QFETCH(QString, zh);
        QFETCH(QString, shortcut);
        auto text = [&]() -> QString {
            if (auto *m = w->findChild<QMenu *>(name)) return m->title();
            auto *a = w->findChild<QAction *>(name);
            return a ? a->text() : QStringLiteral("<missing>");
        };
        QCOMPARE(text(), en);
        if (auto *a = w->findChild<QAction *>(name)) QCOMPARE(a->shortcut().toString(), shortcut);
        state->settings.LanguageIndex = 2;
        w->Change_Language();
        QCOMPARE(text(), zh);
    }

    void toolbarKeysAndTips_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << 1;
        QTest::newRow("Chinese") << 2;
    }
    void toolbarKeysAndTips()
    {
        QFETCH(int, language);
        state->settings.LanguageIndex = language;
        w->Change_Language();
        const QStringList keys{"", "新建", "打开", "保存", "-", "打印", "-", "ReadRadio", "CommSet", "WriteRadio",
                               "-", "", "-", "About", "-"};
        for (int i = 1; i <= 14; ++i) {
            QAction *a = w->tbButtons[i];
            QVERIFY(a);
            if (keys[i] == "-") QVERIFY2(a->isSeparator(), qPrintable(QString::number(i)));
            else QCOMPARE(a->data().toString(), keys[i]);
        }
        QVERIFY(!w->tbButtons[11]->isVisible());
        const std::pair<int, QAction *> fromMenu[] = {{1, w->mnuFileNew},       {2, w->mnuFileOpen}, {3, w->mnuFileSave},
                                                      {7, w->mnuReadFromRadio}, {8, w->mnuComm},     {9, w->mnuWriteToRadio},
                                                      {13, w->mnuHelpAbout}};
        // Tips show the captions without their access-key marks.
        const QStringList en{"New", "Open", "Save", "Read from Radio", "Communication Port", "Write to Radio",
                             "About VL_6200"};
        const QStringList zh{"新建", "打开", "保存", "从对讲机读取数据", "通讯端口", "向对讲机写入数据", "关于 VL_6200"};
        int k = 0;
        for (const auto &[i, a] : fromMenu) QCOMPARE(w->tbButtons[i]->toolTip(), (language == 1 ? en : zh)[k++]);
        QCOMPARE(w->tbButtons[5]->toolTip(), language == 1 ? QStringLiteral("Print") : QStringLiteral("打印"));
    }

    void toolbarImages()
    {
        // Drawn, not looked up: every shown button and the pane's close key
        // have a picture at any size and scale, greyed when disabled.
        QList<QAction *> actions = w->tbToolBar->actions();
        actions += w->Toolbar1->actions();
        QList<QImage> seen;
        for (QAction *a : actions) {
            if (a->isSeparator() || !a->isVisible() || a->icon().isNull()) continue;
            for (const qreal scale : {1.0, 2.0}) {
                const QPixmap pm = a->icon().pixmap(QSize(24, 24), scale);
                QCOMPARE(pm.devicePixelRatio(), scale);
                const QImage img = pm.toImage();
                QCOMPARE(img.size(), QSize(24, 24) * scale);
                int ink = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) ink += qAlpha(img.pixel(x, y)) > 128;
                QVERIFY2(ink > img.width(), qPrintable(a->objectName()));
                if (scale == 1.0) seen << img;
            }
            QVERIFY(a->icon().pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage() != seen.last());
        }
        QCOMPARE(seen.size(), 9); // eight buttons and the pane's close key
        for (int i = 0; i < seen.size(); ++i)
            for (int j = i + 1; j < seen.size(); ++j) QVERIFY(seen[i] != seen[j]);
    }

    void toolbarActions()
    {
        // New asks before it clears a changed document.
        touchDocument();
        prompt->answers = {Answer::Cancel, Answer::OK};
        w->tbToolBar_ButtonClick(QStringLiteral("新建"));
        QVERIFY(IsDocumentChanged(state->doc));
        w->tbToolBar_ButtonClick(QStringLiteral("新建"));
        QCOMPARE(prompt->texts(), (QStringList{"All data will be cleared.", "All data will be cleared."}));
        QVERIFY(!IsDocumentChanged(state->doc));
        prompt->asked.clear();
        // Open goes through the open command (dialog shown, cancelled).
        w->tbToolBar_ButtonClick(QStringLiteral("打开"));
        QCOMPARE(prompt->openDialogs, 1);
        // Save of a new document goes to save-as.
        w->tbToolBar_ButtonClick(QStringLiteral("保存"));
        QCOMPARE(prompt->saveDialogs, 1);
        // Dialogs: port, about, the sheet's print preview.
        QStringList shown;
        w->execDialog = [&](QDialog &d) {
            shown << d.objectName();
            return int(QDialog::Rejected);
        };
        w->tbToolBar_ButtonClick(QStringLiteral("CommSet"));
        w->tbToolBar_ButtonClick(QStringLiteral("About"));
        w->tbToolBar_ButtonClick(QStringLiteral("打印"));
        w->tbToolBar_ButtonClick(QStringLiteral("NoSuchKey"));
        QCOMPARE(shown, (QStringList{"FrmComSet", "FrmAbout2", "PrintSheetPreview"}));
        QVERIFY(prompt->asked.isEmpty());
        // Radio keys: the read opens the port at once, the write only arms TimerWrite.
        state->settings.ComPortNumber = 96; // a device this machine does not have
        w->tbToolBar_ButtonClick(QStringLiteral("ReadRadio"));
        QCOMPARE(prompt->texts(), QStringList{"Cannot Open Communication Port."});
        prompt->choices = {1}; // no image of the radio is known: write anyway
        w->tbToolBar_ButtonClick(QStringLiteral("WriteRadio"));
        QVERIFY(w->TimerWrite->isActive());
        QCOMPARE(prompt->asked.size(), 1);
        VL_WAIT_COMPARE(prompt->asked.size(), 3, 5000);
        QVERIFY(prompt->texts()[1].startsWith("This radio has not been read since the program started"));
        QCOMPARE(prompt->offered.last().last(), QStringLiteral("Write anyway"));
        QCOMPARE(prompt->texts().last(), QStringLiteral("Cannot Open Communication Port."));
        QVERIFY(!w->link().running());
        prompt->asked.clear();
        state->settings.LanguageIndex = 2;
        w->Change_Language();
        w->mnuHelpAbout_Click();
        QCOMPARE(shown.last(), QStringLiteral("frmAbout"));
        QVERIFY(prompt->asked.isEmpty());
    }

    void treeNodes_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << 1
                                 << QStringList{"VL_6200", "Channel Information", "Option Features", "Roger Beep",
                                                "Weather Channel"};
        QTest::newRow("Chinese") << 2
                                 << QStringList{"VL_6200", "信道信息", "可选功能", "RB音", "气象信道"};
    }
    void treeNodes()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        state->settings.LanguageIndex = language;
        w->Change_Language();
        QCOMPARE(w->TreeView1->topLevelItemCount(), 1);
        QTreeWidgetItem *root = w->TreeView1->topLevelItem(0);
        QVERIFY(root->isExpanded());
        QStringList keys{root->data(0, Qt::UserRole).toString()}, got{root->text(0)};
        for (int i = 0; i < root->childCount(); ++i) {
            keys << root->child(i)->data(0, Qt::UserRole).toString();
            got << root->child(i)->text(0);
        }
        QCOMPARE(keys, (QStringList{"N0", "N1", "N2", "N12", "N13"}));
        QCOMPARE(got, texts);
    }

    void childWindowsOpenOnceAndAreListed()
    {
        w->TreeView1_NodeClick(QStringLiteral("N13"));
        w->TreeView1_NodeClick(QStringLiteral("N2"));
        w->TreeView1_NodeClick(QStringLiteral("N12"));
        w->mnuChannelInfo_Click();
        w->TreeView1_NodeClick(QStringLiteral("N1"));
        w->TreeView1_NodeClick(QStringLiteral("N0"));
        QCOMPARE(openChildren(), (QStringList{"FrmOptFeatures", "FrmTVCH", "FrmToneTips", "frmCommChInfo"}));
        QCOMPARE(created.count("frmCommChInfo"), 1);
        QCOMPARE(w->MdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("frmCommChInfo"));

        emit w->mnuWindow->aboutToShow();
        QStringList listed;
        bool afterLastSeparator = false;
        for (QAction *a : w->mnuWindow->actions()) {
            if (a->isSeparator()) { afterLastSeparator = true; listed.clear(); continue; }
            if (afterLastSeparator) listed << a->text();
        }
        QCOMPARE(listed.size(), 4);
        QVERIFY(listed.join(' ').contains("FrmTVCH"));
        emit w->mnuWindow->aboutToShow(); // rebuilt, not appended
        QCOMPARE(w->mnuWindow->actions().size(), 4 + 4);

        w->mnuCloseAll_Click();
        QVERIFY(openChildren().isEmpty());
    }

    void captionAndStatus_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("port");
        QTest::newRow("English HAM") << 1 << 1 << kHamCaptionNew << "VL_6200[28.0000 - 29.7000 MHz]" << "COM4";
        QTest::newRow("Chinese HF") << 2 << 0 << "VL_6200[24.7150 - 30.1050 MHz][文件名:new.dat]"
                                    << "VL_6200[24.7150 - 30.1050 MHz]" << "通信口4";
    }
    void captionAndStatus()
    {
        QFETCH(int, language);
        QFETCH(int, bank);
        state->settings.LanguageIndex = language;
        state->doc.rec.ActiveBank = bank;
        state->doc.SetBandRangeFromActiveBank();
        w->Change_Language();
        QTEST(shownCaption(), "caption");
        QTEST(w->sbPanel2->text(), "band");
        QTEST(w->sbPanel3->text(), "port");
    }

    void viewToggles()
    {
        w->mnuTreeView->trigger();
        QVERIFY(!w->Picture1->isVisible());
        w->mnuTreeView->trigger();
        QVERIFY(w->Picture1->isVisible());
        w->Toolbar1_ButtonClick(QStringLiteral("删除"));
        QVERIFY(!w->Picture1->isVisible());
        QVERIFY(!w->mnuTreeView->isChecked());
        w->mnuViewToolbar->trigger();
        QVERIFY(!w->tbToolBar->isVisible());
        w->mnuViewStatusBar->trigger();
        QVERIFY(!w->statusBar()->isVisible());
    }

    void newDocumentQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("OK") << int(Answer::OK) << true;
        QTest::newRow("Cancel") << int(Answer::Cancel) << false;
    }
    void newDocumentQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, reloaded);
        touchDocument();
        w->mnuCloseAll_Click();
        prompt->answers = {Answer(answer)};
        w->mnuFileNew_Click();
        QCOMPARE(prompt->texts(), QStringList{"All data will be cleared."});
        QCOMPARE(prompt->asked[0].buttons, Buttons::OKCancel);
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(IsDocumentChanged(state->doc), !reloaded);
        QCOMPARE(openChildren(), reloaded ? QStringList{"frmCommChInfo"} : QStringList{});
    }

    // New, the toolbar's New and Initial Setting give the document start-up
    // gives: nothing typed before survives, in the grid or in a later save.
    void newDocumentIsTheStartUpDocument_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("New") << "menu";
        QTest::newRow("toolbar New") << "toolbar";
        QTest::newRow("Initial Setting") << "initial";
    }
    void newDocumentIsTheStartUpDocument()
    {
        QFETCH(QString, command);
        ScriptedPrompt quiet;
        const std::unique_ptr<AppState> startUp = stage->start(quiet);
        const QJsonObject expected = DocumentToJson(startUp->doc.rec, startUp->doc.channels);
        QCOMPARE(DocumentToJson(state->doc.rec, state->doc.channels), expected);

        const int b = state->doc.rec.ActiveBank;
        const int g = state->doc.rec.CurrentGroup(b);
        QVERIFY(AppendChannel(state->doc, 2, b, g, QStringLiteral("29.3")) > 0);
        CopyToSavedImage(state->doc); // as after a save: the edit is no longer "changed"
        prompt->answers = {Answer::OK};
        if (command == "menu") w->mnuFileNew_Click();
        else if (command == "toolbar") w->tbToolBar_ButtonClick(QStringLiteral("新建"));
        else w->MnuInitial_Click();
        QCOMPARE(prompt->texts(), QStringList{"All data will be cleared."});
        QCOMPARE(state->doc.FindChannel(b, g, 2), 0);
        QCOMPARE(DocumentToJson(state->doc.rec, state->doc.channels), expected);
        QVERIFY(!IsDocumentChanged(state->doc));
        QCOMPARE(state->doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(state->doc.DocumentState, -1);
    }

    // Read replaces the document: changes are asked about before the read's own question.
    void readAsksTheModifiedQuestionFirst_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("saveDialogs");
        const QString modified = QStringLiteral("File has been modify,save it now?");
        const QString port = QStringLiteral("Cannot Open Communication Port.");
        QTest::newRow("unchanged") << false << int(Answer::OK) << QStringList{port} << 0;
        QTest::newRow("Cancel stops") << true << int(Answer::Cancel) << QStringList{modified} << 0;
        QTest::newRow("No goes on") << true << int(Answer::No) << QStringList{modified, port} << 0;
        QTest::newRow("Yes saves first") << true << int(Answer::Yes) << QStringList{modified, port} << 1;
    }
    void readAsksTheModifiedQuestionFirst()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(int, saveDialogs);
        if (changed) touchDocument();
        w->link().devicePath = path("no-such-tty"); // the question after ours is the port's
        prompt->answers = {Answer(answer)};
        prompt->saveNames = {path("kept.dat")};
        w->mnuReadFromRadio_Click();
        QTEST(prompt->texts(), "texts");
        QCOMPARE(prompt->saveDialogs, saveDialogs);
        if (changed) QCOMPARE(prompt->asked[0].buttons, Buttons::YesNoCancel);
        QVERIFY(!w->link().running());
    }

    // A port bound to an adapter that is gone, or a table device that does
    // not exist: Read and Write say that the port cannot be opened, and why.
    void portWithoutDeviceIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("port");
        QTest::newRow("read, binding to a removed adapter") << "read" << 7;
        QTest::newRow("write, binding to a removed adapter") << "write" << 7;
        QTest::newRow("read, table device missing") << "read" << 63; // /dev/ttyUSB30
        QTest::newRow("write, table device missing") << "write" << 63;
    }
    void portWithoutDeviceIsReported()
    {
        QFETCH(QString, command);
        QFETCH(int, port);
        QDir().mkpath(path("ports"));
        QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB-removed-adapter"), path("ports/COM7")));
        state->settings.ComPortNumber = port;
        prompt->choices = {1}; // a write with no image of the radio known: write anyway
        if (command == "read") w->mnuReadFromRadio_Click();
        else w->mnuWriteToRadio_Click();
        const int questions = command == "read" ? 1 : 2;
        VL_WAIT_COMPARE(prompt->asked.size(), questions, 5000);
        QCOMPARE(prompt->offered.size(), questions - 1);
        const PromptRequest &failure = prompt->asked.last();
        QCOMPARE(failure.text, QStringLiteral("Cannot Open Communication Port."));
        // The detail is the port's diagnosis: the device is not there.
        QVERIFY2(failure.detail.contains("does not exist"), qPrintable(failure.detail));
        QVERIFY(!w->link().running());
        QVERIFY(!w->progressWindow());
    }

    void modifiedMarkerFollowsTheDocument()
    {
        QCOMPARE(shownCaption(), kHamCaptionNew);
        // An editor's change ends with the input event that made it.
        touchDocument();
        QTest::keyClick(w->MdiArea, Qt::Key_Shift);
        VL_WAIT_COMPARE(shownCaption(), kHamCaptionNew + "*", 5000);
        w->Undo->Undo();
        QCOMPARE(shownCaption(), kHamCaptionNew);
    }

    void radioShortcutsClashWithNoStandardKey()
    {
        for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
            for (const QKeySequence &standard : QKeySequence::keyBindings(QKeySequence::StandardKey(k)))
                for (QAction *a : {w->mnuReadFromRadio, w->mnuWriteToRadio})
                    QVERIFY2(a->shortcut() != standard, qPrintable(standard.toString()));
    }

    void recentFilesAndStatusNotes()
    {
        prompt->saveNames = {path("one.dat"), path("two.dat")};
        w->mnuFileSaveAs_Click();
        QCOMPARE(w->statusBar()->currentMessage(), "Saved " + QDir::toNativeSeparators(path("one.dat")));
        const QString panel2 = w->sbPanel2->text();
        w->mnuFileSaveAs_Click();
        QCOMPARE(w->sbPanel2->text(), panel2);
        emit w->mnuRecentFiles->aboutToShow();
        QStringList listed;
        for (QAction *a : w->mnuRecentFiles->actions()) listed << a->text();
        QCOMPARE(listed, (QStringList{"&1 " + QDir::toNativeSeparators(path("two.dat")),
                                      "&2 " + QDir::toNativeSeparators(path("one.dat"))}));
        // Above Exit in the File menu.
        const QList<QAction *> file = w->mnuFile->actions();
        QVERIFY(file.indexOf(w->mnuRecentFiles->menuAction()) < file.indexOf(w->mnuFileExit));

        // Choosing one opens it (after the modified question).
        touchDocument();
        prompt->answers = {Answer::No};
        w->mnuRecentFiles->actions().last()->trigger();
        QCOMPARE(prompt->texts(), QStringList{"File has been modify,save it now?"});
        QCOMPARE(state->doc.DocumentPath, path("one.dat"));
    }

    // Save As onto a pipe (or any node that is not a regular file) refuses
    // and leaves it as it was, with no stray channel file beside it.
    void saveAsOntoAPipeIsRefused()
    {
        const QString pipe = path("pipe.dat");
        QVERIFY(vl::test::makeNode(pipe, "fifo"));
        prompt->saveNames = {pipe};
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->texts(), QStringList{"file error."});
        QVERIFY2(prompt->asked.value(0).detail.contains("not a regular file"), qPrintable(prompt->asked.value(0).detail));
        QCOMPARE(vl::test::nodeKind(pipe), QStringLiteral("fifo"));
        QVERIFY(!QFileInfo::exists(path("pipe.fre")));
        QCOMPARE(state->doc.DocumentState, -1);
    }

    void droppedDataFileOpens()
    {
        prompt->saveNames = {path("dropped.dat")};
        w->mnuFileSaveAs_Click();
        w->LoadNewDoc();
        touchDocument();
        prompt->answers = {Answer::No};
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("dropped.dat"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &drop);
        QCOMPARE(prompt->texts(), QStringList{"File has been modify,save it now?"});
        QCOMPARE(state->doc.DocumentPath, path("dropped.dat"));

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(path("notes.txt"))});
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QCoreApplication::sendEvent(w.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    // Help → Contents (F1): the installed guide, at the section of the window in front.
    void helpOpensTheGuideAtTheWindowInFront_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("section");
        QTest::newRow("channels") << "frmCommChInfo" << "channels";
        QTest::newRow("options") << "FrmOptFeatures" << "options";
        QTest::newRow("weather") << "FrmTVCH" << "weather";
        QTest::newRow("roger beep") << "FrmToneTips" << "rogerbeep";
    }
    void helpOpensTheGuideAtTheWindowInFront()
    {
        QFETCH(QString, form);
        QFETCH(QString, section);
        QList<QUrl> opened;
        w->openUrl = [&](const QUrl &url) { opened << url; };
        QCOMPARE(w->mnuHelpContents->shortcut(), QKeySequence(Qt::Key_F1));
        w->mnuHelpContents->trigger();
        QVERIFY(opened.isEmpty());
        QCOMPARE(prompt->texts(), QStringList{"The user guide is not installed."});

        const QString guide = stage->base() + QStringLiteral("/guide/index.html");
        QVERIFY(writeFile(guide, "<html></html>"));
        w->ShowChild(form);
        w->mnuHelpContents->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toLocalFile(), guide);
        QCOMPARE(opened[0].fragment(), section);
        // The section is in the guide the program installs.
        const QByteArray shipped = readFile(qEnvironmentVariable("VL_SOURCE_DIR") + "/docs/guide/index.html");
        QVERIFY(shipped.contains("id=\"" + section.toUtf8() + "\""));
    }

    // The staged build (what run-app.sh starts) has the guide Help opens, with its pictures.
    void stagedBuildHasTheGuide()
    {
        const QString base = qEnvironmentVariable("VL_STAGE_DIR");
        const QUrl url = vl::UserGuideUrl(base, QStringLiteral("frmCommChInfo"));
        QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
        const QString html = QString::fromUtf8(readFile(url.toLocalFile()));
        const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        int pictures = 0;
        for (auto it = img.globalMatch(html); it.hasNext(); ++pictures) {
            const QString name = it.next().captured(1);
            QVERIFY2(QFileInfo(base + "/guide/" + name).isFile(), qPrintable(name));
        }
        QVERIFY(pictures > 0);
    }

    // Each window's Help button: the guide at that window's section, by a
    // click and by its access key, which no other control or menu of the
    // main window shares.
    void helpButtonOpensTheGuideAtItsWindow_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("section");
        QTest::newRow("channels") << "frmCommChInfo" << "channels";
        QTest::newRow("options") << "FrmOptFeatures" << "options";
        QTest::newRow("weather") << "FrmTVCH" << "weather";
        QTest::newRow("roger beep") << "FrmToneTips" << "rogerbeep";
        QTest::newRow("plan check") << "FrmPlanCheck" << "checker";
    }
    void helpButtonOpensTheGuideAtItsWindow()
    {
        QFETCH(QString, form);
        QFETCH(QString, section);
        w->CloseAllChildren();
        w->setChildFactory(DefaultChildFactory(*state, *prompt, w.get()));
        QVERIFY(writeFile(stage->base() + QStringLiteral("/guide/index.html"), "<html></html>"));
        QList<QUrl> opened;
        w->openUrl = [&](const QUrl &url) { opened << url; };
        QWidget *child = w->ShowChild(form);
        QVERIFY(child);
        auto *help = child->findChild<QPushButton *>(QStringLiteral("CommandHelp"));
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        // Whole inside its window and clear of every other control there.
        QVERIFY(child->rect().contains(help->geometry()));
        for (QWidget *other : child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (other != help && other->isVisible() && !other->inherits("QLayout"))
                QVERIFY2(!other->geometry().intersects(help->geometry()), qPrintable(other->objectName()));

        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].fragment(), section);

        const QKeySequence key = QKeySequence::mnemonic(help->text());
        QVERIFY(!key.isEmpty());
        QStringList sharing;
        for (QAbstractButton *b : child->findChildren<QAbstractButton *>())
            if (b != help && QKeySequence::mnemonic(b->text()) == key) sharing << b->objectName();
        for (QAction *a : w->menuBar()->actions())
            if (QKeySequence::mnemonic(a->text()) == key) sharing << a->text();
        QVERIFY2(sharing.isEmpty(), qPrintable(sharing.join(QLatin1Char(' '))));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        child->setFocus();
        QTest::keySequence(w.get(), key);
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(opened[1].fragment(), section);
    }

    // vl6200 FILE: the pair opens in place of the new document, named either way.
    void fileNamedAtStartOpens_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("data file") << "start.dat";
        QTest::newRow("channel file") << "start.fre";
    }
    void fileNamedAtStartOpens()
    {
        QFETCH(QString, argument);
        touchDocument();
        const int gain = state->doc.rec.Setup.MicGain;
        prompt->saveNames = {path("start.dat")};
        w->mnuFileSaveAs_Click();
        w->LoadNewDoc();
        QVERIFY(state->doc.rec.Setup.MicGain != gain);
        w->OpenFileAtStart(DataFileFromArguments({stage->base() + QLatin1Char('/') + argument}));
        QCOMPARE(state->doc.DocumentPath, path("start.dat"));
        QCOMPARE(state->doc.DocumentState, 0);
        QCOMPARE(state->doc.rec.Setup.MicGain, gain);
        QVERIFY(prompt->asked.isEmpty());
    }

    void initialSettingAfterOpenForgetsTheFile()
    {
        prompt->saveNames = {path("kept.dat")};
        w->mnuFileSaveAs_Click();
        QCOMPARE(state->doc.DocumentState, 0);
        touchDocument();
        prompt->answers = {Answer::Cancel};
        w->MnuInitial_Click();
        // It drops the document as New does, so it asks first.
        QCOMPARE(prompt->texts(), QStringList{"All data will be cleared."});
        QCOMPARE(state->doc.DocumentState, 0);
        prompt->asked.clear();
        prompt->answers = {Answer::OK};
        w->MnuInitial_Click();
        QCOMPARE(prompt->texts(), QStringList{"All data will be cleared."});
        QCOMPARE(state->doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(state->doc.DocumentState, -1);
        QCOMPARE(shownCaption(), kHamCaptionNew);
    }

    // What packing would skip or change is shown before a write starts.
    void writeShowsPackWarningsFirst()
    {
        state->doc.Channel(0, 1, 1).ChannelNo = 61; // group A holds 1..60
        state->doc.Channel(0, 2, 1).RogerPattern = 20; // four bits hold 0..15
        prompt->answers = {Answer::Cancel};
        w->mnuWriteToRadio_Click();
        VL_WAIT_COMPARE(prompt->asked.size(), 1, 5000);
        QVERIFY2(prompt->asked[0].text.startsWith("The radio cannot take everything in this document as it is (2 item(s)"),
                 qPrintable(prompt->asked[0].text));
        QCOMPARE(prompt->asked[0].buttons, Buttons::OKCancel);
        QVERIFY(prompt->asked[0].detail.contains("Channel 61 of HF group A"));
        QCoreApplication::processEvents();
        QCOMPARE(prompt->asked.size(), 1); // cancelled: no port, no confirmation
        QVERIFY(!w->link().running());
    }

    void switchingVersionAsksTheModifiedQuestion_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switches");
        QTest::addColumn<bool>("saved");
        QTest::newRow("unchanged") << false << -1 << true << false;
        QTest::newRow("Cancel") << true << int(Answer::Cancel) << false << false;
        QTest::newRow("No") << true << int(Answer::No) << true << false;
        QTest::newRow("Yes") << true << int(Answer::Yes) << true << true;
    }
    void switchingVersionAsksTheModifiedQuestion()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, switches);
        QFETCH(bool, saved);
        if (changed) touchDocument();
        if (answer >= 0) prompt->answers = {Answer(answer)};
        prompt->saveNames = {path("before-switch.dat")};
        QCOMPARE(w->confirmSwitchToOtherVersion(), switches);
        QCOMPARE(prompt->texts(), changed ? QStringList{"File has been modify,save it now?"} : QStringList{});
        QCOMPARE(QFileInfo::exists(path("before-switch.dat")), saved);
    }

    void missingVersionListIsReportedOnce()
    {
        Stage bare;
        QVERIFY(QFile::remove(bare.base() + "/Version.ini"));
        ScriptedPrompt p;
        auto s = bare.start(p);
        QCOMPARE(p.texts(), QStringList{VersionListMissingMessage(bare.base())});
        // Its own files still open.
        s->doc.DocumentPath = path("own.dat");
        QVERIFY(SaveDataFile(s->doc, p, 1));
        const OpenContext ctx{s->versions, p, 1, bare.base(), {}};
        QCOMPARE(OpenDataFile(s->doc, ctx), OpenResult::Opened);
    }

    void saveAsAndSave()
    {
        // Save of a document without a file asks for a name; cancelling writes nothing.
        w->mnuFileSave_Click();
        QCOMPARE(prompt->saveDialogs, 1);
        QCOMPARE(prompt->lastSaveStart, QDir::homePath() + QStringLiteral("/new.dat"));
        QCOMPARE(state->doc.DocumentState, -1);

        const QString a = path("a.dat");
        prompt->saveNames = {a};
        w->mnuFileSaveAs_Click();
        QCOMPARE(state->doc.DocumentPath, a);
        QCOMPARE(state->doc.DocumentState, 0);
        QVERIFY(shownCaption().endsWith("[File Name:a.dat]"));
        QCOMPARE(QFileInfo(a).size(), 1989);
        QVERIFY(QFileInfo::exists(path("a.fre")));
        const QByteArray before = readFile(a);

        // Save asks the overwrite question; Cancel leaves the file, OK rewrites it.
        touchDocument();
        prompt->answers = {Answer::Cancel};
        w->mnuFileSave_Click();
        QCOMPARE(prompt->texts(), QStringList{"\"a.dat\"file will be Overwrite,Continue?"});
        QCOMPARE(prompt->asked[0].buttons, Buttons::OKCancel);
        QCOMPARE(prompt->asked[0].icon, Icon::Question);
        QCOMPARE(readFile(a), before);
        prompt->answers = {Answer::OK};
        w->mnuFileSave_Click();
        QVERIFY(readFile(a) != before);
        QVERIFY(!IsDocumentChanged(state->doc));
        QCOMPARE(prompt->saveDialogs, 2);
    }

    void fileDialogsStartInAUsefulFolder_data()
    {
        QTest::addColumn<QString>("lastFolder"); // "stage": the test's base folder
        QTest::addColumn<bool>("lastFolderUsed");
        QTest::newRow("first run") << QString() << false;
        QTest::newRow("folder last used") << "stage" << true;
        QTest::newRow("folder since removed") << "/nonexistent/folder" << false;
    }
    void fileDialogsStartInAUsefulFolder()
    {
        QFETCH(QString, lastFolder);
        QFETCH(bool, lastFolderUsed);
        if (lastFolder == QLatin1String("stage")) lastFolder = stage->base();
        if (!lastFolder.isEmpty())
            QSettings("VL_6200", "VL_6200").setValue("Settings/LastFolder", lastFolder);
        // A never-saved document: not the working directory.
        const QString start = lastFolderUsed ? lastFolder : QDir::homePath();
        w->mnuFileOpen_Click();
        QCOMPARE(prompt->lastOpenStart, start);
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->lastSaveStart, start + "/new.dat");

        // A name without ".dat" gets it, so that the channel file beside it is ".fre".
        QDir(stage->base()).mkdir("sub");
        prompt->saveNames = {path("sub/radio.backup")};
        w->mnuFileSaveAs_Click();
        QCOMPARE(state->doc.DocumentPath, path("sub/radio.backup.dat"));
        QVERIFY(QFileInfo::exists(path("sub/radio.backup.fre")));
        // A saved document starts in its own folder; a new one in the folder last used.
        w->mnuFileOpen_Click();
        QCOMPARE(prompt->lastOpenStart, path("sub"));
        QCOMPARE(QSettings("VL_6200", "VL_6200").value("Settings/LastFolder").toString(), path("sub"));
        w->MnuInitial_Click();
        w->mnuFileOpen_Click();
        QCOMPARE(prompt->lastOpenStart, path("sub"));
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->lastSaveStart, path("sub/new.dat"));
        // The channel exchange's dialogs too (a new document's bare name once sent them to the working folder).
        ExportChannelsCsv(*state, *prompt);
        QCOMPARE(prompt->lastSaveStart, path("sub/new.csv"));
        ImportChannelsCsv(*state, *prompt, w.get(), {});
        QCOMPARE(prompt->lastOpenStart, path("sub"));
    }

    // A typed Tx Offset not yet left is kept by every way the window closes.
    void pendingOptionEditIsCommittedOnCloseAll()
    {
        w->setChildFactory(DefaultChildFactory(*state, *prompt, w.get()));
        w->mnuOptFeature_Click();
        auto *opt = w->findChild<FrmOptFeatures *>();
        QVERIFY(opt);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        opt->Text3->setFocus();
        QVERIFY(opt->Text3->hasFocus());
        opt->Text3->selectAll();
        QTest::keyClick(opt->Text3, Qt::Key_Backspace);
        QTest::keyClicks(opt->Text3, QStringLiteral("0.5"));
        w->mnuCloseAll_Click();
        QVERIFY(!w->findChild<FrmOptFeatures *>());
        QCOMPARE(int(state->doc.rec.TxOffset), 5000);
    }

    // A frequency typed into the channel grid and not yet left belongs to
    // what is saved, asked about on close, and sent.
    void pendingCellEditIsCommittedBeforeSaveAndClose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save as") << "saveAs";
        QTest::newRow("close") << "close";
    }
    void pendingCellEditIsCommittedBeforeSaveAndClose()
    {
        QFETCH(QString, command);
        w->setChildFactory(DefaultChildFactory(*state, *prompt, w.get()));
        w->mnuCloseAll_Click();
        w->mnuChannelInfo_Click();
        auto *ch = w->findChild<frmCommChInfo *>();
        QVERIFY(ch);
        const int bank = state->doc.rec.ActiveBank;
        const int group = state->doc.rec.CurrentGroup(bank);
        const int slot = state->doc.FindChannel(bank, group, 1);
        QVERIFY(slot > 0);
        const auto before = state->doc.Channel(bank, slot, group).RxFreq;

        ch->MSFlexGrid1->setFocus();
        ch->MSFlexGrid1->setCurrentCell(0, 1); // channel 1, receive frequency
        QTest::keyClick(ch->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(ch->Text1->isVisible());
        ch->Text1->selectAll();
        QTest::keyClick(ch->Text1, Qt::Key_Backspace);
        QTest::keyClicks(ch->Text1, QStringLiteral("28.5"));
        QVERIFY(ch->Text1->isVisible()); // still open: nothing stored yet

        if (command == "saveAs") {
            prompt->saveNames = {path("pending.dat")};
            w->mnuFileSaveAs_Click();
            QVERIFY(state->doc.Channel(bank, slot, group).RxFreq != before);
            QVERIFY(!IsDocumentChanged(state->doc)); // the edit is in the file, not only in memory
        } else {
            prompt->answers = {Answer::Cancel};
            QVERIFY(!closeWindow());
            QCOMPARE(prompt->texts(), QStringList{"File has been modify,save it now?"});
            QVERIFY(state->doc.Channel(bank, slot, group).RxFreq != before);
        }
    }

    void saveAsAddingDatAsksBeforeReplacingAFile()
    {
        const QString typed = path("radio.backup");
        QVERIFY(vl::test::writeFile(typed + ".dat", "old"));
        prompt->saveNames = {typed};
        prompt->answers = {Answer::Cancel};
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->texts(), QStringList{"\"radio.backup.dat\"file will be Overwrite,Continue?"});
        QCOMPARE(readFile(typed + ".dat"), QByteArray("old"));
        QCOMPARE(state->doc.DocumentPath, QStringLiteral("new.dat"));

        prompt->asked.clear();
        prompt->saveNames = {typed};
        prompt->answers = {Answer::OK};
        w->mnuFileSaveAs_Click();
        QCOMPARE(state->doc.DocumentPath, typed + ".dat");
        QCOMPARE(QFileInfo(typed + ".dat").size(), 1989);
        QVERIFY(QFileInfo::exists(path("radio.backup.fre")));
    }

    void failedSaveAsKeepsThePath()
    {
        prompt->saveNames = {path("no/such/folder/x.dat")};
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->texts(), QStringList{"file error."});
        QCOMPARE(state->doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(shownCaption(), kHamCaptionNew);
    }

    void openWithModifiedQuestion_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("saveAsName");  // a name is given to the save-as dialog
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("savedFirst");
        QTest::newRow("Cancel") << QList<Answer>{Answer::Cancel} << false << false << false;
        QTest::newRow("No") << QList<Answer>{Answer::No} << false << true << false;
        QTest::newRow("Yes, saved as") << QList<Answer>{Answer::Yes} << true << true << true;
        QTest::newRow("Yes, save-as cancelled") << QList<Answer>{Answer::Yes} << false << false << false;
    }
    void openWithModifiedQuestion()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, saveAsName);
        QFETCH(bool, opened);
        QFETCH(bool, savedFirst);
        // A file to open, written by the application itself.
        const QString other = path("other.dat");
        prompt->saveNames = {other};
        w->mnuFileSaveAs_Click();
        w->LoadNewDoc(); // back to an unsaved document
        touchDocument();
        const auto gain = state->doc.rec.Setup.MicGain;

        prompt->answers = answers;
        if (saveAsName) prompt->saveNames = {path("changes.dat")};
        prompt->openNames = {other};
        w->mnuFileOpen_Click();
        QCOMPARE(prompt->texts().value(0), QStringLiteral("File has been modify,save it now?"));
        QCOMPARE(prompt->asked[0].buttons, Buttons::YesNoCancel);
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(QFileInfo::exists(path("changes.dat")), savedFirst);
        QCOMPARE(state->doc.DocumentPath, opened ? other : QStringLiteral("new.dat"));
        QCOMPARE(state->doc.DocumentState, opened ? 0 : -1);
        QCOMPARE(state->doc.rec.Setup.MicGain != gain, opened);
        QCOMPARE(openChildren(), QStringList{"frmCommChInfo"});
        if (opened) QVERIFY(shownCaption().endsWith("[File Name:other.dat]"));
    }

    void refusedOpenKeepsThePreviousFile()
    {
        const QString a = path("a.dat");
        prompt->saveNames = {a};
        w->mnuFileSaveAs_Click();
        const QString caption = shownCaption();

        const QString bad = path("long.dat");
        QByteArray bytes = readFile(a);
        bytes.append('\0'); // 1990 bytes: refused by the length check
        QVERIFY(vl::test::writeFile(bad, bytes));
        prompt->openNames = {bad};
        w->mnuFileOpen_Click();
        QCOMPARE(prompt->texts(), QStringList{"Fail to start the software. This version does not exist."});
        QCOMPARE(state->doc.DocumentPath, a);
        QCOMPARE(shownCaption(), caption);

        // A later save and save-as still start from the previous file.
        touchDocument();
        prompt->answers = {Answer::OK};
        w->mnuFileSave_Click();
        QCOMPARE(prompt->texts().last(), QStringLiteral("\"a.dat\"file will be Overwrite,Continue?"));
        w->mnuFileSaveAs_Click();
        QCOMPARE(prompt->lastSaveStart, a);
        QCOMPARE(readFile(bad), bytes);
        QVERIFY(!IsDocumentChanged(state->doc));
    }

    void closingAChangedDocument_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Cancel") << int(Answer::Cancel) << true << false << false;
        QTest::newRow("No") << int(Answer::No) << true << true << false;
        QTest::newRow("Yes with a file") << int(Answer::Yes) << true << true << true;
        QTest::newRow("Yes, new document, save-as cancelled") << int(Answer::Yes) << false << false << false;
    }
    void closingAChangedDocument()
    {
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QString a = path("a.dat");
        if (hasFile) {
            prompt->saveNames = {a};
            w->mnuFileSaveAs_Click();
        }
        const QByteArray before = readFile(a);
        touchDocument();
        prompt->answers = {Answer(answer)};
        QCOMPARE(closeWindow(), closes);
        QCOMPARE(prompt->texts().value(0), QStringLiteral("File has been modify,save it now?"));
        QCOMPARE(readFile(a) != before, saved);
        if (!closes) QVERIFY(IsDocumentChanged(state->doc));
    }

    void closingStoresThePosition()
    {
        w->move(30, 40);
        w->resize(800, 600);
        QVERIFY(closeWindow());
        QVERIFY(prompt->asked.isEmpty());
        QSettings s(QStringLiteral("VL_6200"), QStringLiteral("VL_6200"));
        s.beginGroup(QStringLiteral("Settings"));
        QCOMPARE(s.value("MainLeft").toInt(), w->x() * 15);
        QCOMPARE(s.value("MainWidth").toInt(), 800 * 15);
        QCOMPARE(s.value("MainHeight").toInt(), 600 * 15);
    }

    void defaultPosition()
    {
        // Defaults 100, 100, 14500, 10500 twips at 15 twips a pixel, within
        // the screen (the test platform's screen is narrower than that).
        frmMain fresh(*state, *prompt);
        fresh.setChildFactory([](const QString &, QWidget *) { return nullptr; });
        fresh.Form_Load();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(fresh.size(), QSize(966, 700).boundedTo(screen.size()));
    }

    // A first start (nothing stored): on a 1366 x 768 screen, framed by a
    // window manager (title 28, borders 4), the window fits and every editor
    // opens whole in its area, without a scroll bar.
    void defaultSizeShowsTheLargestEditor_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("options") << "FrmOptFeatures";
        QTest::newRow("channels") << "frmCommChInfo";
        QTest::newRow("weather") << "FrmTVCH";
        QTest::newRow("roger beep") << "FrmToneTips";
    }
    void defaultSizeShowsTheLargestEditor()
    {
        QFETCH(QString, editor);
        frmMain fresh(*state, *prompt);
        fresh.setChildFactory(DefaultChildFactory(*state, *prompt, &fresh));
        fresh.Form_Load();
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(fresh.frameGeometry()));
        QWidget *child = fresh.ShowChild(editor);
        QVERIFY(child);
        auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isVisible());
        if (qEnvironmentVariableIsSet("VL_SCREENSHOT_DIR"))
            fresh.grab().save(qEnvironmentVariable("VL_SCREENSHOT_DIR") + QStringLiteral("/%1-%2x%3.png")
                                  .arg(editor).arg(screen.width()).arg(screen.height()));
        const QString sizes = QStringLiteral("window %1x%2, editor %3x%4%5").arg(fresh.width()).arg(fresh.height())
                                  .arg(sub->width()).arg(sub->height()).arg(sub->isMaximized() ? " maximised" : "");
        // Every part of the editor within reach: what the area cannot show, it scrolls to.
        QWidget *viewport = fresh.MdiArea->viewport();
        const auto range = [](const QScrollBar *bar) { return bar->isVisible() ? bar->maximum() : 0; };
        QRect shown, reach;
        const auto reachable = [&] {
            shown = QRect(child->mapTo(viewport, QPoint(0, 0)), child->size());
            reach = QRect(QPoint(-fresh.MdiArea->horizontalScrollBar()->value(), -fresh.MdiArea->verticalScrollBar()->value()),
                          viewport->size() + QSize(range(fresh.MdiArea->horizontalScrollBar()), range(fresh.MdiArea->verticalScrollBar())));
            return reach.contains(shown);
        };
        (void)vl::test::waitFor(reachable, 2000);
        QVERIFY2(reachable(), qPrintable(sizes + QStringLiteral(", shown %1,%2 %3x%4 of %5x%6 in reach").arg(shown.x()).arg(shown.y())
            .arg(shown.width()).arg(shown.height()).arg(reach.width()).arg(reach.height())));
        QVERIFY(child->width() >= child->minimumWidth() && child->height() >= child->minimumHeight());
        // Below a 32 px panel the screen leaves 1366 x 736 for windows.
        if (screen.width() < 1366 || screen.height() < 736) QSKIP("the whole editor needs a 1366 x 768 screen");
        QVERIFY2(fresh.width() + 8 <= screen.width(), qPrintable(sizes));
        QVERIFY2(fresh.height() + 28 + 2 * 4 <= screen.height(), qPrintable(sizes));
        QVERIFY2(fresh.MdiArea->viewport()->rect().contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height())
                                .arg(fresh.MdiArea->viewport()->width()).arg(fresh.MdiArea->viewport()->height())));
        QVERIFY(child->width() >= child->minimumSizeHint().width() && child->height() >= child->minimumSizeHint().height());
        QVERIFY(child->width() >= child->minimumWidth() && child->height() >= child->minimumHeight());
        QVERIFY(!fresh.MdiArea->horizontalScrollBar()->isVisible());
        QVERIFY(!fresh.MdiArea->verticalScrollBar()->isVisible());
    }

    void fitOnScreens_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("fitted");
        // Two monitors side by side: 0..1919 and 1920..3199 (1280 x 1024).
        QTest::newRow("inside the first") << QRect(6, 6, 966, 700) << QRect(6, 6, 966, 700);
        QTest::newRow("inside the second") << QRect(2000, 100, 900, 700) << QRect(2000, 100, 900, 700);
        QTest::newRow("monitor gone") << QRect(4000, 3000, 966, 700) << QRect(954, 340, 966, 700);
        QTest::newRow("above and left") << QRect(-5000, -5000, 966, 700) << QRect(0, 0, 966, 700);
        QTest::newRow("absurd size") << QRect(-200, -200, 60000, 60000) << QRect(0, 0, 1920, 1040);
        QTest::newRow("across the edge") << QRect(1700, 100, 966, 700) << QRect(1920, 100, 966, 700);
    }
    void fitOnScreens()
    {
        QFETCH(QRect, wanted);
        const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
        QTEST(FitOnScreens(wanted, screens), "fitted");
    }

    // The window manager's frame (title bar 28, borders 4) fits as well: a
    // title bar above the screen cannot be dragged.
    void fitOnScreensWithFrame_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("fitted");
        const QRect small(0, 0, 1024, 768);
        QTest::newRow("default place on 1024x768") << small << QRect(100, 100, 966, 700) << QRect(50, 36, 966, 700);
        QTest::newRow("taller than the screen") << small << QRect(0, 0, 966, 900) << QRect(0, 0, 966, 736);
        QTest::newRow("title bar above the top") << QRect(0, 0, 1600, 1100) << QRect(100, -20, 966, 700)
                                                 << QRect(100, 0, 966, 700);
        QTest::newRow("scale 2: wider and taller") << QRect(0, 0, 800, 550) << QRect(0, 0, 966, 700)
                                                   << QRect(0, 0, 792, 518);
        QTest::newRow("screen below a panel") << QRect(0, 32, 1024, 736) << QRect(0, 0, 966, 700)
                                              << QRect(0, 32, 966, 700);
    }
    void fitOnScreensWithFrame()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, wanted);
        QTEST(FitOnScreens(wanted, {screen}, QMargins(4, 28, 4, 4)), "fitted");
    }

    void storedPositionOffScreenIsBroughtBack()
    {
        {
            QSettings s(QStringLiteral("VL_6200"), QStringLiteral("VL_6200"));
            s.beginGroup(QStringLiteral("Settings"));
            s.setValue("MainLeft", 90000); // a monitor that is no longer there
            s.setValue("MainTop", 60000);
            s.setValue("MainWidth", 900000);
            s.setValue("MainHeight", 14500);
        }
        frmMain fresh(*state, *prompt);
        fresh.setChildFactory([](const QString &, QWidget *) { return nullptr; });
        fresh.Form_Load();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(fresh.geometry()));
        QCOMPARE(fresh.width(), screen.width());
    }

    void childLargerThanTheAreaScrollsInsteadOfGrowingTheFrame()
    {
        // A frame forced as large as its biggest child would not fit a small screen.
        w->setChildFactory(DefaultChildFactory(*state, *prompt, w.get()));
        w->LoadNewDoc();
        QWidget *sub = w->FindChild("frmCommChInfo")->parentWidget();
        const QSize area = w->MdiArea->minimumSizeHint();
        QVERIFY(area.width() < sub->minimumSizeHint().width());
        QVERIFY(area.height() < sub->minimumSizeHint().height());
    }

    void channelWindowFitsWhenTheScreenAllows()
    {
        frmMain fresh(*state, *prompt);
        fresh.setChildFactory(DefaultChildFactory(*state, *prompt, &fresh));
        fresh.Form_Load();
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QWidget *sub = fresh.FindChild("frmCommChInfo")->parentWidget();
        const QSize area = fresh.MdiArea->viewport()->size();
        QVERIFY(screen.contains(fresh.frameGeometry()));
        // Never cut below what it needs; in the area unless the screen is too small for that.
        QVERIFY(sub->width() >= sub->minimumSizeHint().width());
        QVERIFY(sub->height() >= sub->minimumSizeHint().height());
        QVERIFY(sub->width() <= area.width() || fresh.frameGeometry().width() == screen.width());
        QVERIFY(sub->height() <= area.height()); // the test screen is tall enough
    }

    // The Edit menu's channel entries act on the active channel window only.
    void editMenuRowCommands()
    {
        w->setChildFactory(DefaultChildFactory(*state, *prompt, w.get()));
        w->CloseAllChildren(); // the loading opened stand-ins
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!w->mnuEditCopy->isEnabled());
        w->ShowChild(QStringLiteral("FrmOptFeatures"));
        QVERIFY(!w->mnuEditPaste->isEnabled());
        w->ShowChild(QStringLiteral("frmCommChInfo"));
        auto *ch = qobject_cast<frmCommChInfo *>(w->FindChild(QStringLiteral("frmCommChInfo")));
        QVERIFY(ch);
        QVERIFY(vl::test::waitFor([&] { return w->mnuEditCopy->isEnabled(); }));
        const int count = state->doc.ChannelCount(state->doc.rec.ActiveBank, state->doc.rec.CurrentGroup(state->doc.rec.ActiveBank));
        QVERIFY(count > 0);
        ch->MSFlexGrid1->SelectRows(1, ch->MSFlexGrid1->Rows() - 1);
        QGuiApplication::clipboard()->clear();
        w->mnuEditCopy->trigger();
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY2(text.startsWith(QStringLiteral("Bank\tGroup\tChannel\tRxMHz")), qPrintable(text));
        QCOMPARE(text.count('\n'), count + 1);
        w->mnuEditFind->trigger();
        QVERIFY(ch->TextFind->isVisible());
    }

    void applicationIcon()
    {
        // The icon comes after the first frame: a child window already open
        // swaps the style's placeholder in its title bar for it.
        w->ShowChild(QStringLiteral("frmCommChInfo"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget *sub = w->FindChild(QStringLiteral("frmCommChInfo"))->parentWidget();
        const QRect titleIcon(0, 0, 32, 24);
        const QImage before = sub->grab(titleIcon).toImage();
        InstallAppIcon();
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(sub->grab(titleIcon).toImage() != before);
    }

    void splitterLimit()
    {
        const int start = w->paneWidthTwips();
        QVERIFY(w->MovePane(-(start - 300)));   // exactly 300 twips is allowed
        QCOMPARE(w->paneWidthTwips(), 300);
        QVERIFY(!w->MovePane(-15));             // narrower does nothing
        QCOMPARE(w->paneWidthTwips(), 300);
        QVERIFY(w->MovePane(1500));
        QCOMPARE(w->paneWidthTwips(), 1800);
        QVERIFY(!w->MovePane(w->centralWidget()->width() * 15)); // wider than the window
        QCOMPARE(w->paneWidthTwips(), 1800);

        // The same limit through the mouse on CommandMove.
        QTest::mousePress(w->CommandMove, Qt::LeftButton, {}, QPoint(2, 50));
        QMouseEvent move(QEvent::MouseMove, QPointF(2 - 200, 50), w->CommandMove->mapToGlobal(QPointF(-198, 50)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w->CommandMove, &move);
        QCOMPARE(w->paneWidthTwips(), 1800);
        QMouseEvent move2(QEvent::MouseMove, QPointF(2 - 20, 50), w->CommandMove->mapToGlobal(QPointF(-18, 50)),
                          Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w->CommandMove, &move2);
        QCOMPARE(w->paneWidthTwips(), 1500);
        QTest::mouseRelease(w->CommandMove, Qt::LeftButton, {}, QPoint(2, 50));
    }

    void languageChangeFromOutside()
    {
        w->mnuTVChannel_Click();
        w->mnuOptFeature_Click();
        QCOMPARE(openChildren().size(), 3);
        // Unchanged language: activation does nothing.
        w->Form_Activate();
        QCOMPARE(openChildren().size(), 3);

        state->settings.LanguageIndex = 2; // the dialog offers English only; set the index directly
        w->Form_Activate();
        QCOMPARE(openChildren(), QStringList{"frmCommChInfo"});
        QCOMPARE(shownCaption(), QStringLiteral("VL_6200[28.0000 - 29.7000 MHz][文件名:new.dat]"));
        QCOMPARE(w->mnuFile->title(), QStringLiteral("文件&F"));
        QCOMPARE(w->lastAppliedLanguage(), 2);
    }

    void languageDialogOkChangesNothingOnScreen()
    {
        w->mnuTVChannel_Click();
        QStringList entries;
        w->execDialog = [&](QDialog &d) -> int {
            auto *lang = qobject_cast<FrmSetLanguage *>(&d);
            if (!lang) return QDialog::Rejected;
            for (int i = 0; i < lang->Combo1->count(); ++i) entries << lang->Combo1->itemText(i);
            entries << lang->Combo1->currentText();
            lang->Command1->click();
            return d.result();
        };
        w->mnuLanguage_Click();
        QCOMPARE(entries, (QStringList{"English", "English"}));
        QCOMPARE(stage->start(*prompt)->settings.readKey("CurrentLanguage"), QStringLiteral("1"));
        QCOMPARE(state->settings.LanguageIndex, 1);
        QCOMPARE(openChildren().size(), 2);
        QCOMPARE(shownCaption(), kHamCaptionNew);
    }

    void languageDialogOkInChineseAppliesEnglishEverywhere()
    {
        // Chinese applied (set directly: the dialog offers no Chinese entry).
        state->settings.LanguageIndex = 2;
        w->Form_Activate();
        w->mnuTVChannel_Click();
        QCOMPARE(openChildren().size(), 2);
        QString entry;
        w->execDialog = [&](QDialog &d) -> int {
            auto *lang = qobject_cast<FrmSetLanguage *>(&d);
            if (!lang) return QDialog::Rejected;
            entry = lang->Combo1->currentText();
            lang->Command1->click();
            return d.result();
        };
        w->mnuLanguage_Click();
        // The only entry is English named in Chinese; OK makes it the language.
        QCOMPARE(entry, QStringLiteral("英语"));
        QCOMPARE(state->settings.LanguageIndex, 1);
        QCOMPARE(w->lastAppliedLanguage(), 1);
        QCOMPARE(stage->start(*prompt)->settings.readKey("CurrentLanguage"), QStringLiteral("1"));
        QCOMPARE(openChildren(), QStringList{"frmCommChInfo"});
        QCOMPARE(shownCaption(), kHamCaptionNew);
        QCOMPARE(w->mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(w->sbPanel3->text(), QStringLiteral("COM4"));
        QCOMPARE(w->TreeView1->topLevelItem(0)->child(0)->text(0), QStringLiteral("Channel Information"));
    }

    void background()
    {
        // Border pixels of the picture never show: red frame around a blue field.
        QImage pic(6, 5, QImage::Format_RGB32);
        pic.fill(Qt::red);
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 5; ++x) pic.setPixel(x, y, qRgb(0, 0, 255));
        const QImage t = TileBackground(pic, QSize(23, 17));
        QCOMPARE(t.size(), QSize(23, 17));
        for (int y = 1; y < 17; ++y)
            for (int x = 0; x < 23; ++x) QVERIFY2(t.pixel(x, y) == qRgb(0, 0, 255), qPrintable(QString("%1,%2").arg(x).arg(y)));
        QVERIFY(TileBackground(QImage(2, 9, QImage::Format_RGB32), QSize(10, 10)).isNull());

        // Columns green, blue between red borders (w = h = 2). The first band
        // repeats the picture from its column 1; the bands below are copied
        // from column 1 of that band, so they start one column further on.
        QImage stripes(4, 4, QImage::Format_RGB32);
        stripes.fill(Qt::red);
        for (int y = 0; y < 4; ++y) {
            stripes.setPixel(1, y, qRgb(0, 255, 0));
            stripes.setPixel(2, y, qRgb(0, 0, 255));
        }
        const QImage s = TileBackground(stripes, QSize(7, 6));
        const QRgb green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                const bool firstBand = y < 2;
                const QRgb want = (x % 2 == 0) == firstBand ? green : blue;
                QVERIFY2(s.pixel(x, y) == want, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }

        // The window uses BK_<language>.jpg, once its first frame is drawn, and shows none without it.
        frmMain hidden(*state, *prompt);
        hidden.Form_Load();
        QVERIFY(hidden.MdiArea->background().style() != Qt::TexturePattern);
        VL_WAIT_COMPARE(w->MdiArea->background().style(), Qt::TexturePattern, 5000);
        QFile::remove(stage->bin() + "/PIC/BK_2.jpg");
        state->settings.LanguageIndex = 2;
        w->Change_Language();
        QVERIFY(w->MdiArea->background().style() != Qt::TexturePattern);
    }

    void handlerFailureLeavesWindowUsable()
    {
        w->setChildFactory([](const QString &, QWidget *) -> QWidget * { throw std::runtime_error("broken"); });
        w->mnuCloseAll_Click();
        w->mnuChannelInfo_Click();
        QCOMPARE(prompt->texts(), QStringList{"frmMain_mnuChannelInfo_Click"});
        QVERIFY(w->isVisible());
        w->mnuViewToolbar->trigger();
        QVERIFY(!w->tbToolBar->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
