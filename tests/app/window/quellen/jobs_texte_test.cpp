// When the window's jobs may start and what their ends report.

#include <QTest>

#include "app/window/jobs_texte.h"
#include "app/workers/metatypen.h"
#include "languages/sprache.h"
#include "tests/app/shell/lauf.h"

Q_DECLARE_METATYPE(zv::handy::HandyErgebnis)
Q_DECLARE_METATYPE(zv::app::JobLage)

using namespace zv;
using app::JobLage;

class JobsTexteTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test function and each table row. One test below switches to
    // English, and without the reset the German texts expected after it would fail.
    void init() { sprache::setzen(QStringLiteral("de")); }

    // Fields by position: new, changed, gone, offline folders, files in the target folder,
    // cancelled. The first three are printed even at zero; the rest appear when set. The text puts
    // the cancel mark before the target count, although the fields stand the other way round.
    void scanZusammenfassung_data() {
        QTest::addColumn<index::ScanErgebnis>("erg");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing new still counts") << index::ScanErgebnis{} << "Scan: 0 neu · 0 geändert · 0 verschwunden";
        QTest::newRow("everything")
            << index::ScanErgebnis{3, 1, 2, {QStringLiteral("/media/a"), QStringLiteral("/media/b")}, 5, true}
            << "Scan: 3 neu · 1 geändert · 2 verschwunden · offline: /media/a, /media/b · abgebrochen · 5 im Zielordner";
        QTest::newRow("target only") << index::ScanErgebnis{0, 0, 0, {}, 7, false}
                                     << "Scan: 0 neu · 0 geändert · 0 verschwunden · 7 im Zielordner";
    }
    void scanZusammenfassung() {
        QFETCH(index::ScanErgebnis, erg);
        QFETCH(QString, text);
        QCOMPARE(app::scan_zusammenfassung(erg), text);
    }

    // Same pattern for the import: the newly fetched count stays even at 0, while 2 known files
    // and the cancel flag each add a part.
    void handyZusammenfassung_data() {
        QTest::addColumn<handy::HandyErgebnis>("erg");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing copied is still said") << handy::HandyErgebnis{} << "Smartphone: 0 neu geholt";
        QTest::newRow("known and cancelled")
            << handy::HandyErgebnis{4, 2, {}, QString(), true, false}
            << "Smartphone: 4 neu geholt · 2 schon früher geholt · abgebrochen";
    }
    void handyZusammenfassung() {
        QFETCH(handy::HandyErgebnis, erg);
        QFETCH(QString, text);
        QCOMPARE(app::handy_zusammenfassung(erg), text);
    }

    void zusammenfassungInDerAktivenSprache() {
        sprache::setzen(QStringLiteral("en"));
        QCOMPARE(app::scan_zusammenfassung(index::ScanErgebnis{1, 0, 0, {}, 0, true}),
                 QStringLiteral("Scan: 1 new · 0 changed · 0 gone · canceled"));
    }

    // The reports after an import keep its summary in front.
    void handyBerichtVorDenFolgendenMeldungen() {
        const QString handy = app::handy_zusammenfassung(handy::HandyErgebnis{8, 0, {}, QString(), false, false});
        QCOMPARE(app::mit_handy_bericht(handy, app::scan_zusammenfassung(index::ScanErgebnis{8, 0, 0, {}, 0, false})),
                 QStringLiteral("Smartphone: 8 neu geholt · Scan: 8 neu · 0 geändert · 0 verschwunden"));
        // With an empty phone summary the second text comes back as it is, without a leading
        // separator.
        QCOMPARE(app::mit_handy_bericht(QString(), QStringLiteral("Scan: 1 neu")), QStringLiteral("Scan: 1 neu"));
    }

    // The flag says whether the pass ran to its end. Three copies after a full pass give a text;
    // zero copies, or three from a pass that was broken off, give nullopt, so the caller has
    // nothing to show.
    void kopienMeldungNurNachEinemVollenPassMitKopien() {
        QCOMPARE(app::kopien_meldung(true, 3),
                 std::optional<QString>(QStringLiteral("3 exakte Kopien gefunden – sie sind in der Übersicht markiert")));
        QCOMPARE(app::kopien_meldung(true, 0), std::nullopt);
        QCOMPARE(app::kopien_meldung(false, 3), std::nullopt);
    }

    // Flags by position: scan, window's pass, phone import, page's own pass. A scan is held back
    // by a scan or an import but not by a pass; a pass needs all four clear. The row stays after a
    // pass if a scan or an import still runs, and after an import if a scan or the window's pass
    // does.
    void startRegeln_data() {
        QTest::addColumn<JobLage>("lage");
        QTest::addColumn<bool>("scan");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<bool>("zeile_nach_pass");
        QTest::addColumn<bool>("zeile_nach_handy");
        QTest::newRow("idle") << JobLage{} << true << true << false << false;
        QTest::newRow("scan") << JobLage{true, false, false, false} << false << false << true << true;
        QTest::newRow("window pass") << JobLage{false, true, false, false} << true << false << false << true;
        QTest::newRow("phone import") << JobLage{false, false, true, false} << false << false << true << false;
        // The page's own pass blocks another pass but keeps no row in place, unlike the window's
        // pass.
        QTest::newRow("page's own pass") << JobLage{false, false, false, true} << true << false << false << false;
    }
    void startRegeln() {
        QFETCH(JobLage, lage);
        QFETCH(bool, scan);
        QFETCH(bool, pass);
        QFETCH(bool, zeile_nach_pass);
        QFETCH(bool, zeile_nach_handy);
        QCOMPARE(app::scan_darf_starten(lage), scan);
        QCOMPARE(app::pass_darf_starten(lage), pass);
        QCOMPARE(app::zeile_bleibt_nach_pass(lage), zeile_nach_pass);
        // An import that ends beside a running scan leaves the scan's row shown.
        QCOMPARE(app::zeile_bleibt_nach_handy(lage), zeile_nach_handy);
    }

    void nachDemScan() {
        // The scan an import asked for while this one ran comes first; its end starts the pass.
        auto pruefen = [](bool abgebrochen, bool nachholen, bool neu, bool pass) {
            const app::NachScan n = app::nach_scan(abgebrochen, nachholen);
            return n.neu_scannen == neu && n.pass_starten == pass;
        };
        QVERIFY(pruefen(false, false, false, true));
        // A waiting scan goes first and the pass is left to the end of that scan, so the two are
        // not started together.
        QVERIFY(pruefen(false, true, true, false));
        QVERIFY(pruefen(true, false, false, false));
        // Cancelling drops both follow-ups, even a scan that was already waiting.
        QVERIFY(pruefen(true, true, false, false));
    }
};

ZV_QTEST(JobsTexteTest)
#include "jobs_texte_test.moc"
