// The option-features window driven like a user: what it shows for stored
// values, the leave rules of its number boxes, the start-text keys, the mode
// boxes with the channels they re-check, the bank-wide public flags with the
// channel window they reopen, the roger list, and the document it leaves.

#include "state/AppState.h"
#include "state/ChildHost.h"
#include "common/ScriptedPrompt.h"
#include "document/DocumentJson.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/EditorKit.h"
#include "editors/options/FrmOptFeatures.h"
#include "link/MemoryImage.h"

#include "common/UserActions.h"
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <map>
#include <memory>

using namespace vl;
using vl::test::choose;
using vl::test::ScriptedPrompt;
using vl::test::itemsOf;

namespace {

// Bank indices, as Channel and ChannelCount use them.
constexpr int HF = 0;
constexpr int HAM = 1;

// Hosts the channel window the way the main window does, counting how often it opens.
class FakeHost : public ChildHost {
public:
    // Keeps references to the state and the prompt so that the channel window it builds shares the
    // test's document.
    FakeHost(AppState &s, Prompt &p) : state(s), prompt(p) {}
    // Owns each shown window by name; erasing an entry destroys that window.
    std::map<QString, std::unique_ptr<QWidget>> open;
    // channelOpens counts only windows newly built; the tests compare it to tell a reopen from a
    // refresh of a window that is already open.
    int channelOpens = 0;
    int channelCloses = 0;

    // Returns null for a name that is not open.
    QWidget *FindChild(const QString &name) const override
    {
        auto it = open.find(name);
        return it == open.end() ? nullptr : it->second.get();
    }
    // A window that is already open is returned without counting. Only frmCommChInfo is ever
    // built; any other name yields null.
    QWidget *ShowChild(const QString &name) override
    {
        if (QWidget *w = FindChild(name)) return w;
        if (name != QLatin1String("frmCommChInfo")) return nullptr;
        ++channelOpens;
        auto w = std::make_unique<frmCommChInfo>(state, prompt);
        w->show();
        return (open[name] = std::move(w)).get();
    }
    // Counts a close only when a window of that name was actually open.
    void CloseChild(const QString &name) override
    {
        if (open.erase(name)) ++channelCloses;
    }
    void ShowHelp(const QString &) override {}
    frmCommChInfo *channels() const { return qobject_cast<frmCommChInfo *>(FindChild(QStringLiteral("frmCommChInfo"))); }

private:
    AppState &state;
    Prompt &prompt;
};

// Pattern n valid (plays once, one tone with a length) or empty.
void setPattern(DocumentRecord &rec, int n, bool valid)
{
    // Resetting first makes sure an invalid pattern keeps nothing from earlier setup.
    rec.RogerBeep(n) = RogerBeepPattern{};
    if (valid) {
        // PatternValueA 1 with a first tone is what makes the pattern count as valid here.
        rec.RogerBeep(n).PatternValueA = 1;
        rec.RogerBeep(n).Tone(1) = ToneStep{100, 5};
    }
}

// Maps a data-row field name onto the record; an unknown name aborts the run with qFatal, so a
// misspelt row fails at once instead of testing nothing.
void setField(DocumentRecord &r, const QString &f, int v)
{
    Setup &s = r.Setup;
    if (f == "CwFrequency") s.CwFrequency = I16(v);
    else if (f == "MicGain") s.MicGain = I16(v);
    else if (f == "AsqLevel") r.AsqLevel = I16(v);
    else if (f == "CwBeep") s.CwBeep = I16(v);
    else if (f == "Tot") s.Tot = I16(v);
    else if (f == "HfDwMode") r.HfDwMode = U8(v);
    else if (f == "HfDwGroup") r.HfDwGroup = U8(v);
    else if (f == "HamDwChannel") r.HamDwChannel = U8(v);
    else if (f == "PublicMode") s.PublicMode = I16(v);
    else if (f == "Fin") s.Fin = I16(v);
    else if (f == "RxNrc") r.RxNrc = U8(v);
    else qFatal("unknown field %s", qPrintable(f));
}

} // namespace

// Declared order matters: members are destroyed in reverse, so the window goes before the host and
// the host before the state that both refer to.
class TestOptionsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;
    ScriptedPrompt prompt;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<FrmOptFeatures> w;

    // The window and the host hold references into the old state, so both are reset before the
    // state is replaced.
    void newDocument()
    {
        w.reset();
        host.reset();
        state = std::make_unique<AppState>();
        BuildNewDocument(state->doc, QStringLiteral("/nonexistent/Init/none.dat"));
        host = std::make_unique<FakeHost>(*state, prompt);
        // Cleared so a test can check that no question was asked while it ran.
        prompt.asked.clear();
    }

    bool open()
    {
        // Built with the fake host, so public-flag and mode changes can open or refresh a channel
        // window.
        w = std::make_unique<FrmOptFeatures>(*state, prompt, host.get());
        w->show();
        w->activateWindow();
        // Keyboard tests depend on the window being active before they set focus.
        return QTest::qWaitForWindowActive(w.get());
    }


    // Focus, replace the text by typing, then leave for another control.
    void typeAndLeave(QLineEdit *box, const QString &keys)
    {
        box->setFocus();
        QCoreApplication::processEvents(); // the whole text is selected once the box has the focus
        // With the whole text selected, one Backspace empties the box, so the typed keys replace
        // the old value instead of adding to it.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
        // Moving focus away is what runs the box's leave rule.
        w->Combo1[37]->setFocus();
    }

    // Read as Latin-1, so each of the five stored bytes is one character, a NUL included.
    QString startText() const { return QString::fromLatin1(state->doc.rec.Setup.StartText.raw()); }

