// The channel plan checker: plan files, each rule, the starter plans.
#include "document/ChannelPlan.h"
#include "document/ModInitV.h"
#include "document/ModPubFun.h"
#include "document/PlanCheck.h"
#include "document/StarterPlans.h"

#include <QtTest>

using namespace vl;

namespace {

PlanLibrary stagedPlans() { return LoadPlanLibrary({qEnvironmentVariable("VL_STAGE_DIR") + "/plans"}); }

// A new document as File > New builds it, template included.
void newDocument(RadioDocument &d) { ResetToNewDocument(d, TemplatePath(qEnvironmentVariable("VL_STAGE_DIR") + "/bin")); }

QList<PlanFinding> checkMarked(const RadioDocument &d, const QList<const ChannelPlan *> &plans)
{
    RadioDocument defaults;
    newDocument(defaults);
    QList<PlanFinding> fs = CheckChannelPlans(d, plans);
    MarkUnchangedFindings(fs, d, defaults);
    return fs;
}

// A document with no channels but the ones a test adds.
struct Doc {
    RadioDocument d;
    Doc()
    {
        BuildNewDocument(d, QString());
        for (int b = 0; b < kBanks; ++b)
            for (int g = 1; g <= kGroups; ++g) d.rec.ChannelCount(b, g) = 0;
    }
    // mhz as stored by the channel window ("28.0500"); shift 0 none, 1 +, 2 -.
    ChannelRecord &add(int bank, int group, int number, const QString &mhz, int mode, int shift = 0)
    {
        const int slot = AppendChannel(d, number, bank, group, mhz);
        ChannelRecord &c = d.channels.at(bank, slot, group);
        c.ChannelMode = I16(mode);
        c.ShiftOn = shift ? 1 : 0;
        c.ShiftDirection = I16(shift ? shift : 1);
        return c;
    }
};

QStringList rulesOf(const QList<PlanFinding> &fs)
{
    QStringList r;
    for (const PlanFinding &f : fs) r << f.ruleText();
    r.sort();
    return r;
}

} // namespace

class TestPlanCheck : public QObject {
    Q_OBJECT
    PlanLibrary lib;

private slots:
    void initTestCase()
    {
        lib = stagedPlans();
        QVERIFY2(lib.errors.isEmpty(), qPrintable(lib.errors.join('\n')));
    }

    // Every installed plan loads and cites its public source.
    void everyPlanLoadsAndCitesItsSource()
    {
        const QStringList expected{"cept-cb", "iaru-r1", "iaru-r2", "iaru-r3", "uk-cb", "us-cb", "us-general", "us-technician"};
        QCOMPARE(lib.plans.keys(), expected);
        const QDir sources(qEnvironmentVariable("VL_SOURCE_DIR") + "/resources/plans");
        QCOMPARE(sources.entryList({"*.json"}, QDir::Files).size(), expected.size());
        for (const ChannelPlan &p : lib.plans) {
            QVERIFY2(!p.title.isEmpty() && !p.source.document.isEmpty() && !p.source.issuer.isEmpty()
                         && !p.source.date.isEmpty(),
                     qPrintable(p.name));
            QVERIFY2(p.source.url.startsWith("https://"), qPrintable(p.name));
            QVERIFY2(!p.segments.isEmpty(), qPrintable(p.name));
        }
        QCOMPARE(lib.find("us-cb")->segments.size(), 40);
        QCOMPARE(lib.find("uk-cb")->segments.size(), 80); // the CEPT channels and the UK 27/81 ones
        QCOMPARE(lib.find("cept-cb")->segments.size(), 40);
    }

