// Hostile documents and memory images pushed through everything that uses a
// stored number as an index or a list position: the image packers, the data
// files, the JSON form, the channel window and the main window. Nothing may
// crash, and no bounds-checked accessor may be reached with a bad index: the
// accessors throw as a last line of defence, and handlers that swallow
// exceptions would hide such a throw, so every throw is recorded here.

#include "app/AppFixture.h"
#include "app/ChildWindows.h"
#include "app/frmMain.h"
#include "common/ScriptedPrompt.h"
#include "document/DocumentJson.h"
#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "editors/common/FlexGrid.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/weather/FrmTVCH.h"
#include "link/MemoryImage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cxxabi.h>
#include <dlfcn.h>
#include <functional>
#include <limits>
#include <typeinfo>

using namespace vl;
using vl::test::ScriptedPrompt;

// ---- every C++ throw of the process, recorded by type ------------------------

namespace {
// Names of every exception thrown since the last clear. Each run clears it first and requires it
// to be empty at the end, so a throw that some handler caught and swallowed still fails the test.
QStringList g_thrown;
}

namespace __cxxabiv1 {
// Takes over the runtime's throw entry point for the whole process. It records the thrown type,
// then hands the same arguments to the next definition the dynamic linker finds, so throwing,
// unwinding and catching behave as before. It is declared with C linkage inside the runtime's
// namespace so that its symbol is the one that compiled throw expressions call.
extern "C" void __cxa_throw(void *object, std::type_info *type, void (*destroy)(void *))
{
    // On this ABI, name() gives the mangled type name, so an entry reads like the mangled form of
    // std::out_of_range rather than its source spelling.
    QString what = QString::fromLatin1(type->name());
    // Only out_of_range gets its message appended, because that is what the bounds-checked
    // accessors throw. initTestCase relies on the appended text ending in "array index out of
    // range". The cast is valid because out_of_range derives from std::exception.
    if (*type == typeid(std::out_of_range))
        what += QStringLiteral(": ") + QLatin1String(static_cast<std::exception *>(object)->what());
    g_thrown << what;
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    // Resolved once, on the first throw. RTLD_NEXT skips this definition and finds the runtime's
    // own __cxa_throw.
    static const auto real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    real(object, type, destroy);
    // The real function unwinds and never returns, and this line tells the compiler so.
    __builtin_unreachable();
}
} // namespace __cxxabiv1

namespace {

// Bank indexes as the document's per-bank arrays and the bank combo use them: HF is 0 and HAM is
// 1.
constexpr int HF = 0;
constexpr int HAM = 1;

using Mutation = std::function<void(RadioDocument &)>;

// Calls f for every channel slot counted in any group of either bank.
void forEachChannel(RadioDocument &d, const std::function<void(ChannelRecord &, int)> &f)
{
    // The running index counts across all banks and groups, so callers that alternate on i % 2
    // keep alternating from one group to the next instead of restarting.
    int i = 0;
    // Banks are numbered from 0, while groups and channel slots are numbered from 1. The counts
    // are read from the document as it stands at that moment.
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g)
            for (int k = 1; k <= d.rec.ChannelCount(b, g); ++k) f(d.Channel(b, k, g), i++);
}

// Fills every group of both banks with `count` channels numbered by `number(k)`.
void fillGroups(RadioDocument &d, int count, const std::function<int(int)> &number)
{
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g) {
            // The count is zeroed first, so the group ends up holding only the channels appended
            // here.
            d.rec.ChannelCount(b, g) = 0;
            // Every channel gets the same frequency text, so these rows vary only the channel
            // numbers.
            for (int k = 1; k <= count; ++k) AppendChannel(d, number(k), b, g, QStringLiteral("28.1"));
        }
}

// Writes one value into every element of the `v` storage that the document's fixed arrays expose,
// for per-bank and per-group fields.
template <class A, class F>
void setAll(A &array, F value)
{
    for (auto &x : array.v) x = value;
}

// One named mutation. The name becomes the QTest data-row tag, and apply changes a freshly built
// document.
struct Hostile {
    const char *name;
    Mutation apply;
};