private slots:
    // QtTest calls init before each test function, so every test begins on a fresh new document.
    void init() { newDocument(); }
    void cleanup()
    {
        w.reset();
        host.reset();
    }

    // Out-of-range stored values show the fallback entry and stay stored until the user picks one.
    void shownForStoredValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("shown");
        // CW frequency: a stored 70 is shown as 700, while 29 and 301 lie outside the list and
        // show its first entry, 300.
        QTest::newRow("CW 70") << "CwFrequency" << 70 << 38 << "700";
        QTest::newRow("CW 29") << "CwFrequency" << 29 << 38 << "300";
        QTest::newRow("CW 301") << "CwFrequency" << 301 << 38 << "300";
        QTest::newRow("CW 300") << "CwFrequency" << 300 << 38 << "3000";
        // Mic gain runs from 1 to 36; 0 and 37 show 1.
        QTest::newRow("mic 0") << "MicGain" << 0 << 8 << "1";
        QTest::newRow("mic 37") << "MicGain" << 37 << 8 << "1";
        QTest::newRow("mic 36") << "MicGain" << 36 << 8 << "36";
        QTest::newRow("ASQ 9") << "AsqLevel" << 9 << 24 << "9";
        QTest::newRow("CW beep 63") << "CwBeep" << 63 << 37 << "63";
        // A CW beep of 64 is past the last level and shows OFF.
        QTest::newRow("CW beep 64") << "CwBeep" << 64 << 37 << "OFF";
        QTest::newRow("TOT 20") << "Tot" << 20 << 11 << "600";
        QTest::newRow("FIN -1") << "Fin" << -1 << 40 << "OFF";
        QTest::newRow("HF DW group 11") << "HfDwGroup" << 11 << 51 << "L";
        // The HAM dual-watch channel is shown one above the stored value: 59 shows 60.
        QTest::newRow("HAM DW channel 59") << "HamDwChannel" << 59 << 55 << "60";
        QTest::newRow("DW mode CW") << "HfDwMode" << 5 << 53 << "CW"; // CW enabled below
        // With CW not enabled, or for PA or 9, the dual-watch mode list has no matching entry and
        // shows nothing.
        QTest::newRow("DW mode CW not enabled has no entry") << "HfDwMode" << 5 << 53 << "";
        QTest::newRow("DW mode PA has no entry") << "HfDwMode" << 4 << 53 << "";
        QTest::newRow("DW mode 9 has no entry") << "HfDwMode" << 9 << 53 << "";
        QTest::newRow("public mode LSB") << "PublicMode" << 3 << 18 << "LSB";
        // A public mode of 7 names no mode and shows FM.
        QTest::newRow("public mode 7 shows FM") << "PublicMode" << 7 << 18 << "FM";
    }
    void shownForStoredValues()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(int, id);
        QFETCH(QString, shown);
        setField(state->doc.rec, field, value);
        // Only the row that expects CW enables it; the row with the same value after it leaves CW
        // disabled.
        if (shown == "CW") state->doc.rec.Setup.ModeCW = 1;
        const DocumentRecord before = state->doc.rec;
        QVERIFY(open());
        QCOMPARE(w->Combo1[id]->currentText(), shown);
        // Opening leaves the record untouched even when a fallback entry is shown.
        QVERIFY(state->doc.rec == before);
    }

    void textRowsShowStoredValues()
    {
        Setup &s = state->doc.rec.Setup;
        s.SwrMax = 12;
        state->doc.rec.TxOffset = 50000;
        // The three NUL bytes appear as empty boxes, but the record is rewritten with spaces, as
        // startText shows.
        s.StartText.setRaw(std::string("AB\0\0\0", 5));
        QVERIFY(open());
        QCOMPARE(w->Text2->text(), QStringLiteral("1.2"));
        QCOMPARE(w->Text3->text(), QStringLiteral("5.0000"));
        QStringList boxes;
        for (QLineEdit *e : w->Text1) boxes << e->text();
        QCOMPARE(boxes, (QStringList{"A", "B", "", "", ""}));
        QCOMPARE(startText(), QStringLiteral("AB   ")); // stored as shown
        w.reset();
        state->doc.rec.TxOffset = 100;
        s.SwrMax = 160;
        QVERIFY(open());
        // TxOffset 100 shows as 0.0100, and SwrMax 160 as 16.0.
        QCOMPARE(w->Text3->text(), QStringLiteral("0.0100"));
        QCOMPARE(w->Text2->text(), QStringLiteral("16.0"));
    }

    void publicModeListFollowsEnabledModes()
    {
        Setup &s = state->doc.rec.Setup;
        // Only CW is left enabled, so the public mode list holds CW alone.
        s.ModeFM = s.ModeAM = s.ModeUSB = s.ModeLSB = s.ModePA = 0;
        s.ModeCW = 1;
        s.PublicMode = 2;
        QVERIFY(open());
        QCOMPARE(itemsOf(w->Combo1[18]), QStringList{"CW"});
        QCOMPARE(w->Combo1[18]->currentText(), QStringLiteral("CW"));
        // A public mode of 2 is shown as the only entry, CW, but the stored 2 stays.
        QCOMPARE(s.PublicMode, I16(2));
    }

    void leaveRules_data()
    {
        QTest::addColumn<bool>("max");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::newRow("max 0.5") << true << "0.5" << "1.2" << 12;
        QTest::newRow("max 25") << true << "25" << "20.0" << 200;
        QTest::newRow("max empty") << true << "" << "20.0" << 200;
        QTest::newRow("max two points") << true << "1.2.3" << "20.0" << 200;
        // The box drops the letter as it is typed, so "4.5" is left, stored as 45.
        QTest::newRow("max letters dropped") << true << "4x.5" << "4.5" << 45;
        QTest::newRow("offset 0") << false << "0" << "0.0001" << 1;
        QTest::newRow("offset 6") << false << "6" << "5.0000" << 50000;
        QTest::newRow("offset lone point") << false << "." << "5.0000" << 50000;
        // Only six characters of "0.123456" survive: 0.1234, stored as 1234.
        QTest::newRow("offset six characters") << false << "0.123456" << "0.1234" << 1234;
    }
    void leaveRules()
    {
        QFETCH(bool, max);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        QVERIFY(open());
        // Both boxes are emptied and retyped the same way; only the box and the stored field
        // differ.
        QLineEdit *box = max ? w->Text2 : w->Text3;
        typeAndLeave(box, keys);
        QCOMPARE(box->text(), shown);
        QCOMPARE(max ? int(state->doc.rec.Setup.SwrMax) : int(state->doc.rec.TxOffset), stored);
    }

    void enterRunsTheLeaveRuleAndMovesOn()
    {
        QVERIFY(open());
        w->Text3->setFocus();
        QCoreApplication::processEvents();
        // The box already has the focus and its text is selected, so the typed keys replace the
        // text.
        QTest::keyClicks(w->Text3, "2.5");
        // Return applies the leave rule: 2.5 becomes 2.5000 (25000).
        QTest::keyClick(w->Text3, Qt::Key_Return);
        QCOMPARE(w->Text3->text(), QStringLiteral("2.5000"));
        QCOMPARE(state->doc.rec.TxOffset, I32(25000));
        QVERIFY(!w->Text3->hasFocus());
        QVERIFY(w->Combo1[42]->hasFocus()); // the next row of the column
    }

    void pendingNumberIsCommittedOnRequest()
    {
        QVERIFY(open());
        w->Text2->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(w->Text2, "3.5");
        // Typing alone does not store: the record holds 160 until the leave rule runs.
        QCOMPARE(state->doc.rec.Setup.SwrMax, I16(160));
        // Runs the leave rule on the box that still has the focus, so 3.5 is stored as 35.
        w->CommitPendingEdit();
        QCOMPARE(state->doc.rec.Setup.SwrMax, I16(35));
    }

    void startTextKeys()
    {
        QVERIFY(open());
        // The new document's start text is "6200 ", five characters with a trailing space.
        QCOMPARE(startText(), QStringLiteral("6200 "));
        w->Text1[0]->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(w->Text1[0], 'a');
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("A"));
        // Each key lands in the record at once, in the same position as its box.
        QCOMPARE(startText(), QStringLiteral("A200 "));
        w->Text1[4]->setFocus();
        QCoreApplication::processEvents();
        // '!' and '.' are both swallowed, so the last box stays empty.
        QTest::keyClicks(w->Text1[4], "!.");
        QCOMPARE(w->Text1[4]->text(), QString());
        QTest::keyClicks(w->Text1[4], "-");
        QCOMPARE(startText(), QStringLiteral("A200-"));
        // Clearing the second box leaves a space in its place.
        w->Text1[1]->setFocus();
        QCoreApplication::processEvents();
        // Emptying box 2 stores a space in position 2: "A 00-".
        QTest::keyClick(w->Text1[1], Qt::Key_Backspace);
        QCOMPARE(startText(), QStringLiteral("A 00-"));

        // Pasted text passes the same filter.
        QGuiApplication::clipboard()->setText(QStringLiteral("b"));
        w->Text1[2]->selectAll();
        w->Text1[2]->paste();
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("B"));
        // A pasted CJK character is dropped, leaving the box empty and a space in the record.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("中"));
        w->Text1[3]->selectAll();
        w->Text1[3]->paste();
        QCOMPARE(w->Text1[3]->text(), QString());
        QCOMPARE(startText(), QStringLiteral("A B -"));
    }

    void lastModeBoxCannotBeCleared()
    {
        Setup &s = state->doc.rec.Setup;
        // Every mode except FM is off, so FM is the last box ticked.
        s.ModeAM = s.ModeUSB = s.ModeLSB = s.ModePA = s.ModeCW = 0;
        QVERIFY(open());
        QCheckBox *fm = w->Check1[5];
        QVERIFY(fm->isChecked());
        // Clicking the last ticked box ticks it again; the model and the public mode list keep FM.
        fm->click();
        QVERIFY(fm->isChecked());
        QCOMPARE(s.ModeFM, I16(1));
        QCOMPARE(itemsOf(w->Combo1[18]), QStringList{"FM"});
    }

    // PA goes from the public mode list, the public mode and every channel, the shown one included.
    void clearingPaEnable()
    {
        RadioDocument &doc = state->doc;
        doc.rec.Setup.PublicMode = 4;
        const std::pair<int, int> groups[] = {{HF, 1}, {HF, 11}, {HF, 12}, {HF, 13}, {HAM, 1}, {HAM, 10}};
        for (auto [b, g] : groups) {
            // A group with no channel gets one, so each listed group holds at least one PA
            // channel.
            if (doc.ChannelCount(b, g) < 1) AppendChannel(doc, 1, b, g, QStringLiteral("28.1"));
            for (int s = 1; s <= doc.ChannelCount(b, g); ++s) doc.Channel(b, s, g).ChannelMode = 4;
        }
        // One non-PA channel checks that a mode still enabled is left alone.
        doc.Channel(HF, 1, 11).ChannelMode = 2; // USB stays
        host->ShowChild(QStringLiteral("frmCommChInfo"));
        frmCommChInfo *ch = host->channels();
        QVERIFY(!ch->Frame2->isHidden());
        QCOMPARE(ch->Combo8[13]->currentText(), QStringLiteral("PA"));
        QVERIFY(open());
        QCOMPARE(w->Combo1[18]->currentText(), QStringLiteral("PA"));

        // Clearing PA takes it out of the public mode list, moves the PA public mode to FM (0) and
        // turns every PA channel into FM.
        w->Check1[9]->click();
        QCOMPARE(doc.rec.Setup.ModePA, I16(0));
        QCOMPARE(itemsOf(w->Combo1[18]), (QStringList{"FM", "AM", "USB", "LSB"}));
        QCOMPARE(w->Combo1[18]->currentText(), QStringLiteral("FM"));
        QCOMPARE(doc.rec.Setup.PublicMode, I16(0));
        for (auto [b, g] : groups)
            for (int s = 1; s <= doc.ChannelCount(b, g); ++s)
                QCOMPARE(doc.Channel(b, s, g).ChannelMode, I16(b == HF && g == 11 && s == 1 ? 2 : 0));
        QCOMPARE(itemsOf(ch->Combo8[13]), (QStringList{"FM", "AM", "USB", "LSB"}));
        QCOMPARE(ch->Combo8[13]->currentText(), QStringLiteral("FM"));
        // The open channel window's list loses PA as well, but the window is refreshed in place,
        // not rebuilt.
        QCOMPARE(host->channelOpens, 1); // refreshed, not reopened

        // Ticked again: PA is offered, the public mode keeps FM.
        w->Check1[9]->click();
        // Ticking PA again offers it once more, yet the public mode stays on FM.
        QCOMPARE(itemsOf(w->Combo1[18]), (QStringList{"FM", "AM", "USB", "LSB", "PA"}));
        QCOMPARE(doc.rec.Setup.PublicMode, I16(0));
    }

    void rxNrcClearsTheCompander_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("nrc");
        QTest::addColumn<int>("comp");
        QTest::newRow("1 clears") << "1" << 1 << 0;
        QTest::newRow("2 keeps") << "2" << 2 << 3;
        QTest::newRow("OFF keeps") << "OFF" << 0 << 3;
    }
    void rxNrcClearsTheCompander()
    {
        QFETCH(QString, choice);
        QFETCH(int, nrc);
        QFETCH(int, comp);
        state->doc.rec.RxComp = 3;
        // RxNrc 4 has no entry in the list, so each row's choice is a real change.
        state->doc.rec.RxNrc = 4;
        QVERIFY(open());
        // Choosing "1" also clears the compander (3 to 0); "2" and "OFF" leave it at 3.
        QVERIFY(choose(w->Combo1[26], choice));
        QCOMPARE(int(state->doc.rec.RxNrc), nrc);
        QCOMPARE(int(state->doc.rec.RxComp), comp);
    }

    // Every channel of the bank, a full group of 60 included, and the channel window reopened.
    void publicFlagReachesEveryChannel()
    {
        RadioDocument &doc = state->doc;
        // Group 2 of HF is emptied and refilled with 60 channels, so one group is completely full.
        doc.rec.ChannelCount(HF, 2) = 0;
        for (int n = 1; n <= 60; ++n) AppendChannel(doc, n, HF, 2, QStringLiteral("27.1"));
        for (int b = 0; b <= 1; ++b)
            for (int g = 1; g <= kGroups; ++g)
                for (int s = 1; s <= kSlots; ++s) doc.Channel(b, s, g).PublicChannel = 0;
        // The bank flag starts Off, so choosing On is a change.
        doc.rec.HfPublic = 0;
        host->ShowChild(QStringLiteral("frmCommChInfo"));
        QVERIFY(open());

        QVERIFY(choose(w->Combo1[59], QStringLiteral("On")));
        QCOMPARE(doc.rec.HfPublic, U8(1));
        int set = 0;
        for (int g = 1; g <= kGroups; ++g)
            for (int s = 1; s <= kSlots; ++s) {
                set += doc.Channel(HF, s, g).PublicChannel;
                QCOMPARE(doc.Channel(HAM, s, g).PublicChannel, I16(0));
            }
        // 12 full groups of 60, a group of 99 and 1 more: 820 flags set in HF, with none in HAM.
        QCOMPARE(set, 12 * 60 + 99 + 1);
        for (int s = 1; s <= 60; ++s) QCOMPARE(doc.Channel(HF, s, 2).PublicChannel, I16(1));
        // The channel window was closed once and opened again: one open came from the ShowChild
        // above, the second from the choice.
        QCOMPARE(host->channelCloses, 1);
        QCOMPARE(host->channelOpens, 2);
        QVERIFY(host->channels());

        // The same choice again changes nothing and reopens nothing.
        const ChannelTable after = doc.channels;
        // The same choice again leaves the table as it was and does not reopen the window; with
        // the next test, this shows a reopen happens when flags change, not merely when a choice
        // is made.
        QVERIFY(choose(w->Combo1[59], QStringLiteral("On")));
        QVERIFY(doc.channels == after);
        QCOMPARE(host->channelOpens, 2);

        // A closed channel window is opened too.
        host->CloseChild(QStringLiteral("frmCommChInfo"));
        // With the window closed, choosing HAM On opens it (a third open).
        QVERIFY(choose(w->Combo1[60], QStringLiteral("On")));
        QCOMPARE(doc.rec.HamPublic, U8(1));
        QCOMPARE(doc.Channel(HAM, 60, 9).PublicChannel, I16(1));
        QCOMPARE(doc.Channel(HAM, 99, 10).PublicChannel, I16(1));
        // Slot 60 of group 9 and slot 99 of group 10 are set, but slot 61 of group 9 is not.
        QCOMPARE(doc.Channel(HAM, 61, 9).PublicChannel, I16(0));
        QCOMPARE(host->channelOpens, 3);
    }

    // What the bank flag shows is applied when chosen, and new channels take it.
    void publicFlagAppliesWhenAlreadyShown()
    {
        RadioDocument &doc = state->doc;
        QCOMPARE(doc.rec.HamPublic, U8(1)); // a new document's channels are all public
        QCOMPARE(doc.Channel(HAM, 1, 1).PublicChannel, I16(1));
        // The bank flag now says Off while every HAM channel is still public.
        doc.rec.HamPublic = 0; // as a file may hold it: the channels disagree
        host->ShowChild(QStringLiteral("frmCommChInfo"));
        QVERIFY(open());
        QCOMPARE(w->Combo1[60]->currentText(), QStringLiteral("Off"));
        // Choosing the entry already shown still applies it: every HAM channel up to its group's
        // count is cleared, HF is untouched, and the window is reopened once.
        QVERIFY(choose(w->Combo1[60], QStringLiteral("Off")));
        for (int g = 1; g <= 11; ++g)
            for (int s = 1; s <= doc.ChannelCount(HAM, g); ++s) QCOMPARE(doc.Channel(HAM, s, g).PublicChannel, I16(0));
        QCOMPARE(doc.Channel(HF, 1, 1).PublicChannel, I16(1));
        QCOMPARE(host->channelOpens, 2);

        // A newly appended channel takes its bank's flag: 0 for HAM here, 1 for HF.
        AppendChannel(doc, 7, HAM, 1, QStringLiteral("28.7"));
        QCOMPARE(doc.Channel(HAM, doc.ChannelCount(HAM, 1), 1).PublicChannel, I16(0));
        AppendChannel(doc, 7, HF, 1, QStringLiteral("27.7"));
        QCOMPARE(doc.Channel(HF, doc.ChannelCount(HF, 1), 1).PublicChannel, I16(1));
    }

    void rogerList()
    {
        DocumentRecord &rec = state->doc.rec;
        // Only patterns 1, 3 and 5 are valid, and only valid patterns are listed after OFF.
        for (int n = 1; n <= 8; ++n) setPattern(rec, n, n == 1 || n == 3 || n == 5);
        rec.Setup.PublicRogerEnable = 1;
        rec.Setup.PublicRogerPattern = 3;
        QVERIFY(open());
        QComboBox *roger = w->Combo2[5];
        QCOMPARE(itemsOf(roger), (QStringList{"OFF", "1", "3", "5"}));
        QCOMPARE(roger->currentText(), QStringLiteral("3"));
        QVERIFY(choose(roger, QStringLiteral("5")));
        QCOMPARE(rec.Setup.PublicRogerEnable, I16(1));
        QCOMPARE(rec.Setup.PublicRogerPattern, I16(5));
        // OFF clears the enable flag but keeps the pattern number 5.
        QVERIFY(choose(roger, QStringLiteral("OFF")));
        QCOMPARE(rec.Setup.PublicRogerEnable, I16(0));
        QCOMPARE(rec.Setup.PublicRogerPattern, I16(5));

        // The patterns change: ShowRB rebuilds the list.
        QVERIFY(choose(roger, QStringLiteral("5")));
        setPattern(rec, 2, true);
        w->ShowRB();
        // Adding pattern 2 gives a longer list, and the choice of 5 is kept.
        QCOMPARE(itemsOf(roger), (QStringList{"OFF", "1", "2", "3", "5"}));
        QCOMPARE(roger->currentText(), QStringLiteral("5"));
        QCOMPARE(rec.Setup.PublicRogerEnable, I16(1));
        // The chosen pattern is gone: OFF, and that is stored.
        setPattern(rec, 5, false);
        w->ShowRB();
        QCOMPARE(itemsOf(roger), (QStringList{"OFF", "1", "2", "3"}));
        // When the chosen pattern disappears, the list shows OFF and the enable flag is cleared;
        // the pattern number stays 5.
        QCOMPARE(roger->currentText(), QStringLiteral("OFF"));
        QCOMPARE(rec.Setup.PublicRogerEnable, I16(0));
        QCOMPARE(rec.Setup.PublicRogerPattern, I16(5));
    }

    void reShowDataDoublesNothingAndStoresWhatItShows()
    {
        // Both values are outside their lists, so the window shows fallback entries for them.
        state->doc.rec.Setup.CwFrequency = 29;
        state->doc.rec.Setup.MicGain = 37;
        QVERIFY(open());
        std::map<QString, QStringList> before;
        for (QComboBox *box : w->findChildren<QComboBox *>()) before[box->objectName()] = itemsOf(box);
        // The items of every one of the window's 43 combo boxes, keyed by object name.
        QCOMPARE(before.size(), size_t(43));
        w->ReShowData();
        w->ReShowData();
        // Two extra ReShowData calls must not add any items.
        for (QComboBox *box : w->findChildren<QComboBox *>()) QCOMPARE(itemsOf(box), before[box->objectName()]);
        // The CW frequency list has 271 entries and the TOT list 21.
        QCOMPARE(itemsOf(w->Combo1[38]).size(), 271);
        QCOMPARE(itemsOf(w->Combo1[11]).size(), 21);
        // Loaded: the shown entries are stored back.
        QCOMPARE(state->doc.rec.Setup.CwFrequency, I16(30));
        QCOMPARE(state->doc.rec.Setup.MicGain, I16(1));
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts"); // title, CW tone label, public frame, first CW beep entry, first NOG entry, Dim first, close, beep box
        QTest::newRow("English") << 1
                                 << QStringList{"Optional Features", "CW Frequecy[Hz]", "Public", "OFF", "Off", "Off", "&Close", "Beep"};
        QTest::newRow("Chinese") << 2
                                 << QStringList{"可选功能", "CW 频率[Hz]", "信道设置公共信道", "关", "关", "Off", "关闭(&C)", "提示音"};
    }
    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        // 1 selects English and 2 Chinese; the Dim entry stays "Off" in both, and the Roger label
        // is not translated.
        state->settings.LanguageIndex = language;
        QVERIFY(open());
        const QStringList shown{w->windowTitle(),          w->Label1[38]->text(),        w->Frame1->title(),
                                w->Combo1[37]->itemText(0), w->Combo1[10]->itemText(0), w->Combo1[43]->itemText(0),
                                w->CommandClose->text(),   w->Check1[2]->text()};
        QCOMPARE(shown, texts);
        QCOMPARE(w->Label2[5]->text(), QStringLiteral("Roger"));
        // The roger list's OFF entry follows the language like the CW beep list.
        QCOMPARE(w->Combo2[5]->itemText(0), texts[3]);
        // Each label ends 100 twips left of its control.
        const std::pair<QLabel *, QWidget *> pairs[] = {
            {w->Label1[11], w->Combo1[11]}, {w->Label1[38], w->Combo1[38]}, {w->Label4, w->Text2},
            {w->Label5, w->Text3},          {w->Label2[0], w->Combo2[0]},   {w->Label1[56], w->Combo1[56]},
            {w->Label3, w->Text1[0]}};
        for (auto [label, control] : pairs) {
            QCOMPARE(label->parentWidget(), control->parentWidget());
            // px converts twips to pixels; a label's right edge plus one pixel plus 100 twips must
            // land exactly on its control's left edge.
            QCOMPARE(label->geometry().right() + 1 + px(100), control->x());
            QVERIFY(label->x() >= 0);
        }
    }

    // An enlarged window spreads its columns and rows; lists and frames widen
    // with their column, labels still end 100 twips left of their controls,
    // and nothing comes to overlap or leave its frame.
    void enlargedWindowSpreadsTheColumns_data()
    {
        QTest::addColumn<QSize>("grow");
        QTest::newRow("form size") << QSize(0, 0);
        QTest::newRow("wider") << QSize(321, 0);
        QTest::newRow("taller") << QSize(0, 200);
        QTest::newRow("twice the form") << QSize(963, 600);
        // A size smaller than the form is not kept: the expected size is clamped up to 963 x 600
        // by expandedTo.
        QTest::newRow("smaller than the form") << QSize(-300, -200);
    }
    void enlargedWindowSpreadsTheColumns()
    {
        QFETCH(QSize, grow);
        QVERIFY(open());
        QCOMPARE(w->size(), QSize(963, 600)); // 14445 x 9000 twips
        w->resize(w->size() + grow);
        const QSize shown = (QSize(963, 600) + grow).expandedTo(QSize(963, 600));
        QTRY_COMPARE(w->size(), shown);
        // Horizontal and vertical scale factors against the form size, applied to each expected
        // position and width.
        const double rx = shown.width() / 963.0, ry = shown.height() / 600.0;

        // Left column list (2280 twips = 152 px, 1335 twips = 89 px), right column, frames.
        auto near = [](int got, double want) { return std::abs(got - want) <= 1.0; };
        const QRect left = w->Combo1[11]->geometry();
        QVERIFY2(near(left.x(), 152 * rx) && near(left.width(), 89 * rx), qPrintable(QStringLiteral("%1 %2").arg(left.x()).arg(left.width())));
        const QRect right = w->Combo1[40]->geometry(); // 11280 twips
        QVERIFY(near(right.x(), 752 * rx) && near(right.width(), 89 * rx));
        QCOMPARE(right.height(), left.height()); // rows keep their height
        const QRect dw = w->FraDWData->geometry(); // 9480, 2280 twips
        QVERIFY(near(dw.x(), 632 * rx) && near(dw.y(), 152 * ry));
        QVERIFY(near(dw.width(), 312 * rx));

        // Every control inside its parent; no two controls of one parent overlap.
        QList<QWidget *> parents{w.get(), w->Frame1, w->Frame2, w->FraDWData};
        // Checks every pair of visible direct children of the window and of each frame, and that
        // each child lies inside its parent's rect.
        for (QWidget *parent : parents) {
            const QList<QWidget *> kids = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            for (QWidget *a : kids) {
                if (a->isHidden()) continue;
                QVERIFY2(parent->rect().contains(a->geometry()), qPrintable(a->objectName()));
                for (QWidget *b : kids)
                    if (a != b && !b->isHidden())
                        QVERIFY2(!a->geometry().intersects(b->geometry()),
                                 qPrintable(a->objectName() + QLatin1Char('/') + b->objectName()));
            }
        }
        const std::pair<QLabel *, QWidget *> pairs[] = {
            {w->Label1[11], w->Combo1[11]}, {w->Label4, w->Text2},          {w->Label5, w->Text3},
            {w->Label2[0], w->Combo2[0]},   {w->Label1[56], w->Combo1[56]}, {w->Label3, w->Text1[0]},
            {w->Label1[40], w->Combo1[40]}};
        for (auto [label, control] : pairs) {
            QCOMPARE(label->geometry().right() + 1 + px(100), control->x());
            // Label and control centres stay within a pixel of each other vertically, so a row
            // does not come apart as the window grows.
            QVERIFY(std::abs(label->geometry().center().y() - control->geometry().center().y()) <= 1);
        }
    }

    // Column by column, top to bottom; lists answer the keyboard.
    void tabOrderAndKeyboard()
    {
        QVERIFY(open());
        QStringList chain;
        QWidget *f = w->Text1[0];
        // Walks the focus chain from the first start-text box; the 500-step bound ends the walk if
        // the chain never returns to its start, and only widgets that take Tab focus are recorded.
        for (int i = 0; i < 500 && f; ++i) {
            if (f->focusPolicy() & Qt::TabFocus) chain << f->objectName();
            f = f->nextInFocusChain();
            if (f == w->Text1[0]) break;
        }
        const QStringList expectedStart{"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4", "Combo1_37", "Combo1_38",
                                        "Combo1_39", "Combo1_41", "Combo1_24", "Text3", "Combo1_42"};
        QCOMPARE(chain.mid(0, expectedStart.size()), expectedStart);
        // Returns the name that follows in the chain; for the last name it gives an empty string,
        // and for a missing name it gives the first entry.
        const auto after = [&chain](const char *name) { return chain.value(int(chain.indexOf(QLatin1String(name))) + 1); };
        QCOMPARE(after("Combo1_11"), QStringLiteral("Check1_2"));
        QCOMPARE(after("Check1_3"), QStringLiteral("Text2"));
        QCOMPARE(after("Combo1_60"), QStringLiteral("Combo2_0"));
        QCOMPARE(after("Combo1_18"), QStringLiteral("Check1_5"));
        QCOMPARE(after("Check1_10"), QStringLiteral("CommandClose"));
        QCOMPARE(after("CommandClose"), QStringLiteral("CommandHelp"));
        QCOMPARE(after("CommandHelp"), QStringLiteral("Combo1_40"));
        QCOMPARE(after("Combo1_58"), QStringLiteral("Combo1_51"));
        QCOMPARE(chain.last(), QStringLiteral("Combo1_56"));

        w->Combo1[39]->setFocus();
        // Down on the list stores the next entry at once: ScanType 1.
        QTest::keyClick(w->Combo1[39], Qt::Key_Down);
        QCOMPARE(state->doc.rec.Setup.ScanType, I16(1));
        w->Check1[2]->setFocus();
        // Space toggles the beep box, clearing KeyBeep, which was set in the new document.
        QTest::keyClick(w->Check1[2], Qt::Key_Space);
        QCOMPARE(state->doc.rec.Setup.KeyBeep, I16(0));
    }

    // Every edit lands at once; the document differs from before by exactly
    // those fields and the side effects they carry.
    void scriptedEditsChangeExactlyThoseFields()
    {
        RadioDocument &doc = state->doc;
        doc.rec.RxComp = 2;
        doc.rec.Setup.PublicRogerPattern = 2; // a pattern that exists, so ShowRB keeps it
        doc.Channel(HAM, 3, 1).ChannelMode = 4;
        doc.Channel(HF, 1, 11).ChannelMode = 4;
        QVERIFY(open());
        // The expected document is copied after opening, so anything the window stores when it
        // opens is already part of it.
        RadioDocument expected = doc;

        // Each choice is applied at once; no dialog is closed or confirmed before the record is
        // compared.
        QVERIFY(choose(w->Combo1[37], QStringLiteral("5")));
        QVERIFY(choose(w->Combo1[26], QStringLiteral("1")));
        QVERIFY(choose(w->Combo1[8], QStringLiteral("20")));
        QVERIFY(choose(w->Combo1[38], QStringLiteral("1000")));
        QVERIFY(choose(w->Combo1[53], QStringLiteral("LSB")));
        QVERIFY(choose(w->Combo2[0], QStringLiteral("ON")));
        typeAndLeave(w->Text2, "3.5");
        typeAndLeave(w->Text3, "0.6");
        // One letter in box 4 gives "620X" in the record; the window upper-cases it.
        w->Text1[3]->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(w->Text1[3], "x");
        // Clearing PA turns the two PA channels set above into FM.
        w->Check1[9]->click(); // PA off
        QVERIFY(choose(w->Combo1[60], QStringLiteral("On")));
        w->ShowRB();

        Setup &s = expected.rec.Setup;
        s.CwBeep = 5;
        expected.rec.RxNrc = 1;
        expected.rec.RxComp = 0;
        s.MicGain = 20;
        // The entry "1000" is stored as 100, one tenth of its text.
        s.CwFrequency = 100;
        expected.rec.HfDwMode = 3;
        s.PublicHiCut = 1;
        s.SwrMax = 35;
        expected.rec.TxOffset = 6000;
        s.StartText = "620X";
        s.ModePA = 0;
        expected.Channel(HAM, 3, 1).ChannelMode = 0;
        expected.Channel(HF, 1, 11).ChannelMode = 0;
        expected.rec.HamPublic = 1;
        // HAM On sets every HAM position: 60 in groups 1 to 9, 99 in group 10, and slot 1 of group
        // 11.
        for (int g = 1; g <= 9; ++g)
            for (int slot = 1; slot <= 60; ++slot) expected.Channel(HAM, slot, g).PublicChannel = 1;
        for (int slot = 1; slot <= 99; ++slot) expected.Channel(HAM, slot, 10).PublicChannel = 1;
        expected.Channel(HAM, 1, 11).PublicChannel = 1;

        // The JSON forms are compared key by key so a failure names the differing fields before
        // the exact comparisons below.
        const QJsonObject a = DocumentToJson(doc.rec, doc.channels);
        const QJsonObject e = DocumentToJson(expected.rec, expected.channels);
        QStringList differing;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (e.value(it.key()) != it.value()) differing << it.key();
        QCOMPARE(differing, QStringList());
        QVERIFY(doc.rec == expected.rec);
        QVERIFY(doc.channels == expected.channels);
        // None of these edits may raise a question.
        QVERIFY(prompt.asked.isEmpty());
    }

    // A record of 0xFF bytes (every count, index and flag out of range) is shown and edited without harm.
    void hostileRecord()
    {
        // Every field is 0xFF. The window gets no host, so any action that would reach a channel
        // window has none.
        QVERIFY(fromBytes(QByteArray(kDocumentRecordSize, char(0xFF)), state->doc.rec));
        w = std::make_unique<FrmOptFeatures>(*state, prompt, nullptr);
        w->show();
        QCOMPARE(w->Combo1[38]->currentText(), QStringLiteral("300"));
        QCOMPARE(w->Combo1[8]->currentText(), QStringLiteral("1"));
        QCOMPARE(w->Combo1[53]->currentIndex(), -1); // 255 names no mode
        QCOMPARE(w->Combo2[5]->currentText(), QStringLiteral("OFF"));
        // A mode flag read as -1 counts as disabled, so the public mode list is empty.
        QCOMPARE(itemsOf(w->Combo1[18]), QStringList()); // -1 enables no mode
        // Clicks each mode box from 5 to 10 in turn while every value is out of range.
        for (int i = 5; i <= 10; ++i) w->Check1[i]->click();
        QVERIFY(choose(w->Combo1[59], QStringLiteral("On")));
        QVERIFY(choose(w->Combo1[60], QStringLiteral("Off")));
        w->ReShowData();
        w->ShowRB();
        QCOMPARE(state->doc.rec.HamPublic, U8(0));
        // HF On still reaches position 60 of group 12 even though the counts came from 0xFF bytes.
        QCOMPARE(state->doc.Channel(HF, 60, 12).PublicChannel, I16(1));
        QVERIFY(prompt.asked.isEmpty());
    }

    // A document unpacked from an image packs to the same image after the
    // window was opened and closed.
    void openAndCloseLeaveTheRadioImage()
    {
        RadioDocument &doc = state->doc;
        // Values the window has no entry for, or shows as something else, must survive being
        // shown.
        doc.rec.Setup.CwFrequency = 29;
        doc.rec.Setup.MicGain = 0;
        doc.rec.HfDwMode = 4;
        doc.rec.Setup.PublicMode = 5;
        doc.rec.Setup.PublicRogerEnable = 1;
        doc.rec.Setup.PublicRogerPattern = 7;
        doc.rec.Setup.StartText = "ab1";
        MemoryImage radio;
        PrefillImage(radio);
        // Packing and unpacking first leaves the document holding only what the image carries, so
        // the comparison is exact.
        DocumentToImage(doc, radio);
        ImageToDocument(radio, doc);
        RadioDocument copy = doc;
        // Each image is prefilled the same way before packing, so only the document's content can
        // make the images differ.
        MemoryImage before;
        PrefillImage(before);
        DocumentToImage(copy, before);
        QVERIFY(open());
        // Focus sits in the SWR box without any typing, so closing runs no edit that would change
        // the record.
        w->Text2->setFocus();
        w->close();
        w.reset();
        MemoryImage after;
        PrefillImage(after);
        DocumentToImage(doc, after);
        QCOMPARE(after.transferBytes(), before.transferBytes());
    }
};

QTEST_MAIN(TestOptionsWindow)
#include "test_options_window.moc"
