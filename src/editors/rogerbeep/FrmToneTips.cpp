#include "editors/rogerbeep/FrmToneTips.h"

#include "document/ModMsg.h"
#include "document/ModRBPattern.h"
#include "editors/common/EditorKit.h"
#include "editors/rogerbeep/ModBeep.h"
#include "editors/rogerbeep/ModRBDraw.h"
#include "document/RogerBeepCaption.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <exception>

namespace vl {

namespace {

constexpr int kTones = 14;
constexpr int kRowsPerColumn = 7;
// Tone rows: list x of the two columns, first row top and row pitch (twips).
constexpr int kFreqX[2] = {2160, 7440};
constexpr int kLengthX[2] = {3840, 9120};
constexpr int kToneTop = 1560;
constexpr int kTonePitch = 360;
constexpr int kListWidth = 1215;

constexpr Caption kNoAudio{u"No audio output: the roger-beep preview plays in silence.", u"没有音频输出：提示音预览静音播放。"};

// Entries are selected by the program without a click: only `activated`
// (a user's choice) reaches the handlers.
void selectIndex(QComboBox *box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); }

QComboBox *combo(QWidget *parent, const QString &name, int x, int y)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setGeometry(px(x), px(y), px(kListWidth), 21);
    c->setMaxVisibleItems(20);
    return c;
}

QLabel *label(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QStringList tensFrom(int first, int last)
{
    QStringList l;
    for (int k = first; k <= last; ++k) l << QString::number(k * 10);
    return l;
}

} // namespace

FrmToneTips::FrmToneTips(vl::EditorContext st, vl::Prompt &pr, vl::ChildHost *h, QWidget *parent)
    : QWidget(parent), state(st), prompt(pr), host(h)
{
    setObjectName(vl::Form::RogerBeep);
    buildControls();
    Form_Load();
}

FrmToneTips::~FrmToneTips()
{
    // The tone layer goes before the controls the stop re-enables.
    PlayTimer->stop();
    if (tones_) tones_->Stop();
}

void FrmToneTips::setToneOutput(std::unique_ptr<ToneOutput> output)
{
    StopPlayback();
    tones_ = std::move(output);
}

void FrmToneTips::buildControls()
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    setFixedSize(kDesignSize);
    setWindowTitle(QStringLiteral("提示音"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(true);
    TabStrip1->setGeometry(px(120), px(120), px(10560), px(390));
    for (int p = 1; p <= kRogerPatterns; ++p) TabStrip1->addTab(QString());

    Label1 = label(this, QStringLiteral("Label1"));
    Combo1 = combo(this, QStringLiteral("Combo1"), kFreqX[0], 720);
    Label2 = label(this, QStringLiteral("Label2"));
    Combo2 = combo(this, QStringLiteral("Combo2"), kFreqX[1], 720);

    for (int c = 0; c < 2; ++c) {
        Label3 << label(this, QStringLiteral("Label3_%1").arg(c));
        Label4 << label(this, QStringLiteral("Label4_%1").arg(c));
    }
    for (int k = 0; k < kTones; ++k) {
        const int col = k / kRowsPerColumn;
        const int top = kToneTop + (k % kRowsPerColumn) * kTonePitch;
        Label5 << label(this, QStringLiteral("Label5_%1").arg(k));
        Combo3 << combo(this, QStringLiteral("Combo3_%1").arg(k), kFreqX[col], top);
        Combo4 << combo(this, QStringLiteral("Combo4_%1").arg(k), kLengthX[col], top);
    }
    Combo5 = combo(this, QStringLiteral("Combo5"), 0, 0);
    Combo5->hide();

    Picture1 = new PatternPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(px(120), px(4200), px(10560), px(1320));
    Picture1->onPaint = [this](QPainter &painter, int w, int h) { DrawPattern(painter, CurrentPattern, w, h); };

    auto button = [this](const QString &name, int x) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        b->setGeometry(px(x), px(5760), px(1215), px(375));
        return b;
    };
    Command1 = button(QStringLiteral("Command1"), 120);
    Command2 = button(QStringLiteral("Command2"), 1440);
    CommandClose = button(QStringLiteral("CommandClose"), 8145);
    CommandHelp = button(QStringLiteral("CommandHelp"), 9465);

    PlayTimer = new QTimer(this);
    PlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    PlayTimer->setSingleShot(true);
    PlayTimer->setTimerType(Qt::PreciseTimer);

    // ---- events
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    for (int k = 0; k < kTones; ++k) {
        connect(Combo3[k], &QComboBox::activated, this, [this, k] { Combo3_Click(k); });
        connect(Combo4[k], &QComboBox::activated, this, [this, k] { Combo4_Click(k); });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] {
        if (host) host->ShowHelp(objectName());
    });
    connect(PlayTimer, &QTimer::timeout, this, [this] { PlayNextStep(); });
}

// ======================================================================
// loading, captions, lists

