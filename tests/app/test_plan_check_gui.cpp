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
#include "document/StarterPlans.h"
#include "link/ImageDiff.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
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
    inline static const QString kFm2805 = "FM on 28.0500 MHz is not used by the band plan iaru-r1 (CW only).";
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
        const QString count = "Channel plan check (iaru-r1): 1 warning(s), 0 information outside the factory channels.";
        const QString list = "\n\nChannel plan findings:\nwarning: HF A 4: " + kFm2805;
        QTest::newRow("no image known") << "No image." << "No image.\n" + count + list;
        QTest::newRow("changes listed") << "2 change(s) compared with X:\n\na\nb"
                                        << "2 change(s) compared with X:\n" + count + "\n\na\nb" + list;
        QTest::newRow("a plan not found") << "No image."
                                          << "No image.\nChannel plan check (iaru-r1, mine): 1 warning(s), 0 information "
                                             "outside the factory channels. Plans not found: mine." + list;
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

    // Only what the write changes counts: against the radio's memory when it is
    // known, else against a new document (whose factory channels are not counted).
    void writeConfirmationCountsWhatChanges_data()
    {
        QTest::addColumn<bool>("radioKnown");
        QTest::addColumn<bool>("changeOne");
        QTest::addColumn<QString>("count");
        QTest::newRow("new document, no radio") << false << false << "0 warning(s), 0 information outside the factory";
        QTest::newRow("one factory channel changed, no radio") << false << true << "1 warning(s), 0 information outside";
        QTest::newRow("radio holds the document") << true << false << "0 warning(s), 0 information in the channels this write";
        QTest::newRow("one channel changed since the read") << true << true << "1 warning(s), 0 information in the channels";
    }

    void writeConfirmationCountsWhatChanges()
    {
        QFETCH(bool, radioKnown);
        QFETCH(bool, changeOne);
        QFETCH(QString, count);
        state->settings.CheckPlans = {QStringLiteral("iaru-r1")};
        state->referenceName.clear();
        if (radioKnown) {
            state->referenceImage = ImageToWrite(state->doc, state->image);
            state->referenceName = QStringLiteral("the last read");
        }
        if (changeOne) state->doc.channels.at(0, 1, 3).ChannelMode = I16(ModeAMIndex); // HF C: FM -> AM in CW
        PromptRequest req{"Write?", Buttons::OKCancel, Icon::Question, {}, "Changes."};
        DescribePlanFindings(*state, req);
        QVERIFY2(req.detail.contains(count), qPrintable(req.detail));
        QCOMPARE(req.detail.contains("Channel plan findings"), changeOne);
        if (changeOne) QVERIFY2(req.detail.contains("HF C"), qPrintable(req.detail));
    }

    // A new document lists nothing: its factory channels are one line under
    // the list, and the check box lists them, grouped; a group expands.
    void factoryChannelsOnRequest()
    {
        state->settings.CheckPlans = {QStringLiteral("iaru-r1")};
        w->mnuToolsCheckPlan->trigger();
        QVERIFY(checker());
        QCOMPARE(checker()->Grid1->topLevelItemCount(), 0);
        QVERIFY2(checker()->Label2->text().contains("factory channels"), qPrintable(checker()->Label2->text()));
        QVERIFY(checker()->Label1->text().startsWith("0 warning(s)"));
        checker()->Check1->setChecked(true);
        const int rows = checker()->Grid1->topLevelItemCount();
        QVERIFY(rows > 1 && rows * 4 < checker()->findings().size());
        QVERIFY(checker()->Label2->text().isEmpty());
        QVERIFY(checker()->Label1->text().startsWith(QStringLiteral("%1 warning(s)").arg(checker()->findings().size())));
        QTreeWidgetItem *group = checker()->Grid1->topLevelItem(0);
        QVERIFY(group->childCount() > 1);
        QVERIFY2(group->text(3).endsWith(QStringLiteral(", %1 channels").arg(group->childCount())), qPrintable(group->text(3)));
        QVERIFY(!group->isExpanded());
        group->setExpanded(true); // as a click on its arrow does
        checker()->Grid1_DblClick(group); // a group shows no channel
        checker()->Grid1_DblClick(group->child(1));
        const PlanFinding &f = checker()->findings()[group->child(1)->data(0, Qt::UserRole + 1).toInt()];
        VL_WAIT_VERIFY(channels() && channels()->MSFlexGrid1->Row() == f.channel, 5000);
    }

    void closeButtonClosesTheWindow()
    {
        w->mnuToolsCheckPlan->trigger();
        QVERIFY(checker());
        checker()->CommandClose->click();
        VL_WAIT_VERIFY(!checker(), 5000);
    }

    // File → New from Plan…: the list in the chosen group, shown, its bank in
    // the status bar; the check lists nothing, the factory channels summed up.
    void newFromPlan_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("first");
        QTest::newRow("uk-cb HF B") << "uk-cb" << 0 << "B" << "27.601";
        QTest::newRow("10m-fm HAM C") << "10m-fm" << 1 << "C" << "29.6000";
    }

    void newFromPlan()
    {
        QFETCH(QString, plan);
        QFETCH(int, bank);
        QFETCH(QString, group);
        QFETCH(QString, first);
        w->execDialog = [&](QDialog &d) {
            auto *dlg = qobject_cast<FrmNewFromPlan *>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->Combo1->setCurrentIndex(dlg->Combo1->findData(plan));
            dlg->Combo2->setCurrentIndex(bank);
            dlg->Combo3->setCurrentIndex(dlg->Combo3->findText(group));
            return int(QDialog::Accepted);
        };
        prompt->answers << Answer::OK; // the new document's warning
        w->mnuFileNewFromPlan->trigger();
        VL_WAIT_VERIFY(channels() && channels()->Combo6->currentText() == group, 5000);
        const StarterPlan *sp = FindStarterPlan(plan);
        const int g = GroupNumber(bank, group);
        QCOMPARE(int(state->doc.rec.ChannelCount(bank, g)), sp->channels.size());
        QVERIFY(channels()->MSFlexGrid1->TextMatrix(1, 1).startsWith(first));
        QVERIFY2(w->sbPanel2->text().contains(bank == 0 ? kHfRangeText : kHamRangeText), qPrintable(w->sbPanel2->text()));
        state->settings.CheckPlans = sp->checkPlans;
        w->mnuToolsCheckPlan->trigger();
        QVERIFY(checker());
        QCOMPARE(checker()->Grid1->topLevelItemCount(), 0);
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
