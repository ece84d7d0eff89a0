// The one guard while a sort run moves files, the run's progress dialog, and
// the move and undo buttons with the hint under the tree.

#include "app/target/drehen_rueckgaengig.h"
#include "app/target/einsortieren.h"
#include "app/target/korb.h"
#include "app/target/wohin_hinweis.h"
#include "engine/einstellungen.h"
#include "engine/marken.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/sorting/sortier_hilfe.h"

using namespace zv;

namespace {

// Both names fall in May 2020. quelle_scannen writes them in this order with seeds 1 and 2, so the
// two pictures differ. The tests take row 0 of neue() to be the first name.
const QStringList ZWEI = {QStringLiteral("IMG_20200512_101010.jpg"), QStringLiteral("IMG_20200513_111111.jpg")};

// Builds a row in memory only, with no catalogue entry or file behind it, for tests of texts and
// button states. The default source counts as a sure date, "datei" as an unsure one.
index::Datei datei(const char* taken_at, const char* quelle = "exif") {
    index::Datei d;
    d.path = QStringLiteral("/q/x.jpg");
    d.taken_at = QString::fromUtf8(taken_at);
    d.date_source = QString::fromUtf8(quelle);
    return d;
}

}  // namespace

// Each test that needs a catalogue declares its Heim first: Fenster keeps a reference to it, and
// locals are destroyed in reverse order, so the home outlives everything that uses it.
class WacheTest : public QObject {
    Q_OBJECT

private slots:
    // Mended: while a sort run goes, nothing that logs or moves starts, not even a question.
    void waehrendDesLaufsWirdAllesAbgewiesen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, ZWEI);
        const QList<index::Datei> auswahl = test::neue(h);
        // Gives the refused calls real work: a marked row to fetch back or delete for good, and a
        // logged action to undo. It also writes the single log row counted at the end.
        index::vormerken(*h.con, {auswahl[1]});
        test::Dialoge d;
        test::Fenster f(h);
        // Closes the guard without a worker. darf_aendern reads this flag at each call, so the
        // outcome does not depend on how fast a real run is.
        f.erlaubt = false;
        const app::SortierAnschluss a = f.anschluss();
        app::_einsortieren(a, {}, w + QStringLiteral("/Reisen"), {auswahl[0]});
        app::_rueckgaengig(a);
        app::_vormerken(a, {auswahl[0]}, false);
        app::_zurueckholen(a, {auswahl[1]}, true);
        app::_endgueltig(a);
        app::_drehen(a, {auswahl[0]}, index::ART_BILD, false, 90);
        // No answer is queued, so any dialog raises this counter, even a kind that neither boxen
        // nor laeufe would record.
        QCOMPARE(d.unerwartet, 0);
        QVERIFY(d.boxen.isEmpty() && d.laeufe.isEmpty());
        QVERIFY(f.berichte.isEmpty());
        QCOMPARE(f.starts, 0);
        QCOMPARE(test::protokollzeilen(h), 1);
        QCOMPARE(test::zeile(h, auswahl[0].id).status, index::STATUS_NEU);
        QCOMPARE(test::zeile(h, auswahl[1].id).status, index::STATUS_LOESCHEN);
    }

    // A real run holds the guard until its end: a second sort request meanwhile
    // neither asks nor replaces the running worker.
    void einZweiterAuftragErsetztDenLaufendenNicht() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen"), QStringLiteral("Andere")});
        test::quelle_scannen(h, ZWEI);
        const QList<index::Datei> auswahl = test::neue(h);
        test::Dialoge d;
        // Must be queued before the call, because the dry run is answered while _einsortieren is
        // still on the stack.
        d.bestaetigen();
        test::Fenster f(h);
        app::_einsortieren(f.anschluss(), {}, w + QStringLiteral("/Reisen"), {auswahl[0]});
        QPointer<app::AusfuehrThread> erster = f.ausf;
        QVERIFY(erster);
        // The test has not turned the event loop since the first call, so a finish report from the
        // worker's thread cannot have cleared ausf yet. Even a very quick run still holds the
        // guard here.
        app::_einsortieren(f.anschluss(), {}, w + QStringLiteral("/Andere"), {auswahl[1]});
        QCOMPARE(f.ausf, erster);
        QCOMPARE(f.starts, 1);
        // A dry run is recorded before its answer is looked up, so a second one would make this 2
        // even with no answer left.
        QCOMPARE(d.laeufe.size(), 1);
        // Waits for both the result and the released guard. The file check needs the finished
        // move, and the home must not be torn down under a running worker.
        QVERIFY(f.lauf_abwarten());
        QVERIFY(QFileInfo::exists(w + QStringLiteral("/Reisen/") + ZWEI[0]));
        QCOMPARE(test::zeile(h, auswahl[1].id).status, index::STATUS_NEU);
    }

    // A run that began while the dry run was open: the copies stay unmarked and nothing starts.
    void lauflaeuftBeimBestaetigen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, ZWEI);
        const QList<index::Datei> auswahl = test::neue(h);
        test::Dialoge d;
        test::Fenster f(h);
        // Answers are used first in, first out: the question about copies, then the dry run.
        // Swapping them would cast a message box to VorschauDialog, and that cast is unchecked.
        d.klicken(QStringLiteral("Kopien vormerken, Rest einsortieren"));
        // Runs inside the open dry run, just before it is accepted. The guard is therefore free
        // when _einsortieren starts and closed when the dialog returns, so only a second look at
        // it can stop the run.
        d.bestaetigen([&](app::VorschauDialog&) { f.erlaubt = false; });
        // The pictures differ; the map alone declares the second one an already sorted copy, which
        // brings up the question about copies.
        app::_einsortieren(f.anschluss(), {{auswahl[1].id, index::KOPIE_SORTIERT}}, w + QStringLiteral("/Reisen"),
                           auswahl);
        // Shows that the dry run was really reached. Had the guard refused at the start, the zero
        // checks below would pass without testing anything.
        QCOMPARE(d.laeufe.size(), 1);
        QCOMPARE(f.starts, 0);
        QVERIFY(index::vorgemerkt(*h.con).isEmpty());
        QCOMPARE(test::protokollzeilen(h), 0);
    }

    // Mended: the dialog goes from the event loop, also when its own signal ends it.
    void fortschrittErscheintSpaetUndGehtUeberDieSchleife() {
        QWidget fenster;
        fenster.show();
        QPointer<app::LaufDialog> fort = new app::LaufDialog(&fenster, true, 5);
        QCOMPARE(fort->labelText(), QStringLiteral("Kopiere …"));
        QVERIFY(!fort->isVisible());  // a short run shows nothing
        QTRY_VERIFY_WITH_TIMEOUT(fort->isVisible(), 5000);
        fort->schritt(2);
        QCOMPARE(fort->value(), 2);
        fort->schliessen_ankuendigen();
        QCOMPARE(fort->labelText(), QStringLiteral("Zentavio schließt sich, sobald alles an seinem Platz ist …"));
        bool noch_da = false;
        // beenden() runs while the dialog is still emitting canceled. Deleting it right there
        // would destroy the sender under its own signal, so it must be hidden but alive at this
        // point.
        QObject::connect(fort, &QProgressDialog::canceled, fort, [&] {
            fort->beenden();
            noch_da = !fort.isNull() && !fort->isVisible();
        });
        // The slot runs directly within the emit, so noch_da is already set on the next line. The
        // deletion follows once QTRY_VERIFY turns the event loop.
        emit fort->canceled();  // as its own cancel signal would
        QVERIFY(noch_da);
        QTRY_VERIFY(fort.isNull());
    }

    // Entries flagged doppelt stay out of the total that Fenster hands to the progress dialog: of
    // three entries with one flagged, 2 count.
    void nurBewegteZaehlen() {
        index::PlanEintrag bewegt, doppelt;
        doppelt.doppelt = true;
        QCOMPARE(app::zu_bewegen({}), 0);
        QCOMPARE(app::zu_bewegen({doppelt, doppelt}), 0);
        QCOMPARE(app::zu_bewegen({bewegt, doppelt, bewegt}), 2);
    }

    void knoepfeUndHinweis_data() {
        QTest::addColumn<QList<index::Datei>>("auswahl");
        QTest::addColumn<QString>("ordner");  // below the root; "-": none current, "": the root
        QTest::addColumn<bool>("thema_monate");
        QTest::addColumn<bool>("an");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("hinweis");
        const QString verschieben = QStringLiteral("Verschieben nach „%1“");
        const QList<index::Datei> mai = {datei("2020-05-01T10:00:00"), datei("2020-05-30T10:00:00")};
        // Deliberately out of order (May, March, April): the hint must name the earliest and
        // latest month, not the first and last row.
        const QList<index::Datei> fruehling = {datei("2020-05-01T10:00:00"), datei("2020-03-02T10:00:00"),
                                               datei("2020-04-02T10:00:00")};
        QTest::newRow("nothing, no folder") << QList<index::Datei>{} << QStringLiteral("-") << false << false
                                            << QStringLiteral("Ordner rechts markieren")
                                            << QStringLiteral("Bilder anhaken und auf ein Thema ziehen.");
        QTest::newRow("folder, nothing selected") << QList<index::Datei>{} << QStringLiteral("Reisen") << false << false
                                                  << verschieben.arg(QStringLiteral("Reisen"))
                                                  << QStringLiteral("Bilder anhaken und auf ein Thema ziehen.");
        QTest::newRow("selection, no folder") << mai << QStringLiteral("-") << false << false
                                              << QStringLiteral("Ordner rechts markieren")
                                              << QStringLiteral("Auswahl liegt im Mai 2020");
        // The month folder is announced although thema_monate is off, since that setting concerns
        // topics, not the root. With several months only the first is named, followed by an
        // ellipsis.
        QTest::newRow("three months at the root") << fruehling << QString() << false << true
                                                  << verschieben.arg(QStringLiteral("ziel"))
                                                  << QStringLiteral("Auswahl: März 2020 – Mai 2020\n→ ziel/2020-03 …");
        QTest::newRow("topic without month folders") << mai << QStringLiteral("Reisen") << false << true
                                                     << verschieben.arg(QStringLiteral("Reisen"))
                                                     << QStringLiteral("Auswahl liegt im Mai 2020");
        QTest::newRow("topic with month folders") << mai << QStringLiteral("Reisen") << true << true
                                                  << verschieben.arg(QStringLiteral("Reisen"))
                                                  << QStringLiteral("Auswahl liegt im Mai 2020\n→ Reisen/2020-05");
        // Same selection and setting as the row above, but no arrow line: a month folder gets no
        // further month folder inside it.
        QTest::newRow("month folder") << mai << QStringLiteral("2020-05") << true << true
                                      << verschieben.arg(QStringLiteral("2020-05"))
                                      << QStringLiteral("Auswahl liegt im Mai 2020");
        QTest::newRow("unsure only") << QList<index::Datei>{datei("2021-01-01T00:00:00", "datei"),
                                                            datei("2022-01-01T00:00:00", "datei")}
                                     << QStringLiteral("Reisen") << true << true
                                     << verschieben.arg(QStringLiteral("Reisen"))
                                     << QStringLiteral("2 mit unsicherem Datum → „Datum unklar“");
        // Only the two sure dates form the period. The unsure one from January 2021 does not
        // stretch it to 2021 and is counted on a line of its own.
        QTest::newRow("dated and unsure") << (mai + QList<index::Datei>{datei("2021-01-01T00:00:00", "datei")})
                                          << QStringLiteral("-") << false << false
                                          << QStringLiteral("Ordner rechts markieren")
                                          << QStringLiteral("Auswahl liegt im Mai 2020\n1 mit unsicherem Datum → "
                                                            "„Datum unklar“");
    }
    void knoepfeUndHinweis() {
        QFETCH(QList<index::Datei>, auswahl);
        QFETCH(QString, ordner);
        QFETCH(bool, thema_monate);
        QFETCH(bool, an);
        QFETCH(QString, knopf);
        QFETCH(QString, hinweis);
        test::Heim h;
        // Creates the root alone. Reisen and 2020-05 never exist on disk here, so the expected
        // texts have to come from the path.
        const QString w = h.wurzel_mit({});
        index::einstellung_setzen(*h.con, QStringLiteral("monatsordner_thema"), thema_monate);
        // "-" becomes no folder, an empty text the root itself, and "Reisen" the path ziel/Reisen
        // below it.
        const std::optional<QString> o = ordner == QStringLiteral("-") ? std::nullopt
                                         : ordner.isEmpty()            ? std::optional(w)
                                                                       : std::optional(w + u'/' + ordner);
        const app::WohinStand s = app::_wohin_stand(*h.con, auswahl, o);
        QCOMPARE(s.verschieben_an, an);
        QCOMPARE(s.verschieben_text, knopf);
        QCOMPARE(s.hinweis, hinweis);
        // Nothing has been logged in the fresh catalogue, so undo stays off and its text carries
        // no count, whatever the row selects.
        QCOMPARE(s.zurueck_an, false);
        QCOMPARE(s.zurueck_text, QStringLiteral("Rückgängig"));
    }

    void rueckgaengigKnopfZaehltDieLetzteAktion() {
        test::Heim h;
        h.wurzel_mit({});
        test::quelle_scannen(h, ZWEI);
        // One call marks both photos, and the button counts them together as the last action,
        // hence (2).
        index::vormerken(*h.con, test::neue(h));
        // Passing neither selection nor folder shows that the undo button depends on the log
        // alone.
        const app::WohinStand s = app::_wohin_stand(*h.con, {}, std::nullopt);
        QVERIFY(s.zurueck_an);
        QCOMPARE(s.zurueck_text, QStringLiteral("Rückgängig (2)"));
    }
};

ZV_QTEST(WacheTest)
#include "wache_test.moc"
