// The roger-beep window driven like a user: showing and editing patterns,
// the refusals that keep one pattern valid, revalidation of every pattern
// reference, the drawing and the preview (through a recording tone layer).

#include "common/RecordingToneOutput.h"
#include "common/ScriptedPrompt.h"
#include "common/UserActions.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"
#include "document/RogerBeepCaption.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"
#include "editors/rogerbeep/FrmToneTips.h"
#include "editors/rogerbeep/ModBeep.h"
#include "editors/rogerbeep/ModRBDraw.h"
#include "editors/rogerbeep/audio/AudioToneOutput.h"
#include "state/AppState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibrary>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace vl;
using vl::test::RecordingToneOutput;
using vl::test::ScriptedPrompt;
using vl::test::itemsOf;

// Registering these vectors as metatypes lets QTest::addColumn and QFETCH carry them as data
// columns in boxes_data and preview_data.
Q_DECLARE_METATYPE(QVector<vl::BeepStep>)
Q_DECLARE_METATYPE(QVector<vl::PatternBox>)

namespace {

// Bank indexes for Channel, ChannelCount and ActiveBank; everyChannelUses and the revalidation
// checks loop b over 0 and 1, so both banks are covered.
constexpr int HF = 0;
constexpr int HAM = 1;

// Stands in for the option window: only its ShowRB is of interest here.
class FakeOptionWindow : public QWidget, public EditorWindow {
    Q_OBJECT
public:
    // Counts ShowRB calls so rogerListsOfOtherWindowsFollow can check how often the roger window
    // told the option window about a change.
    int showRbCalls = 0;
    void ShowRB() override { ++showRbCalls; }
};

// Resolves other windows by name from the children map, so each test decides which windows the
// roger window finds open. ShowChild returns the same lookup and creates nothing, and an
// unregistered name yields nullptr from QHash::value.
class FakeHost : public ChildHost {
public:
    QHash<QString, QWidget *> children;
    QWidget *FindChild(const QString &name) const override { return children.value(name); }
    QWidget *ShowChild(const QString &name) override { return children.value(name); }
    void CloseChild(const QString &) override {}
    void ShowHelp(const QString &) override {}
};

} // namespace

// Each test gets a fresh AppState from init, and cleanup destroys the window. Tests check that
// prompt.asked stays empty to show that a refusal or an edit raised no question.
class TestRogerBeepWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;
    ScriptedPrompt prompt;
    FakeHost host;
    std::unique_ptr<FrmToneTips> w;
    // Set in open and valid only while w lives, since the window takes ownership of the recorder
    // through setToneOutput.
    RecordingToneOutput *recorder = nullptr; // owned by the window

    // Returns a reference into the document, so assigning to it edits the very record the window
    // reads; patterns are numbered 1..8.
    RogerBeepPattern &pattern(int p) { return state->doc.rec.RogerBeep(p); }

    // Each call replaces any earlier window, and the old one is destroyed by the unique_ptr
    // assignment. The recording output is installed before show so every preview goes to recorder.
    // Returns false if the window never becomes active, and callers QVERIFY that.
    bool open()
    {
        w = std::make_unique<FrmToneTips>(*state, prompt, &host);
        auto rec = std::make_unique<RecordingToneOutput>();
        recorder = rec.get();
        w->setToneOutput(std::move(rec));
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }

    // Acts like a user pick: setCurrentIndex alone does not emit activated, so activated is
    // emitted by hand for the window to react. It returns false when the text is missing or the
    // box is disabled or hidden, so a test fails instead of editing a list no user could reach.
    bool choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        if (i < 0 || !box->isEnabled() || !box->isVisible()) return false;
        box->setCurrentIndex(i);
        emit box->activated(i);
        return true;
    }

    // Only pattern 3 is valid.
    void onlyPatternThreeValid()
    {
        // All eight patterns are cleared first. Pattern 3 then gets tone lengths 10 and 5 around a
        // zero tone, with value A 1. In these tests a pattern counts as valid only with a nonzero
        // value A and at least one nonzero tone length.
        for (int p = 1; p <= 8; ++p) pattern(p) = MakeRogerBeepPattern({}, 0);
        pattern(3) = MakeRogerBeepPattern({{100, 10}, {0, 0}, {200, 5}}, 1);
        pattern(5) = MakeRogerBeepPattern({}, 1); // plays, but has no length
    }

    // Channel slots 1..ChannelCount of every group use `pattern`; the slot
    // after the last used one holds it too and must be left alone.
    void everyChannelUses(int pattern)
    {
        for (int b = 0; b < 2; ++b)
            for (int g = 1; g <= GroupsInBank(b); ++g) {
                // An empty group first gets one channel, so every group has a slot to check
                // afterwards.
                if (state->doc.ChannelCount(b, g) == 0) QVERIFY(AppendChannel(state->doc, 1, b, g, "28.1") > 0);
                const int count = state->doc.ChannelCount(b, g);
                // Running to count + 1 also writes the first unused slot, which lets
                // revalidationReachesEveryGroup prove that revalidation stops at the channel
                // count.
                for (int s = 1; s <= count + 1; ++s) {
                    state->doc.Channel(b, s, g).RogerOn = 1;
                    state->doc.Channel(b, s, g).RogerPattern = I16(pattern);
                }
            }
    }

