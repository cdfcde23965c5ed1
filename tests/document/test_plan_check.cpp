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
        QCOMPARE(lib.find("uk-cb")->segments.size(), 40);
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
            QCOMPARE(f.severity, f.rule == PlanFinding::ToneRule ? PlanFinding::Information : PlanFinding::Warning);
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
        QTest::addColumn<int>("duplicates");
        QTest::newRow("same group, frequency and mode") << 0 << 1 << int(ModeAMIndex) << 1;
        QTest::newRow("same group, other mode") << 0 << 1 << int(ModeFMIndex) << 0;
        QTest::newRow("other group") << 0 << 2 << int(ModeAMIndex) << 0;
        QTest::newRow("other bank") << 1 << 1 << int(ModeAMIndex) << 0;
    }

    void duplicates()
    {
        QFETCH(int, bank2);
        QFETCH(int, group2);
        QFETCH(int, mode2);
        QFETCH(int, duplicates);
        Doc doc;
        doc.add(0, 1, 1, "28.4000", ModeAMIndex);
        doc.add(bank2, group2, 9, "28.4000", mode2);
        // Duplicates need no plan.
        const QList<PlanFinding> fs = CheckChannelPlans(doc.d, {});
        QCOMPARE(fs.size(), duplicates);
        if (duplicates) {
            QCOMPARE(fs[0].place(), QStringLiteral("HF A 9"));
            QVERIFY(fs[0].message.contains("channel 1"));
        }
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

    void starterPlans_data()
    {
        QTest::addColumn<QString>("name");
        for (const StarterPlan &p : StarterPlans()) QTest::newRow(qPrintable(p.name)) << p.name;
    }

    // Every starter plan keeps to each plan it names: no warning, no information.
    void starterPlans()
    {
        QFETCH(QString, name);
        const StarterPlan *sp = FindStarterPlan(name);
        QVERIFY(sp);
        Doc doc;
        doc.d.rec.TxOffset = 2000; // a plan that needs another offset sets its own
        QString why;
        const int bank = sp->hfOnly ? 0 : 1;
        QVERIFY2(ApplyStarterPlan(doc.d, *sp, bank, 3, why), qPrintable(why));
        QCOMPARE(int(doc.d.rec.ChannelCount(bank, 3)), sp->channels.size());
        for (const QString &plan : sp->checkPlans) {
            const QList<PlanFinding> fs = CheckChannelPlans(doc.d, ChoosePlans(lib, {plan}));
            QVERIFY2(fs.isEmpty(), qPrintable(plan + ": " + (fs.isEmpty() ? QString() : fs[0].place() + " " + fs[0].message)));
        }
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
