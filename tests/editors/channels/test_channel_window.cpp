// The channel-information window driven like a user: typing into the grid,
// the details panel, banks, groups and group settings.

#include "state/AppState.h"
#include "common/ScriptedPrompt.h"
#include "document/ChannelCsv.h"
#include "document/DocumentHistory.h"
#include "document/DocumentJson.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/ModOptRows.h"
#include "document/ModShowFreFun.h"
#include "editors/common/FlexGrid.h"
#include "editors/channels/frmCommChInfo.h"

#include "common/UserActions.h"
#include <QAction>
#include <QClipboard>
#include <QJsonDocument>
#include <QMimeData>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace vl;
using vl::test::choose;
using vl::test::ScriptedPrompt;
using vl::test::itemsOf;

namespace {

constexpr int HAM = 1;
constexpr int HF = 0;
const QString kOutOfRange = QStringLiteral("Frequency is out of range.");

QString stored(const Text<8> &t) { return TrimNul(t); }

// Appends channels numbered `numbers` to an emptied group, all at 28.1 MHz.
void setGroupChannels(RadioDocument &doc, int bank, int group, std::initializer_list<int> numbers)
{
    doc.rec.ChannelCount(bank, group) = 0;
    for (int n : numbers) AppendChannel(doc, n, bank, group, QStringLiteral("28.1"));
}

} // namespace

class TestChannelWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;
    ScriptedPrompt prompt;
    std::unique_ptr<frmCommChInfo> w;
    int captionCalls = 0;

    // A new default document: HAM bank, group A holds channels 41..46 and 1.
    void newDocument()
    {
        state = std::make_unique<AppState>();
        BuildNewDocument(state->doc, QStringLiteral("/nonexistent/Init/none.dat"));
        state->doc.onCaptionChanged = [this] { ++captionCalls; };
        prompt.asked.clear();
        captionCalls = 0;
    }

    bool open()
    {
        w = std::make_unique<frmCommChInfo>(*state, prompt);
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }

    // Chooses an entry the way a user does (the list reports an activation).

    void selectCell(int row, int col)
    {
        w->MSFlexGrid1->setFocus();
        w->MSFlexGrid1->setCurrentCell(row - 1, col);
    }

    // Opens the cell editor with Enter, replaces its text and leaves it for the grid.
    bool typeInto(int row, int col, const QString &text)
    {
        selectCell(row, col);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QLineEdit *e = col == 1 ? w->Text1 : w->Text2;
        if (!e->isVisible() || !e->hasFocus()) return false;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        w->MSFlexGrid1->setFocus(); // leaving the editor commits it
        return !e->isVisible();
    }

    // Fills a group with "number=MHz" channels that use their own settings, and shows it.
    bool openOnGroup(int bank, int group, const QString &channels)
    {
        RadioDocument &doc = state->doc;
        doc.rec.ChannelCount(bank, group) = 0;
        if (HasGroupSettings(group)) doc.rec.Setup.GroupValid(bank, group) = 1;
        for (const QString &c : channels.split(' ', Qt::SkipEmptyParts)) {
            const int s = AppendChannel(doc, c.section('=', 0, 0).toInt(), bank, group, c.section('=', 1));
            if (s == 0) return false;
            doc.Channel(bank, s, group).PublicChannel = 0;
        }
        doc.rec.ActiveBank = I16(bank);
        doc.rec.CurrentGroup(bank) = I16(group);
        return open() && w->Combo6->currentText() == GroupLabel(bank, group);
    }

    // Clicks the row's channel number, with modifiers as a user holds them.
    void clickRow(int row, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        const QModelIndex cell = w->MSFlexGrid1->model()->index(row - 1, 1);
        w->MSFlexGrid1->scrollTo(cell);
        QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, m, w->MSFlexGrid1->visualRect(cell).center());
    }

    QByteArray json() const
    {
        return QJsonDocument(DocumentToJson(state->doc.rec, state->doc.channels)).toJson(QJsonDocument::Compact);
    }

    ChannelRecord *channel(int bank, int group, int number)
    {
        const int s = state->doc.FindChannel(bank, group, number);
        return s ? &state->doc.Channel(bank, s, group) : nullptr;
    }