// Built once, as a function-local static. Data rows refer to entries by index, so the order of the
// rows matters. Each row stores numbers that other code later uses as indexes, counts, list
// positions or codes, and sets them outside the ranges that code expects.
const std::vector<Hostile> &hostileDocuments()
{
    static const std::vector<Hostile> rows = {
        {"ActiveBank 7", [](RadioDocument &d) { d.rec.ActiveBank = 7; }},
        {"ActiveBank -1", [](RadioDocument &d) { d.rec.ActiveBank = -1; }},
        {"CurrentGroup 0", [](RadioDocument &d) { setAll(d.rec.CurrentGroup, 0); }},
        {"CurrentGroup 99", [](RadioDocument &d) { setAll(d.rec.CurrentGroup, 99); }},
        {"CurrentGroup 12 in HAM", [](RadioDocument &d) { d.rec.CurrentGroup(HAM) = 12; }},
        {"SelectedChannel -5", [](RadioDocument &d) { setAll(d.rec.SelectedChannel, -5); }},
        {"SelectedChannel 500", [](RadioDocument &d) { setAll(d.rec.SelectedChannel, 500); }},
        {"no channels", [](RadioDocument &d) { setAll(d.rec.ChannelCount, 0); }},
        {"99 channels numbered 0, -3, 61, 100, 32767",
         [](RadioDocument &d) {
             // With 99 channels and 11 numbers, channel k gets numbers[(k-1) % 11]; for example, k
             // = 12 gets 0 again. Each number therefore appears nine times per group, mixing
             // duplicates, zero, negatives and values on both sides of 40, 60 and 99.
             const int numbers[] = {0, -3, 61, 100, 32767, -32768, 1, 40, 41, 60, 99};
             fillGroups(d, 99, [&](int k) { return numbers[(k - 1) % std::size(numbers)]; });
         }},
        {"99 channels numbered 1..99", [](RadioDocument &d) { fillGroups(d, 99, [](int k) { return k; }); }},
        {"duplicate channel numbers", [](RadioDocument &d) { fillGroups(d, 7, [](int k) { return k % 2 ? 1 : 41; }); }},
        {"frequency texts",
         [](RadioDocument &d) {
             // Texts that are not plain decimal frequencies: hex-like letters, exponents, a sign,
             // a leading blank and extra digits. Tx is offset by 3 from Rx, so the two differ on
             // the same channel.
             const char *texts[] = {"ABCDEFGH", "FFFFFFFF", "9", "1e5", "-1", "99999999", "2.8e1", " 28", "28.10000", "+28"};
             forEachChannel(d, [&](ChannelRecord &c, int i) {
                 c.RxFreq = texts[i % std::size(texts)];
                 c.TxFreq = texts[(i + 3) % std::size(texts)];
             });
         }},
        {"frequency code-0 and high bytes",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int i) {
                 // setRaw stores the exact bytes, embedded NULs included. Odd channels get eight
                 // NULs, and even ones get non-ASCII bytes ahead of digits.
                 c.RxFreq.setRaw(i % 2 ? std::string_view("\0\0\0\0\0\0\0\0", 8) : std::string_view("\xff\xe9\x80\x01" "2800", 8));
                 // Tx gets either a NUL between digits or an empty value.
                 c.TxFreq.setRaw(i % 2 ? std::string_view("28\0" "1", 4) : std::string_view(""));
             });
         }},
        {"ChannelMode 99 and -1", [](RadioDocument &d) { forEachChannel(d, [](ChannelRecord &c, int i) { c.ChannelMode = i % 2 ? 99 : -1; }); }},
        {"tones 9999 and -1",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int i) {
                 // ToneOn is set so that the tone values are actually read. The kinds alternate in
                 // opposite order: channel 0 gets Rx kind 1 and Tx kind 2, and channel 1 gets Rx
                 // kind 2 and Tx kind 1.
                 c.ToneOn = 1;
                 c.RxTone = i % 2 ? 9999 : -1;
                 c.TxTone = i % 2 ? -1 : 32767;
                 c.RxToneKind = 1 + i % 2;
                 c.TxToneKind = 2 - i % 2;
             });
         }},
        {"tone kinds 5 and -1",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int i) {
                 // ToneOn alternates, so the out-of-range kinds are met both with tones enabled
                 // and with tones disabled.
                 c.ToneOn = i % 2;
                 c.RxToneKind = 5;
                 c.TxToneKind = -1;
             });
         }},
        {"RogerPattern 0, 9, -2",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int i) {
                 c.RogerOn = 1;
                 // The pattern cycles through 0, 9 and -2 with the channel index.
                 c.RogerPattern = I16(std::array{0, 9, -2}[std::size_t(i % 3)]);
             });
         }},
        {"ShiftDirection 7",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int) {
                 // ShiftOn is set so that the bad direction is used rather than ignored.
                 c.ShiftOn = 1;
                 c.ShiftDirection = 7;
             });
         }},
        {"switches 5, -1, 200",
         [](RadioDocument &d) {
             forEachChannel(d, [](ChannelRecord &c, int i) {
                 // Every on/off switch of the channel gets the same value, including the three
                 // that enable other fields (roger, shift and tone).
                 const I16 v = I16(std::array{5, -1, 200}[std::size_t(i % 3)]);
                 c.HiCut = c.NbAnl = c.Echo = c.Plus10k = c.BusyLock = c.PublicChannel = c.ScanAdd = v;
                 c.RogerOn = c.ShiftOn = c.ToneOn = v;
             });
         }},
        {"GroupValid 7", [](RadioDocument &d) { setAll(d.rec.Setup.GroupValid, 7); }},
        {"GroupValid all 0", [](RadioDocument &d) { setAll(d.rec.Setup.GroupValid, 0); }},
        {"GroupValid -1", [](RadioDocument &d) { setAll(d.rec.Setup.GroupValid, -1); }},
        {"WorkGroup 0", [](RadioDocument &d) { d.rec.Setup.WorkGroupHF = d.rec.Setup.WorkGroupHAM = 0; }},
        {"WorkGroup 50", [](RadioDocument &d) { d.rec.Setup.WorkGroupHF = d.rec.Setup.WorkGroupHAM = 50; }},
        {"WorkGroup -5", [](RadioDocument &d) { d.rec.Setup.WorkGroupHF = d.rec.Setup.WorkGroupHAM = -5; }},
        {"channel references 0",
         [](RadioDocument &d) {
             setAll(d.rec.Setup.EmgChannel, 0);
             setAll(d.rec.Setup.WorkChannel, 0);
             setAll(d.rec.Setup.DwChannel, 0);
         }},
        {"channel references 999 and -7",
         [](RadioDocument &d) {
             setAll(d.rec.Setup.EmgChannel, 999);
             setAll(d.rec.Setup.WorkChannel, -7);
             setAll(d.rec.Setup.DwChannel, 32767);
         }},
        {"EmgMode 42 and -1",
         [](RadioDocument &d) {
             int i = 0;
             // Alternates along the array: the first element gets -1 and the second gets 42.
             for (auto &m : d.rec.Setup.EmgMode.v) m = i++ % 2 ? 42 : -1;
         }},
        {"PublicMode 9, no modes",
         [](RadioDocument &d) {
             Setup &s = d.rec.Setup;
             s.PublicMode = 9;
             // All the main modes are off and CW holds 7, so the mode lists may have no valid
             // entry to show while the public mode names a mode that is not enabled.
             s.ModeFM = s.ModeAM = s.ModeUSB = s.ModeLSB = s.ModePA = 0;
             s.ModeCW = 7;
         }},
        {"StartText lower-case and non-ASCII", [](RadioDocument &d) { d.rec.Setup.StartText.setRaw("a\xe9\xff\x01z"); }},
        {"broadcast frequencies",
         [](RadioDocument &d) {
             // Values that trouble formatting and parsing: NaN, both infinities, negative zero,
             // huge, tiny, and a value that rounds at the sixth decimal. Channel i takes f[i % 9],
             // so channel 1 gets INFINITY.
             const double f[] = {std::nan(""), INFINITY, -INFINITY, -1, 1e12, -0.0, 162.55, 1e-300, 999.999995};
             // Broadcast channels are indexed 1 to 41, the same rows the weather window types
             // into.
             for (int i = 1; i <= 41; ++i) {
                 auto &ch = d.rec.BroadcastChannel(i);
                 // Every third channel gets InUse 7; the others get 1.
                 ch.InUse = i % 3 ? 1 : 7;
                 ch.Frequency = f[i % std::size(f)];
                 ch.Bandwidth = 7;
                 ch.ScanAdd = 300;
             }
         }},
        {"dual-watch bytes 255",
         [](RadioDocument &d) {
             d.rec.HfDwGroup = d.rec.HfDwChannel = d.rec.HfDwMode = 255;
             d.rec.HamDwGroup = d.rec.HamDwChannel = d.rec.HamDwMode = 255;
         }},
        {"roger-beep patterns",
         [](RadioDocument &d) {
             for (int p = 1; p <= 8; ++p) {
                 auto &pat = d.rec.RogerBeep(p);
                 pat.PatternValueA = I16(p % 2 ? 300 : -1);
                 pat.PatternValueB = -300;
                 // Each tone pair in pattern p gets -5·p and 32767 - p, for example -5 and 32766
                 // when p is 1.
                 for (auto &t : pat.Tone.v) t = {I16(-5 * p), I16(32767 - p)};
             }
         }},
        {"setup words at their limits",
         [](RadioDocument &d) {
             Setup &s = d.rec.Setup;
             s.SetupWord0 = -1;
             s.Tot = 32767;
             s.CwFrequency = -1;
             s.PublicRogerPattern = 99;
             s.WxChannel = -3;
             // The smallest 32-bit value, together with the largest 16-bit values and -1 in other
             // setup words.
             d.rec.TxOffset = std::numeric_limits<I32>::min();
             d.rec.WxSql = 32767;
         }},
    };
    return rows;
}

