// File > Export/Import Channels (CSV) through the main window: the file type
// picks the dialect, a CHIRP list goes into the group the channel window
// shows, rows the radio cannot hold are listed in a question, and the import
// shows in the open windows, marks the document changed and is one undo step.

#include "AppFixture.h"
#include "app/DocumentUndo.h"
#include "app/frmMain.h"
#include "document/ChannelCsv.h"
#include "document/ModFreFile.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"

#include <QAction>
#include <QComboBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

class TestCsvExchange : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;

    frmCommChInfo *channels() { return qobject_cast<frmCommChInfo *>(w->FindChild(QStringLiteral("frmCommChInfo"))); }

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

    void chirpListIntoTheShownGroup()
    {
        // The window shows HAM group C.
        frmCommChInfo *ch = channels();
        ch->Combo6->setCurrentIndex(ch->Combo6->findText(QStringLiteral("C")));
        emit ch->Combo6->activated(ch->Combo6->currentIndex());
        QVERIFY(vl::test::writeFile(stage->file("list.csv"),
                                    "Location,Frequency,Duplex,Offset,Mode\n"
                                    "1,28.400000,,0,FM\n"
                                    "2,146.520000,+,0.6,FM\n"
                                    "3,29.520000,+,0.100000,CW\n"
                                    "4,29.600000,-,0.100000,AM\n"));
        const int countBefore = state->doc.rec.ChannelCount(1, 3);
        prompt->openNames << stage->file("list.csv");
        prompt->filterIndex = 1;
        prompt->answers << Answer::Yes << Answer::OK;
        w->mnuFileImportCsv->trigger();
        QVERIFY(prompt->asked.size() >= 1);
        const PromptRequest &question = prompt->asked[0];
        QCOMPARE(question.buttons, Buttons::YesNo);
        QCOMPARE(question.text, QStringLiteral("This radio cannot hold 2 row(s) of the file. Import the other 2?"));
        QVERIFY(question.detail.startsWith(QStringLiteral("line 3, column Frequency: 146.520000 is outside")));
        QVERIFY(question.detail.contains(QStringLiteral("line 4, column Mode: mode \"CW\"")));

        QCOMPARE(int(state->doc.rec.ChannelCount(1, 3)), 2);
        QCOMPARE(channels()->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.4000"));
        QCOMPARE(channels()->MSFlexGrid1->TextMatrix(4, 2), QStringLiteral("29.5000"));
        QVERIFY(IsDocumentChanged(state->doc));
        w->Undo->Commit(); // trigger() is no input event: the commit point records the step
        QVERIFY(w->mnuEditUndo->isEnabled());
        w->mnuEditUndo->trigger();
        QCOMPARE(int(state->doc.rec.ChannelCount(1, 3)), countBefore);
    }

    void ourListRefusedWithItsErrorsOrExportedAndBack()
    {
        const QByteArray before = ChannelFileBytes(state->doc.rec, state->doc.channels);
        QVERIFY(vl::test::writeFile(stage->file("bad.csv"), "Bank,Group,Channel,RxMHz\nHAM,A,1,28.1\nHAM,A,2,31\n"));
        prompt->openNames << stage->file("bad.csv");
        w->mnuFileImportCsv->trigger();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QStringLiteral("Nothing was imported: 1 error(s)."));
        QCOMPARE(prompt->asked[0].detail, QStringLiteral("line 3, column RxMHz: 31 is outside the HAM range 28.0000 - 29.7000 MHz"));
        QCOMPARE(ChannelFileBytes(state->doc.rec, state->doc.channels), before);

        // Export in our dialect (the first file type), change the document, import: back as it was.
        prompt->saveNames << stage->file("ours.csv");
        prompt->filterIndex = 0;
        w->mnuFileExportCsv->trigger();
        QVERIFY(vl::test::readFile(stage->file("ours.csv")).startsWith("Bank,Group,Channel,RxMHz,"));
        state->doc.rec.ChannelCount(1, 1) = 0;
        prompt->openNames << stage->file("ours.csv");
        w->mnuFileImportCsv->trigger();
        QCOMPARE(prompt->asked.last().text, QStringLiteral("%1 channel(s) imported.").arg(DocumentChannelRows(state->doc).size()));
        QCOMPARE(ChannelFileBytes(state->doc.rec, state->doc.channels), before);
    }
};

QTEST_MAIN(TestCsvExchange)
#include "test_csv_exchange.moc"
