// Pictures of the windows of a write, drawn off screen: the base question,
// the write question with its check box, the review of a checked write and
// the Backups window. Run by tools/screenshot.sh --write (screen size and
// scale from the environment, as the application would get them).
//
// Usage: vl6200-write-shots OUT_DIR

#include "ShotFile.h"

#include "app/FrmBackups.h"
#include "app/GuiPrompt.h"
#include "app/WriteReview.h"
#include "app/WriteSafety.h"
#include "app/WriteSteps.h"
#include "document/ModMsg.h"
#include "link/ImageDiff.h"
#include "state/AppState.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void settle() { vl::shots::settle(); }
bool save(QWidget &w, const QString &file) { return vl::shots::save(w, file, "vl6200-write-shots"); }

// Saves the modal window the next question shows, then closes it.
void shootNextModal(const QString &file, bool &ok)
{
    QTimer::singleShot(0, [file, &ok] {
        settle();
        QWidget *w = QApplication::activeModalWidget();
        ok = w && save(*w, file) && ok;
        if (w) w->close();
    });
}

// HF A channel 1 with receive tone `tone`, key beep and mic gain.
vl::RadioDocument document(int tone, int beep, int gain)
{
    vl::RadioDocument doc;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= vl::GroupsInBank(bank); ++g) doc.rec.ChannelCount(bank, g) = 0;
    doc.rec.ChannelCount(0, 1) = 1;
    vl::ChannelRecord &c = doc.Channel(0, 1, 1);
    c.ChannelNo = 1;
    c.ChannelUsed = 1;
    c.RxFreq = "27185000";
    c.TxFreq = "27185000";
    c.RxTone = vl::I16(tone);
    doc.rec.Setup.KeyBeep = vl::I16(beep);
    doc.rec.Setup.MicGain = vl::I16(gain);
    return doc;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("Usage: vl6200-write-shots OUT_DIR\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) return 1;
    QTemporaryDir backups;
    bool ok = true;

    vl::AppState state;
    state.settings.LanguageIndex = 1;
    state.backupRoot = backups.path();
    const vl::RadioDocument read = document(3, 0, 7);
    state.referenceImage = vl::ImageToWrite(read, vl::MemoryImage());
    state.referenceName = QStringLiteral("the last read");
    state.doc = document(5, 0, 11);
    vl::GuiPrompt prompt;

    // Backups: a read, a write that was cancelled, a finished write.
    const QDateTime when(QDate(2026, 12, 12), QTime(20, 41, 7));
    vl::StoreBackup(backups.path(), {state.referenceImage, read, vl::kAppModelCode, "V200", "port 1", vl::BackupKind::Read, when});
    const vl::BackupResult cancelled = vl::StoreBackup(
        backups.path(), {state.referenceImage, read, vl::kAppModelCode, "V200", "port 1", vl::BackupKind::Written, when.addSecs(60)});
    vl::MarkBackupOutcome(cancelled.folder, QStringLiteral("cancelled"));
    vl::StoreBackup(backups.path(), {state.referenceImage, read, vl::kAppModelCode, "V200", "port 1", vl::BackupKind::Written, when.addSecs(120)});

    // The base question, as a fresh run without a read asks it.
    {
        vl::AppState fresh;
        fresh.settings.LanguageIndex = 1;
        shootNextModal(out + QStringLiteral("/write-base-question.png"), ok);
        vl::AskWriteBase(fresh, prompt, vl::NewestBackupOf(backups.path(), vl::kAppModelCode));
    }
    // The write question with its check box.
    {
        vl::PromptRequest req{vl::Msg::WriteQuestion(1), vl::Buttons::OKCancel, vl::Icon::Question, {}, {}};
        vl::DescribeWrite(state, req);
        bool check = true;
        shootNextModal(out + QStringLiteral("/write-question.png"), ok);
        prompt.askWithCheck(req, vl::WriteSteps::CheckCaption(), check);
    }
    // The review: the radio's key beep turned on since the read.
    {
        const vl::MemoryImage radio = vl::ImageToWrite(document(3, 1, 7), vl::MemoryImage());
        const vl::MemoryImage mine = vl::ImageToWrite(state.doc, radio);
        vl::WriteReview review(vl::CompareThreeWay(state.referenceImage, radio, mine, state.doc, vl::AllSections()));
        review.show();
        ok = save(review, out + QStringLiteral("/write-review.png")) && ok;
        vl::WriteReview never(vl::CompareThreeWay(radio, radio, mine, state.doc, vl::AllSections()), nullptr, true);
        never.show();
        ok = save(never, out + QStringLiteral("/write-review-never-read.png")) && ok;
    }
    {
        FrmBackups dlg(state, prompt, nullptr);
        dlg.show();
        ok = save(dlg, out + QStringLiteral("/backups.png")) && ok;
    }
    return ok ? 0 : 1;
}