// The version list passed to OpenDataFile in the round trips. The firmware entry pairs "V200" with
// itself.
VersionList acceptingV200()
{
    VersionList v;
    v.Firm = {{"V200", "V200"}};
    return v;
}

// Selects an entry the way a user would. setCurrentIndex on its own emits only
// currentIndexChanged, so activated is emitted explicitly to run the handlers connected to it. An
// out-of-range i does nothing, so callers may pass positions taken from an empty or short list.
void choose(QComboBox *box, int i)
{
    if (i < 0 || i >= box->count()) return;
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// A few positions of a list: first, second, middle, last.
QList<int> samplePositions(int count)
{
    // Duplicates and invalid positions are dropped. A count of 5 gives 0, 1, 2 and 4; a count of 2
    // gives 0 and 1; a count of 0 gives nothing.
    QList<int> p;
    for (int i : {0, 1, count / 2, count - 1})
        if (i >= 0 && i < count && !p.contains(i)) p << i;
    return p;
}

} // namespace

// Each case pushes a document through the image packer, JSON, the data file and the windows. It
// then requires that no exception was thrown and that no operation-failure message was shown.
class TestRobustness : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // Shared by the windows that everything() drives. Its asked list is cleared per run, and its
    // texts are scanned by failureMessages.
    ScriptedPrompt prompt;

    // Uses a path under /nonexistent and a fixed date, so every case starts from the same document
    // whatever the machine holds.
    static RadioDocument newDocument()
    {
        RadioDocument d;
        BuildNewDocument(d, QStringLiteral("/nonexistent/Init/none.dat"), QDate(2024, 1, 2));
        return d;
    }

    // Operation-failure messages are the names of the operations that failed.
    static QStringList failureMessages(const ScriptedPrompt &p)
    {
        // Only texts containing an underscore or starting with ShowChIfoData count as failures.
        // Ordinary questions and notices pass.
        QStringList f;
        for (const QString &t : p.texts())
            if (t.contains(QLatin1Char('_')) || t.startsWith(QLatin1String("ShowChIfoData"))) f << t;
        return f;
    }

    // Image, data file and JSON round trips of one document.
    void throughFormats(RadioDocument &doc)
    {
        MemoryImage img;
        // Both images start from a prefilled base, so every run packs onto the same bytes.
        PrefillImage(img);
        QStringList warnings;
        // Warnings are collected but not checked. Packing may complain, but it must not throw.
        DocumentToImage(doc, img, &warnings);
        RadioDocument unpacked = newDocument();
        ImageToDocument(img, unpacked);
        // Unpacking must bring the values into range: whatever the document held, the image read
        // back gives bank 0 or 1 and counts within 0..kSlots.
        QVERIFY(unpacked.rec.ActiveBank == 0 || unpacked.rec.ActiveBank == 1);
        for (I16 c : unpacked.rec.ChannelCount.v) QVERIFY(c >= 0 && c <= kSlots);
        MemoryImage again;
        PrefillImage(again);
        // Packs again from the unpacked document, which catches throws on values that only the
        // unpacker produces.
        DocumentToImage(unpacked, again);

        // The JSON form must be lossless. Record bytes are compared rather than values, so NaN and
        // -0.0 match only when they are bit-identical.
        const QJsonObject json = DocumentToJson(doc.rec, doc.channels);
        DocumentRecord rec;
        ChannelTable channels;
        QString error;
        QVERIFY2(DocumentFromJson(json, rec, channels, &error), qPrintable(error));
        QCOMPARE(toBytes(rec), toBytes(doc.rec));
        QCOMPARE(ChannelFileBytes(rec, channels), ChannelFileBytes(doc.rec, doc.channels));

        // The data file goes into the test's temporary directory, and that path stays on the
        // document.
        doc.DocumentPath = tmp.filePath(QStringLiteral("hostile.dat"));
        ScriptedPrompt p;
        QVERIFY(SaveDataFile(doc, p, 1));
        RadioDocument opened = newDocument();
        opened.DocumentPath = doc.DocumentPath;
        const VersionList versions = acceptingV200();
        // Reopening with the V200 list must succeed. The result must equal the saved document byte
        // for byte, must not be marked as changed, and no prompt may appear during the save or the
        // open.
        QCOMPARE(OpenDataFile(opened, {versions, p, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(toBytes(opened.rec), toBytes(doc.rec));
        QCOMPARE(ChannelFileBytes(opened.rec, opened.channels), ChannelFileBytes(doc.rec, doc.channels));
        QVERIFY(!IsDocumentChanged(opened));
        QCOMPARE(p.texts(), QStringList());
    }

    // Both banks, ordinary, MEM and VFO groups, a few rows edited, every panel list and group setting chosen.
    void driveChannelWindow(AppState &state)
    {
        frmCommChInfo w(state, prompt);
        w.show();
        for (int b : {0, 1}) {
            // Combo2 chooses the bank, and the group list must then hold exactly that bank's
            // groups.
            choose(w.Combo2, b);
            const int groups = w.Combo6->count();
            QCOMPARE(groups, GroupsInBank(b));
            for (int gi = 0; gi < groups; ++gi) {
                // Only four groups are visited to keep the run short: the first, the middle one
                // and the last two.
                if (gi != 0 && gi != groups / 2 && gi != groups - 2 && gi != groups - 1) continue; // ordinary, MEM, VFO
                choose(w.Combo6, gi);
                FlexGrid *grid = w.MSFlexGrid1;
                const int rows = grid->Rows();
                // A channel numbered n is selected at cell row n-1 and read back at TextMatrix row
                // n, as the check at the end of this method shows.
                QVERIFY(rows == 2 || rows == 61 || rows == 100);

                // Show each channel of the group in the panel.
                const int g = GroupNumber(b, w.Combo6->currentText());
                // The count is clamped before the test's own loop uses it. Any throw is recorded,
                // even one raised by the test itself, so the test must never index a bad slot.
                const int count = std::clamp<int>(state.doc.ChannelCount(b, g), 0, kSlots);
                int firstShown = 0;
                for (int k = 1; k <= count; ++k) {
                    const int n = state.doc.Channel(b, k, g).ChannelNo;
                    // Numbers that have no grid row, such as 0, negatives or values of rows and
                    // above, cannot be clicked and are skipped.
                    if (n < 1 || n >= rows) continue;
                    grid->setCurrentCell(n - 1, 1);
                    if (!firstShown) firstShown = n;
                }
                // The panel combos are exercised only on the first shown channel, after it is
                // reselected. Null, hidden and disabled boxes are skipped.
                if (firstShown) {
                    grid->setCurrentCell(firstShown - 1, 1);
                    for (QComboBox *box : std::as_const(w.Combo8)) {
                        if (!box || box->isHidden() || !box->isEnabled()) continue;
                        for (int i : samplePositions(box->count())) choose(box, i);
                    }
                }
                for (QComboBox *box : std::as_const(w.Combo1))
                    if (box->isVisibleTo(&w))
                        for (int i : samplePositions(box->count())) choose(box, i);
                for (int i : samplePositions(w.Combo3->count())) choose(w.Combo3, i);

                // Cell edits: store, clear (delete) and out-of-range texts.
                const QString texts[] = {QStringLiteral("28.5"), QString(), QStringLiteral(".."), QStringLiteral("999999999"),
                                         QStringLiteral("0"), QStringLiteral("24.71501")};
                // t walks through the texts across cells. On a 2-row grid only row 1 remains, and
                // it is visited twice because rows - 1 is also 1.
                int t = 0;
                for (int row : {1, 2, 41, rows - 1})
                    for (int col : {1, 2}) {
                        if (row < 1 || row >= rows) continue;
                        grid->setCurrentCell(row - 1, col);
                        // The check below requires the commit to close whichever editor the cell
                        // opened.
                        w.EnterGridEdit();
                        QLineEdit *box = col == 1 ? w.Text1 : w.Text2;
                        box->setText(texts[t++ % std::size(texts)]);
                        w.CommitPendingEdit();
                        QVERIFY(!w.Text1->isVisibleTo(&w) && !w.Text2->isVisibleTo(&w));
                    }
            }
        }
        // Switches the language to 2 and back to 1, redrawing everything from whatever state the
        // edits left.
        state.settings.LanguageIndex = 2;
        w.ReShowChInfoByLanguage();
        state.settings.LanguageIndex = 1;
        w.ReShowChInfoByLanguage();

        // Still usable: a frequency typed into HAM group A shows in the grid and the document.
        choose(w.Combo2, HAM);
        choose(w.Combo6, 0);
        QCOMPARE(w.Combo6->currentText(), QStringLiteral("A"));
        w.MSFlexGrid1->setCurrentCell(4, 1);
        w.EnterGridEdit();
        QVERIFY(w.Text1->isVisibleTo(&w));
        w.Text1->setText(QStringLiteral("28.3"));
        w.CommitPendingEdit();
        // A positive result is the slot holding channel number 5 in HAM group 1.
        const int s = state.doc.FindChannel(HAM, 1, 5);
        // "28.3" must show as "28.3000" in the grid and be stored as "283000". This is skipped
        // only when the group is full and channel 5 is absent.
        if (state.doc.ChannelCount(HAM, 1) < kSlots || s > 0) { // a full group takes no new channel
            QCOMPARE(w.MSFlexGrid1->TextMatrix(5, 1), QStringLiteral("28.3000"));
            QVERIFY(s > 0);
            QCOMPARE(TrimNul(state.doc.Channel(HAM, s, 1).RxFreq), QStringLiteral("283000"));
        }
    }

    // Every setting chosen, frequencies typed into used, empty and VFO rows,
    // both list editors committed, and a frequency left open when the window closes.
    void driveWeatherWindow(AppState &state)
    {
        // Ready must be set once the window is shown.
        FrmTVCH w(state, prompt, nullptr);
        w.show();
        QVERIFY(w.Ready);
        for (QComboBox *box : w.Combo1)
            for (int i : samplePositions(box->count())) choose(box, i);
        // Selects a cell and presses Return, which must open that cell's editor.
        auto enter = [&w](int row, int col) {
            w.MSFlexGrid1->setCurrentCell(row - 1, col);
            QTest::keyClick(w.MSFlexGrid1, Qt::Key_Return);
        };
        // Texts typed into rows: a used value, a clear, a lone point, overflowing digits, zero,
        // the last row (41) and the row before it.
        const std::pair<int, QString> typed[] = {{1, QStringLiteral("162.55")}, {2, QString()},
                                                 {3, QStringLiteral(".")},      {20, QStringLiteral("99999999999")},
                                                 {41, QStringLiteral("0")},     {40, QStringLiteral("162.5399")}};
        for (const auto &[row, text] : typed) {
            enter(row, 1);
            QVERIFY(w.Text1->isVisible());
            QTest::keyClicks(w.Text1, text);
            QTest::keyClick(w.Text1, Qt::Key_Return);
            QVERIFY(w.Text1->isHidden());
        }
        // Columns 3 and 4 open the Combo3 and Combo4 list editors. Choosing index 1 and pressing
        // Return must close them.
        for (int row : {1, 4, 41})
            for (int col : {3, 4}) {
                enter(row, col);
                QComboBox *list = col == 3 ? w.Combo3 : w.Combo4;
                QVERIFY(list->isVisible());
                choose(list, 1);
                QTest::keyClick(list, Qt::Key_Return);
                QVERIFY(list->isHidden());
            }
        // Row 5 is left with "150" typed and no Return. Closing the window must keep it, leaving
        // broadcast channel 5 marked in use (1).
        enter(5, 1);
        QTest::keyClicks(w.Text1, QStringLiteral("150"));
        w.close();
        QCOMPARE(state.doc.rec.BroadcastChannel(5).InUse, I16(1));
    }

    // Works on a copy for the first round trip, because throughFormats changes the document's
    // path. QVERIFY inside a helper only leaves that helper, so each step checks currentTestFailed
    // before going on.
    void everything(RadioDocument &doc)
    {
        g_thrown.clear();
        prompt.asked.clear();
        {
            RadioDocument copy = doc;
            throughFormats(copy);
            if (QTest::currentTestFailed()) return;
        }
        AppState state;
        state.doc = doc;
        driveChannelWindow(state);
        if (QTest::currentTestFailed()) return;
        driveWeatherWindow(state);
        if (QTest::currentTestFailed()) return;
        // What the window left behind goes through the formats as well.
        throughFormats(state.doc);
        if (QTest::currentTestFailed()) return;
        // Checked only at the end, so a throw at any step fails the case, even one that was
        // caught.
        QVERIFY2(g_thrown.isEmpty(), qPrintable(g_thrown.join(QLatin1Char('\n'))));
        QVERIFY2(failureMessages(prompt).isEmpty(), qPrintable(failureMessages(prompt).join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        // Test mode points standard writable locations at test directories, away from the user's
        // own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(tmp.isValid());
        // The throw recorder sees a throw that is caught at once.
        g_thrown.clear();
        // Checks the recorder itself. Index 2 on the two-entry CurrentGroup array throws
        // out_of_range, which is caught at once, yet exactly one recorded entry must appear.
        try {
            DocumentRecord().CurrentGroup(2);
        } catch (const std::out_of_range &) {
        }
        QCOMPARE(g_thrown.size(), 1);
        QVERIFY(g_thrown[0].endsWith(QLatin1String("array index out of range")));
    }

    void hostileDocument_data()
    {
        QTest::addColumn<int>("row");
        // The row tag is the mutation's name, and the row's data is its index.
        for (int i = 0; i < int(hostileDocuments().size()); ++i) QTest::newRow(hostileDocuments()[std::size_t(i)].name) << i;
    }
    void hostileDocument()
    {
        QFETCH(int, row);
        RadioDocument doc = newDocument();
        hostileDocuments()[std::size_t(row)].apply(doc);
        everything(doc);
    }

    // The bank byte carries the bank the windows show, whatever the file held.
    void packedBankIsTheShownBank_data()
    {
        // Bank 7 and bank -1 must pack the same byte at 0x6364 as HAM.
        QTest::addColumn<int>("activeBank");
        QTest::addColumn<int>("bankByte");
        QTest::newRow("HF") << 0 << 0x30;
        QTest::newRow("HAM") << 1 << 0x31;
        QTest::newRow("7") << 7 << 0x31;
        QTest::newRow("-1") << -1 << 0x31;
    }
    void packedBankIsTheShownBank()
    {
        QFETCH(int, activeBank);
        QFETCH(int, bankByte);
        RadioDocument doc = newDocument();
        // SetupWord0 must come back as 2 and the band-range text must be unchanged, so writing the
        // bank byte must not disturb either of them.
        doc.rec.Setup.SetupWord0 = 2;
        doc.rec.ActiveBank = I16(activeBank);
        doc.SetBandRangeFromActiveBank();
        MemoryImage img;
        PrefillImage(img);
        DocumentToImage(doc, img);
        QCOMPARE(int(img.bytes[0x6364]), bankByte);
        RadioDocument back = newDocument();
        ImageToDocument(img, back);
        QCOMPARE(back.BandRangeText(), doc.BandRangeText());
        QCOMPARE(int(back.rec.Setup.SetupWord0), 2);
    }

    // Random bytes in the whole image, and in the settings part of a prefilled one.
    void randomImage_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("whole");
        // Odd seeds randomize the whole image; even seeds randomize only from 0x5F20 up.
        for (quint32 seed = 1; seed <= 6; ++seed) QTest::addRow("seed %u", seed) << seed << (seed % 2 == 1);
    }
    void randomImage()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, whole);
        QRandomGenerator rng(seed);
        MemoryImage img;
        PrefillImage(img);
        const int from = whole ? 0 : 0x5F20;
        for (int a = from; a < kImageSize; ++a) img.bytes[std::size_t(a)] = std::uint8_t(rng.bounded(256));
        if (!whole) // some channels present with BCD frequencies and random flags
            for (int a = 0; a < 0x5F00; a += 16) {
                img.bytes[std::size_t(a)] = 0x10;
                img.bytes[std::size_t(a + 1)] = 0x81;
                img.bytes[std::size_t(a + 2)] = 0x02;
                for (int k = 3; k < 12; ++k) img.bytes[std::size_t(a + k)] = std::uint8_t(rng.bounded(256));
            }
        RadioDocument doc = newDocument();
        ImageToDocument(img, doc);
        everything(doc);
    }

    // Random record and channel bytes, counts within 0..99 as a readable file has them.
    void randomDocument_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 101; seed <= 106; ++seed) QTest::addRow("seed %u", seed) << seed;
    }
    void randomDocument()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        QByteArray bytes(kDocumentRecordSize, '\0');
        for (char &c : bytes) c = char(rng.bounded(256));
        RadioDocument doc = newDocument();
        // Random record bytes must still load. DataVersion is then forced to the current version,
        // and each count is set to 0..99, because bounded's upper limit is exclusive.
        QVERIFY(fromBytes(bytes, doc.rec));
        doc.rec.DataVersion = kAppDataVersion;
        for (I16 &c : doc.rec.ChannelCount.v) c = I16(rng.bounded(100));
        for (int b = 0; b < kBanks; ++b)
            for (int g = 1; g <= kGroups; ++g)
                for (int k = 1; k <= kSlots; ++k) {
                    QByteArray ch(kChannelRecordSize, '\0');
                    for (char &c : ch) c = char(rng.bounded(256));
                    ChannelRecord &r = doc.Channel(b, k, g);
                    QVERIFY(fromBytes(ch, r));
                    // Small numbers often, so that channels land on grid rows.
                    if (rng.bounded(2)) r.ChannelNo = I16(rng.bounded(-2, 102));
                    for (I16 *f : {&r.ChannelMode, &r.RxTone, &r.TxTone, &r.RxToneKind, &r.TxToneKind, &r.RogerPattern,
                                   &r.ShiftDirection, &r.ToneOn})
                        if (rng.bounded(2)) *f = I16(rng.bounded(-2, 150));
                }
        // Each of the bank and the two current groups gets a value from -1 to 15 about half the
        // time.
        for (I16 *f : {&doc.rec.ActiveBank, &doc.rec.CurrentGroup(0), &doc.rec.CurrentGroup(1)})
            if (rng.bounded(2)) *f = I16(rng.bounded(-1, 16));
        everything(doc);
    }

    // Random user actions on the channel window over a hostile document.
    void randomActions_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 201; seed <= 212; ++seed) QTest::addRow("seed %u", seed) << seed;
    }
    void randomActions()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        AppState state;
        state.doc = newDocument();
        for (int i = 0; i < 3; ++i)
            hostileDocuments()[std::size_t(rng.bounded(int(hostileDocuments().size())))].apply(state.doc);
        g_thrown.clear();
        prompt.asked.clear();

        frmCommChInfo w(state, prompt);
        w.show();
        FlexGrid *grid = w.MSFlexGrid1;
        const QString texts[] = {QStringLiteral("28.5"), QString(), QStringLiteral("."), QStringLiteral("29.99999"),
                                 QStringLiteral("1"), QStringLiteral("24.7150"), QStringLiteral("30.1050"),
                                 QStringLiteral("00028.1"), QStringLiteral("99999999999999999999")};
        // Picks at random among the boxes that are non-null, visible, enabled and not empty.
        // Returns null when there are none.
        auto anyOf = [&](const QVector<QComboBox *> &boxes) -> QComboBox * {
            QList<QComboBox *> usable;
            for (QComboBox *b : boxes)
                if (b && b->isVisibleTo(&w) && b->isEnabled() && b->count() > 0) usable << b;
            return usable.isEmpty() ? nullptr : usable[int(rng.bounded(int(usable.size())))];
        };
        // Returns whichever frequency editor is open, or null.
        auto openEditor = [&]() -> QLineEdit * {
            if (w.Text1->isVisibleTo(&w)) return w.Text1;
            if (w.Text2->isVisibleTo(&w)) return w.Text2;
            return nullptr;
        };
        for (int step = 0; step < 300; ++step) {
            switch (rng.bounded(14)) {
            case 0: choose(w.Combo2, int(rng.bounded(2))); break;
            // std::max keeps bounded from being passed zero. On an empty list, choose then ignores
            // index 0.
            case 1: choose(w.Combo6, int(rng.bounded(std::max(w.Combo6->count(), 1)))); break;
            case 2: grid->setCurrentCell(int(rng.bounded(std::max(grid->rowCount(), 1))), 1 + int(rng.bounded(2))); break;
            case 3:
                w.EnterGridEdit();
                if (QLineEdit *e = openEditor()) e->setText(texts[rng.bounded(int(std::size(texts)))]);
                break;
            case 4:
                if (QLineEdit *e = openEditor()) QTest::keyClick(e, Qt::Key_Return);
                break;
            case 5:
                if (QLineEdit *e = openEditor()) QTest::keyClick(e, Qt::Key_Escape);
                break;
            case 6: w.CommitPendingEdit(); break;
            case 7:
                if (QComboBox *b = anyOf(w.Combo8)) choose(b, int(rng.bounded(b->count())));
                break;
            case 8:
                if (QComboBox *b = anyOf(w.Combo1)) choose(b, int(rng.bounded(b->count())));
                break;
            case 9:
                if (w.Combo3->count() > 0) choose(w.Combo3, int(rng.bounded(w.Combo3->count())));
                break;
            case 10:
                // 3 - x maps 1 to 2 and 2 to 1.
                state.settings.LanguageIndex = 3 - state.settings.LanguageIndex;
                w.ReShowChInfoByLanguage();
                break;
            case 11:
                w.ShowRB();
                w.InitValidComboList();
                w.ShowValidComboText();
                // Asks for grid sizes from -5 to 119, past any group.
                w.reShowGrid(int(rng.bounded(-5, 120)));
                break;
            case 12: {
                const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home,
                                        Qt::Key_Left, Qt::Key_Right, Qt::Key_Return};
                QTest::keyClick(grid, keys[rng.bounded(int(std::size(keys)))]);
                break;
            }
            case 13: emit grid->GridDblClick(); break;
            }
            // Stops at the first throw, so the report shows the steps up to it.
            if (!g_thrown.isEmpty()) break;
        }
        // Commits any editor left open before the checks, then requires a group to stay selected
        // and the edited document to pass the formats.
        w.CommitPendingEdit();
        QVERIFY2(g_thrown.isEmpty(), qPrintable(g_thrown.join(QLatin1Char('\n'))));
        QVERIFY2(failureMessages(prompt).isEmpty(), qPrintable(failureMessages(prompt).join(QLatin1Char('\n'))));
        QVERIFY(w.Combo6->currentIndex() >= 0);
        throughFormats(state.doc);
        QVERIFY2(g_thrown.isEmpty(), qPrintable(g_thrown.join(QLatin1Char('\n'))));
    }

    // The main window opening a hostile file, then a language change.
    void mainWindowOpensHostileFiles_data() { hostileDocument_data(); }
    void mainWindowOpensHostileFiles()
    {
        QFETCH(int, row);
        // Clears the stored application settings so earlier runs cannot change the startup state.
        QSettings(QStringLiteral("VL_6200"), QStringLiteral("VL_6200")).clear();
        vl::test::Stage stage;
        ScriptedPrompt p;
        auto state = stage.start(p);
        frmMain w(*state, p);
        w.setChildFactory(DefaultChildFactory(*state, p, &w));
        // Every modal dialog is answered as rejected, so none blocks the run.
        w.execDialog = [](QDialog &) { return int(QDialog::Rejected); };
        w.Form_Load();
        w.show();

        RadioDocument doc = newDocument();
        hostileDocuments()[std::size_t(row)].apply(doc);
        doc.DocumentPath = stage.base() + QStringLiteral("/hostile.dat");
        QVERIFY(SaveDataFile(doc, p, 1));

        g_thrown.clear();
        p.asked.clear();
        // The scripted file dialog returns the hostile file just saved.
        p.openNames = {doc.DocumentPath};
        w.mnuFileOpen_Click();
        QCOMPARE(state->doc.DocumentPath, doc.DocumentPath);
        state->settings.LanguageIndex = 2;
        // Each activation after a language change must redraw the open windows without throwing.
        w.Form_Activate();
        state->settings.LanguageIndex = 1;
        w.Form_Activate();
        auto *ch = w.findChild<frmCommChInfo *>();
        QVERIFY(ch);
        QVERIFY(ch->WindowLoaded && ch->Ready);
        // Opening the file must leave exactly one MDI child, the channel window, fully loaded.
        QCOMPARE(w.MdiArea->subWindowList().size(), 1);
        QVERIFY2(g_thrown.isEmpty(), qPrintable(g_thrown.join(QLatin1Char('\n'))));
        QVERIFY2(failureMessages(p).isEmpty(), qPrintable(failureMessages(p).join(QLatin1Char('\n'))));
        CopyToSavedImage(state->doc); // leave without questions
    }
};

// Generates main, which runs every private slot. The moc include is needed because this .cpp file
// defines a Q_OBJECT class.
QTEST_MAIN(TestRobustness)
#include "test_robustness.moc"