    void planFileErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty: loads
        const QByteArray src = R"("source":{"document":"D","issuer":"I","date":"2020","url":"https://x"})";
        QTest::newRow("good") << R"({"title":"T","kind":"band",)" + src + R"(,"segments":[{"from":28,"to":29,"modes":["FM"]}]})"
                              << QString();
        QTest::newRow("no url") << QByteArray(R"({"title":"T","kind":"band","source":{"document":"D","issuer":"I","date":"2020"},"segments":[{"from":28,"to":29}]})")
                                << "source";
        QTest::newRow("unknown mode") << R"({"title":"T","kind":"band",)" + src + R"(,"segments":[{"from":28,"to":29,"modes":["C4FM"]}]})"
                                      << "unknown mode";
        QTest::newRow("overlap") << R"({"title":"T","kind":"band",)" + src
                + R"(,"segments":[{"from":28,"to":29},{"from":28.5,"to":29.5}]})"
                                 << "overlaps";
        QTest::newRow("upside down") << R"({"title":"T","kind":"band",)" + src + R"(,"segments":[{"from":29,"to":28}]})"
                                     << "below";
        QTest::newRow("unknown kind") << R"({"title":"T","kind":"rules",)" + src + R"(,"segments":[{"from":28,"to":29}]})"
                                      << "kind";
        QTest::newRow("not JSON") << QByteArray("title=T") << "x";
    }

    void planFileErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        ChannelPlan p;
        QString why;
        QCOMPARE(ParseChannelPlan(json, "mine", p, why), error.isEmpty());
        if (!error.isEmpty() && error != "x") QVERIFY2(why.contains(error), qPrintable(why));
        if (!error.isEmpty()) QVERIFY(why.startsWith("mine: "));
    }

    // A user's file replaces the installed plan of the same name and adds new ones.
    void userPlansOverride()
    {
        QTemporaryDir user;
        QDir().mkpath(user.filePath("plans"));
        QFile f(user.filePath("plans/us-cb.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"title":"Club CB","kind":"channels","source":{"document":"D","issuer":"I","date":"2026","url":"https://x"},)"
                R"("segments":[{"channel":1,"mhz":27.185,"modes":["FM"]}]})");
        f.close();
        QFile::copy(user.filePath("plans/us-cb.json"), user.filePath("plans/club.json"));
        const PlanLibrary both = LoadPlanLibrary(PlanFolders(qEnvironmentVariable("VL_STAGE_DIR"), user.path()));
        QVERIFY(both.errors.isEmpty());
        QCOMPARE(both.find("us-cb")->title, QStringLiteral("Club CB"));
        QVERIFY(both.find("club"));
        QVERIFY(both.find("iaru-r1"));
    }

    void storedFrequency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("hz");
        QTest::newRow("radio") << "28015000" << qint64(28015000);
        QTest::newRow("typed") << "280150  " << qint64(28015000);
        QTest::newRow("five decimals") << "2760125" << qint64(27601250);
        QTest::newRow("unset") << "FFFFFFFF" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("display form") << "28.0150" << qint64(-1);
    }

    void storedFrequency()
    {
        QFETCH(QString, text);
        QFETCH(qint64, hz);
        QCOMPARE(StoredFrequencyHz(text), hz);
    }

    // One channel against chosen plans: the rules that fire (sorted), or none.
    void rules_data()
    {
        QTest::addColumn<QStringList>("plans");
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("txOffset"); // 100 Hz units
        QTest::addColumn<bool>("tone");
        QTest::addColumn<QStringList>("rules");
        const QStringList r1{"iaru-r1"}, r2{"iaru-r2"}, tech{"us-technician"}, uscb{"us-cb"}, ukcb{"uk-cb"};
        const QStringList clean;
        // mode
        QTest::newRow("FM 28.050 region 1") << r1 << "28.0500" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"mode"};
        QTest::newRow("USB 28.050 region 1 (CW only)") << r1 << "28.0500" << int(ModeUSBIndex) << 0 << 1000 << false << QStringList{"mode"};
        QTest::newRow("USB 28.400 region 1") << r1 << "28.4000" << int(ModeUSBIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 29.150 region 1 simplex") << r1 << "29.1500" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 29.150 region 2 (6 kHz)") << r2 << "29.1500" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"mode"};
        QTest::newRow("AM 27.6012 uk") << ukcb << "27.6012" << int(ModeAMIndex) << 0 << 1000 << false << QStringList{"mode"};
        QTest::newRow("PA 28.050 sends nothing") << r1 << "28.0500" << int(ModePAIndex) << 0 << 1000 << false << clean;
        // transmit
        QTest::newRow("USB 28.200 beacons") << r1 << "28.2000" << int(ModeUSBIndex) << 0 << 1000 << false << QStringList{"transmit"};
        QTest::newRow("FM 29.400 satellites") << r2 << "29.4000" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"transmit"};
        QTest::newRow("USB 28.600 technician") << tech << "28.6000" << int(ModeUSBIndex) << 0 << 1000 << false << QStringList{"transmit"};
        QTest::newRow("USB 28.400 technician") << tech << "28.4000" << int(ModeUSBIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 28.400 technician") << tech << "28.4000" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"mode"};
        QTest::newRow("USB 28.600 general") << QStringList{"us-general"} << "28.6000" << int(ModeUSBIndex) << 0 << 1000 << false << clean;
        // outside
        QTest::newRow("AM 27.185 us cb") << uscb << "27.1850" << int(ModeAMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("AM 27.190 us cb") << uscb << "27.1900" << int(ModeAMIndex) << 0 << 1000 << false << QStringList{"outside"};
        QTest::newRow("FM 27.60125 uk") << ukcb << "27.60125" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 27.6012 uk (100 Hz steps)") << ukcb << "27.6012" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("USB 24.950 no plan") << r1 << "24.9500" << int(ModeUSBIndex) << 0 << 1000 << false << QStringList{"outside"};
        QTest::newRow("AM 27.185 region 1 and us cb") << QStringList{"iaru-r1", "us-cb"} << "27.1850" << int(ModeAMIndex) << 0 << 1000
                                                      << false << clean;
        QTest::newRow("FM 28.050 region 1 and general") << QStringList{"iaru-r1", "us-general"} << "28.0500" << int(ModeFMIndex) << 0
                                                        << 1000 << false << QStringList{"mode", "mode"};
        // repeater
        QTest::newRow("FM 29.640 no shift region 1") << r1 << "29.6400" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"repeater"};
        QTest::newRow("FM 29.640 no shift region 2") << r2 << "29.6400" << int(ModeFMIndex) << 0 << 1000 << false << QStringList{"repeater"};
        QTest::newRow("FM 29.640 minus 100 kHz") << r1 << "29.6400" << int(ModeFMIndex) << 2 << 1000 << false << clean;
        QTest::newRow("FM 29.640 plus 100 kHz") << r1 << "29.6400" << int(ModeFMIndex) << 1 << 1000 << false
                                                << QStringList{"outside", "repeater"};
        QTest::newRow("FM 29.640 minus 200 kHz") << r2 << "29.6400" << int(ModeFMIndex) << 2 << 2000 << false
                                                 << QStringList{"repeater", "transmit"};
        QTest::newRow("USB 29.640 no shift") << r1 << "29.6400" << int(ModeUSBIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 29.640 no shift technician") << tech << "29.6400" << int(ModeFMIndex) << 0 << 1000 << false
                                                       << QStringList{"transmit"};
        // corrected data, plan by plan
        QTest::newRow("FM 29.610 region 2 (no repeater output)") << r2 << "29.6100" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 29.620 region 2 first output") << r2 << "29.6200" << int(ModeFMIndex) << 0 << 1000 << false
                                                         << QStringList{"repeater"};
        QTest::newRow("FM 29.680 region 2 last output") << r2 << "29.6800" << int(ModeFMIndex) << 2 << 1000 << false << clean;
        QTest::newRow("FM 29.690 region 2 (no repeater output)") << r2 << "29.6900" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 26.965 uk (CEPT channel 1)") << ukcb << "26.9650" << int(ModeFMIndex) << 0 << 1000 << false << clean;
        QTest::newRow("USB 27.185 uk (CEPT channel 19)") << ukcb << "27.1850" << int(ModeUSBIndex) << 0 << 1000 << false << clean;
        QTest::newRow("FM 27.500 uk (between the lists)") << ukcb << "27.5000" << int(ModeFMIndex) << 0 << 1000 << false
                                                          << QStringList{"outside"};
        QTest::newRow("USB 28.195 region 3 beacons") << QStringList{"iaru-r3"} << "28.1950" << int(ModeUSBIndex) << 0 << 1000 << false
                                                     << QStringList{"transmit"};
        QTest::newRow("USB 28.200 region 3 all modes") << QStringList{"iaru-r3"} << "28.2000" << int(ModeUSBIndex) << 0 << 1000 << false
                                                       << clean;
        // information on data-only segments
        QTest::newRow("USB 28.200 technician: data only") << tech << "28.2000" << int(ModeUSBIndex) << 0 << 1000 << false
                                                          << QStringList{"note"};
        QTest::newRow("USB 28.200 general: data only") << QStringList{"us-general"} << "28.2000" << int(ModeUSBIndex) << 0 << 1000
                                                       << false << QStringList{"note"};
        // tone (information)
        QTest::newRow("FM 29.600 with a tone") << r1 << "29.6000" << int(ModeFMIndex) << 0 << 1000 << true << QStringList{"tone"};
        QTest::newRow("FM 29.640 repeater with a tone") << r1 << "29.6400" << int(ModeFMIndex) << 2 << 1000 << true << clean;
        QTest::newRow("AM 27.185 cb with a tone (no advice)") << uscb << "27.1850" << int(ModeAMIndex) << 0 << 1000 << true << clean;
    }

    void rules()
    {
        QFETCH(QStringList, plans);
        QFETCH(QString, mhz);
        QFETCH(int, mode);
        QFETCH(int, shift);
        QFETCH(int, txOffset);
        QFETCH(bool, tone);
        QFETCH(QStringList, rules);
        Doc doc;
        doc.d.rec.TxOffset = txOffset;
        ChannelRecord &c = doc.add(0, 2, 7, mhz, mode, shift);
        if (tone) SetChannelTone(c, false, 12);
        QStringList missing;
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, plans, &missing));
        QVERIFY(missing.isEmpty());
        QCOMPARE(rulesOf(fs), rules);
        for (const PlanFinding &f : fs) {
            QCOMPARE(f.place(), QStringLiteral("HF B 7"));
            const bool information = f.rule == PlanFinding::ToneRule || f.rule == PlanFinding::NoteRule;
            QCOMPARE(f.severity, information ? PlanFinding::Information : PlanFinding::Warning);
        }
    }

    // What a finding names: place, plan, segment and source.
    void findingNamesItsSource()
    {
        Doc doc;
        doc.add(1, MemGroup(1), 5, "28.0500", ModeFMIndex);
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {"iaru-r1"}));
        QCOMPARE(fs.size(), 1);
        QCOMPARE(fs[0].place(), QStringLiteral("HAM MEM M5"));
        QCOMPARE(fs[0].plan, QStringLiteral("iaru-r1"));
        QVERIFY(fs[0].segment.startsWith("28.0000-28.0700 MHz: CW"));
        QVERIFY(fs[0].source.contains("IARU Region 1 HF Band Plan"));
        QVERIFY(fs[0].source.contains("16 October 2020"));
        QVERIFY(fs[0].message.contains("28.0500"));
    }

    void duplicates_data()
    {
        QTest::addColumn<int>("bank2");
        QTest::addColumn<int>("group2");
        QTest::addColumn<int>("mode2");
        QTest::addColumn<int>("shift2");
        QTest::addColumn<int>("tone2"); // receive tone code of the second channel, 0 none
        QTest::addColumn<int>("duplicates");
        QTest::newRow("same group, frequency and mode") << 0 << 1 << int(ModeFMIndex) << 0 << 0 << 1;
        QTest::newRow("same group, other mode") << 0 << 1 << int(ModeAMIndex) << 0 << 0 << 0;
        QTest::newRow("other group") << 0 << 2 << int(ModeFMIndex) << 0 << 0 << 0;
        QTest::newRow("other bank") << 1 << 1 << int(ModeFMIndex) << 0 << 0 << 0;
        QTest::newRow("other tone") << 0 << 1 << int(ModeFMIndex) << 0 << 12 << 0;
        QTest::newRow("repeater and its talk-around") << 0 << 1 << int(ModeFMIndex) << 2 << 0 << 0;
    }

    void duplicates()
    {
        QFETCH(int, bank2);
        QFETCH(int, group2);
        QFETCH(int, mode2);
        QFETCH(int, shift2);
        QFETCH(int, tone2);
        QFETCH(int, duplicates);
        Doc doc;
        doc.d.rec.TxOffset = 1000;
        doc.add(0, 1, 1, "29.6400", ModeFMIndex);
        ChannelRecord &second = doc.add(bank2, group2, 9, "29.6400", mode2, shift2);
        if (tone2) SetChannelTone(second, false, tone2);
        // Duplicates need no plan.
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, {});
        QCOMPARE(fs.size(), duplicates);
        if (duplicates) {
            QCOMPARE(fs[0].place(), QStringLiteral("HF A 9"));
            QVERIFY(fs[0].message.contains("channel 1"));
        }
    }

    // Band plans recommend, licences and channel lists permit; a shifted
    // channel names the option its transmit frequency comes from.
    void wording_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("message");
        QTest::newRow("band plan mode") << "iaru-r1" << "28.0500" << int(ModeFMIndex) << 0
                                        << "FM on 28.0500 MHz is not used by the band plan iaru-r1 (CW only).";
        QTest::newRow("band plan transmit") << "iaru-r2" << "29.4000" << int(ModeFMIndex) << 0
                                            << "Transmitting on 29.4000 MHz is not used by the band plan iaru-r2.";
        QTest::newRow("licence mode") << "us-technician" << "28.4000" << int(ModeFMIndex) << 0
                                      << "FM on 28.4000 MHz is not permitted under us-technician (USB, LSB, CW only).";
        QTest::newRow("licence transmit") << "us-technician" << "28.6000" << int(ModeUSBIndex) << 0
                                          << "Transmitting on 28.6000 MHz is not permitted under us-technician.";
        QTest::newRow("channel list mode") << "uk-cb" << "27.6012" << int(ModeAMIndex) << 0
                                           << "AM on 27.6012 MHz is not permitted under uk-cb (FM only).";
        QTest::newRow("shift from the Tx Offset")
            << "us-technician" << "28.6500" << int(ModeUSBIndex) << 2
            << "Transmitting on 28.5500 MHz (28.6500 MHz minus the Tx Offset of 0.1000 MHz in the options) is not "
               "permitted under us-technician.";
    }

    void wording()
    {
        QFETCH(QString, plan);
        QFETCH(QString, mhz);
        QFETCH(int, mode);
        QFETCH(int, shift);
        QFETCH(QString, message);
        Doc doc;
        doc.d.rec.TxOffset = 1000;
        doc.add(0, 2, 7, mhz, mode, shift);
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {plan}));
        QStringList messages;
        for (const PlanFinding &f : fs) messages << f.message;
        QVERIFY2(messages.contains(message), qPrintable(messages.join('\n')));
    }

    // Counts from a file are checked before a slot is read.
    void countsOutOfRange_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("negative") << -3;
        QTest::newRow("beyond the slots") << 500;
    }

    void countsOutOfRange()
    {
        QFETCH(int, count);
        Doc doc;
        doc.d.rec.ChannelCount(0, 1) = I16(count);
        doc.d.rec.ChannelCount(1, VfoGroup(1)) = I16(count);
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {"iaru-r1"}));
        QVERIFY(fs.size() <= 60);
    }

    // Every starter plan keeps to each plan it names, on the whole document as
    // File > New from Plan leaves it: nothing outside the factory channels.
    void starterPlansAsWholeDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bank");
        for (const StarterPlan &p : StarterPlans()) {
            QTest::newRow(qPrintable(p.name + " HF")) << p.name << 0;
            if (!p.hfOnly) QTest::newRow(qPrintable(p.name + " HAM")) << p.name << 1;
        }
    }

    void starterPlansAsWholeDocument()
    {
        QFETCH(QString, name);
        QFETCH(int, bank);
        const StarterPlan *sp = FindStarterPlan(name);
        QVERIFY(sp);
        RadioDocument d;
        newDocument(d);
        QString why;
        QVERIFY2(PlaceStarterPlan(d, *sp, bank, 1, why), qPrintable(why));
        QCOMPARE(int(d.rec.ChannelCount(bank, 1)), sp->channels.size());
        QCOMPARE(int(d.rec.ActiveBank), bank);
        for (const QString &plan : sp->checkPlans) {
            const QList<PlanFinding> fs = checkMarked(d, ChoosePlans(lib, {plan}));
            const PlanSummary sum = SummarisePlanFindings(fs);
            QString first;
            for (const PlanFinding &f : fs)
                if (!f.factory && first.isEmpty()) first = f.place() + " " + f.message;
            QVERIFY2(sum.warnings == 0 && sum.information == 0, qPrintable(plan + ": " + first));
            for (const PlanFinding &f : fs) QVERIFY(!(f.bank == bank && f.group == 1));
        }
    }

    // A tone-less plan group over a group that held tones keeps none of them.
    void starterPlanClearsTones()
    {
        Doc doc;
        doc.d.rec.TxOffset = 2000; // a plan that needs another offset sets its own
        SetChannelTone(doc.add(1, 3, 1, "29.6000", ModeFMIndex), false, 12);
        QString why;
        QVERIFY2(ApplyStarterPlan(doc.d, *FindStarterPlan("10m-fm"), 1, 3, why), qPrintable(why));
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {"iaru-r1"}));
        QVERIFY2(fs.isEmpty(), qPrintable(fs.isEmpty() ? QString() : fs[0].place() + " " + fs[0].message));
    }

    void starterPlanRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("why");
        QTest::newRow("the VFO entry") << "10m-fm" << 1 << VfoGroup(1) << "VFO";
        QTest::newRow("CB in the HAM bank") << "us-cb" << 1 << 1 << "outside the bank's range";
        QTest::newRow("no such group") << "10m-fm" << 1 << 12 << "VFO";
    }

    void starterPlanRefused()
    {
        QFETCH(QString, name);
        QFETCH(int, bank);
        QFETCH(int, group);
        QFETCH(QString, why);
        Doc doc;
        doc.add(bank, 1, 1, "28.4000", ModeUSBIndex);
        const RadioDocument before = doc.d;
        QString reason;
        QVERIFY(!ApplyStarterPlan(doc.d, *FindStarterPlan(name), bank, group, reason));
        QVERIFY2(reason.contains(why), qPrintable(reason));
        QVERIFY(doc.d.rec == before.rec && doc.d.channels == before.channels);
    }

    // The places of one finding over many channels, as one text.
    void placesText_data()
    {
        QTest::addColumn<QList<int>>("places"); // bank, group, channel triples
        QTest::addColumn<QString>("text");
        const QString dash = QString(QChar(0x2013));
        QTest::newRow("one") << QList<int>{0, 2, 7} << "HF B 7";
        QTest::newRow("one channel, every group of both banks")
            << QList<int>{0, 1, 1, 0, 2, 1, 0, 3, 1, 0, 4, 1, 1, 1, 1, 1, 2, 1, 1, 3, 1}
            << "HF A" + dash + "D and HAM A" + dash + "C channel 1";
        QTest::newRow("two groups") << QList<int>{0, 1, 41, 0, 7, 41} << "HF A, G channel 41";
        QTest::newRow("two channels in the same groups") << QList<int>{0, 1, 1, 0, 1, 41, 0, 2, 1, 0, 2, 41}
                                                         << "HF A, B channels 1, 41";
        QTest::newRow("different groups per channel") << QList<int>{0, 1, 1, 1, 5, 9} << "HF A channel 1; HAM E channel 9";
        QTest::newRow("memory group only") << QList<int>{1, MemGroup(1), 3, 1, MemGroup(1), 5} << "HAM MEM channels M3, M5";
        QTest::newRow("range stops before MEM") << QList<int>{1, 8, 2, 1, 9, 2, 1, MemGroup(1), 2}
                                                << "HAM H, I, MEM channel 2";
        QTest::newRow("many runs cut short")
            << QList<int>{0, 1, 1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 0, 5, 5}
            << "HF A channel 1; HF B channel 2; HF C channel 3; 2 more";
    }

    void placesText()
    {
        QFETCH(QList<int>, places);
        QFETCH(QString, text);
        QList<PlanFinding> fs;
        for (int i = 0; i + 2 < places.size(); i += 3) {
            PlanFinding f;
            f.bank = places[i];
            f.group = places[i + 1];
            f.channel = places[i + 2];
            fs << f;
        }
        QList<const PlanFinding *> ptrs;
        for (const PlanFinding &f : fs) ptrs << &f;
        QCOMPARE(PlacesText(ptrs), text);
    }

    // One finding over many channels is one group with its count; a channel
    // the user changed stands in a group of its own, before the factory ones.
    void grouping_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("rule");
        QTest::newRow("iaru-r1 FM in CW") << "iaru-r1" << "28.0500" << int(ModeFMIndex) << "mode";
        QTest::newRow("iaru-r2 satellites") << "iaru-r2" << "29.4000" << int(ModeUSBIndex) << "transmit";
        QTest::newRow("iaru-r3 beacons") << "iaru-r3" << "28.1950" << int(ModeUSBIndex) << "transmit";
        QTest::newRow("us-technician above 28.5") << "us-technician" << "28.6000" << int(ModeUSBIndex) << "transmit";
        QTest::newRow("us-general FM low") << "us-general" << "28.0500" << int(ModeFMIndex) << "mode";
        QTest::newRow("us-cb between channels") << "us-cb" << "27.1900" << int(ModeAMIndex) << "outside";
        QTest::newRow("cept-cb between channels") << "cept-cb" << "27.1900" << int(ModeFMIndex) << "outside";
        QTest::newRow("uk-cb AM on a UK channel") << "uk-cb" << "27.6012" << int(ModeAMIndex) << "mode";
    }

    void grouping()
    {
        QFETCH(QString, plan);
        QFETCH(QString, mhz);
        QFETCH(int, mode);
        QFETCH(QString, rule);
        Doc doc;
        for (int g = 1; g <= 5; ++g) doc.add(0, g, 3, mhz, mode);
        doc.add(1, 2, 3, mhz, mode);
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {plan}));
        const PlanSummary sum = SummarisePlanFindings(fs);
        QCOMPARE(sum.groups.size(), 1);
        QCOMPARE(sum.groups[0].members.size(), 6);
        QCOMPARE(sum.warnings, 6);
        QCOMPARE(fs[sum.groups[0].members[0]].ruleText(), rule);
        const QString text = sum.groups[0].text(fs);
        QVERIFY2(text.endsWith(": HF A" + QString(QChar(0x2013)) + "E and HAM B channel 3, 6 channels"), qPrintable(text));
        QVERIFY2(text.contains(mhz.left(6)), qPrintable(text));
    }

    // A new document's findings are all in its factory channels, summarised in
    // one line; a changed channel is listed, first, though the same finding is
    // in the factory channels; a document from a file has no other exemption.
    void factoryChannelsSummarised_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<int>("frequencies"); // of the factory findings
        QTest::newRow("iaru-r1") << "iaru-r1" << 6;
        QTest::newRow("iaru-r2") << "iaru-r2" << 6;
        QTest::newRow("us-general") << "us-general" << 6;
        QTest::newRow("cept-cb (the channels are not its)") << "cept-cb" << 6;
    }

    void factoryChannelsSummarised()
    {
        QFETCH(QString, plan);
        QFETCH(int, frequencies);
        RadioDocument d;
        newDocument(d);
        QList<PlanFinding> fs = checkMarked(d, ChoosePlans(lib, {plan}));
        PlanSummary sum = SummarisePlanFindings(fs);
        QVERIFY(!fs.isEmpty());
        QCOMPARE(sum.warnings + sum.information, 0);
        QCOMPARE(sum.factoryFindings, fs.size());
        QCOMPARE(sum.factoryFrequencies, frequencies);
        QVERIFY(sum.factoryLine().contains(QStringLiteral("%1 finding(s) in %2 frequencies").arg(fs.size()).arg(frequencies)));

        // HAM C channel 41 (28.0150 MHz FM, like the factory's) with a tone: the user's.
        ChannelRecord *touched = nullptr;
        for (int s = 1; s <= d.rec.ChannelCount(1, 3); ++s)
            if (d.channels.at(1, s, 3).ChannelNo == 41) touched = &d.channels.at(1, s, 3);
        QVERIFY(touched);
        SetChannelTone(*touched, false, 5);
        fs = checkMarked(d, ChoosePlans(lib, {plan}));
        sum = SummarisePlanFindings(fs);
        QVERIFY(sum.warnings + sum.information > 0);
        QVERIFY(!sum.groups[0].factory);
        for (int i : sum.groups[0].members) QCOMPARE(fs[i].place(), QStringLiteral("HAM C 41"));
        for (const FindingGroup &g : sum.groups)
            for (int i : g.members) QCOMPARE(fs[i].factory, fs[i].place() != "HAM C 41");
    }

    // Deleting a channel moves the ones after it: they are still the factory's.
    void factoryChannelsFoundByContent()
    {
        RadioDocument d;
        newDocument(d);
        const int count = d.rec.ChannelCount(0, 2);
        QVERIFY(count > 2);
        for (int s = 1; s < count; ++s) d.channels.at(0, s, 2) = d.channels.at(0, s + 1, 2);
        d.rec.ChannelCount(0, 2) = I16(count - 1);
        for (const PlanFinding &f : checkMarked(d, ChoosePlans(lib, {"iaru-r1"}))) QVERIFY2(f.factory, qPrintable(f.place()));
    }

    // A mode switched off in the options is refused, not stored as another.
    void starterPlanModeSwitchedOff()
    {
        Doc doc;
        doc.d.rec.Setup.ModeAM = 0;
        QString why;
        QVERIFY(!ApplyStarterPlan(doc.d, *FindStarterPlan("us-cb"), 0, 1, why));
        QVERIFY(why.contains("AM"));
    }
};

QTEST_GUILESS_MAIN(TestPlanCheck)
#include "test_plan_check.moc"