private slots:
    void init() { newDocument(); }
    void cleanup() { w.reset(); }

    void opensOnCurrentGroupAndDrawsRows()
    {
        // A channel numbered above 60 in an ordinary group has no row; an unset frequency shows empty.
        AppendChannel(state->doc, 61, HAM, 1, QStringLiteral("28.2"));
        channel(HAM, 1, 41)->TxFreq = "FFFFFFFF";
        channel(HAM, 1, 42)->TxFreq = "28300000";
        channel(HAM, 1, 43)->TxFreq = "00000000"; // how a read brings an empty one back
        QVERIFY(open());
        QVERIFY(w->Ready);
        QVERIFY(w->WindowLoaded);
        QCOMPARE(w->Combo2->currentIndex(), HAM);
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("A"));
        QCOMPARE(captionCalls, 1);

        FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->Rows(), 61);
        QCOMPARE(g->TextArray(0 * 3 + 0), QStringLiteral("CH No."));
        QCOMPARE(g->TextArray(1 * 3 + 0), QStringLiteral("1"));
        QCOMPARE(g->TextArray(60 * 3 + 0), QStringLiteral("60"));
        QCOMPARE(g->TextArray(1 * 3 + 1), QStringLiteral("28.0150"));   // 8-digit stored form
        QCOMPARE(g->TextArray(41 * 3 + 1), QStringLiteral("28.0150"));
        QCOMPARE(g->TextArray(41 * 3 + 2), QString());                  // FFFFFFFF
        QCOMPARE(g->TextArray(42 * 3 + 2), QStringLiteral("28.3000"));
        QCOMPARE(g->TextArray(43 * 3 + 2), QString());
        QCOMPARE(g->TextArray(46 * 3 + 1), QStringLiteral("28.0250"));
        for (int r : {2, 40, 47, 60}) QCOMPARE(g->TextArray(r * 3 + 1), QString());
        // The selected row (SelectedChannel 1) is current and its channel is in the panel.
        QCOMPARE(g->Row(), 1);
        QVERIFY(w->Frame2->isVisible());
        QCOMPARE(w->Frame2->title(), QStringLiteral("More Information -- CH 1"));

        QVERIFY(choose(w->Combo6, QStringLiteral("MEM")));
        QCOMPARE(g->Rows(), 100);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("M1"));
        QCOMPARE(g->TextMatrix(99, 0), QStringLiteral("M99"));
        QVERIFY(!w->Combo1[6]->isVisible()); // no group settings in MEM / VFO
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("28.0850")); // HAM MEM holds default channels too
        QCOMPARE(g->TextMatrix(46, 1), QStringLiteral("28.0250"));
        QCOMPARE(state->doc.rec.CurrentGroup(HAM), 10);

        QVERIFY(choose(w->Combo6, QStringLiteral("VFO")));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QVERIFY(!w->Combo1[0]->isVisible());
        QVERIFY(prompt.asked.isEmpty());
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bandLabel");
        QTest::addColumn<QString>("gridHeader");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("emg1");
        QTest::addColumn<QString>("close");
        QTest::newRow("English") << 1 << "Channel Information" << "Select HF/HAM" << "init Freq" << "Scan" << "EMG 1" << "&Close";
        QTest::newRow("Chinese") << 2 << "信道信息" << "模式选择" << "初始频率" << "扫描" << "紧急信道1" << "关闭(&C)";
    }
    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        state->settings.LanguageIndex = language;
        QVERIFY(open());
        QTEST(w->windowTitle(), "title");
        QTEST(w->Label3->text(), "bandLabel");
        QTEST(w->MSFlexGrid1->TextArray(2), "gridHeader");
        QTEST(w->Label5[10]->text(), "scan");
        QTEST(w->Label2[0]->text(), "emg1");
        QTEST(w->CommandClose->text(), "close");
        // Not translated.
        QCOMPARE(w->Combo2->itemText(1), QStringLiteral("HAM -- 28.0000 - 29.7000 MHz"));
        QCOMPARE(w->Label5[13]->text(), QStringLiteral("Mode"));
        // Every label ends 100 twips (7 px) left of its list.
        const std::pair<QLabel *, QComboBox *> pairs[] = {{w->Label1, w->Combo6}, {w->Label6, w->Combo3},
                                                          {w->Label2[6], w->Combo1[6]}, {w->Label5[15], w->Combo8[15]},
                                                          {w->Label5[10], w->Combo8[10]}};
        for (auto [label, list] : pairs) QCOMPARE(label->geometry().right() + 1 + 7, list->x());
    }

    // Re-captioning the open window refills its lists; every list must show
    // the document's values again, in the new language.
    void reShowByLanguageKeepsTheShownValues()
    {
        ChannelRecord *c = channel(HAM, 1, 1);
        c->ScanAdd = 0;
        c->BusyLock = 1;
        state->doc.rec.Setup.EmgMode(HAM, 1, 1) = 2;
        QVERIFY(open());
        state->settings.LanguageIndex = 2;
        w->ReShowChInfoByLanguage();
        QCOMPARE(w->Label1->text(), QStringLiteral("组"));
        QCOMPARE(w->Frame1->title(), QStringLiteral("组 -- A"));
        QCOMPARE(w->MSFlexGrid1->TextArray(1), QStringLiteral("频率"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.0150"));
        QVERIFY(w->Frame2->isVisible());
        QCOMPARE(w->Combo8[10]->currentText(), QStringLiteral("删除"));
        QCOMPARE(w->Combo8[6]->currentText(), QStringLiteral("开"));
        QCOMPARE(w->Combo8[11]->currentText(), QStringLiteral("关"));
        QCOMPARE(w->Combo8[15]->currentText(), QStringLiteral("Off"));
        QCOMPARE(w->Combo1[6]->currentText(), QStringLiteral("On"));
        QCOMPARE(w->Combo1[5]->currentText(), QStringLiteral("USB"));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("1"));
        QVERIFY(prompt.asked.isEmpty());
    }

    // The switches show what the radio gets: its bit is on for any value but 0.
    void switchesShowWhatTheRadioGets_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("busy");
        QTest::newRow("0") << 0 << "Del" << "OFF";
        QTest::newRow("1") << 1 << "Add" << "ON";
        QTest::newRow("2, from a file") << 2 << "Add" << "ON";
        QTest::newRow("256, from a file") << 256 << "Add" << "ON";
    }
    void switchesShowWhatTheRadioGets()
    {
        QFETCH(int, value);
        ChannelRecord *c = channel(HAM, 1, 1);
        c->ScanAdd = I16(value);
        c->BusyLock = I16(value);
        QVERIFY(open());
        QVERIFY(w->Frame2->isVisible());
        QTEST(w->Combo8[10]->currentText(), "scan");
        QTEST(w->Combo8[6]->currentText(), "busy");
        QVERIFY(c->ScanAdd == I16(value)); // showing stores nothing
    }

    // Each row: start in bank/group, type into row/col; what the row and the document show afterwards.
    void typingStoresFrequencies_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("cell");     // grid text afterwards
        QTest::addColumn<QString>("stored");   // RxFreq (col 1) / TxFreq (col 2); "-" = no channel; "=" as before
        QTest::newRow("new channel") << HAM << 5 << 1 << "28.5" << false << "28.5000" << "285000";
        QTest::newRow("change rx") << HAM << 41 << 1 << "29.123" << false << "29.1230" << "291230";
        QTest::newRow("cut to 4 decimals") << HAM << 41 << 1 << "28.01239" << false << "28.0124" << "280124";
        QTest::newRow("lower limit in range") << HAM << 42 << 1 << "28" << false << "28.0000" << "280000";
        // A value out of range or no number is a slip: said, and the cell keeps what it held.
        QTest::newRow("tx above HF range kept") << HF << 1 << 2 << "31" << true << "=" << "=";
        QTest::newRow("tx below HAM range kept") << HAM << 1 << 2 << "27.9" << true << "=" << "=";
        QTest::newRow("tx not a number kept") << HAM << 1 << 2 << "1..2" << true << "=" << "=";
        QTest::newRow("tx cleared copies rx") << HAM << 1 << 2 << "" << false << "28.0150" << "280150";
        QTest::newRow("tx on empty row dropped") << HAM << 7 << 2 << "28.3" << false << "" << "-";
        QTest::newRow("rx out of range on empty row") << HAM << 8 << 1 << "29.8" << true << "" << "-";
        QTest::newRow("rx out of range kept") << HAM << 43 << 1 << "27" << true << "=" << "=";
        QTest::newRow("rx point forgotten kept") << HAM << 41 << 1 << "280850" << true << "=" << "=";
        QTest::newRow("rx other band kept") << HAM << 41 << 1 << "27.085" << true << "=" << "=";
        QTest::newRow("rx two points kept") << HAM << 41 << 1 << "28..5" << true << "=" << "=";
        QTest::newRow("rx emptied deletes") << HAM << 43 << 1 << "" << false << "" << "-";
    }
    void typingStoresFrequencies()
    {
        QFETCH(int, bank);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        state->doc.rec.ActiveBank = I16(bank);
        state->doc.SetBandRangeFromActiveBank();
        QVERIFY(open());
        const int countBefore = state->doc.ChannelCount(bank, 1);
        const QString cellBefore = w->MSFlexGrid1->TextMatrix(row, col);
        const ChannelRecord *old = channel(bank, 1, row);
        const QString storedBefore = old ? ::stored(col == 1 ? old->RxFreq : old->TxFreq) : QString("-");
        if (cell == "=") cell = cellBefore;
        if (stored == "=") stored = storedBefore;

        QVERIFY(typeInto(row, col, typed));
        QCOMPARE(prompt.texts(), warned ? QStringList{kOutOfRange} : QStringList{});
        QCOMPARE(w->MSFlexGrid1->TextMatrix(row, col), cell);
        ChannelRecord *c = channel(bank, 1, row);
        if (stored == QLatin1String("-")) {
            QVERIFY(!c);
            QVERIFY(state->doc.ChannelCount(bank, 1) <= countBefore);
        } else {
            QVERIFY(c);
            QCOMPARE(::stored(col == 1 ? c->RxFreq : c->TxFreq), stored);
        }
        QCOMPARE(state->doc.rec.SelectedChannel(bank, 1), I16(row)); // the group remembers the row
        QCOMPARE(state->doc.rec.Setup.GroupValid(bank, 1), I16(1));
    }

    void newChannelGetsDefaultsAndSecondColumnStartsEmpty()
    {
        QVERIFY(open());
        QVERIFY(typeInto(12, 1, QStringLiteral("28.25")));
        ChannelRecord *c = channel(HAM, 1, 12);
        QVERIFY(c);
        QCOMPARE(stored(c->RxFreqCopy), QStringLiteral("282500"));
        QCOMPARE(c->ChannelUsed, I16(1));
        QCOMPARE(c->ScanAdd, I16(1));
        QCOMPARE(c->PublicChannel, I16(1));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(12, 2), QString());
        // The new channel is current, so the panel shows it.
        QCOMPARE(w->Frame2->title(), QStringLiteral("More Information -- CH 12"));
        // And it is offered as an emergency channel at once.
        QVERIFY(itemsOf(w->Combo1[0]).contains(QStringLiteral("12")));
    }

    void deletionRuleWithGroupValid()
    {
        RadioDocument &doc = state->doc;
        // Group B keeps two low channels: deleting one just deletes and moves the references.
        setGroupChannels(doc, HAM, 2, {3, 1, 41});
        doc.rec.Setup.EmgChannel(HAM, 2, 0) = 3;
        doc.rec.Setup.WorkGroupHAM = 1;
        QVERIFY(open());

        // Group A: channel 1 is its only low channel, other valid groups have some -> A becomes not valid.
        QVERIFY(typeInto(1, 1, QString()));
        QVERIFY(!channel(HAM, 1, 1));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 1), I16(0));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 1, 0), I16(0)); // no low channel left to point at
        QCOMPARE(doc.rec.Setup.WorkChannel(HAM, 1), I16(0));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QString());
        // The work-group list no longer offers A and the work group falls back to the first one offered.
        QVERIFY(!itemsOf(w->Combo3).contains(QStringLiteral("A")));
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("B"));
        QCOMPARE(doc.rec.Setup.WorkGroupHAM, I16(2));
        QVERIFY(prompt.asked.isEmpty());

        QVERIFY(choose(w->Combo6, QStringLiteral("B")));
        QCOMPARE(w->Combo1[6]->currentText(), QStringLiteral("On"));
        QVERIFY(typeInto(3, 1, QString()));
        QVERIFY(!channel(HAM, 2, 3));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 2), I16(1));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 2, 0), I16(1));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("1"));
        // Deleting channel 41 of B leaves B valid: its low channel 1 remains.
        QVERIFY(typeInto(41, 1, QString()));
        QVERIFY(!channel(HAM, 2, 41));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 2), I16(1));
    }

    void lastLowChannelIsNotDeleted()
    {
        RadioDocument &doc = state->doc;
        for (int g = 2; g <= 9; ++g) doc.rec.Setup.GroupValid(HAM, g) = 0;
        QVERIFY(open());
        const QByteArray before = toBytes(doc.rec);
        QVERIFY(typeInto(1, 1, QString()));
        QVERIFY(channel(HAM, 1, 1));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.0150")); // the frequency reappears
        QVERIFY(toBytes(doc.rec) == before);
    }

    void groupValidIsKeptAsSet()
    {
        RadioDocument &doc = state->doc;
        doc.rec.Setup.GroupValid(HAM, 3) = 0;
        doc.rec.Setup.GroupValid(HF, 5) = 0;
        QVERIFY(open());
        QVERIFY(!itemsOf(w->Combo3).contains(QStringLiteral("C")));
        QVERIFY(itemsOf(w->Combo3).contains(QStringLiteral("MEM")) == (doc.rec.Setup.GroupValid(HAM, 10) == 1));
        QVERIFY(typeInto(2, 1, QStringLiteral("28.4")));     // a grid edit rebuilds the work-group list
        QVERIFY(choose(w->Combo2, QStringLiteral("HF -- 24.7150 - 30.1050 MHz")));
        QVERIFY(choose(w->Combo2, QStringLiteral("HAM -- 28.0000 - 29.7000 MHz")));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 3), I16(0));
        QCOMPARE(doc.rec.Setup.GroupValid(HF, 5), I16(0));
    }

    void vfoGroupHasNoSecondColumnEditor()
    {
        QVERIFY(open());
        QVERIFY(choose(w->Combo6, QStringLiteral("VFO")));
        selectCell(1, 2);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(!w->Text2->isVisible());
        QVERIFY(typeInto(1, 1, QStringLiteral("29.5")));
        QVERIFY(channel(HAM, 11, 1));
    }

    void editorKeyFilter()
    {
        QVERIFY(open());
        selectCell(5, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QLineEdit *e = w->Text1;
        QVERIFY(e->isVisible());
        QCOMPARE(e->contextMenuPolicy(), Qt::NoContextMenu);
        QTest::keyClicks(e, QStringLiteral("2a8-.5, x9"));
        QCOMPARE(e->text(), QStringLiteral("28.59"));
        QGuiApplication::clipboard()->setText(QStringLiteral("29.9"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(e->text(), QStringLiteral("28.59"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("28.5"));

        // Escape closes without storing.
        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(!e->isVisible());
        QVERIFY(!channel(HAM, 1, 5));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(5, 1), QString());

        // Enter in a filled editor commits it and moves to column 2; there,
        // Enter in the empty editor goes on to the next row.
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(e->isVisible());
        QTest::keyClicks(e, QStringLiteral("28.6"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(!e->isVisible());
        QVERIFY(channel(HAM, 1, 5));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(5, 1), QStringLiteral("28.6000"));
        QCOMPARE(w->MSFlexGrid1->Row(), 5);
        QCOMPARE(w->MSFlexGrid1->Col(), 2);
        QVERIFY(w->MSFlexGrid1->hasFocus());
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(w->Text2->isVisible());
        QTest::keyClick(w->Text2, Qt::Key_Return);
        QCOMPARE(w->MSFlexGrid1->Row(), 6);
        QVERIFY(!w->Text2->isVisible());
        w->MSFlexGrid1->SetCol(1);

        // Enter in an empty editor goes to the next row.
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(w->Text1->isVisible());
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(w->MSFlexGrid1->Row(), 7);
        QVERIFY(!w->Text1->isVisible());
        QVERIFY(!channel(HAM, 1, 6));

        // Arrow keys move in the grid, never into the row-header column.
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Left);
        QCOMPARE(w->MSFlexGrid1->Row(), 8);
        QCOMPARE(w->MSFlexGrid1->Col(), 1);
        QVERIFY(prompt.asked.isEmpty());
    }

    // A digit or "." typed on a cell starts its editor with that character;
    // no key ever searches for another row.
    void typingOnACellStartsItsEditor()
    {
        QVERIFY(open());
        FlexGrid *g = w->MSFlexGrid1;
        selectCell(2, 1);
        QTest::keyClick(g, Qt::Key_2);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("2"));
        QTest::keyClicks(w->Text1, QStringLiteral("8.125"));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("28.1250"));
        QVERIFY(channel(HAM, 1, 2));
        QCOMPARE(stored(channel(HAM, 1, 2)->RxFreq), QStringLiteral("281250"));
        QCOMPARE(w->EditRow, 2);

        selectCell(42, 2);
        QTest::keyClick(g, Qt::Key_Period);
        QVERIFY(w->Text2->isVisible());
        QCOMPARE(w->Text2->text(), QStringLiteral("."));
        QTest::keyClick(w->Text2, Qt::Key_Escape);

        selectCell(5, 1);
        for (Qt::Key k : {Qt::Key_X, Qt::Key_4, Qt::Key_Space}) {
            if (k == Qt::Key_4) { // an open editor takes the key itself
                QTest::keyClick(g, k);
                QTest::keyClick(w->Text1, Qt::Key_Escape);
                continue;
            }
            QTest::keyClick(g, k);
            QVERIFY(!w->Text1->isVisible());
        }
        QCOMPARE(g->Row(), 5);
        QVERIFY(prompt.asked.isEmpty());
    }

    // A refused value is said at its commit, once, and the cell keeps its text.
    void enterCommitsAndSaysARefusedValueOnce()
    {
        QVERIFY(open());
        const QString before = w->MSFlexGrid1->TextMatrix(43, 1);
        selectCell(43, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        w->Text1->selectAll();
        QTest::keyClicks(w->Text1, QStringLiteral("27"));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(prompt.texts(), QStringList{kOutOfRange});
        QVERIFY(!w->Text1->isVisible());
        QCOMPARE(w->MSFlexGrid1->TextMatrix(43, 1), before);
        w->Combo8[10]->setFocus(); // leaving for another control says nothing more
        w->MSFlexGrid1->setFocus();
        QCOMPARE(prompt.asked.size(), 1);
    }

    void clickOnAChannelNumberSelectsItsRow()
    {
        QVERIFY(open());
        FlexGrid *g = w->MSFlexGrid1;
        const QModelIndex number = g->model()->index(41 - 1, 0);
        g->scrollTo(number);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(number).center());
        QCOMPARE(g->Row(), 41);
        QCOMPARE(g->Col(), 1);
        QCOMPARE(w->Frame2->title(), QStringLiteral("More Information -- CH 41"));
    }

    // An enlarged window gives the grid its room; the panels keep their places beside it.
    void enlargedWindowGrowsTheGrid()
    {
        QVERIFY(open());
        FlexGrid *g = w->MSFlexGrid1;
        const QRect grid = g->geometry();
        const QRect panel = w->Frame2->geometry();
        const QRect group = w->Combo1[0]->geometry();
        const QRect close = w->CommandClose->geometry();
        const int numberWidth = g->columnWidth(0);
        const int frequencyWidth = g->columnWidth(1);
        QCOMPARE(frequencyWidth, 84); // 1260 twips
        const int rowsShown = g->rowAt(g->viewport()->height() - 1);
        w->resize(w->width() + 200, w->height() + 300);
        QCOMPARE(g->geometry(), grid.adjusted(0, 0, 200, 300));
        QCOMPARE(w->Frame2->geometry(), panel.translated(200, 0));
        QCOMPARE(w->Combo1[0]->geometry(), group);
        QCOMPARE(w->CommandClose->geometry(), close.translated(200, 300));
        QCOMPARE(g->columnWidth(0), numberWidth); // the data columns share the width
        QCOMPARE(g->columnWidth(1), frequencyWidth + 100);
        QCOMPARE(g->columnWidth(2), frequencyWidth + 100);
        QVERIFY(g->rowAt(g->viewport()->height() - 1) >= rowsShown + 300 / g->rowHeight(0) - 1);
        // Never below the form's size.
        w->resize(100, 100);
        QCOMPARE(g->geometry(), grid);
        QCOMPARE(g->columnWidth(1), frequencyWidth);
    }

    void doubleClickOpensOnlyDataCells()
    {
        QVERIFY(open());
        FlexGrid *g = w->MSFlexGrid1;
        selectCell(3, 1);
        const QRect header = g->visualRect(g->model()->index(2, 0));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, header.center());
        QVERIFY(!w->Text1->isVisible());
        const QRect data = g->visualRect(g->model()->index(2, 2));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, data.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, data.center());
        QVERIFY(w->Text2->isVisible());
        QCOMPARE(w->EditRow, 3);
        QCOMPARE(w->EditCol, 2);
    }

    void pendingEditIsCommittedOnRequest()
    {
        QVERIFY(open());
        selectCell(9, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QTest::keyClicks(w->Text1, QStringLiteral("29.1"));
        w->CommitPendingEdit();
        QVERIFY(!w->Text1->isVisible());
        QVERIFY(channel(HAM, 1, 9));
        w->CommitPendingEdit(); // nothing open: nothing happens
        QCOMPARE(state->doc.ChannelCount(HAM, 1), 8);

        // Scrolling the grid away from an open editor commits it as well.
        selectCell(10, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QTest::keyClicks(w->Text1, QStringLiteral("29.2"));
        w->MSFlexGrid1->verticalScrollBar()->setValue(w->MSFlexGrid1->verticalScrollBar()->maximum());
        QVERIFY(!w->Text1->isVisible());
        QVERIFY(channel(HAM, 1, 10));
    }

    void toneKindsAndCodes()
    {
        ChannelRecord *c = channel(HAM, 1, 1);
        c->ToneOn = 0;
        c->RxTone = 12;
        c->TxTone = 5;
        QVERIFY(open());
        auto *rxKind = w->Combo8[15];
        auto *txKind = w->Combo8[8];
        // Tones off: CTC shows its list on Off and stores no receive tone.
        QVERIFY(choose(rxKind, QStringLiteral("CTC")));
        QCOMPARE(w->Combo8[16]->currentText(), QStringLiteral("Off"));
        QCOMPARE(c->ToneOn, I16(0));
        QCOMPARE(c->RxTone, I16(0));

        // DCS stores the first code and, tones having been off, clears the other tone.
        QVERIFY(choose(rxKind, QStringLiteral("DCS")));
        QVERIFY(w->Combo8[18]->isVisible());
        QVERIFY(!w->Combo8[16]->isVisible());
        QCOMPARE(c->RxToneKind, I16(2));
        QCOMPARE(c->RxTone, I16(39));
        QCOMPARE(c->ToneOn, I16(1));
        QCOMPARE(c->TxTone, I16(0));

        QVERIFY(choose(w->Combo8[18], QStringLiteral("D_104(754N)")));
        QCOMPARE(c->RxTone, I16(142));
        QVERIFY(choose(txKind, QStringLiteral("CTC")));
        QCOMPARE(c->TxToneKind, I16(1));
        QCOMPARE(c->TxTone, I16(0));
        QCOMPARE(c->RxTone, I16(142)); // the receive tone stays
        QCOMPARE(c->ToneOn, I16(1));
        QVERIFY(choose(w->Combo8[17], QStringLiteral("C_038(250.3Hz)")));
        QCOMPARE(c->TxTone, I16(38));
        QCOMPARE(c->RxTone, I16(142));
        QVERIFY(choose(w->Combo8[18], QStringLiteral("D_001(023N)")));
        QCOMPARE(c->RxTone, I16(39));
        QVERIFY(choose(txKind, QStringLiteral("Off")));
        QCOMPARE(c->TxToneKind, I16(0));
        QCOMPARE(c->TxTone, I16(0));
        QCOMPARE(c->ToneOn, I16(1));
        QVERIFY(!w->Combo8[17]->isVisible() && !w->Combo8[19]->isVisible());

        // Shown again from the document.
        selectCell(41, 1);
        selectCell(1, 1);
        QCOMPARE(w->Combo8[18]->currentText(), QStringLiteral("D_001(023N)"));
        QCOMPARE(txKind->currentText(), QStringLiteral("Off"));
    }

    // "Off" on one side takes that side's tone away from what the radio gets
    // (its code 0) and leaves the other side's; the panel shows it at once.
    void offClearsOnlyItsSide_data()
    {
        QTest::addColumn<int>("list");      // Combo8 index chosen
        QTest::addColumn<QString>("entry"); // entry chosen there
        QTest::addColumn<int>("rxTone");
        QTest::addColumn<int>("txTone");
        QTest::addColumn<int>("toneOn");
        QTest::addColumn<QString>("rxShown"); // Combo8[16] or [18], whichever is visible, or "" for none
        QTest::addColumn<QString>("txShown");
        // The channel starts with receive 100.0 Hz (12) and transmit 250.3 Hz (38), tones on.
        QTest::newRow("RXCDT Off") << 15 << "Off" << 0 << 38 << 1 << "" << "C_038(250.3Hz)";
        QTest::newRow("RXCDT CTC") << 15 << "CTC" << 0 << 38 << 1 << "Off" << "C_038(250.3Hz)";
        QTest::newRow("receive QT Off") << 16 << "Off" << 0 << 38 << 1 << "Off" << "C_038(250.3Hz)";
        QTest::newRow("TXCDT Off") << 8 << "Off" << 12 << 0 << 1 << "C_012(100.0Hz)" << "";
        QTest::newRow("transmit QT Off") << 17 << "Off" << 12 << 0 << 1 << "C_012(100.0Hz)" << "Off";
        QTest::newRow("TXCDT DCS") << 8 << "DCS" << 12 << 39 << 1 << "C_012(100.0Hz)" << "D_001(023N)";
    }
    void offClearsOnlyItsSide()
    {
        QFETCH(int, list);
        QFETCH(QString, entry);
        ChannelRecord *c = channel(HAM, 1, 1);
        c->ToneOn = 1;
        c->RxTone = 12, c->RxToneKind = 1;
        c->TxTone = 38, c->TxToneKind = 1;
        QVERIFY(open());
        selectCell(1, 1);
        QVERIFY(choose(w->Combo8[list], entry));
        QTEST(int(c->RxTone), "rxTone");
        QTEST(int(c->TxTone), "txTone");
        QTEST(int(c->ToneOn), "toneOn");
        auto shown = [this](int qt, int dqt) {
            return w->Combo8[qt]->isVisible() ? w->Combo8[qt]->currentText()
                 : w->Combo8[dqt]->isVisible() ? w->Combo8[dqt]->currentText()
                                               : QString();
        };
        QTEST(shown(16, 18), "rxShown");
        QTEST(shown(17, 19), "txShown");

        // Both sides off leaves no tone at all.
        if (list == 15 || list == 16) QVERIFY(choose(w->Combo8[8], QStringLiteral("Off")));
        else QVERIFY(choose(w->Combo8[15], QStringLiteral("Off")));
        if (c->RxTone == 0 && c->TxTone == 0) QCOMPARE(int(c->ToneOn), 0);
    }

    void panelRowsWriteAndPublicGreysOut()
    {
        QVERIFY(open());
        selectCell(41, 1);
        ChannelRecord *c = channel(HAM, 1, 41);
        QCOMPARE(c->PublicChannel, I16(1));
        for (int k : {2, 3, 4, 5, 11, 13}) QVERIFY2(!w->Combo8[k]->isEnabled(), qPrintable(QString::number(k)));
        for (int k : {6, 7, 8, 9, 10, 15}) QVERIFY2(w->Combo8[k]->isEnabled(), qPrintable(QString::number(k)));
        QVERIFY(!choose(w->Combo8[2], QStringLiteral("ON")));

        QVERIFY(choose(w->Combo8[9], QStringLiteral("OFF")));
        QCOMPARE(c->PublicChannel, I16(0));
        for (int k : {2, 3, 4, 5, 11, 13}) QVERIFY(w->Combo8[k]->isEnabled());

        QVERIFY(choose(w->Combo8[2], QStringLiteral("ON")));
        QVERIFY(choose(w->Combo8[3], QStringLiteral("OFF")));
        QVERIFY(choose(w->Combo8[6], QStringLiteral("ON")));
        QVERIFY(choose(w->Combo8[10], QStringLiteral("Del")));
        QVERIFY(choose(w->Combo8[7], QStringLiteral("-")));
        QCOMPARE(c->HiCut, I16(1));
        QCOMPARE(c->NbAnl, I16(0));
        QCOMPARE(c->BusyLock, I16(1));
        QCOMPARE(c->ScanAdd, I16(0));
        QCOMPARE(c->ShiftOn, I16(1));
        QCOMPARE(c->ShiftDirection, I16(2));
        QVERIFY(choose(w->Combo8[7], QStringLiteral("OFF")));
        QCOMPARE(c->ShiftOn, I16(0));
        QCOMPARE(c->ShiftDirection, I16(2));

        QVERIFY(choose(w->Combo8[11], QStringLiteral("3")));
        QCOMPARE(c->RogerOn, I16(1));
        QCOMPARE(c->RogerPattern, I16(3));
        QVERIFY(choose(w->Combo8[11], QStringLiteral("OFF")));
        QCOMPARE(c->RogerOn, I16(0));
        QCOMPARE(c->RogerPattern, I16(3));

        // Patterns no longer valid leave the Roger list; a channel using one shows OFF.
        QVERIFY(choose(w->Combo8[11], QStringLiteral("5")));
        state->doc.rec.RogerBeep(5).PatternValueA = 0;
        w->ShowRB();
        QCOMPARE(itemsOf(w->Combo8[11]), (QStringList{"OFF", "1", "2", "3", "4"}));
        QCOMPARE(w->Combo8[11]->currentText(), QStringLiteral("OFF"));
    }

    void modeList()
    {
        state->doc.rec.Setup.ModeCW = 1;
        AppendChannel(state->doc, 4, HAM, 10, QStringLiteral("28.4")); // a MEM channel
        state->doc.rec.SelectedChannel(HAM, 10) = 4;
        QVERIFY(open());
        selectCell(41, 1);
        ChannelRecord *c = channel(HAM, 1, 41);
        QVERIFY(choose(w->Combo8[9], QStringLiteral("OFF")));
        // A channel has no CW mode: the list never offers it, even with FM disabled.
        QCOMPARE(itemsOf(w->Combo8[13]), (QStringList{"FM", "AM", "USB", "LSB", "PA"}));
        QVERIFY(choose(w->Combo8[13], QStringLiteral("PA")));
        QCOMPARE(c->ChannelMode, I16(4));
        state->doc.rec.Setup.ModeFM = 0;
        selectCell(42, 1);
        selectCell(41, 1);
        QCOMPARE(itemsOf(w->Combo8[13]), (QStringList{"AM", "USB", "LSB", "PA"}));
        QCOMPARE(c->ChannelMode, I16(4));

        QVERIFY(choose(w->Combo6, QStringLiteral("MEM")));
        QCOMPARE(w->Frame2->title(), QStringLiteral("More Information -- CH 4"));
        QVERIFY(!itemsOf(w->Combo8[13]).contains(QStringLiteral("PA")));
    }

    void bankSwitchUpdatesRangeAndCaption()
    {
        QVERIFY(open());
        captionCalls = 0;
        QVERIFY(choose(w->Combo2, QStringLiteral("HF -- 24.7150 - 30.1050 MHz")));
        QCOMPARE(state->doc.rec.ActiveBank, I16(0));
        QCOMPARE(state->doc.BandRangeText(), kHfRangeText);
        QCOMPARE(captionCalls, 1);
        QCOMPARE(w->Frame3->title(), QStringLiteral("HF -- 24.7150 - 30.1050 MHz"));
        QCOMPARE(itemsOf(w->Combo6), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "MEM", "VFO"}));
        QVERIFY(!itemsOf(w->Combo3).contains(QStringLiteral("VFO")));
        // A frequency now counts against the HF range.
        QVERIFY(typeInto(3, 1, QStringLiteral("25.5")));
        QVERIFY(channel(HF, 1, 3));
        QVERIFY(prompt.asked.isEmpty());

        QVERIFY(choose(w->Combo6, QStringLiteral("K")));
        QVERIFY(choose(w->Combo2, QStringLiteral("HAM -- 28.0000 - 29.7000 MHz")));
        QCOMPARE(captionCalls, 2);
        QCOMPARE(state->doc.BandRangeText(), kHamRangeText);
        QCOMPARE(itemsOf(w->Combo6).size(), 11);
        QVERIFY(choose(w->Combo2, QStringLiteral("HF -- 24.7150 - 30.1050 MHz")));
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("K")); // each bank keeps its group
    }

    void groupValidRefusalAndDefaultChannel()
    {
        RadioDocument &doc = state->doc;
        for (int g = 3; g <= 9; ++g) doc.rec.Setup.GroupValid(HAM, g) = 0;
        setGroupChannels(doc, HAM, 2, {41, 42});
        doc.rec.Setup.GroupValid(HAM, 2) = 0;
        QVERIFY(open());

        // A is the only valid group among A..I: Off is refused.
        QVERIFY(choose(w->Combo1[6], QStringLiteral("Off")));
        QCOMPARE(w->Combo1[6]->currentText(), QStringLiteral("On"));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 1), I16(1));

        // B without a low channel receives channel 1 at its default frequency when switched on.
        QVERIFY(choose(w->Combo6, QStringLiteral("B")));
        QCOMPARE(w->Combo1[6]->currentText(), QStringLiteral("Off"));
        QVERIFY(choose(w->Combo1[6], QStringLiteral("On")));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 2), I16(1));
        ChannelRecord *c = channel(HAM, 2, 1);
        QVERIFY(c);
        QCOMPARE(stored(c->RxFreq), QStringLiteral("28145000"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.1450"));
        QVERIFY(itemsOf(w->Combo3).contains(QStringLiteral("B")));
        QCOMPARE(itemsOf(w->Combo1[0]), QStringList{"1"});

        // Now A may be switched off; switching B off and on again adds nothing more.
        QVERIFY(choose(w->Combo1[6], QStringLiteral("Off")));
        QVERIFY(choose(w->Combo1[6], QStringLiteral("On")));
        QCOMPARE(doc.ChannelCount(HAM, 2), 3);
    }

    // Deleting the last low channel empties the references; switching the group
    // on again gives it channel 1, and the references point at it once more.
    void reenabledGroupGetsItsReferencesBack()
    {
        RadioDocument &doc = state->doc;
        doc.rec.Setup.WorkChannel(HAM, 1) = 45; // names a channel that stays
        QVERIFY(open());
        QVERIFY(typeInto(1, 1, QString()));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 1), I16(0));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 1, 0), I16(0));

        QVERIFY(choose(w->Combo1[6], QStringLiteral("On")));
        QCOMPARE(doc.rec.Setup.GroupValid(HAM, 1), I16(1));
        ChannelRecord *c = channel(HAM, 1, 1);
        QVERIFY(c);
        QCOMPARE(stored(c->RxFreq), QStringLiteral("28015000"));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 1, 0), I16(1));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 1, 1), I16(1));
        QCOMPARE(doc.rec.Setup.DwChannel(HAM, 1, 0), I16(1));
        QCOMPARE(doc.rec.Setup.WorkChannel(HAM, 1), I16(45));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("1"));
        QVERIFY(itemsOf(w->Combo3).contains(QStringLiteral("A")));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.0150"));
        QVERIFY(prompt.asked.isEmpty());
    }

    void emergencyListsAndModes()
    {
        RadioDocument &doc = state->doc;
        setGroupChannels(doc, HAM, 2, {30, 45, 5, 40, 12, 41});
        doc.rec.Setup.EmgChannel(HAM, 2, 1) = 40;
        doc.rec.Setup.EmgMode(HAM, 2, 0) = 3;
        doc.rec.Setup.EmgMode(HAM, 2, 1) = 4; // PA has no entry
        doc.rec.Setup.ModeCW = 1;
        QVERIFY(open());
        QVERIFY(choose(w->Combo6, QStringLiteral("B")));
        const QStringList expected{"5", "12", "30", "40"};
        QCOMPARE(itemsOf(w->Combo1[0]), expected);
        QCOMPARE(itemsOf(w->Combo1[1]), expected);
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("5")); // 1 is gone: first entry
        QCOMPARE(w->Combo1[1]->currentText(), QStringLiteral("40"));
        QCOMPARE(w->Combo1[2]->currentText(), QStringLiteral("LSB"));
        QCOMPARE(w->Combo1[5]->currentIndex(), -1);

        QVERIFY(choose(w->Combo1[0], QStringLiteral("12")));
        QCOMPARE(doc.rec.Setup.EmgChannel(HAM, 2, 0), I16(12));
        QVERIFY(choose(w->Combo1[5], QStringLiteral("CW")));
        QCOMPARE(doc.rec.Setup.EmgMode(HAM, 2, 1), I16(5));
        QVERIFY(choose(w->Combo3, QStringLiteral("B")));
        QCOMPARE(doc.rec.Setup.WorkGroupHAM, I16(2));
    }

    // The emergency-mode lists offer the enabled modes only, and follow a change of them.
    void emergencyModesFollowTheModeEnables()
    {
        Setup &s = state->doc.rec.Setup;
        QVERIFY(open());
        QCOMPARE(itemsOf(w->Combo1[2]), (QStringList{"FM", "AM", "USB", "LSB"})); // CW not enabled
        s.ModeFM = 0;
        s.ModeCW = 1;
        RevalidateChannelModes(state->doc);
        w->RefreshModeSelector();
        QCOMPARE(itemsOf(w->Combo1[5]), (QStringList{"AM", "USB", "LSB", "CW"}));
        QCOMPARE(w->Combo1[2]->currentText(), QStringLiteral("AM"));
        QCOMPARE(s.EmgMode(HAM, 1, 0), I16(1));
    }

    void channelNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("number") << "12" << 12;
        QTest::newRow("spaces") << " 7 " << 7;
        QTest::newRow("memory") << "M15" << 15;
        QTest::newRow("memory without digits") << "M" << 0;
        QTest::newRow("other") << "x1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void channelNames()
    {
        QFETCH(QString, name);
        QTEST(frmCommChInfo::GetCHID(name), "id");
        QCOMPARE(frmCommChInfo::GetCHName(5, 0, 1), QStringLiteral("5"));
        QCOMPARE(frmCommChInfo::GetCHName(5, 1, 13), QStringLiteral("M45"));
        QCOMPARE(frmCommChInfo::GetCHName(41, 0, 13), QStringLiteral("41"));
        QCOMPARE(frmCommChInfo::GetCHName(5, 2, 1), QString());
    }

    // Rows are selected as in a desktop list.
    void rowSelection_data()
    {
        QTest::addColumn<QString>("actions"); // "click N", "ctrl N", "shift N", "down", "shift+down", "ctrl+a"
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("click") << "click 3" << QList<int>{3};
        QTest::newRow("ctrl+click adds") << "click 2,ctrl 5" << QList<int>{2, 5};
        QTest::newRow("ctrl+click takes away") << "click 2,ctrl 5,ctrl 2" << QList<int>{5};
        QTest::newRow("shift+click extends") << "click 2,shift 4" << QList<int>{2, 3, 4};
        QTest::newRow("shift+arrows") << "click 3,shift+down,shift+down" << QList<int>{3, 4, 5};
        QTest::newRow("arrow alone moves the one row") << "click 3,shift+down,down" << QList<int>{5};
    }
    void rowSelection()
    {
        QFETCH(QString, actions);
        QFETCH(QList<int>, selected);
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.1 2=28.2 3=28.3 4=28.4 5=28.5")));
        w->MSFlexGrid1->setFocus();
        for (const QString &a : actions.split(',')) {
            const int n = a.section(' ', 1).toInt();
            if (a.startsWith("click")) clickRow(n);
            else if (a.startsWith("ctrl ")) clickRow(n, Qt::ControlModifier);
            else if (a.startsWith("shift ")) clickRow(n, Qt::ShiftModifier);
            else if (a == "shift+down") QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down, Qt::ShiftModifier);
            else if (a == "down") QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
        }
        QCOMPARE(w->MSFlexGrid1->SelectedRows(), selected);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->MSFlexGrid1->SelectedRows().size(), 60);
    }

    // A choice in the details panel reaches every selected channel and only
    // those, as one step that one undo takes back; a row that cannot take it is listed.
    void bulkChoiceIsOneStep()
    {
        state->doc.rec.Setup.ModeAM = 1;
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.1 2=28.2 3=28.3 4=28.4 5=28.5")));
        const QByteArray before = json();
        DocumentHistory history(state->doc);
        clickRow(2);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w->MSFlexGrid1->SelectedRows(), (QList<int>{2, 3, 4}));
        QVERIFY(history.capture() != DocumentHistory::Capture::Step); // moving is no step

        QVERIFY(choose(w->Combo8[frmCommChInfo::Panel::Mode], QStringLiteral("AM")));
        for (int n = 1; n <= 5; ++n) QCOMPARE(channel(HAM, 2, n)->ChannelMode, I16(n >= 2 && n <= 4 ? 1 : 0));
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(history.capture(), DocumentHistory::Capture::Step);
        QVERIFY(history.undo());
        for (int n = 1; n <= 5; ++n) QCOMPARE(channel(HAM, 2, n)->ChannelMode, I16(0));
        QCOMPARE(json(), before);

        // Channel 3 uses the public settings: HI-CUT leaves it as it was, and says so.
        channel(HAM, 2, 3)->PublicChannel = 1;
        QVERIFY(choose(w->Combo8[frmCommChInfo::Panel::HiCut], QStringLiteral("ON")));
        QCOMPARE(channel(HAM, 2, 2)->HiCut, I16(1));
        QCOMPARE(channel(HAM, 2, 3)->HiCut, I16(0));
        QCOMPARE(channel(HAM, 2, 4)->HiCut, I16(1));
        QCOMPARE(prompt.asked.size(), 1);
        QVERIFY(prompt.asked[0].text.contains(QStringLiteral("HAM B channel 3: uses the public settings")));
    }

    // Copied rows are text the CSV import reads back to the same channels.
    void copiedRowsImportBack()
    {
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.100000 2=28.250000 3=29.310000")));
        channel(HAM, 2, 3)->ScanAdd = 0;
        clickRow(2);
        clickRow(3, Qt::ShiftModifier);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_C, Qt::ControlModifier);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->text().count('\n') == 3);
        QVERIFY(!mime->data(QStringLiteral("application/x-vl6200-channels")).isEmpty());

        RadioDocument back;
        back.rec.Setup.GroupValid(HAM, 1) = 1;
        AppendChannel(back, 1, HAM, 1, QStringLiteral("28.1"));
        const CsvImportResult r = ImportChannelCsv(back, mime->text().toUtf8());
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(back.ChannelCount(HAM, 2), 2);
        for (int n : {2, 3}) QVERIFY(back.Channel(HAM, back.FindChannel(HAM, 2, n), 2) == *channel(HAM, 2, n));
    }

    // Paste into another group of the other bank: the row outside its range is listed.
    void pasteIntoOtherBankListsRefusedRow()
    {
        QVERIFY(openOnGroup(HF, 3, QStringLiteral("1=24.9 2=28.3 3=29.1")));
        clickRow(1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_C, Qt::ControlModifier);

        state->doc.rec.ChannelCount(HAM, 3) = 0;
        AppendChannel(state->doc, 6, HAM, 3, QStringLiteral("28.6"));
        state->doc.rec.Setup.GroupValid(HAM, 3) = 1;
        w->ShowChannel(HAM, 3, 5);
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("C"));
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_V, Qt::ControlModifier);
        // Row 6 holds a channel: passed over, never overwritten.
        QCOMPARE(TrimNul(channel(HAM, 3, 5)->RxFreq), QStringLiteral("28300000"));
        QCOMPARE(TrimNul(channel(HAM, 3, 6)->RxFreq), QStringLiteral("286"));
        QCOMPARE(TrimNul(channel(HAM, 3, 7)->RxFreq), QStringLiteral("29100000"));
        QCOMPARE(state->doc.ChannelCount(HAM, 3), 3);
        QCOMPARE(w->MSFlexGrid1->TextMatrix(7, 1), QStringLiteral("29.1000"));
        QCOMPARE(prompt.asked.size(), 1);
        const QString said = prompt.asked[0].text;
        QVERIFY2(said.contains(QStringLiteral("free rows only")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("line 2, column RxMHz: 24.9000 is outside the HAM range")), qPrintable(said));
    }

    // Sorting moves the channels; the emergency and work references stay on their frequencies.
    void sortKeepsReferencesOnTheirFrequencies()
    {
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.5 2=28.1 3=28.3")));
        Setup &s = state->doc.rec.Setup;
        s.EmgChannel(HAM, 2, 0) = 1; // 28.5
        s.EmgChannel(HAM, 2, 1) = 3; // 28.3
        s.WorkChannel(HAM, 2) = 2;   // 28.1
        w->actSort->trigger();
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.1000"));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(3, 1), QStringLiteral("28.5000"));
        QCOMPARE(s.EmgChannel(HAM, 2, 0), I16(3));
        QCOMPARE(s.EmgChannel(HAM, 2, 1), I16(2));
        QCOMPARE(s.WorkChannel(HAM, 2), I16(1));
        QCOMPARE(w->Combo1[frmCommChInfo::GroupSetting::Emg1]->currentText(), QStringLiteral("3"));
        QVERIFY(prompt.asked.isEmpty());
    }

    // Row keys of the grid, each checked on what the grid then shows.
    void rowKeys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("column"); // rows 1..5 of the frequency column afterwards
        QTest::newRow("Delete clears") << 2 << int(Qt::Key_Delete) << 0 << QStringList{"28.1000", "", "28.3000", "", ""};
        QTest::newRow("Insert shifts down") << 2 << int(Qt::Key_Insert) << 0 << QStringList{"28.1000", "", "28.2000", "28.3000", ""};
        QTest::newRow("Ctrl+Delete shifts up") << 1 << int(Qt::Key_Delete) << int(Qt::ControlModifier)
                                               << QStringList{"28.2000", "28.3000", "", "", ""};
        QTest::newRow("Alt+Down") << 1 << int(Qt::Key_Down) << int(Qt::AltModifier) << QStringList{"28.2000", "28.1000", "28.3000", "", ""};
        QTest::newRow("Alt+Up") << 3 << int(Qt::Key_Up) << int(Qt::AltModifier) << QStringList{"28.1000", "28.3000", "28.2000", "", ""};
    }
    void rowKeys()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, column);
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.1 2=28.2 3=28.3")));
        clickRow(row);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QStringList shown;
        for (int r = 1; r <= 5; ++r) shown << w->MSFlexGrid1->TextMatrix(r, 1);
        QCOMPARE(shown, column);
        QVERIFY(!w->Text1->isVisible());
    }

    // Ctrl+F finds a frequency in any group of either bank, F3 the next one.
    void findAcrossGroupsAndBanks()
    {
        state->doc.rec.ChannelCount(HF, 4) = 0;
        state->doc.rec.Setup.GroupValid(HF, 4) = 1;
        AppendChannel(state->doc, 9, HF, 4, QStringLiteral("28.4567"));
        QVERIFY(openOnGroup(HAM, 2, QStringLiteral("1=28.1 2=28.4567")));
        clickRow(1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w->TextFind->hasFocus());
        QTest::keyClicks(w->TextFind, QStringLiteral("4567"));
        QTest::keyClick(w->TextFind, Qt::Key_Return);
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("B"));
        QCOMPARE(w->MSFlexGrid1->Row(), 2);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_F3);
        QCOMPARE(w->Combo2->currentIndex(), HF);
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("D"));
        QCOMPARE(w->MSFlexGrid1->Row(), 9);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_F3); // round again
        QCOMPARE(w->Combo6->currentText(), QStringLiteral("B"));
        QVERIFY(prompt.asked.isEmpty());
        QVERIFY(!w->FindFrequency(QStringLiteral("27.5")));
        QCOMPARE(prompt.asked.size(), 1);
    }

    // Every accepted edit lands in the document at once, and nothing else changes.
    void scriptedEditsChangeExactlyThoseFields()
    {
        QVERIFY(open());
        RadioDocument &doc = state->doc;
        RadioDocument expected = doc;

        QVERIFY(typeInto(7, 1, QStringLiteral("28.7")));   // new channel 7 in slot 8 of HAM A
        QVERIFY(typeInto(41, 2, QStringLiteral("29.25")));  // tx of channel 41 (slot 1)
        selectCell(41, 1);
        QVERIFY(choose(w->Combo8[10], QStringLiteral("Del")));
        QVERIFY(choose(w->Combo8[15], QStringLiteral("DCS")));
        QVERIFY(choose(w->Combo1[1], QStringLiteral("7")));

        QCOMPARE(AppendChannel(expected, 7, HAM, 1, QStringLiteral("28.7000")), 8); // the new channel's defaults
        QCOMPARE(stored(expected.Channel(HAM, 8, 1).RxFreq), QStringLiteral("287000"));
        expected.rec.SelectedChannel(HAM, 1) = 41;
        expected.rec.Setup.EmgChannel(HAM, 1, 1) = 7;
        ChannelRecord &c41 = expected.Channel(HAM, 1, 1);
        c41.TxFreq = "292500";
        c41.ScanAdd = 0;
        c41.RxToneKind = 2;
        c41.RxTone = 39;
        c41.ToneOn = 1;
        c41.TxTone = 0;

        if (!(doc.rec == expected.rec) || !(doc.channels == expected.channels)) {
            const QJsonObject a = DocumentToJson(doc.rec, doc.channels);
            const QJsonObject e = DocumentToJson(expected.rec, expected.channels);
            for (auto it = a.begin(); it != a.end(); ++it)
                if (e.value(it.key()) != it.value()) qWarning() << "differs:" << it.key();
        }
        QVERIFY(doc.rec == expected.rec);
        QVERIFY(doc.channels == expected.channels);
        QVERIFY(prompt.asked.isEmpty());
    }
};

QTEST_MAIN(TestChannelWindow)
#include "test_channel_window.moc"