void FrmToneTips::Form_Load()
{
    try {
        const QScopedValueRollback<bool> notReady(Ready, false);
        CurrentPattern = TabStrip1->currentIndex() + 1;
        SetCaptions();
        FillLists();
        ShowPattern();
    } catch (const std::exception &) {
    }
    Ready = true;
}

void FrmToneTips::SetCaptions()
{
    const int L = lang();
    for (int i = 0; i < TabStrip1->count(); ++i)
        TabStrip1->setTabText(i, RogerBeepCaption(29001, L) + QLatin1Char(' ') + QString::number(i + 1));
    Label1->setText(RogerBeepCaption(29002, L));
    Label2->setText(RogerBeepCaption(29003, L));
    for (int k = 0; k < kTones; ++k) Label5[k]->setText(RogerBeepCaption(29100 + k, L));
    for (int c = 0; c < 2; ++c) {
        Label3[c]->setText(RogerBeepCaption(29004, L));
        Label4[c]->setText(RogerBeepCaption(29005, L));
    }
    Command1->setText(RogerBeepCaption(29006, L));
    Command2->setText(RogerBeepCaption(29007, L));
    CaptionEditorButtons(*this, L);

    // Labels go where their captions fit: names left of their lists, column
    // headers centred over the column of lists they head.
    for (QLabel *l : Label3 + Label4 + Label5 + QVector<QLabel *>{Label1, Label2}) l->adjustSize();
    PlaceLabelLeftOf(Label1, Combo1);
    PlaceLabelLeftOf(Label2, Combo2);
    for (int k = 0; k < kTones; ++k) PlaceLabelLeftOf(Label5[k], Combo3[k]);
    // A row's two lists: the tone's name with the column's header, which carries the unit.
    for (int k = 0; k < kTones; ++k) {
        Combo3[k]->setAccessibleName(Label5[k]->text() + QStringLiteral(" ") + Label3[0]->text());
        Combo4[k]->setAccessibleName(Label5[k]->text() + QStringLiteral(" ") + Label4[0]->text());
    }
    for (int c = 0; c < 2; ++c) {
        const QComboBox *f = Combo3[c * kRowsPerColumn];
        const QComboBox *n = Combo4[c * kRowsPerColumn];
        Label3[c]->move(f->x() + (f->width() - Label3[c]->width()) / 2, f->y() - px(300));
        Label4[c]->move(n->x() + (n->width() - Label4[c]->width()) / 2, n->y() - px(300));
    }
}

void FrmToneTips::FillLists()
{
    const int L = lang();
    Combo1->clear();
    Combo1->addItem(RogerBeepCaption(29200, L));
    for (int n = 1; n <= 10; ++n) Combo1->addItem(QString::number(n));
    Combo2->clear();
    Combo2->addItems(tensFrom(0, 255));
    Combo5->clear();
    Combo5->addItems(QStringList{RogerBeepCaption(29201, L)} + tensFrom(1, 255));
    const QStringList frequencies = QStringList{RogerBeepCaption(29201, L)} + tensFrom(40, 255);
    const QStringList lengths = tensFrom(0, 255);
    for (int k = 0; k < kTones; ++k) {
        Combo3[k]->clear();
        Combo3[k]->addItems(frequencies);
        Combo4[k]->clear();
        Combo4[k]->addItems(lengths);
    }
}

int FrmToneTips::lang() const { return state.settings.LanguageIndex; }

RogerBeepPattern &FrmToneTips::pattern(int p) { return state.doc.rec.RogerBeep(std::clamp(p, 1, kRogerPatterns)); }

// ======================================================================
// showing and editing a pattern

void FrmToneTips::ShowPattern()
{
    const QScopedValueRollback<bool> notReady(Ready, false);
    const RogerBeepPattern &p = pattern(CurrentPattern);
    selectIndex(Combo1, p.PatternValueA);
    selectIndex(Combo2, p.PatternValueB);
    for (int k = 0; k < kTones; ++k) {
        const ToneStep &t = p.Tone(k + 1);
        selectIndex(Combo5, t.ToneFreq);
        // 1..39 has a text in the hidden list but no entry here: no selection.
        selectIndex(Combo3[k], Combo5->currentIndex() < 0 ? -1 : Combo3[k]->findText(Combo5->currentText()));
        selectIndex(Combo4[k], t.ToneLength);
    }
    Picture1->update();
}

