// Tools → Check Channel Plan, the plan choice, the write confirmation's
// findings and File → New from Plan… through the main window, offscreen.

#include "AppFixture.h"
#include "app/DocumentUndo.h"
#include "app/FrmNewFromPlan.h"
#include "app/FrmPlanCheck.h"
#include "app/WriteSafety.h"
#include "app/frmMain.h"
#include "common/WaitFor.h"
#include "document/ModFreFile.h"
#include "document/ModPubFun.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

class TestPlanCheckGui : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;

    frmCommChInfo *channels() { return qobject_cast<frmCommChInfo *>(w->FindChild(QStringLiteral("frmCommChInfo"))); }
    FrmPlanCheck *checker() { return qobject_cast<FrmPlanCheck *>(w->FindChild(QStringLiteral("FrmPlanCheck"))); }

    // Only the channels a test adds, checked against Region 1.
    void emptyDocument()
    {
        for (int b = 0; b < kBanks; ++b)
            for (int g = 1; g <= kGroups; ++g) state->doc.rec.ChannelCount(b, g) = 0;
        state->settings.CheckPlans = {QStringLiteral("iaru-r1")};
    }
    void add(int bank, int group, int number, const QString &mhz, int mode)
    {
        const int slot = AppendChannel(state->doc, number, bank, group, mhz);
        state->doc.channels.at(bank, slot, group).ChannelMode = I16(mode);
    }
    QStringList places()
    {
        QStringList out;
        for (int i = 0; i < checker()->Grid1->topLevelItemCount(); ++i) out << checker()->Grid1->topLevelItem(i)->text(1);
        return out;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QSettings(QStringLiteral("VL_6200"), QStringLiteral("VL_6200")).clear();
        stage = std::make_unique<Stage>();
        QVERIFY(QFile::link(qEnvironmentVariable("VL_STAGE_DIR") + "/plans", stage->base() + "/plans"));
        prompt = std::make_unique<ScriptedPrompt>();
        state = stage->start(*prompt);
        w = OpenMainWindow(*state, *prompt);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(channels());
    }

    void cleanup()
    {
        if (w) {
            CopyToSavedImage(state->doc);
            w.reset();
        }
        state.reset();
        stage.reset();
    }

    // The window lists the findings, sorted by place as numbers, and checks
    // again when an edit becomes a step.
    void listsSortsAndFollowsTheDocument()
    {
        emptyDocument();
        add(0, 1, 12, "28.0500", ModeFMIndex);
        add(0, 1, 2, "28.0400", ModeFMIndex);
        w->Undo->Commit();
        w->mnuToolsCheckPlan->trigger();
        QVERIFY(checker());
        QCOMPARE(places(), (QStringList{"HF A 2", "HF A 12"}));
        QVERIFY(checker()->Label1->text().startsWith("2 warning(s)"));

        state->doc.channels.at(0, 1, 1).ChannelMode = I16(ModeUSBIndex);
        state->doc.channels.at(0, 1, 1).RxFreq = "284000";
        w->Undo->Commit(); // as the end of a user's input would
        VL_WAIT_COMPARE(places(), QStringList{"HF A 2"}, 5000);
        w->Undo->Undo();
        VL_WAIT_COMPARE(places(), (QStringList{"HF A 2", "HF A 12"}), 5000);
    }

    void doubleClickShowsTheChannel_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("number");
        QTest::newRow("HAM MEM 7") << 1 << MemGroup(1) << 7;
        QTest::newRow("HF C 33") << 0 << 3 << 33;
    }

    void doubleClickShowsTheChannel()
    {
        QFETCH(int, bank);
        QFETCH(int, group);
        QFETCH(int, number);
        emptyDocument();
        add(bank, group, number, "28.0500", ModeFMIndex);
        w->mnuToolsCheckPlan->trigger();
        QCOMPARE(checker()->Grid1->topLevelItemCount(), 1);
        checker()->Grid1_DblClick(checker()->Grid1->topLevelItem(0));
        VL_WAIT_VERIFY(channels() && channels()->MSFlexGrid1->Row() == number, 5000);
        QCOMPARE(channels()->Combo2->currentIndex(), bank);
        QCOMPARE(channels()->Combo6->currentText(), GroupLabel(bank, group));
    }

    // One dialog chooses the plans and the licence class; the choice is stored.
    void planChoiceIsStored()
    {
        emptyDocument();
        add(0, 1, 1, "28.6000", ModeUSBIndex);
        w->mnuToolsCheckPlan->trigger();
        QCOMPARE(checker()->Grid1->topLevelItemCount(), 0);
        checker()->execDialog = [](QDialog &d) {
            auto &choice = static_cast<FrmPlanChoice &>(d);
            for (int i = 0; i < choice.List1->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = choice.List1->topLevelItem(i);
                item->setCheckState(0, item->data(0, Qt::UserRole) == "us-cb" ? Qt::Checked : Qt::Unchecked);
            }
            choice.Combo1->setCurrentIndex(choice.Combo1->findData("us-technician"));
            return int(QDialog::Accepted);
        };
        checker()->CommandPlans_Click();
        QCOMPARE(state->settings.CheckPlans, (QStringList{"us-cb", "us-technician"}));
        QCOMPARE(checker()->Grid1->topLevelItemCount(), 1); // 28.600 MHz is no Technician frequency
        Settings reread(state->settings.baseFolder);
        reread.userFolder = state->settings.userFolder;
        reread.read();
        QCOMPARE(reread.CheckPlans, (QStringList{"us-cb", "us-technician"}));
    }

    // The write confirmation: the count in the first paragraph, the list at the end.
    void writeConfirmationGivesTheFindings_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        const QString count = "Channel plan check (iaru-r1): 1 warning(s), 0 information.";
        const QString list = "\n\nChannel plan findings:\nHF A 4  warning: FM is not used on 28.0500 MHz under iaru-r1 (CW only).";
        QTest::newRow("no image known") << "No image." << "No image.\n" + count + list;
        QTest::newRow("changes listed") << "2 change(s) compared with X:\n\na\nb"
                                        << "2 change(s) compared with X:\n" + count + "\n\na\nb" + list;
        QTest::newRow("a plan not found") << "No image."
                                          << "No image.\nChannel plan check (iaru-r1, mine): 1 warning(s), 0 information. "
                                             "Plans not found: mine." + list;
    }

    void writeConfirmationGivesTheFindings()
    {
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        emptyDocument();
        if (QByteArray(QTest::currentDataTag()) == "a plan not found") state->settings.CheckPlans << "mine";
        add(0, 1, 4, "28.0500", ModeFMIndex);
        PromptRequest req{"Write data to radio.\r\nDo you wish continue?", Buttons::OKCancel, Icon::Question, {}, detail};
        DescribePlanFindings(*state, req);
        QCOMPARE(req.text, QStringLiteral("Write data to radio.\r\nDo you wish continue?"));
        QCOMPARE(req.detail, expected);
    }

    // File → New from Plan…: the list in the chosen group, shown, clean under its plan.
    void newFromPlan()
    {
        w->execDialog = [](QDialog &d) {
            auto *dlg = qobject_cast<FrmNewFromPlan *>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->Combo1->setCurrentIndex(dlg->Combo1->findData("uk-cb"));
            dlg->Combo2->setCurrentIndex(0);
            dlg->Combo3->setCurrentIndex(dlg->Combo3->findText("B"));
            return int(QDialog::Accepted);
        };
        prompt->answers << Answer::OK; // the new document's warning
        w->mnuFileNewFromPlan->trigger();
        VL_WAIT_VERIFY(channels() && channels()->Combo6->currentText() == "B", 5000);
        QCOMPARE(int(state->doc.rec.ChannelCount(0, 2)), 40);
        QVERIFY(channels()->MSFlexGrid1->TextMatrix(1, 1).startsWith("27.601"));
        const PlanLibrary lib = ProgramPlans(state->settings.baseFolder);
        int inGroup = 0;
        for (const PlanFinding &f : CheckChannelPlans(state->doc, ChoosePlans(lib, {"uk-cb"})))
            if (f.bank == 0 && f.group == 2) ++inGroup;
        QCOMPARE(inGroup, 0);
    }

    // A list the chosen group cannot take leaves the document as it was.
    void newFromPlanRefused()
    {
        const ChannelTable before = state->doc.channels;
        w->execDialog = [](QDialog &d) {
            auto *dlg = qobject_cast<FrmNewFromPlan *>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->Combo1->setCurrentIndex(dlg->Combo1->findData("us-cb"));
            dlg->Combo2->setCurrentIndex(1); // HAM: 28.0-29.7 MHz
            return int(QDialog::Accepted);
        };
        w->mnuFileNewFromPlan->trigger();
        QCOMPARE(prompt->asked.size(), 1);
        QVERIFY(prompt->asked[0].text.contains("outside the bank's range"));
        QVERIFY(state->doc.channels == before);
    }
};

QTEST_MAIN(TestPlanCheckGui)
#include "test_plan_check_gui.moc"
