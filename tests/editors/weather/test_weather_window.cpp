// The weather-channel window driven like a user: typing frequencies into
// the table, the list editors, the settings, and when an edit is stored.

#include "state/AppState.h"
#include "common/ScriptedPrompt.h"
#include "document/DocumentJson.h"
#include "editors/common/FlexGrid.h"
#include "editors/weather/FrmTVCH.h"

#include "common/UserActions.h"
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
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

void setEntry(DocumentRecord &rec, int i, double mhz, int bandwidth, int scan)
{
    BroadcastChannelEntry &e = rec.BroadcastChannel(i);
    e.InUse = 1;
    e.Frequency = mhz;
    e.Bandwidth = I16(bandwidth);
    e.ScanAdd = I16(scan);
}

// Every leaf of a JSON export as "path=value", arrays by position.
void flatten(const QJsonValue &v, const QString &path, QMap<QString, QString> &out)
{
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) flatten(it.value(), path + QLatin1Char('/') + it.key(), out);
    } else if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (int i = 0; i < a.size(); ++i) flatten(a[i], path + QLatin1Char('/') + QString::number(i), out);
    } else {
        out[path] = v.toVariant().toString();
    }
}

QMap<QString, QString> leaves(const RadioDocument &doc)
{
    QMap<QString, QString> out;
    flatten(DocumentToJson(doc.rec, doc.channels), QString(), out);
    return out;
}

} // namespace

class TestWeatherWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;
    ScriptedPrompt prompt;
    std::unique_ptr<FrmTVCH> w;

    DocumentRecord &rec() { return state->doc.rec; }
    BroadcastChannelEntry &entry(int i) { return state->doc.rec.BroadcastChannel(i); }

    bool open()
    {
        w = std::make_unique<FrmTVCH>(*state, prompt, nullptr);
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w.get());
    }

    QStringList row(int r) const
    {
        QStringList t;
        for (int c = 0; c < 5; ++c) t << w->MSFlexGrid1->TextMatrix(r, c);
        return t;
    }


    void selectCell(int r, int c)
    {
        w->MSFlexGrid1->setFocus();
        w->MSFlexGrid1->setCurrentCell(r - 1, c);
    }

    QPoint cellCentre(int r, int c)
    {
        FlexGrid *g = w->MSFlexGrid1;
        g->scrollToItem(g->item(r - 1, c));
        return g->visualRect(g->model()->index(r - 1, c)).center();
    }
    void clickCell(int r, int c) { QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, cellCentre(r, c)); }
    void doubleClickCell(int r, int c)
    {
        const QPoint p = cellCentre(r, c);
        QTest::mouseClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(w->MSFlexGrid1->viewport(), Qt::LeftButton, {}, p);
    }

    // Opens the frequency editor with Enter, replaces its text and leaves it open.
    bool startTyping(int r, const QString &text)
    {
        selectCell(r, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        if (!w->Text1->isVisible() || !w->Text1->hasFocus()) return false;
        w->Text1->selectAll();
        QTest::keyClick(w->Text1, Qt::Key_Backspace);
        QTest::keyClicks(w->Text1, text);
        return true;
    }
    // ... and commits it with Enter.
    bool typeInto(int r, const QString &text)
    {
        if (!startTyping(r, text)) return false;
        QTest::keyClick(w->Text1, Qt::Key_Return);
        return !w->Text1->isVisible();
    }

private slots:
    // Channels 1 (Wide, Add), 2 (Narrow, Del; the current one), 5 and the VFO.
    void init()
    {
        state = std::make_unique<AppState>();
        DocumentRecord &r = rec();
        setEntry(r, 1, 162.55, 1, 1);
        setEntry(r, 2, 162.4, 0, 0);
        r.BroadcastChannel(2).EntryWordA = 1;
        setEntry(r, 5, 162.475, 1, 1);
        setEntry(r, 41, 162.5, 0, 1);
        r.Setup.WxChannel = 1;
        r.Setup.WxAlert = 1;
        r.Setup.WxVfo = 1;
        r.Setup.WxDisplay = 1;
        r.WxSql = 3;
        prompt.asked.clear();
    }
    void cleanup() { w.reset(); }

    void opensWithTheDocument()
    {
        const DocumentRecord before = rec();
        QVERIFY(open());
        QVERIFY(w->Ready);
        QCOMPARE(w->objectName(), QStringLiteral("FrmTVCH"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Weather Channel"));
        QCOMPARE(itemsOf(w->Combo1[0]), (QStringList{"1", "2", "5"}));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("2"));
        const QStringList shown{"ON", "OFF", "ON", "CH", "3"};
        for (int k = 1; k <= 5; ++k) QCOMPARE(w->Combo1[k]->currentText(), shown[k - 1]);

        FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->Rows(), 42);
        QCOMPARE(g->Cols(), 5);
        QCOMPARE(row(0), (QStringList{"CH No.", "Frequency", "", "W/N", "Scan"}));
        QCOMPARE(row(1), (QStringList{"1", "162.55000", "", "Wide", "Add"}));
        QCOMPARE(row(2), (QStringList{"2", "162.40000", "", "Narrow", "Del"}));
        QCOMPARE(row(3), (QStringList{"3", "", "", "", ""}));
        QCOMPARE(row(40), (QStringList{"40", "", "", "", ""}));
        QCOMPARE(row(41), (QStringList{"VFO", "162.50000", "", "Narrow", "Add"}));
        QCOMPARE(g->columnWidth(2), 0);
        QCOMPARE(g->columnWidth(1), 80); // 1200 twips
        QCOMPARE(g->horizontalHeader()->height(), 34);
        for (QWidget *e : std::initializer_list<QWidget *>{w->Text1, w->Combo2, w->Combo3, w->Combo4})
            QVERIFY(!e->isVisible());
        QVERIFY(rec() == before); // every stored value was in range
        QVERIFY(prompt.asked.isEmpty());
    }

    // An enlarged window gives the table its room, shared by the visible data
    // columns; the settings keep their places, the close key follows the corner.
    void enlargedWindowGrowsTheTable_data()
    {
        QTest::addColumn<QSize>("grow");
        QTest::addColumn<QSize>("table");   // the table's size (design 301 x 329)
        QTest::addColumn<QList<int>>("widths"); // columns 1..4
        QTest::newRow("form size") << QSize(0, 0) << QSize(301, 329) << QList<int>{80, 0, 80, 67};
        QTest::newRow("wider by 300") << QSize(300, 0) << QSize(601, 329) << QList<int>{180, 0, 180, 167};
        QTest::newRow("wider by 31, taller") << QSize(31, 200) << QSize(332, 529) << QList<int>{91, 0, 90, 77};
        QTest::newRow("smaller than the form") << QSize(-100, -100) << QSize(301, 329) << QList<int>{80, 0, 80, 67};
    }
    void enlargedWindowGrowsTheTable()
    {
        QFETCH(QSize, grow);
        QFETCH(QSize, table);
        QFETCH(QList<int>, widths);
        QVERIFY(open());
        FlexGrid *g = w->MSFlexGrid1;
        const QSize form(341, 516); // 5115 x 7740 twips
        QCOMPARE(w->size(), form);
        const QRect close = w->CommandClose->geometry();
        const QRect setting = w->Combo1[5]->geometry();
        const int numberWidth = g->columnWidth(0); // wider than the form's where the font needs it
        w->resize(form + grow);
        QTRY_COMPARE(w->size(), (form + grow).expandedTo(form));
        QCOMPARE(g->geometry(), QRect(QPoint(20, 156), table)); // 300, 2340 twips
        QList<int> shown;
        for (int c = 1; c < 5; ++c) shown << g->columnWidth(c);
        QCOMPARE(shown, widths);
        QCOMPARE(g->columnWidth(0), numberWidth);
        QVERIFY(g->isColumnHidden(2));
        QCOMPARE(w->Combo1[5]->geometry(), setting);
        const QSize gained = (form + grow).expandedTo(form) - form;
        QCOMPARE(w->CommandClose->geometry(), close.translated(gained.width(), gained.height()));
    }

    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QString>("close");
        QTest::newRow("English") << 1 << "Weather Channel" << "Current Weather Channel"
                                 << QStringList{"CH No.", "Frequency", "", "W/N", "Scan"} << "OFF"
                                 << QStringList{"1", "162.55000", "", "Wide", "Add"} << "&Close";
        QTest::newRow("Chinese") << 2 << "气象信道" << "当前气象信道" << QStringList{"信道", "频率", "", "带宽", "扫描"}
                                 << "关" << QStringList{"1", "162.55000", "", "宽带", "添加"} << "关闭(&C)";
    }
    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        state->settings.LanguageIndex = language;
        QVERIFY(open());
        QTEST(w->windowTitle(), "title");
        QTEST(w->Label1[0]->text(), "current");
        QTEST(row(0), "header");
        QTEST(w->Combo1[1]->itemText(0), "off");
        QTEST(row(1), "row1");
        QTEST(w->CommandClose->text(), "close");
        QCOMPARE(row(41).first(), QStringLiteral("VFO"));
        const QStringList same{"Alert", "Wx Scan State", "Wx Vfo", "WX Display", "Wx Sql"};
        for (int k = 1; k <= 5; ++k) QCOMPARE(w->Label1[k]->text(), same[k - 1]);
        QCOMPARE(itemsOf(w->Combo1[4]), (QStringList{"FRQ", "CH"}));
        // Every label ends 100 twips (7 px) left of its list.
        for (int k = 0; k <= 5; ++k) QCOMPARE(w->Label1[k]->geometry().right() + 1 + 7, w->Combo1[k]->x());
        QVERIFY(w->Label1[0]->x() >= 0); // the longest caption still fits left of its list
    }

    void typedFrequencyIsCheckedStoredAndShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("5 kHz raster") << "162.4" << 162.4 << "162.40000";
        QTest::newRow("6.25 kHz step") << "162.5375" << 162.5375 << "162.53750";
        QTest::newRow("just off the raster") << "162.401" << 162.4 << "162.40000";
        QTest::newRow("cut down") << "162.5399" << 162.535 << "162.53500";
        QTest::newRow("below the band") << "100" << 136.0 << "136.00000";
        QTest::newRow("above the band") << "200" << 174.0 << "174.00000";
    }
    void typedFrequencyIsCheckedStoredAndShown()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QVERIFY(open());
        QVERIFY(typeInto(7, typed));
        QCOMPARE(entry(7).InUse, I16(1));
        QCOMPARE(entry(7).Frequency, stored);
        QCOMPARE(row(7), (QStringList{"7", shown, "", "Wide", "Del"}));
        QCOMPARE(itemsOf(w->Combo1[0]), (QStringList{"1", "2", "5", "7"}));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("2"));
        QCOMPARE(rec().Setup.WxChannel, I16(1));
        QVERIFY(w->MSFlexGrid1->hasFocus());
        QVERIFY(prompt.asked.isEmpty());
    }

    void clearingUsedEntriesUpdatesTheCurrentChannel()
    {
        QVERIFY(open());
        // Not the current one: the selection stays.
        QVERIFY(typeInto(5, QString()));
        QCOMPARE(entry(5).InUse, I16(0));
        QCOMPARE(entry(5).Frequency, 162.475); // only the in-use flag goes
        QCOMPARE(row(5), (QStringList{"5", "", "", "", ""}));
        QCOMPARE(itemsOf(w->Combo1[0]), (QStringList{"1", "2"}));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("2"));
        QCOMPARE(rec().Setup.WxChannel, I16(1));

        // The current one: the lowest remaining number is selected and stored.
        QVERIFY(typeInto(2, QString()));
        QCOMPARE(itemsOf(w->Combo1[0]), QStringList{"1"});
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("1"));
        QCOMPARE(rec().Setup.WxChannel, I16(0));

        // A text that is not a number empties the entry too; the list is left empty.
        rec().Setup.WxChannel = 6;
        QVERIFY(typeInto(1, QStringLiteral("..")));
        QCOMPARE(entry(1).InUse, I16(0));
        QCOMPARE(w->Combo1[0]->count(), 0);
        QCOMPARE(w->Combo1[0]->currentIndex(), -1);
        QCOMPARE(rec().Setup.WxChannel, I16(6));
    }

    void newEntryBecomesWideUsedNarrowStaysNarrow()
    {
        BroadcastChannelEntry &e3 = entry(3);
        e3.Bandwidth = 0;
        e3.EntryWordA = 1;
        e3.ScanAdd = 1;
        QVERIFY(open());
        QVERIFY(typeInto(3, QStringLiteral("162.45")));
        QCOMPARE(e3.Bandwidth, I16(1));
        QCOMPARE(e3.EntryWordA, I16(0));
        QCOMPARE(e3.ScanAdd, I16(1));
        QCOMPARE(row(3), (QStringList{"3", "162.45000", "", "Wide", "Add"}));

        // Opening the frequency editor of a Narrow channel and clicking elsewhere
        // on the table stores nothing: it stays Narrow and keeps EntryWordA.
        doubleClickCell(2, 1);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("162.40000"));
        QCOMPARE(w->Text1->selectedText(), QStringLiteral("162.40000"));
        clickCell(4, 3);
        QVERIFY(!w->Text1->isVisible());
        QCOMPARE(entry(2).InUse, I16(1));
        QCOMPARE(entry(2).Bandwidth, I16(0));
        QCOMPARE(entry(2).EntryWordA, I16(1));
        QCOMPARE(entry(2).Frequency, 162.4);
        QCOMPARE(row(2), (QStringList{"2", "162.40000", "", "Narrow", "Del"}));
    }

    void vfoRowIsEditableAndNeverListed()
    {
        QVERIFY(open());
        QVERIFY(typeInto(41, QStringLiteral("150.0125")));
        QCOMPARE(entry(41).Frequency, 150.0125);
        QCOMPARE(entry(41).Bandwidth, I16(0));
        QCOMPARE(row(41), (QStringList{"VFO", "150.01250", "", "Narrow", "Add"}));
        QCOMPARE(itemsOf(w->Combo1[0]), (QStringList{"1", "2", "5"}));
        QVERIFY(typeInto(41, QString()));
        QCOMPARE(entry(41).InUse, I16(0));
        QCOMPARE(row(41), (QStringList{"VFO", "", "", "", ""}));
    }

    // A stored value outside its list shows the first entry and is stored as 0 on opening.
    void settingsShowAndStoreOnOpening_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("after");
        QTest::newRow("alert 7") << 1 << 7 << "OFF" << 0;
        QTest::newRow("scan -1") << 2 << -1 << "OFF" << 0;
        QTest::newRow("vfo 2") << 3 << 2 << "OFF" << 0;
        QTest::newRow("display 5") << 4 << 5 << "FRQ" << 0;
        QTest::newRow("squelch 10") << 5 << 10 << "Off" << 0;
        QTest::newRow("squelch 9") << 5 << 9 << "9" << 9;
    }
    void settingsShowAndStoreOnOpening()
    {
        QFETCH(int, k);
        QFETCH(int, stored);
        I16 *field[] = {nullptr, &rec().Setup.WxAlert, &rec().Setup.WxScan, &rec().Setup.WxVfo, &rec().Setup.WxDisplay,
                        &rec().WxSql};
        *field[k] = I16(stored);
        QVERIFY(open());
        QTEST(w->Combo1[k]->currentText(), "shown");
        QTEST(int(*field[k]), "after");
    }

    void settingsAreStoredWhenChosen()
    {
        QVERIFY(open());
        QVERIFY(choose(w->Combo1[0], QStringLiteral("5")));
        QCOMPARE(rec().Setup.WxChannel, I16(4));
        QVERIFY(choose(w->Combo1[1], QStringLiteral("OFF")));
        QVERIFY(choose(w->Combo1[2], QStringLiteral("ON")));
        QVERIFY(choose(w->Combo1[3], QStringLiteral("OFF")));
        QVERIFY(choose(w->Combo1[4], QStringLiteral("FRQ")));
        QVERIFY(choose(w->Combo1[5], QStringLiteral("Off")));
        QCOMPARE(rec().Setup.WxAlert, I16(0));
        QCOMPARE(rec().Setup.WxScan, I16(1));
        QCOMPARE(rec().Setup.WxVfo, I16(0));
        QCOMPARE(rec().Setup.WxDisplay, I16(0));
        QCOMPARE(rec().WxSql, I16(0));
    }

    void currentChannelNamingAnEmptyEntry()
    {
        rec().Setup.WxChannel = 9; // channel 10: empty
        QVERIFY(open());
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("1"));
        QCOMPARE(rec().Setup.WxChannel, I16(9)); // shown, not stored
        QVERIFY(typeInto(20, QStringLiteral("162.5")));
        QCOMPARE(rec().Setup.WxChannel, I16(0)); // the next frequency commit stores what is shown
    }

    void noEntryInUseLeavesTheCurrentChannelEmpty()
    {
        for (int i = 1; i <= 41; ++i) entry(i).InUse = 0;
        rec().Setup.WxChannel = 4;
        QVERIFY(open());
        QCOMPARE(w->Combo1[0]->count(), 0);
        QCOMPARE(w->Combo1[0]->currentIndex(), -1);
        QVERIFY(typeInto(41, QStringLiteral("162.55"))); // the VFO does not fill the list
        QCOMPARE(w->Combo1[0]->count(), 0);
        QCOMPARE(rec().Setup.WxChannel, I16(4));
        QVERIFY(typeInto(12, QStringLiteral("162.55")));
        QCOMPARE(w->Combo1[0]->currentText(), QStringLiteral("12"));
        QCOMPARE(rec().Setup.WxChannel, I16(11));
    }

    void listEditors()
    {
        QVERIFY(open());
        // Bandwidth: the list opens over the cell on the shown entry and stores a choice at once.
        doubleClickCell(2, 3);
        QVERIFY(w->Combo3->isVisible());
        QVERIFY(w->Combo3->hasFocus());
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("Narrow"));
        const QRect cell = w->MSFlexGrid1->CellRect(2, 3);
        QCOMPARE(w->Combo3->x(), cell.x());
        QCOMPARE(w->Combo3->y(), cell.y());
        QCOMPARE(w->Combo3->width(), cell.width());
        QCOMPARE(w->EditRow, 2);
        QCOMPARE(w->EditCol, 3);
        QVERIFY(choose(w->Combo3, QStringLiteral("Wide")));
        QVERIFY(!w->Combo3->isVisible());
        QCOMPARE(entry(2).Bandwidth, I16(1));
        QCOMPARE(row(2).at(3), QStringLiteral("Wide"));

        // Scan: a choice waits for the next commit, here a click on the table.
        doubleClickCell(1, 4);
        QCOMPARE(w->Combo4->currentText(), QStringLiteral("Add"));
        QVERIFY(choose(w->Combo4, QStringLiteral("Del")));
        QVERIFY(w->Combo4->isVisible());
        QCOMPARE(entry(1).ScanAdd, I16(1));
        clickCell(3, 1);
        QVERIFY(!w->Combo4->isVisible());
        QCOMPARE(entry(1).ScanAdd, I16(0));
        QCOMPARE(row(1).at(4), QStringLiteral("Del"));

        // Enter opens and commits; Escape closes without storing.
        selectCell(5, 4);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(w->Combo4->isVisible());
        QVERIFY(choose(w->Combo4, QStringLiteral("Del")));
        QTest::keyClick(w->Combo4, Qt::Key_Return);
        QVERIFY(!w->Combo4->isVisible());
        QVERIFY(w->MSFlexGrid1->hasFocus());
        QCOMPARE(entry(5).ScanAdd, I16(0));
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QVERIFY(choose(w->Combo4, QStringLiteral("Add")));
        QTest::keyClick(w->Combo4, Qt::Key_Escape);
        QVERIFY(!w->Combo4->isVisible());
        QCOMPARE(entry(5).ScanAdd, I16(0));
        w->CommitPendingEdit();
        QCOMPARE(entry(5).ScanAdd, I16(0));

        // An empty entry: the list starts on its first entry; the choice is kept
        // for the entry without putting it in use.
        doubleClickCell(3, 3);
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("Narrow"));
        QVERIFY(choose(w->Combo3, QStringLiteral("Wide")));
        QCOMPARE(entry(3).Bandwidth, I16(1));
        QCOMPARE(entry(3).InUse, I16(0));
        QCOMPARE(row(3), (QStringList{"3", "", "", "", ""}));
        QVERIFY(prompt.asked.isEmpty());
    }

    void frequencyEditorKeys()
    {
        QVERIFY(open());
        selectCell(7, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Return);
        QLineEdit *e = w->Text1;
        QVERIFY(e->isVisible());
        QCOMPARE(e->text(), QString());
        QCOMPARE(e->contextMenuPolicy(), Qt::NoContextMenu);
        QTest::keyClicks(e, QStringLiteral("1a6-2.4 5x"));
        QCOMPARE(e->text(), QStringLiteral("162.45"));
        QTest::keyClicks(e, QStringLiteral("6789"));
        QCOMPARE(e->text(), QStringLiteral("162.45678")); // nine characters at most
        QGuiApplication::clipboard()->setText(QStringLiteral("1"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), QStringLiteral("162.4567"));

        QTest::keyClick(e, Qt::Key_Escape);
        QVERIFY(!e->isVisible());
        QVERIFY(w->MSFlexGrid1->hasFocus());
        QCOMPARE(entry(7).InUse, I16(0));
        QCOMPARE(row(7).at(1), QString());
        w->CommitPendingEdit(); // nothing open any more
        QCOMPARE(entry(7).InUse, I16(0));

        // The arrows move in the grid and never stop on the hidden column or the row labels.
        selectCell(7, 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Right);
        QCOMPARE(w->MSFlexGrid1->Col(), 3);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Left);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Left);
        QCOMPARE(w->MSFlexGrid1->Col(), 1);
        QTest::keyClick(w->MSFlexGrid1, Qt::Key_Down);
        QCOMPARE(w->MSFlexGrid1->Row(), 8);
        QVERIFY(prompt.asked.isEmpty());
    }

    // A double click opens the editor on the shown text; a click elsewhere
    // commits it unchanged and stores nothing.
    void unchangedFrequencyIsNotRewritten()
    {
        DocumentRecord &r = rec();
        r.BroadcastChannel(2).Frequency = 162.4025; // off the raster
        const DocumentRecord before = r;
        QVERIFY(open());
        doubleClickCell(2, 1);
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(w->Text1->text(), QStringLiteral("162.40250"));
        clickCell(5, 3);
        QVERIFY(!w->Text1->isVisible());
        QVERIFY(r == before);
    }

    void commitPoints()
    {
        QVERIFY(open());
        // Entering another setting leaves the editor open; entering setting 1 commits it.
        QVERIFY(startTyping(7, QStringLiteral("162.4")));
        w->Combo1[2]->setFocus();
        QVERIFY(w->Text1->isVisible());
        QCOMPARE(entry(7).InUse, I16(0));
        w->Combo1[0]->setFocus();
        QVERIFY(!w->Text1->isVisible());
        QCOMPARE(entry(7).Frequency, 162.4);
        QCOMPARE(w->EditRow, 7); // kept after the commit
        QCOMPARE(w->EditCol, 1);

        // The main window's request, before save, open, close and write.
        QVERIFY(startTyping(8, QStringLiteral("162.425")));
        w->CommitPendingEdit();
        QCOMPARE(entry(8).Frequency, 162.425);

        // Scrolling the table away from the editor.
        QVERIFY(startTyping(9, QStringLiteral("162.45")));
        w->MSFlexGrid1->verticalScrollBar()->setValue(w->MSFlexGrid1->verticalScrollBar()->maximum());
        QVERIFY(!w->Text1->isVisible());
        QCOMPARE(entry(9).Frequency, 162.45);

        // Closing the window.
        QVERIFY(startTyping(10, QStringLiteral("162.475")));
        w->close();
        QCOMPARE(entry(10).InUse, I16(1));
        QCOMPARE(entry(10).Frequency, 162.475);
        QVERIFY(prompt.asked.isEmpty());
    }

    // The export before and after a scripted session differs by the edits and
    // by the positions the window stores while it opens, nothing else.
    void exportDiffersByExactlyTheEdits()
    {
        rec().Setup.WxAlert = 7;
        rec().WxSql = 12;
        entry(7).EntryWordA = 1;
        const QMap<QString, QString> before = leaves(state->doc);
        QVERIFY(open());

        QVERIFY(typeInto(7, QStringLiteral("162.5399"))); // new entry: in use, Wide, EntryWordA 0
        doubleClickCell(1, 3);
        QVERIFY(choose(w->Combo3, QStringLiteral("Narrow")));
        QVERIFY(typeInto(2, QString())); // the current channel: channel 1 becomes current
        QVERIFY(choose(w->Combo1[3], QStringLiteral("OFF")));
        doubleClickCell(5, 4);
        QVERIFY(choose(w->Combo4, QStringLiteral("Del")));
        w->close();

        const QMap<QString, QString> after = leaves(state->doc);
        QCOMPARE(after.keys(), before.keys());
        QStringList changed;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value()) changed << it.key() + QLatin1Char('=') + it.value();
        // BroadcastChannel positions count from 0: position 6 is channel 7.
        const QStringList expected{
            "/DocumentRecord/BroadcastChannel/0/Bandwidth=0",
            "/DocumentRecord/BroadcastChannel/1/InUse=0",
            "/DocumentRecord/BroadcastChannel/4/ScanAdd=0",
            "/DocumentRecord/BroadcastChannel/6/Bandwidth=1",
            "/DocumentRecord/BroadcastChannel/6/EntryWordA=0",
            "/DocumentRecord/BroadcastChannel/6/Frequency=162.535",
            "/DocumentRecord/BroadcastChannel/6/InUse=1",
            "/DocumentRecord/Setup/WxAlert=0", // stored while opening
            "/DocumentRecord/Setup/WxChannel=0",
            "/DocumentRecord/Setup/WxVfo=0",
            "/DocumentRecord/WxSql=0", // stored while opening
        };
        QCOMPARE(changed, expected);
    }
};

QTEST_MAIN(TestWeatherWindow)
#include "test_weather_window.moc"