bool FrmToneTips::ReloadFromDocument()
{
    try {
        ShowPattern();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void FrmToneTips::TabStrip1_Click()
{
    try {
        const int p = TabStrip1->currentIndex() + 1;
        if (p < 1 || p == CurrentPattern) return;
        CurrentPattern = p;
        ShowPattern();
    } catch (const std::exception &) {
    }
}

void FrmToneTips::Combo1_Click()
{
    try {
        if (!Ready) return;
        RogerBeepPattern &p = pattern(CurrentPattern);
        const int index = Combo1->currentIndex();
        if (index < 0 || index == p.PatternValueA) return;
        // The last valid pattern cannot be switched off: every reference needs one.
        if (CountValidPatterns(state.doc.rec) == 1 && index == 0) {
            selectIndex(Combo1, p.PatternValueA);
            return;
        }
        p.PatternValueA = I16(index);
        RevalidatePatternUse();
    } catch (const std::exception &) {
    }
}

void FrmToneTips::Combo2_Click()
{
    try {
        if (!Ready || Combo2->currentIndex() < 0) return;
        pattern(CurrentPattern).PatternValueB = I16(Combo2->currentIndex());
    } catch (const std::exception &) {
    }
}

void FrmToneTips::Combo3_Click(int k)
{
    try {
        if (!Ready || k < 0 || k >= kTones || Combo3[k]->currentIndex() < 0) return;
        selectIndex(Combo5, Combo5->findText(Combo3[k]->currentText()));
        if (Combo5->currentIndex() < 0) return;
        pattern(CurrentPattern).Tone(k + 1).ToneFreq = I16(Combo5->currentIndex());
        Picture1->update();
    } catch (const std::exception &) {
    }
}

void FrmToneTips::Combo4_Click(int k)
{
    try {
        if (!Ready || k < 0 || k >= kTones) return;
        ToneStep &t = pattern(CurrentPattern).Tone(k + 1);
        const int index = Combo4[k]->currentIndex();
        if (index < 0 || index == t.ToneLength) return;
        if (CountValidPatterns(state.doc.rec) == 1) {
            bool anyLength = false;
            for (const QComboBox *box : Combo4) anyLength = anyLength || box->currentIndex() > 0;
            if (!anyLength) {
                selectIndex(Combo4[k], t.ToneLength);
                return;
            }
        }
        t.ToneLength = I16(index);
        Picture1->update();
        RevalidatePatternUse();
    } catch (const std::exception &) {
    }
}

void FrmToneTips::RevalidatePatternUse()
{
    vl::RevalidatePatternUse(state.doc);
    if (!host) return;
    for (const QString &form : {vl::Form::Channels, vl::Form::Options})
        if (vl::EditorWindow *w = host->FindEditor(form)) w->ShowRB();
}

// ======================================================================
// drawing

void FrmToneTips::DrawPattern(QPainter &painter, int p, int widthTwips, int heightTwips)
{
    try {
        DrawPatternBoxes(painter, pattern(p), widthTwips, heightTwips);
    } catch (const std::exception &) {
    }
}

// ======================================================================
// preview

bool FrmToneTips::PreparePlayback(int p)
{
    StopRequested = false;
    PlayingPattern = p;
    const RogerBeepPattern clamped = ClampedPattern(pattern(p));
    PlayRepeat = std::uint8_t(pattern(p).PatternValueA); // the passes the radio gets
    PlayGapMs = clamped.PatternValueB * 10;
    return WorthPlaying(clamped);
}

void FrmToneTips::PlayPattern()
{
    // The whole sequence is taken at the start; the timer walks through it,
    // so the window stays free and can close at any step.
    steps_ = PlayRepeat > 0 ? PreviewSequence(pattern(PlayingPattern)) : QVector<BeepStep>{};
    nextStep_ = 0;
    if (!tones_) {
        tones_ = MakeAudioToneOutput([this] { showAudioFailure(kNoAudio(lang())); });
    }
    PlayNextStep();
}

void FrmToneTips::PlayNextStep()
{
    try {
        if (StopRequested || nextStep_ >= steps_.size()) {
            StopPlayback();
            return;
        }
        const BeepStep s = steps_[nextStep_++];
        if (s.frequencyHz > 0) tones_->Beep(s.frequencyHz, s.durationMs);
        else tones_->Silence(s.durationMs);
        WaitFor(s.durationMs);
    } catch (const std::exception &) {
        StopPlayback();
    }
}

void FrmToneTips::WaitFor(int ms) { PlayTimer->start(std::max(ms, 0)); }

void FrmToneTips::StopPlayback()
{
    StopRequested = true;
    PlayTimer->stop();
    if (tones_) tones_->Stop();
    steps_.clear();
    nextStep_ = 0;
    Command1->setEnabled(true);
}

bool FrmToneTips::Playing() const { return PlayTimer->isActive(); }

void FrmToneTips::Command1_Click()
{
    try {
        if (!PreparePlayback(CurrentPattern)) return;
        Command1->setEnabled(false);
        PlayPattern();
    } catch (const std::exception &) {
        StopPlayback();
    }
}

void FrmToneTips::Command2_Click() { StopPlayback(); }

void FrmToneTips::showAudioFailure(const QString &text)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            ShowStatus(main->statusBar(), text, 10000);
            return;
        }
}

// ======================================================================
// closing

void FrmToneTips::Form_Unload() { StopPlayback(); }

void FrmToneTips::closeEvent(QCloseEvent *e)
{
    Form_Unload();
    QWidget::closeEvent(e);
}

void FrmToneTips::CommandClose_Click()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    close();
}

} // namespace vl