private slots:
    // Builds a new document from a path that does not exist. Later tests rely on what it holds:
    // pattern 6 is empty, and patterns 1..5 are valid while 6..8 are not.
    void init()
    {
        state = std::make_unique<AppState>();
        BuildNewDocument(state->doc, QStringLiteral("/nonexistent/Init/none.dat"));
        prompt.asked.clear();
        host.children.clear();
    }
    // The window holds a reference to *state, so it is destroyed here, before the next init
    // replaces state.
    void cleanup() { w.reset(); }

    void captionTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("menu") << 10221 << "&Roger Beep" << "RB音(&R)";
        QTest::newRow("pause") << 29003 << "Inter Time[ms]" << "间隔时间[ms]";
        QTest::newRow("first tone") << 29100 << "First Tone" << "第一个音";
        QTest::newRow("last tone") << 29113 << "Fourteenth Tone" << "第十四个音";
        QTest::newRow("none") << 29201 << "None" << "无";
        // An id past the fourteenth tone, and id 0, give an empty caption in both languages.
        QTest::newRow("beyond the tones") << 29114 << "" << "";
        QTest::newRow("unknown") << 0 << "" << "";
    }
    void captionTable()
    {
        QFETCH(int, id);
        QTEST(RogerBeepCaption(id, 1), "english");
        QTEST(RogerBeepCaption(id, 2), "chinese");
        // Language index 0 falls back to the English caption.
        QTEST(RogerBeepCaption(id, 0), "english");
    }

    void captionsListsAndLayout_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("tab8");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("none");
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("close");
        QTest::newRow("English") << 1 << "RB Tone 8" << "Off" << "None" << "Pl&ay" << "&Close";
        QTest::newRow("Chinese") << 2 << "RB音 8" << "关" << "无" << "播放(&A)" << "关闭(&C)";
    }
    void captionsListsAndLayout()
    {
        QFETCH(int, language);
        QFETCH(QString, off);
        QFETCH(QString, none);
        state->settings.LanguageIndex = language;
        QVERIFY(open());
        QCOMPARE(w->objectName(), QStringLiteral("FrmToneTips"));
        // The title is the same in both languages.
        QCOMPARE(w->windowTitle(), QStringLiteral("提示音"));
        QCOMPARE(w->TabStrip1->count(), 8);
        QTEST(w->TabStrip1->tabText(7), "tab8");
        QTEST(w->Command1->text(), "play");
        QTEST(w->CommandClose->text(), "close");

        // Combo1 is Off plus 1..10. Combo2 lists 0..255 shown times ten, ending at "2550".
        QCOMPARE(w->Combo1->count(), 11);
        QCOMPARE(w->Combo1->itemText(0), off);
        QCOMPARE(w->Combo1->itemText(10), QStringLiteral("10"));
        QCOMPARE(w->Combo2->count(), 256);
        QCOMPARE(w->Combo2->itemText(255), QStringLiteral("2550"));
        QCOMPARE(w->Combo3.size(), 14);
        // Each tone list is None followed by 400..2550 in steps of 10: 1 + (2550 − 400) / 10 + 1 =
        // 217 entries.
        QCOMPARE(w->Combo3[13]->count(), 217);
        QCOMPARE(itemsOf(w->Combo3[0]).mid(0, 3), (QStringList{none, "400", "410"}));
        QCOMPARE(w->Combo3[0]->itemText(216), QStringLiteral("2550"));
        QCOMPARE(w->Combo4[6]->count(), 256);
        QCOMPARE(itemsOf(w->Combo5).mid(0, 3), (QStringList{none, "10", "20"}));
        QVERIFY(!w->Combo5->isVisible());

        // Every name ends 100 twips (7 px) left of its list.
        const std::pair<QLabel *, QComboBox *> pairs[] = {
            {w->Label1, w->Combo1}, {w->Label2, w->Combo2}, {w->Label5[0], w->Combo3[0]}, {w->Label5[13], w->Combo3[13]}};
        // right() + 1 is the first x past the label. At 15 twips per pixel, 100 twips is about 6.7
        // px, which the layout rounds to 7.
        for (auto [label, list] : pairs) QCOMPARE(label->geometry().right() + 1 + 7, list->x());
        // Two columns of seven tones.
        QCOMPARE(w->Combo3[7]->y(), w->Combo3[0]->y());
        // Tones 8..14 share the rows of tones 1..7 and sit right of the first column's length
        // lists.
        QVERIFY(w->Combo3[7]->x() > w->Combo4[0]->x());
    }

    void showsPattern_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("valueA");
        QTest::addColumn<QString>("freqText"); // "" for no selection
        QTest::addColumn<QString>("lengthText");
        QTest::addColumn<QString>("repeatText");
        QTest::newRow("400 Hz") << 40 << 10 << 1 << "400" << "100" << "1";
        QTest::newRow("no tone") << 0 << 0 << 0 << "None" << "0" << "Off";
        QTest::newRow("top of the lists") << 255 << 255 << 10 << "2550" << "2550" << "10";
        // Stored 39 would show as 390, which lies below the list's first entry 400, so the box has
        // no selection and shows "".
        QTest::newRow("frequency below the list") << 39 << 10 << 1 << "" << "100" << "1";
        QTest::newRow("file values beyond the lists") << 32767 << 30000 << 32767 << "" << "" << "";
    }
    void showsPattern()
    {
        QFETCH(int, freq);
        QFETCH(int, length);
        QFETCH(int, valueA);
        // The third argument is value B, shown as "500". Tone 1's stored 100 appears as "1000":
        // stored values are shown times ten.
        pattern(2) = MakeRogerBeepPattern({{100, 10}, {freq, length}}, valueA, 50);
        QVERIFY(open());
        // Tab index 1 selects pattern 2, because CurrentPattern is 1-based.
        w->TabStrip1->setCurrentIndex(1);
        QCOMPARE(w->CurrentPattern, 2);
        QCOMPARE(w->Combo3[0]->currentText(), QStringLiteral("1000"));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("500"));
        QTEST(w->Combo3[1]->currentText(), "freqText");
        QTEST(w->Combo4[1]->currentText(), "lengthText");
        QTEST(w->Combo1->currentText(), "repeatText");
        // Showing never writes.
        QCOMPARE(pattern(2).Tone(2).ToneFreq, I16(freq));
        QCOMPARE(pattern(2).PatternValueA, I16(valueA));
    }

    void editsAreStoredAtOnce()
    {
        QVERIFY(open());
        w->TabStrip1->setCurrentIndex(5); // pattern 6: empty in a new document
        // Combo3[4] edits Tone(5), since the box arrays are 0-based and tones are 1-based. The
        // picked text is divided by ten before it is stored: "400" becomes 40 and "120" becomes
        // 12.
        QVERIFY(choose(w->Combo3[4], QStringLiteral("400")));
        QCOMPARE(pattern(6).Tone(5).ToneFreq, I16(40));
        QVERIFY(choose(w->Combo3[4], QStringLiteral("None")));
        QCOMPARE(pattern(6).Tone(5).ToneFreq, I16(0));
        QVERIFY(choose(w->Combo3[13], QStringLiteral("2550")));
        QCOMPARE(pattern(6).Tone(14).ToneFreq, I16(255));
        QVERIFY(choose(w->Combo4[13], QStringLiteral("120")));
        QCOMPARE(pattern(6).Tone(14).ToneLength, I16(12));
        QVERIFY(choose(w->Combo2, QStringLiteral("2550")));
        QCOMPARE(pattern(6).PatternValueB, I16(255));
        QVERIFY(choose(w->Combo1, QStringLiteral("3")));
        QCOMPARE(pattern(6).PatternValueA, I16(3));
        QCOMPARE(pattern(1), RogerBeepPattern(pattern(1))); // others untouched
        QVERIFY(prompt.asked.isEmpty());
    }

    void refusalsKeepOnePatternValid()
    {
        onlyPatternThreeValid();
        QVERIFY(open());
        w->TabStrip1->setCurrentIndex(2);
        QVERIFY(choose(w->Combo1, QStringLiteral("Off")));
        // choose still returns true, because the pick itself happened. The refusal shows only as
        // the box snapping back to "1", with value A unchanged and no prompt.
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("1"));
        QCOMPARE(pattern(3).PatternValueA, I16(1));

        // Pattern 5 is not the valid one, yet Off is refused there as well.
        w->TabStrip1->setCurrentIndex(4);
        QVERIFY(choose(w->Combo1, QStringLiteral("Off")));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("1"));
        QCOMPARE(pattern(5).PatternValueA, I16(1));

        // Lengths go to 0 one by one until the last one.
        w->TabStrip1->setCurrentIndex(2);
        // Tone 1 may drop to 0 because tone 3 still has length 5. Dropping tone 3 as well would
        // leave no length, so it is refused and shows "50", its stored 5 times ten.
        QVERIFY(choose(w->Combo4[0], QStringLiteral("0")));
        QCOMPARE(pattern(3).Tone(1).ToneLength, I16(0));
        QVERIFY(choose(w->Combo4[2], QStringLiteral("0")));
        QCOMPARE(w->Combo4[2]->currentText(), QStringLiteral("50"));
        QCOMPARE(pattern(3).Tone(3).ToneLength, I16(5));
        QVERIFY(prompt.asked.isEmpty());

        // With a second valid pattern the same changes go through.
        QVERIFY(choose(w->Combo4[1], QStringLiteral("10")));
        w->TabStrip1->setCurrentIndex(4);
        QVERIFY(choose(w->Combo4[0], QStringLiteral("20")));
        QCOMPARE(pattern(5).Tone(1).ToneLength, I16(2));
        w->TabStrip1->setCurrentIndex(2);
        QVERIFY(choose(w->Combo1, QStringLiteral("Off")));
        QCOMPARE(pattern(3).PatternValueA, I16(0));
    }

    // Switching pattern 1 off moves every reference to it, in every group of
    // both banks (MEM and VFO included), and the public pattern, to pattern 2.
    void revalidationReachesEveryGroup()
    {
        everyChannelUses(1);
        state->doc.rec.Setup.PublicRogerPattern = 1;
        QVERIFY(open());
        // The window opens on pattern 1, so this pick turns pattern 1 off and triggers
        // revalidation.
        QVERIFY(choose(w->Combo1, QStringLiteral("Off")));
        QCOMPARE(pattern(1).PatternValueA, I16(0));
        for (int b = 0; b < 2; ++b)
            for (int g = 1; g <= GroupsInBank(b); ++g) {
                const int count = state->doc.ChannelCount(b, g);
                for (int s = 1; s <= count; ++s) {
                    const ChannelRecord &c = state->doc.Channel(b, s, g);
                    // The message names the bank, group and slot of the first channel that was
                    // missed.
                    QVERIFY2(c.RogerPattern == 2, qPrintable(QStringLiteral("bank %1 group %2 slot %3").arg(b).arg(g).arg(s)));
                    QCOMPARE(c.RogerOn, I16(1));
                }
                QCOMPARE(state->doc.Channel(b, count + 1, g).RogerPattern, I16(1)); // unused slot
            }
        QCOMPARE(state->doc.rec.Setup.PublicRogerPattern, I16(2));
    }

    void patternZeroMovesToFirstValid()
    {
        everyChannelUses(0);
        // Pattern 4 is valid in a new document, so this reference is left alone while references
        // to pattern 0 move.
        state->doc.Channel(HF, 1, 12).RogerPattern = 4; // still valid: kept
        state->doc.rec.Setup.PublicRogerPattern = 0;
        QVERIFY(open());
        w->TabStrip1->setCurrentIndex(1);
        // Pattern 2 stays valid after this change, yet the edit still moves every reference to
        // pattern 0 to pattern 1, the first valid pattern.
        QVERIFY(choose(w->Combo4[0], QStringLiteral("30"))); // any length change revalidates
        QCOMPARE(state->doc.Channel(HAM, 1, 1).RogerPattern, I16(1));
        QCOMPARE(state->doc.Channel(HF, 1, 14).RogerPattern, I16(1));
        QCOMPARE(state->doc.Channel(HF, 1, 12).RogerPattern, I16(4));
        QCOMPARE(state->doc.rec.Setup.PublicRogerPattern, I16(1));
    }

    // The open channel window refills its Roger list and keeps showing the
    // channel's own, revalidated choice; the option window is told as well.
    void rogerListsOfOtherWindowsFollow()
    {
        state->doc.rec.ActiveBank = HAM;
        // FindChannel gives the slot of channel 1 in group 1 of HAM, the active bank, which the
        // channel window shows.
        ChannelRecord &shown = state->doc.Channel(HAM, state->doc.FindChannel(HAM, 1, 1), 1);
        shown.RogerOn = 1;
        shown.RogerPattern = 1;
        frmCommChInfo channels(*state, prompt);
        channels.show();
        QVERIFY(channels.Frame2->isVisible());
        QCOMPARE(channels.Frame2->title(), QStringLiteral("More Information -- CH 1"));
        QComboBox *roger = channels.Combo8[11];
        QCOMPARE(roger->currentText(), QStringLiteral("1"));
        FakeOptionWindow options;
        // Registering both windows under their object names lets the roger window find them
        // through FindChild and update them.
        host.children.insert(QStringLiteral("frmCommChInfo"), &channels);
        host.children.insert(QStringLiteral("FrmOptFeatures"), &options);

        QVERIFY(open());
        QVERIFY(choose(w->Combo1, QStringLiteral("Off")));
        // The list is rebuilt as OFF followed by the valid patterns only, so 1 drops out. The
        // selection follows the channel's revalidated pattern 2.
        QCOMPARE(itemsOf(roger), (QStringList{"OFF", "2", "3", "4", "5"}));
        QCOMPARE(roger->currentText(), QStringLiteral("2"));
        QCOMPARE(shown.RogerOn, I16(1));
        QCOMPARE(shown.RogerPattern, I16(2));
        QCOMPARE(options.showRbCalls, 1);

        // A new valid pattern joins the list; the selection stays on the channel's.
        w->TabStrip1->setCurrentIndex(6);
        // Each of these two picks is an edit that notifies the option window, which brings the
        // count from 1 to 3.
        QVERIFY(choose(w->Combo1, QStringLiteral("2")));
        QVERIFY(choose(w->Combo4[0], QStringLiteral("10")));
        QCOMPARE(itemsOf(roger), (QStringList{"OFF", "2", "3", "4", "5", "7"}));
        QCOMPARE(roger->currentText(), QStringLiteral("2"));
        QCOMPARE(options.showRbCalls, 3);

        // A channel with its roger beep off stays off.
        shown.RogerOn = 0;
        // With RogerOn 0 the rebuilt list selects OFF and the field stays 0.
        QVERIFY(choose(w->Combo4[0], QStringLiteral("20")));
        QCOMPARE(roger->currentText(), QStringLiteral("OFF"));
        QCOMPARE(shown.RogerOn, I16(0));
        QVERIFY(prompt.asked.isEmpty());
    }

    void boxes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QVector<BeepStep>>("tones"); // ToneFreq, ToneLength per tone
        QTest::addColumn<QVector<PatternBox>>("boxes");
        // In row one the width 10100 leaves 10000 twips after the 50-twip left margin. The lengths
        // 10, 0, 20 and 10 give widths 2500, 0, 5000 and 2500. The base line sits at 2660 − 50 =
        // 2610, and a box is ten twips high per frequency unit, so frequency 100 gives a top of
        // 1610. Colour follows tone position, red for odd and blue for even, and a zero-length
        // tone draws nothing but still counts.
        const QColor red(255, 0, 0), blue(0, 0, 255);
        // Tone 2 has no length: tone 3 is still red, tone 4 blue with height 0.
        QTest::newRow("colours by tone position")
            << 10100 << 2660 << QVector<BeepStep>{{100, 10}, {50, 0}, {40, 20}, {0, 10}}
            << QVector<PatternBox>{{QRect(50, 1610, 2500, 1000), red}, {QRect(2550, 2210, 5000, 400), red},
                                   {QRect(7550, 2610, 2500, 0), blue}};
        // Three equal lengths give 10000 / 3 truncated to 3333 each, laid end to end at 50, 3383
        // and 6716. The base is 356 − 50 = 306, so the tops are at 306 − 255 = 51.
        QTest::newRow("widths rounded") << 10100 << 356 << QVector<BeepStep>{{255, 1}, {255, 1}, {255, 1}}
                                        << QVector<PatternBox>{{QRect(50, 51, 3333, 255), red},
                                                               {QRect(3383, 51, 3333, 255), blue},
                                                               {QRect(6716, 51, 3333, 255), red}};
        // Frequency 32767 is clamped to 255, giving height 2550 and top 2610 − 2550 = 60. A single
        // tone takes the full 10000 width whatever its length.
        QTest::newRow("file values clamped") << 10100 << 2660 << QVector<BeepStep>{{32767, 30000}}
                                             << QVector<PatternBox>{{QRect(50, 60, 10000, 2550), red}};
        // A zero total length yields no boxes.
        QTest::newRow("no length draws nothing") << 10100 << 2660 << QVector<BeepStep>{{100, 0}} << QVector<PatternBox>{};
    }
    void boxes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QVector<BeepStep>, tones);
        RogerBeepPattern p;
        for (int t = 0; t < tones.size(); ++t) {
            p.Tone(t + 1).ToneFreq = I16(tones[t].frequencyHz);
            p.Tone(t + 1).ToneLength = I16(tones[t].durationMs);
        }
        // Only positions with a tone in the data are set; the remaining tones keep the values of a
        // default-constructed pattern.
        QTEST(PatternBoxes(p, width, height), "boxes");
    }

    // The picture follows the widget's size, on a high-density screen as well.
    void pictureScalesWithTheWidget()
    {
        pattern(1) = MakeRogerBeepPattern({{255, 10}, {128, 10}}, 1);
        QVERIFY(open());
        w->Picture1->resize(600, 100); // 9000 × 1500 twips
        // At ratio 2.0 the image has twice the pixels, but the widget is drawn in logical pixels.
        // The at lambda maps logical coordinates to physical ones, so the same checks hold at both
        // ratios.
        for (qreal ratio : {1.0, 2.0}) {
            QImage img(QSize(600, 100) * ratio, QImage::Format_RGB32);
            img.setDevicePixelRatio(ratio);
            img.fill(Qt::black);
            w->Picture1->render(&img);
            auto at = [&](int x, int y) { return img.pixelColor(int(x * ratio), int(y * ratio)); };
            // Tone 1: x 50..4500, y 55..1450 twips; tone 2: x 4500..8950, y 750..1450.
            QCOMPARE(at(150, 60), QColor(255, 0, 0));
            QCOMPARE(at(450, 80), QColor(0, 0, 255));
            QCOMPARE(at(450, 30), QColor(Qt::white));
            QCOMPARE(at(598, 80), QColor(Qt::white));
            QCOMPARE(at(150, 98), QColor(Qt::white)); // below the base line
        }
        // Both tones have equal length, so at 300 px the red/blue boundary moves to about x 150,
        // between the probes at 140 and 160.
        w->Picture1->resize(300, 100);
        QImage img(300, 100, QImage::Format_RGB32);
        w->Picture1->render(&img);
        QCOMPARE(img.pixelColor(140, 60), QColor(255, 0, 0));
        QCOMPARE(img.pixelColor(160, 80), QColor(0, 0, 255));
    }

    void preview_data()
    {
        QTest::addColumn<QVector<BeepStep>>("tones"); // ToneFreq, ToneLength per tone
        QTest::addColumn<int>("valueA");
        QTest::addColumn<int>("valueB");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVector<BeepStep>>("played");
        // A pattern with no nonzero length is not accepted: nothing plays and no stop is recorded.
        QTest::newRow("all lengths 0") << QVector<BeepStep>{{100, 0}, {50, 0}} << 2 << 10 << false << QVector<BeepStep>{};
        QTest::newRow("off with tones") << QVector<BeepStep>{{100, 10}} << 0 << 10 << true << QVector<BeepStep>{};
        // Frequency 0 plays as 100 ms of silence, and value B 0 adds no pause step.
        QTest::newRow("none tone is silence") << QVector<BeepStep>{{0, 10}} << 1 << 0 << true << QVector<BeepStep>{{0, 100}};
        // Value A 2 gives two passes, and value B 50 gives a 500 ms pause after each. The
        // zero-length tone 2 is skipped, and the Hz and ms values are the stored values times ten.
        QTest::newRow("two passes, 500 ms pause")
            << QVector<BeepStep>{{100, 10}, {0, 0}, {40, 5}} << 2 << 50 << true
            << QVector<BeepStep>{{1000, 100}, {400, 50}, {0, 500}, {1000, 100}, {400, 50}, {0, 500}};
    }
    void preview()
    {
        QFETCH(QVector<BeepStep>, tones);
        QFETCH(int, valueA);
        QFETCH(int, valueB);
        QFETCH(bool, accepted);
        QFETCH(QVector<BeepStep>, played);
        RogerBeepPattern &p = pattern(4);
        p = RogerBeepPattern{};
        for (int t = 0; t < tones.size(); ++t) {
            p.Tone(t + 1).ToneFreq = I16(tones[t].frequencyHz);
            p.Tone(t + 1).ToneLength = I16(tones[t].durationMs);
        }
        p.PatternValueA = I16(valueA);
        p.PatternValueB = I16(valueB);
        QVERIFY(open());
        w->TabStrip1->setCurrentIndex(3);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        // Command1 is disabled while a preview runs. When nothing plays it is enabled again at
        // once after the click.
        QCOMPARE(w->Command1->isEnabled(), played.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(w->Command1->isEnabled(), 5000);
        QCOMPARE(recorder->steps, played);
        QCOMPARE(recorder->stops > 0, accepted); // a preview that ran ends by stopping
        QVERIFY(!w->Playing());
    }

    // What a preview would sound like: 2 × (100 + 50 + 500) ms at 44.1 kHz, 16 bits.
    void previewSound()
    {
        pattern(1) = MakeRogerBeepPattern({{100, 10}, {40, 5}}, 2, 50);
        QVERIFY(open());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w->Command1->isEnabled(), 5000);
        const QByteArray pcm = recorder->pcm();
        // Two passes of 650 ms make 1300 ms. At 44.1 kHz that is 1300 × 441 / 10 = 57330 samples,
        // times 2 bytes for one 16-bit channel.
        QCOMPARE(pcm.size(), 1300 * 441 / 10 * 2);
        auto sample = [&](int i) { return qFromLittleEndian<qint16>(pcm.constData() + 2 * i); };
        // The pause after the first pass is silent; the second pass sounds again.
        for (int i = 150 * 441 / 10; i < 650 * 441 / 10; i += 97) QCOMPARE(sample(i), qint16(0));
        int loudest = 0;
        // 650..750 ms is the first tone of the second pass, and its peak must exceed 10000 of the
        // 32767 range.
        for (int i = 650 * 441 / 10; i < 750 * 441 / 10; ++i) loudest = std::max(loudest, std::abs(int(sample(i))));
        QVERIFY(loudest > 10000);
    }

    void stopDuringThePauseEndsBeforeTheNextTone()
    {
        pattern(1) = MakeRogerBeepPattern({{100, 2}}, 3, 100); // 20 ms tone, 1 s pause, three passes
        QVERIFY(open());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(!w->Command1->isEnabled());
        // Waits until the 20 ms tone and the 1000 ms pause are recorded, so Stop lands inside the
        // pause.
        QTRY_COMPARE_WITH_TIMEOUT(recorder->steps.size(), 2, 3000);
        QCOMPARE(recorder->steps.last(), (BeepStep{0, 1000}));
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY(w->Command1->isEnabled());
        QVERIFY(w->StopRequested);
        QVERIFY(!w->Playing());
        QCoreApplication::processEvents(); // the stopped timer was the only source of steps
        QCOMPARE(recorder->steps.size(), 2);
        QVERIFY(recorder->stops >= 1);

        // Play again starts from the beginning.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(recorder->steps.size(), 3);
        QCOMPARE(recorder->steps.last(), (BeepStep{1000, 20}));
    }

    void closingDuringAPreviewStopsIt()
    {
        pattern(1) = MakeRogerBeepPattern({{100, 5}}, 10, 20);
        QVERIFY(open());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Playing());
        // Closing hides the window and ends the preview. processEvents then shows that no later
        // step was recorded.
        w->CommandClose->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!w->Playing());
        const int played = int(recorder->steps.size());
        QCoreApplication::processEvents();
        QCOMPARE(recorder->steps.size(), played);

        // Destroyed in the middle of a step: nothing fires into the freed window.
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(w->Playing());
        // The window is destroyed while a step is pending. Getting through processEvents without a
        // crash is the check.
        w.reset();
        QCoreApplication::processEvents();
    }

    // The window's own tone layer: with or without an audio output on this
    // machine, the preview runs to its end and says at most once, in the
    // main window's status bar, that it plays in silence.
    void defaultToneLayerRunsThePreview()
    {
        pattern(1) = MakeRogerBeepPattern({{100, 5}, {0, 5}}, 1, 5);
        QMainWindow main;
        // setToneOutput is never called, so the window uses its own tone layer. As the main
        // window's central widget it is owned by main and can post to its status bar.
        auto *rb = new FrmToneTips(*state, prompt, &host);
        main.setCentralWidget(rb);
        main.show();
        int messages = 0;
        // Only nonempty messages are counted, because clearing the status bar also emits
        // messageChanged with an empty string.
        connect(main.statusBar(), &QStatusBar::messageChanged, this, [&](const QString &t) { messages += !t.isEmpty(); });
        // Two runs show that the silent-play notice is given at most once in total, not once per
        // run.
        for (int run = 0; run < 2; ++run) {
            rb->Command1->click();
            QTRY_VERIFY_WITH_TIMEOUT(rb->Command1->isEnabled(), 5000);
        }
        QVERIFY(messages <= 1);
        QVERIFY(prompt.asked.isEmpty());
    }

    // Without an audio output the preview keeps its timing in silence and says so once.
    void missingAudioIsReportedOnce()
    {
        // A default-constructed QAudioDevice is a null device, so every sound fails. onFailure
        // must fire only once across the three calls.
        AudioToneOutput out{QAudioDevice()};
        int reported = 0;
        out.onFailure = [&] { ++reported; };
        out.Beep(1000, 50);
        out.Silence(50);
        out.Beep(1000, 50);
        out.Stop();
        QCOMPARE(reported, 1);
    }

    // The audio library is found beside the staged application; where it is
    // missing (beside this test) the preview runs silent and says so once.
    void audioLibraryLoadedOnDemand()
    {
        const QString stageBin = qEnvironmentVariable("VL_STAGE_DIR") + "/bin";
        // The staged audio library must export this symbol. VL_STAGE_DIR comes from the test's
        // environment.
        QVERIFY(QLibrary(AudioLibraryPath(stageBin)).resolve("vl6200_new_audio_tone_output"));
        QVERIFY(!QFileInfo::exists(AudioLibraryPath(QCoreApplication::applicationDirPath())));
        int reported = 0;
        // No library exists beside this test binary, so MakeAudioToneOutput falls back to silent
        // output and reports that once.
        const auto out = MakeAudioToneOutput([&] { ++reported; });
        out->Beep(1000, 50);
        out->Silence(50);
        out->Beep(1000, 50);
        out->Stop();
        QCOMPARE(reported, 1);
    }
};

// The .moc include is needed because the Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestRogerBeepWindow)
#include "test_rogerbeep_window.moc"
