// Reports what the undo history costs: the memory of 1,000 steps on a full
// document (every group of both banks holding 99 channels), the time to
// capture after an input event, and the time of one undo and one redo in the
// main window with a full group shown (the windows shown again included);
// and a details choice for 60 selected channels and a paste of 60 rows in the
// channel window, each with its undo, and the same two operations on the
// document alone.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "app/DocumentUndo.h"
#include "app/ModMain.h"
#include "app/frmMain.h"
#include "document/ChannelEdits.h"
#include "document/DocumentHistory.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/FlexGrid.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"

#include "common/WindowBench.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

using vlbench::SilentPrompt;
using vlbench::Stats;
using vlbench::stats;

QString frequency(int n) { return QStringLiteral("28.%1").arg(1000 + n % 9000, 4, 10, QLatin1Char('0')); }

void fillEveryGroup(vl::RadioDocument &doc)
{
    for (int bank = 0; bank < vl::kBanks; ++bank)
        for (int group = 1; group <= vl::kGroups; ++group) {
            doc.rec.ChannelCount(bank, group) = 0;
            for (int n = 1; n <= vl::kSlots; ++n) vl::AppendChannel(doc, n, bank, group, frequency(n));
        }
}

long rssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QRandomGenerator rng(6200);

    // ---- memory of 1,000 steps -------------------------------------------------
    {
        vl::RadioDocument doc;
        vl::BuildNewDocument(doc, QString());
        fillEveryGroup(doc);
        const long rssBefore = rssKiB();
        vl::DocumentHistory history(doc);
        std::vector<double> captureMs;
        int bankWide = 0, deletions = 0;
        while (history.count() < 1000) {
            const int bank = int(rng.bounded(2)), group = 1 + int(rng.bounded(vl::kGroups));
            const int kind = int(rng.bounded(100));
            if (kind < 70) { // a frequency
                const int slot = 1 + int(rng.bounded(doc.ChannelCount(bank, group)));
                vl::StoreChannelField(doc, doc.Channel(bank, slot, group), 1, frequency(int(rng.bounded(9000))));
            } else if (kind < 90) { // an option
                doc.rec.Setup.MicGain = vl::I16((doc.rec.Setup.MicGain + 1) % 32);
            } else if (kind < 95) { // a deletion moves up the slots below it, then the channel comes back
                vl::DeleteChannel(doc, bank, group, 1);
                vl::AppendChannel(doc, 1, bank, group, frequency(1));
            } else { // a bank-wide public flag
                for (int g = 1; g <= vl::kGroups; ++g)
                    for (int s = 1; s <= vl::kSlots; ++s) doc.Channel(bank, s, g).PublicChannel ^= 1;
            }
            QElapsedTimer t;
            t.start();
            const bool step = history.capture() == vl::DocumentHistory::Capture::Step;
            captureMs.push_back(t.nsecsElapsed() / 1e6);
            if (step && kind >= 90) ++(kind < 95 ? deletions : bankWide);
        }
        std::vector<double> idleMs;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            history.capture(); // nothing changed: what every input event costs
            idleMs.push_back(t.nsecsElapsed() / 1e6);
        }
        const double mb = history.memoryBytes() / 1048576.0;
        out << "history of " << history.count() << " steps on a full document (" << deletions
            << " deletions, " << bankWide << " bank-wide flags)\n";
        out << "  steps hold " << QString::number(mb, 'f', 2) << " MB" << (mb < 5.0 ? "  [target < 5 MB met]" : "  [target < 5 MB MISSED]")
            << "; process grew by " << QString::number((rssKiB() - rssBefore) / 1024.0, 'f', 2)
            << " MB (the baseline copy of the document included)\n";
        const Stats c = stats(captureMs), idle = stats(idleMs);
        // The worst case: every step a bank-wide flag (1,386 channel slots each).
        vl::DocumentHistory wide(doc);
        for (int i = 0; i < 1000; ++i) {
            for (int g = 1; g <= vl::kGroups; ++g)
                for (int s = 1; s <= vl::kSlots; ++s) doc.Channel(i % 2, s, g).PublicChannel ^= 1;
            wide.capture();
        }
        const double wideMb = wide.memoryBytes() / 1048576.0;
        out << "  worst case, 1,000 bank-wide flags: " << QString::number(wideMb, 'f', 2) << " MB"
            << (wideMb < 5.0 ? "  [target < 5 MB met]" : "  [target < 5 MB MISSED]") << "\n";
        out << "  capture of a step: median " << QString::number(c.median, 'f', 3) << " ms (max "
            << QString::number(c.max, 'f', 3) << "); capture with nothing changed (each input event): median "
            << QString::number(idle.median, 'f', 3) << " ms\n";
    }

    // ---- one undo with a full group shown ---------------------------------------
    QTemporaryDir dir;
    const QString bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    writeText(dir.path() + QStringLiteral("/language/mysetup.ini"), "[language]\nIsFirstRun=0\ncomPort=4\n");
    writeText(dir.path() + QStringLiteral("/Version.ini"),
              "[Version]\nCurrentVersion=V200\nSoftVersionCount=1\nFirmVersionCount=1\n"
              "[Soft]\nVersion0=V200\n[Firm]\nFirm0=V200V200\n");
    SilentPrompt prompt;
    vl::AppState state;
    vl::Startup(state, prompt, bin, QStringLiteral("vl6200"));
    vl::frmMain w(state, prompt);
    w.Form_Load();
    w.show();
    QApplication::processEvents();
    fillEveryGroup(state.doc);
    const int mem = vl::MemGroup(1);
    state.doc.rec.ActiveBank = 1;
    state.doc.rec.CurrentGroup(1) = vl::I16(mem);
    vl::CopyToSavedImage(state.doc);
    w.CloseAllChildren();
    w.ShowChild(QStringLiteral("frmCommChInfo"));
    w.Undo->Reset();

    int edit = 0; // every edit a new frequency
    auto measure = [&](const char *what) {
        constexpr int kRuns = 30;
        std::vector<double> undoMs, redoMs;
        for (int run = 0; run < kRuns; ++run) {
            const int slot = 1 + run % vl::kSlots;
            vl::StoreChannelField(state.doc, state.doc.Channel(1, slot, mem), 1, frequency(5000 + edit++));
            w.Undo->Commit();
            QElapsedTimer t;
            t.start();
            w.Undo->Undo();
            QApplication::processEvents();
            undoMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            w.Undo->Redo();
            QApplication::processEvents();
            redoMs.push_back(t.nsecsElapsed() / 1e6);
        }
        auto report = [&out](const char *name, const Stats &s) {
            out << "  " << name << ": median " << QString::number(s.median, 'f', 2) << " ms (min "
                << QString::number(s.min, 'f', 2) << ", max " << QString::number(s.max, 'f', 2) << ")"
                << (s.median < 20.0 ? "  [target < 20 ms met]" : "  [target < 20 ms MISSED]") << "\n";
        };
        out << what << ", " << kRuns << " runs\n";
        report("undo", stats(undoMs));
        report("redo", stats(redoMs));
    };
    measure("main window, channel window on the 99-channel memory group");
    w.ShowChild(QStringLiteral("FrmOptFeatures"));
    w.ShowChild(QStringLiteral("FrmTVCH"));
    w.ShowChild(QStringLiteral("frmCommChInfo"));
    w.Undo->Reset();
    measure("the same with the option and weather windows open too");
    w.ShowChild(QStringLiteral("FrmToneTips"));
    w.ShowChild(QStringLiteral("FrmPlanCheck"));
    w.ShowChild(QStringLiteral("frmCommChInfo"));
    w.Undo->Reset();
    measure("every editor window open (channels, options, weather, roger beep, plan check)");
    // The windows closed and opened again after each step, as undo once showed them.
    const auto inPlace = w.Undo->documentRestored;
    w.Undo->documentRestored = [&w] {
        vl::ReopenChildren(*w.MdiArea, w);
        w.RebuildCaption();
    };
    w.Undo->Reset();
    measure("every editor window open, each closed and opened again");
    w.Undo->documentRestored = inPlace;

    // ---- 60 channels at once: a details choice and a paste ---------------------
    {
        constexpr int kRuns = 20;
        constexpr int kRows = 60; // a lettered group's capacity
        vl::Setup &setup = state.doc.rec.Setup;
        setup.ModeFM = setup.ModeAM = 1;
        for (int s = 1; s <= state.doc.ChannelCount(1, 1); ++s) state.doc.Channel(1, s, 1).PublicChannel = 0;
        state.doc.rec.CurrentGroup(1) = 1;
        state.doc.rec.ChannelCount(1, 2) = 0;
        w.CloseAllChildren();
        w.ShowChild(QStringLiteral("frmCommChInfo"));
        w.Undo->Reset();
        auto window = [&] { return qobject_cast<vl::frmCommChInfo *>(w.FindChild(QStringLiteral("frmCommChInfo"))); };

        std::vector<double> bulkMs, bulkUndoMs, pasteMs, pasteUndoMs;
        for (int run = 0; run < kRuns; ++run) {
            vl::frmCommChInfo *ch = window();
            ch->ShowChannel(1, 1, 1);
            ch->MSFlexGrid1->SelectRows(1, kRows);
            QComboBox *mode = ch->Combo8[vl::frmCommChInfo::Panel::Mode];
            QElapsedTimer t;
            t.start();
            mode->setCurrentIndex(mode->findText(QStringLiteral("AM")));
            emit mode->activated(mode->currentIndex());
            QApplication::processEvents();
            bulkMs.push_back(t.nsecsElapsed() / 1e6);
            w.Undo->Commit();
            t.restart();
            w.Undo->Undo();
            QApplication::processEvents();
            bulkUndoMs.push_back(t.nsecsElapsed() / 1e6);

            ch = window();
            ch->ShowChannel(1, 1, 1);
            ch->MSFlexGrid1->SelectRows(1, kRows);
            ch->CopyRows();
            ch->ShowChannel(1, 2, 1);
            t.restart();
            ch->PasteRows();
            QApplication::processEvents();
            pasteMs.push_back(t.nsecsElapsed() / 1e6);
            w.Undo->Commit();
            t.restart();
            w.Undo->Undo();
            QApplication::processEvents();
            pasteUndoMs.push_back(t.nsecsElapsed() / 1e6);
        }

        // The document operations alone.
        std::vector<double> coreBulkMs, corePasteMs;
        QList<int> numbers;
        for (int n = 1; n <= kRows; ++n) numbers << n;
        const QByteArray text = QGuiApplication::clipboard()->mimeData()->text().toUtf8();
        for (int run = 0; run < kRuns * 5; ++run) {
            vl::RadioDocument doc = state.doc;
            doc.rec.ChannelCount(1, 2) = 0;
            QElapsedTimer t;
            t.start();
            const auto bulk = vl::ApplyChannelChoice(doc, 1, 1, numbers, vl::ChannelChoice::Mode, run % 2 ? 0 : 1);
            coreBulkMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const auto paste = vl::PasteChannels(doc, 1, 2, 1, {}, text);
            corePasteMs.push_back(t.nsecsElapsed() / 1e6);
            if (paste.changed.size() != kRows) out << "  paste placed " << paste.changed.size() << " rows, not " << kRows << "\n";
            (void)bulk;
        }
        auto report = [&out](const char *name, const Stats &s) {
            out << "  " << name << ": median " << QString::number(s.median, 'f', 2) << " ms (min "
                << QString::number(s.min, 'f', 2) << ", max " << QString::number(s.max, 'f', 2) << ")\n";
        };
        out << "channel window on a 60-channel group, every row selected, " << kRuns << " runs\n";
        report("mode for 60 channels", stats(bulkMs));
        report("  its undo", stats(bulkUndoMs));
        report("paste of 60 rows", stats(pasteMs));
        report("  its undo", stats(pasteUndoMs));
        out << "the document alone, " << kRuns * 5 << " runs\n";
        report("mode for 60 channels", stats(coreBulkMs));
        report("paste of 60 rows (text read and checked)", stats(corePasteMs));
    }
    vl::CopyToSavedImage(state.doc);
    return 0;
}
