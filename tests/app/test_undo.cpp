// Undo and redo through the main window with the real editor windows: a
// scripted sequence of edits across the windows taken back and done again,
// the steps made from input events, the windows shown again, the modified
// state, and the history dropped with the document.

#include "AppFixture.h"
#include "app/DocumentUndo.h"
#include "app/FrmBackups.h"
#include "app/frmMain.h"
#include "common/UserActions.h"
#include "document/DocumentJson.h"
#include "document/ModFreFile.h"
#include "document/ModShowFreFun.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"
#include "editors/options/FrmOptFeatures.h"
#include "editors/rogerbeep/FrmToneTips.h"
#include "editors/weather/FrmTVCH.h"
#include "link/Backups.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QListWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::choose;
using vl::test::Stage;

namespace {

constexpr int HAM = 1;

} // namespace

class TestUndo : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;

    QByteArray json() const
    {
        return QJsonDocument(DocumentToJson(state->doc.rec, state->doc.channels)).toJson(QJsonDocument::Compact);
    }
    DocumentHistory &history() { return w->Undo->history(); }
    template <class W> W *child(const char *name)
    {
        return qobject_cast<W *>(w->FindChild(QLatin1String(name)));
    }
    frmCommChInfo *channels() { return child<frmCommChInfo>("frmCommChInfo"); }
    QStringList openChildren() const
    {
        QStringList names;
        for (QMdiSubWindow *s : w->MdiArea->subWindowList(QMdiArea::CreationOrder)) names << s->widget()->objectName();
        return names;
    }
    // The input events of an action are over once the event loop has run.
    bool settled(int steps)
    {
        (void)vl::test::waitFor([&] { return history().count() == steps; }, 2000);
        if (history().count() != steps) qWarning("%d steps, %d expected", history().count(), steps);
        return history().count() == steps;
    }

    // Enter on a grid cell, new text, then the grid again (the editor commits on leaving).
    bool typeInto(int row, int col, const QString &text)
    {
        frmCommChInfo *ch = channels();
        ch->MSFlexGrid1->setFocus();
        ch->MSFlexGrid1->setCurrentCell(row - 1, col);
        QTest::keyClick(ch->MSFlexGrid1, Qt::Key_Return);
        QLineEdit *e = col == 1 ? ch->Text1 : ch->Text2;
        if (!e->isVisible()) return false;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        ch->MSFlexGrid1->setFocus();
        return !e->isVisible();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QSettings(QStringLiteral("VL_6200"), QStringLiteral("VL_6200")).clear();
        stage = std::make_unique<Stage>();
        prompt = std::make_unique<ScriptedPrompt>();
        state = stage->start(*prompt);
        w = OpenMainWindow(*state, *prompt);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(channels());
        QCOMPARE(history().count(), 0);
    }

    void cleanup()
    {
        if (w) {
            CopyToSavedImage(state->doc); // leave without questions
            w.reset();
        }
        state.reset();
        stage.reset();
    }

    // The acceptance sequence: edits in the channel, option and weather
    // windows, all taken back, all done again.
    void sequenceAcrossWindowsUndoneAndRedone()
    {
        const QByteArray start = json();
        QVERIFY(!w->mnuEditUndo->isEnabled());

        QVERIFY(typeInto(5, 1, QStringLiteral("28.5")));
        QVERIFY(settled(1));
        QCOMPARE(w->mnuEditUndo->text(), QStringLiteral("&Undo HAM A channel 5: 28.5000"));
        QVERIFY(w->mnuEditUndo->isEnabled());

        QVERIFY(typeInto(42, 2, QStringLiteral("28.7")));
        QVERIFY(settled(2));
        QCOMPARE(history().undoText(), QStringLiteral("HAM A channel 42: Tx 28.7000"));

        QVERIFY(typeInto(43, 1, QString())); // an emptied cell deletes the channel
        QVERIFY(settled(3));
        QVERIFY(history().undoText().startsWith(QStringLiteral("HAM A channel 43: deleted")));

        QVERIFY(choose(channels()->Combo1[6], channels()->Combo1[6]->itemText(0))); // "Group Valid" off
        w->Undo->Commit(); // a list chosen without input events: the commit point records it
        QCOMPARE(history().count(), 4);
        QVERIFY(history().undoText().startsWith(QStringLiteral("Group HAM A: Group Valid 0")));

        w->mnuOptFeature_Click();
        auto *opt = child<FrmOptFeatures>("FrmOptFeatures");
        QVERIFY(opt);
        QTest::mouseClick(opt->Check1[9], Qt::LeftButton); // PA off
        QVERIFY(settled(5));
        QVERIFY(history().undoText().startsWith(QStringLiteral("Option: Mode PA 0")));

        w->mnuTVChannel_Click();
        auto *wx = child<FrmTVCH>("FrmTVCH");
        QVERIFY(wx);
        QComboBox *alert = wx->Combo1[1];
        QVERIFY(choose(alert, alert->itemText((alert->currentIndex() + 1) % alert->count())));
        w->Undo->Commit();
        QCOMPARE(history().count(), 6);

        const QByteArray end = json();
        const QStringList windows = openChildren();
        QVERIFY(IsDocumentChanged(state->doc));

        int undone = 0;
        while (w->mnuEditUndo->isEnabled()) {
            w->mnuEditUndo->trigger();
            ++undone;
        }
        QCOMPARE(undone, 6);
        QCOMPARE(json(), start);
        QVERIFY(!IsDocumentChanged(state->doc));
        QCOMPARE(openChildren(), windows);
        QCOMPARE(channels()->MSFlexGrid1->TextMatrix(5, 1), QString());
        QVERIFY(child<FrmOptFeatures>("FrmOptFeatures")->Check1[9]->isChecked());

        int redone = 0;
        while (w->mnuEditRedo->isEnabled()) {
            w->mnuEditRedo->trigger();
            ++redone;
        }
        QCOMPARE(redone, 6);
        QCOMPARE(json(), end);
        QVERIFY(IsDocumentChanged(state->doc));
        QCOMPARE(openChildren(), windows);
        QCOMPARE(channels()->MSFlexGrid1->TextMatrix(5, 1), QStringLiteral("28.5000"));
        QVERIFY(!child<FrmOptFeatures>("FrmOptFeatures")->Check1[9]->isChecked());
        QCOMPARE(w->mnuEditRedo->text(), QStringLiteral("Re&do"));
    }

    // Mode PA off re-checks the channels and the public mode: one step, taken back at once.
    void cascadeIsOneStep()
    {
        RadioDocument &doc = state->doc;
        doc.rec.Setup.PublicMode = 4;
        for (int n : {41, 44}) doc.Channel(HAM, doc.FindChannel(HAM, 1, n), 1).ChannelMode = 4;
        w->Undo->Reset();
        const QByteArray start = json();

        w->mnuOptFeature_Click();
        auto *opt = child<FrmOptFeatures>("FrmOptFeatures");
        QTest::mouseClick(opt->Check1[9], Qt::LeftButton);
        QVERIFY(settled(1));
        QCOMPARE(doc.rec.Setup.PublicMode, I16(0));
        QCOMPARE(doc.Channel(HAM, doc.FindChannel(HAM, 1, 44), 1).ChannelMode, I16(0));
        QCOMPARE(history().undoText(), QStringLiteral("Option: Mode PA 0 (+3 more)"));

        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(opt->Check1[9], Qt::Key_Z, Qt::ControlModifier);
        VL_WAIT_VERIFY(history().canRedo(), 5000);
        QCOMPARE(json(), start);
        QCOMPARE(doc.rec.Setup.PublicMode, I16(4));
        QVERIFY(child<FrmOptFeatures>("FrmOptFeatures")->Check1[9]->isChecked());
    }

    // Undoing back to the saved document clears the modified state; redoing
    // sets it again. The title's "*" follows each step as it is made, with no timer.
    void modifiedStateFollows()
    {
        const auto modified = [&](bool expected) {
            if (IsDocumentChanged(state->doc) != expected) return false;
            if (w->isWindowModified() != expected) qWarning("the title's marker says %d", int(!expected));
            return w->isWindowModified() == expected;
        };
        QVERIFY(typeInto(5, 1, QStringLiteral("28.5")));
        QVERIFY(settled(1));
        QVERIFY(modified(true));
        prompt->saveNames << stage->base() + QStringLiteral("/saved.dat");
        w->mnuFileSaveAs_Click();
        QVERIFY(modified(false));
        QVERIFY(typeInto(6, 1, QStringLiteral("28.6")));
        QVERIFY(settled(2));
        QVERIFY(modified(true));

        w->Undo->Undo();
        QVERIFY(modified(false));
        w->Undo->Undo();
        QVERIFY(modified(true));
        w->Undo->Redo();
        QVERIFY(modified(false));
    }

    // A save refreshes the record's file identity (which bank's range it was
    // saved in): that is no step to undo, after a switch of bank neither.
    void savingIsNoStep()
    {
        state->doc.rec.ActiveBank = I16(state->doc.rec.ActiveBank == 0 ? 1 : 0);
        state->doc.SetBandRangeFromActiveBank();
        prompt->saveNames << stage->base() + QStringLiteral("/saved.dat");
        w->mnuFileSaveAs_Click();
        w->Undo->Commit();
        QCOMPARE(history().count(), 0);
        QVERIFY(!w->mnuEditUndo->isEnabled());
        QVERIFY(!w->isWindowModified());
    }

    void replacingTheDocumentDropsTheHistory_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new") << "new";
        QTest::newRow("open") << "open";
        QTest::newRow("backup") << "backup";
    }
    void replacingTheDocumentDropsTheHistory()
    {
        QFETCH(QString, how);
        const QString file = stage->base() + QStringLiteral("/other.dat");
        QVERIFY(WriteDataPair(file, state->doc.rec, state->doc.channels));
        RadioDocument backupDoc = state->doc;
        backupDoc.rec.Setup.MicGain = 3;
        MemoryImage backupImage;
        PrefillImage(backupImage);
        DocumentToImage(backupDoc, backupImage);
        QVERIFY(StoreBackup(state->backupRoot, {backupImage, backupDoc, kAppModelCode, "V200", "port 4"}).ok);
        QVERIFY(typeInto(5, 1, QStringLiteral("28.5")));
        QVERIFY(settled(1));
        QVERIFY(typeInto(6, 1, QStringLiteral("28.6")));
        QVERIFY(settled(2));
        w->Undo->Undo();
        QVERIFY(history().canRedo());

        prompt->answers = {Answer::No}; // the modified question: do not save
        if (how == "open") {
            prompt->openNames << file;
            w->mnuFileOpen_Click();
        } else if (how == "backup") {
            QTimer::singleShot(0, this, [] {
                auto *dlg = qobject_cast<FrmBackups *>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                dlg->List1->setCurrentRow(0);
                dlg->Command1_Click();
            });
            w->mnuFileBackups_Click();
            QCOMPARE(state->doc.rec.Setup.MicGain, I16(3));
        } else {
            prompt->answers = {Answer::OK}; // "All data will be cleared."
            w->mnuFileNew_Click();
        }
        QCOMPARE(history().count(), 0);
        QVERIFY(!w->mnuEditUndo->isEnabled());
        QVERIFY(!w->mnuEditRedo->isEnabled());
        QCOMPARE(w->mnuEditRedo->text(), QStringLiteral("Re&do"));
        QCOMPARE(openChildren(), QStringList{"frmCommChInfo"});
        // Opening the windows of the new document is no step either.
        QCoreApplication::processEvents();
        QCOMPARE(history().count(), 0);
        // Nothing of the document before comes back into this one.
        const QByteArray replaced = json();
        w->Undo->Undo();
        QCOMPARE(json(), replaced);
    }

    // Undo and redo show the document again in the channel window as it is:
    // the same window, on the bank, group and cell the user had in front,
    // whether the step was made there or in another window.
    void undoKeepsTheChannelWindowInPlace_data()
    {
        QTest::addColumn<int>("bank");       // Combo2 index: 0 HF, 1 HAM
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("cellEdit");  // a frequency typed in that row, or an option elsewhere
        QTest::newRow("HAM B, its cell") << HAM << "B" << 7 << true;
        QTest::newRow("HAM C, its cell") << HAM << "C" << 12 << true;
        QTest::newRow("HAM B, an option") << HAM << "B" << 4 << false;
        QTest::newRow("HF C, an option") << 0 << "C" << 5 << false;
        QTest::newRow("HAM MEM, an option") << HAM << "MEM" << 73 << false;
        QTest::newRow("HAM VFO, an option") << HAM << "VFO" << 1 << false;
    }
    void undoKeepsTheChannelWindowInPlace()
    {
        QFETCH(int, bank);
        QFETCH(QString, group);
        QFETCH(int, row);
        QFETCH(bool, cellEdit);
        const QPointer<frmCommChInfo> ch = channels();
        QVERIFY(choose(ch->Combo2, ch->Combo2->itemText(bank)));
        QVERIFY(choose(ch->Combo6, group));
        const int gain = state->doc.rec.Setup.MicGain;
        if (cellEdit) {
            QVERIFY(typeInto(row, 1, QStringLiteral("28.5")));
        } else {
            ch->MSFlexGrid1->setCurrentCell(row - 1, 1);
            state->doc.rec.Setup.MicGain = I16(gain == 3 ? 4 : 3);
        }
        w->Undo->Commit();
        QCOMPARE(history().count(), 1);
        const QString after = ch->MSFlexGrid1->TextMatrix(row, 1);
        const auto inPlace = [&] {
            if (!ch || channels() != ch) return false; // opened again
            const QString shown = QStringLiteral("%1 %2 row %3").arg(ch->Combo2->currentIndex()).arg(ch->Combo6->currentText())
                                      .arg(ch->MSFlexGrid1->Row());
            const QString expected = QStringLiteral("%1 %2 row %3").arg(bank).arg(group).arg(row);
            if (shown != expected) qWarning("shows %s, %s expected", qPrintable(shown), qPrintable(expected));
            return shown == expected && state->doc.rec.ActiveBank == bank;
        };

        w->mnuEditUndo->trigger();
        QVERIFY(inPlace());
        QCOMPARE(state->doc.rec.Setup.MicGain, I16(gain));
        if (cellEdit) QCOMPARE(ch->MSFlexGrid1->TextMatrix(row, 1), QString());
        w->mnuEditRedo->trigger();
        QVERIFY(inPlace());
        QCOMPARE(ch->MSFlexGrid1->TextMatrix(row, 1), after);
        // Showing again is no step.
        w->Undo->Commit();
        QCOMPARE(history().count(), 1);
        QVERIFY(history().canUndo());
    }

    // One undo takes back a choice made for several rows, and those rows stay selected.
    void undoOfABulkChoiceKeepsTheRows()
    {
        state->doc.rec.Setup.ModeAM = 1;
        const QPointer<frmCommChInfo> ch = channels();
        QVERIFY(choose(ch->Combo2, ch->Combo2->itemText(HAM)));
        QVERIFY(choose(ch->Combo6, QStringLiteral("B")));
        for (int n = 1; n <= 5; ++n) {
            QVERIFY(typeInto(n, 1, QStringLiteral("28.%1").arg(n)));
            state->doc.Channel(HAM, state->doc.FindChannel(HAM, 2, n), 2).PublicChannel = 0; // a mode of its own
        }
        AsEditor(ch)->RefreshModeSelector();
        w->Undo->Reset();
        const QByteArray before = json();
        const auto modes = [&] {
            QList<int> m;
            for (int n = 1; n <= 5; ++n) m << state->doc.Channel(HAM, state->doc.FindChannel(HAM, 2, n), 2).ChannelMode;
            return m;
        };
        ch->MSFlexGrid1->setFocus();
        ch->MSFlexGrid1->setCurrentCell(1, 1);
        QTest::keyClick(ch->MSFlexGrid1, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(ch->MSFlexGrid1, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(ch->MSFlexGrid1->SelectedRows(), (QList<int>{2, 3, 4}));
        QVERIFY(choose(ch->Combo8[frmCommChInfo::Panel::Mode], QStringLiteral("AM")));
        w->Undo->Commit();
        QCOMPARE(history().count(), 1);
        QCOMPARE(modes(), (QList<int>{0, 1, 1, 1, 0}));

        w->mnuEditUndo->trigger();
        QCOMPARE(json(), before);
        QCOMPARE(channels(), ch.data());
        QCOMPARE(ch->Combo6->currentText(), QStringLiteral("B"));
        QCOMPARE(ch->MSFlexGrid1->SelectedRows(), (QList<int>{2, 3, 4}));
        w->mnuEditRedo->trigger();
        QCOMPARE(modes(), (QList<int>{0, 1, 1, 1, 0}));
        QCOMPARE(ch->MSFlexGrid1->SelectedRows(), (QList<int>{2, 3, 4}));
    }

    // The other editors stay open at their place too: the roger-beep window on
    // its tab, the weather window on its cell, the option window on its control.
    void undoKeepsTheOtherWindowsInPlace_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("place"); // tab index, or grid row
        QTest::newRow("roger beep, tab 3") << "FrmToneTips" << 2;
        QTest::newRow("roger beep, tab 8") << "FrmToneTips" << 7;
        QTest::newRow("weather, row 12") << "FrmTVCH" << 12;
        QTest::newRow("options") << "FrmOptFeatures" << 0;
    }
    void undoKeepsTheOtherWindowsInPlace()
    {
        QFETCH(QString, form);
        QFETCH(int, place);
        const QPointer<QWidget> window = w->ShowChild(form);
        QVERIFY(window);
        QComboBox *edited = nullptr;
        std::function<bool()> atPlace;
        if (auto *rb = qobject_cast<FrmToneTips *>(window.data())) {
            rb->TabStrip1->setCurrentIndex(place);
            edited = rb->Combo1;
            atPlace = [rb, place] { return rb->TabStrip1->currentIndex() == place && rb->CurrentPattern == place + 1; };
        } else if (auto *wx = qobject_cast<FrmTVCH *>(window.data())) {
            wx->MSFlexGrid1->setCurrentCell(place - 1, 3);
            edited = wx->Combo1[1];
            atPlace = [wx, place] { return wx->MSFlexGrid1->Row() == place && wx->MSFlexGrid1->Col() == 3; };
        } else if (auto *opt = qobject_cast<FrmOptFeatures *>(window.data())) {
            edited = opt->Combo1.value(3);
            edited->setFocus();
            atPlace = [opt, edited] { return opt->focusWidget() == edited; };
        }
        QVERIFY(edited);
        const int before = edited->currentIndex();
        QVERIFY(choose(edited, edited->itemText((before + 1) % edited->count())));
        w->Undo->Commit();
        QCOMPARE(history().count(), 1);
        const int after = edited->currentIndex();

        w->mnuEditUndo->trigger();
        QVERIFY2(window && w->FindChild(form) == window, "opened again");
        QVERIFY(atPlace());
        QCOMPARE(edited->currentIndex(), before);
        w->mnuEditRedo->trigger();
        QVERIFY2(window && w->FindChild(form) == window, "opened again");
        QVERIFY(atPlace());
        QCOMPARE(edited->currentIndex(), after);
        QCOMPARE(openChildren().size(), 2);
    }

    // Moving through the grid and the groups makes no step of its own.
    void movingAroundIsNoStep()
    {
        frmCommChInfo *ch = channels();
        ch->MSFlexGrid1->setFocus();
        ch->MSFlexGrid1->setCurrentCell(2, 1);
        QTest::keyClick(ch->MSFlexGrid1, Qt::Key_Return);
        QTest::keyClick(ch->Text1, Qt::Key_Escape);
        QVERIFY(choose(ch->Combo6, QStringLiteral("B")));
        QCoreApplication::processEvents();
        w->Undo->Commit();
        QCOMPARE(history().count(), 0);
        QVERIFY(!w->mnuEditUndo->isEnabled());
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
