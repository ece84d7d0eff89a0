// The duplicate page over a real catalogue: listing and paging, the
// preselection, flipping cards, the summary, applying decisions, folder mode,
// the wait for a checksum pass, and the mended faults.

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/duplicates/datei_karte.h"
#include "app/shell/groesse.h"
#include "app/shell/laufbalken.h"
#include "app/shell/stil.h"
#include "engine/fehler.h"
#include "languages/sprache.h"
#include "tests/hilfen/katalog_fixture.h"
#include "tests/app/duplicates/seite_hilfen.h"
#include "tests/app/shell/lauf.h"

using namespace zv;
using namespace zv::test;

namespace {

// A catalogue row with no file behind it.
index::Datei zeile(const QString& pfad, qint64 size, const QString& sha, const std::optional<QString>& phash = {},
                   qint64 breite = 4000, qint64 hoehe = 3000) {
    // All rows get the same time and source, so images with similar hashes also count as taken in
    // one moment. What a test wants to differ it passes in: size, checksum, hash or dimensions.
    // Without a hash, a row can be grouped by its checksum alone.
    index::Datei d;
    d.path = pfad;
    d.size = size;
    d.sha256 = sha;
    d.phash = phash;
    d.width = breite;
    d.height = hoehe;
    d.taken_at = QStringLiteral("2021-07-03T10:15:00");
    d.date_source = QStringLiteral("exif");
    return d;
}

// Relies on the title being the first label created directly in the row; labels inside the cards
// are not direct children and are not found.
QString titel_von(app::GruppeWidget* gw) {
    return gw->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).first()->text();
}

// Finds the button by its German text, so the language must be "de" when the row is built. Returns
// null when there is none.
QPushButton* uebernehmen_knopf(app::GruppeWidget* gw) {
    for (auto* k : gw->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (k->text() == QStringLiteral("Übernehmen")) return k;
    return nullptr;
}

// Keeps the group's order, in which the best file comes first.
QStringList pfade(const app::GruppePtr& g) {
    QStringList p;
    for (const auto& f : g->dateien) p.append(f.path);
    return p;
}

}  // namespace

// One catalogue serves the whole class and is emptied before each slot, while page, cache, record
// and gate are made anew. The page is built by neue_seite after or before rows are inserted, and a
// slot then calls _zeigen_neu or suchen to have it list.
class DoppeltTest : public QObject {
    Q_OBJECT

    Katalog kat;
    // The page works with this cache, the record and the gate, so all three stand before it here:
    // members are destroyed in reverse order, and the page goes first.
    std::unique_ptr<app::ThumbCache> cache;
    std::unique_ptr<FensterProtokoll> prot;
    std::unique_ptr<Schleuse> schleuse;
    std::unique_ptr<app::DoppeltSeite> seite;

    // Builds a fresh page with a fresh cache, so no thumbnail from before is in memory. It is
    // shown because visibility, layout and mouse clicks are checked on it. The reference returned
    // holds until the next call or cleanup.
    app::DoppeltSeite& neue_seite(app::Erzeuger erzeuger = grau_bild) {
        // The old page has to go before the cache it uses is replaced on the next line.
        seite.reset();
        cache = std::make_unique<app::ThumbCache>(std::move(erzeuger));
        seite = std::make_unique<app::DoppeltSeite>(fenster_fuer(*kat.con, *cache, *prot, *schleuse));
        seite->resize(1000, 700);
        seite->show();
        return *seite;
    }

    // `n` exact pairs; pair i frees fewer bytes the larger i is.
    void paare(int n, const QString& vorsatz = QStringLiteral("/p")) {
        // Pair 3, for example, is /p/3/0.jpg and /p/3/1.jpg with 999970 bytes each and the
        // checksum "sha3". The falling sizes give the pairs a definite order by the space they
        // free.
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 2; ++k)
                zeile_einfuegen(*kat.con, zeile(QStringLiteral("%1/%2/%3.jpg").arg(vorsatz).arg(i).arg(k),
                                                1000000 - i * 10, QStringLiteral("sha%1").arg(i)));
        kat.con->commit();
    }

    // The position of the group holding `pfad`.
    int gruppe_mit(const QString& pfad) {
        // A group already applied leaves a null pointer in its place, which must be skipped here.
        // The result is -1 when no group holds the path, and callers use it directly as an index,
        // so the path has to exist.
        for (qsizetype i = 0; i < seite->gruppen.size(); ++i)
            if (seite->gruppen[i] && pfade(seite->gruppen[i]).contains(pfad)) return static_cast<int>(i);
        return -1;
    }

    // Translates the ids in the decision set of group i into paths. The group must not have been
    // applied yet, since its pointer would then be null.
    QSet<QString> vorgewaehlt(int i) {
        QSet<QString> p;
        for (const auto& f : seite->gruppen[i]->dateien)
            if (seite->entscheidungen[i]->contains(f.id)) p.insert(f.path);
        return p;
    }

    // Looks through the rows now on the page, not through the groups: a group on a page not yet
    // shown gives null.
    app::GruppeWidget* zeile_mit(const QString& pfad) {
        for (auto* gw : zeilen(*seite))
            if (pfade(gw->g).contains(pfad)) return gw;
        return nullptr;
    }

private slots:
    // Runs once, before the first slot; the catalogue set up here is reused and merely emptied
    // later.
    void initTestCase() {
        QVERIFY(kat.tmp.isValid());
        kat.einrichten();
    }

    // The record of calls starts at zero for each slot. Replacing it and the gate is possible
    // because cleanup has already destroyed the page that used them.
    void init() {
        kat.leeren();
        prot = std::make_unique<FensterProtokoll>();
        schleuse = std::make_unique<Schleuse>();
    }

    void cleanup() {
        // A slot may end while a pass still waits at the gate, as fensterPassMitbenutzen does. The
        // gate is opened and the pass awaited here, because the next init replaces the gate and
        // the record under it.
        if (seite && seite->pruefer) {
            schleuse->frei.release(10);
            QTRY_VERIFY(!seite->pruefer);
        }
        // The page goes before its cache, and what was left for later deletion is cleared away
        // between the two.
        seite.reset();
        aufraeumen();
        cache.reset();
    }

    // A sorted copy's date line is read whole: where the card is too narrow
    // it breaks before its mark, and the card still fits its row.
    void datumszeileEinerEinsortiertenKopieGanz() {
        qApp->setStyleSheet(app::STIL);  // the program's fonts
        // The date line differs in length from language to language, so each one is measured for
        // itself.
        for (const char* code : {"de", "en", "es"}) {
            sprache::setzen(QString::fromLatin1(code));
            kat.leeren();
            index::Datei neu = zeile(QStringLiteral("/a/x.jpg"), 2000000, QStringLiteral("sha"));
            index::Datei sortiert = zeile(QStringLiteral("/z/Urlaub/x.jpg"), 2000000, QStringLiteral("sha"));
            // Both files have the same checksum and so form one group; only this one carries the
            // mark for a sorted copy.
            sortiert.status = index::STATUS_EINSORTIERT;
            zeile_einfuegen(*kat.con, neu);
            zeile_einfuegen(*kat.con, sortiert);
            kat.con->commit();
            auto& s = neue_seite();
            s._zeigen_neu();
            QCOMPARE(zeilen(s).size(), 1);
            app::GruppeWidget* gw = zeilen(s)[0];
            for (app::DateiKarte* k : gw->karten) {
                if (k->f.status != index::STATUS_EINSORTIERT) continue;
                QList<QLabel*> l = k->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
                // The picture is a label too. Without it, the second of the remaining labels is
                // the date line; this depends on the order in which the card creates them.
                l.removeOne(k->bild);
                QLabel* datum = l[1];
                // Until the layout has run, the sizes say nothing. The date lying below the
                // picture is the sign that it has.
                QTRY_VERIFY(datum->isVisible() && datum->y() > k->bild->geometry().bottom());  // laid out
                // mid(4) cuts the two blanks, the dot and the blank after it and leaves the bare
                // word, so the check holds whether or not the line breaks before the mark.
                QVERIFY(datum->text().endsWith(sprache::t(QStringLiteral("  · einsortiert")).mid(4)));
                // Asks the font for the room the wrapped text needs at the label's present width.
                // The height of 1000 is merely generous, so that it does not limit the result.
                const QRect noetig =
                    datum->fontMetrics().boundingRect(QRect(0, 0, datum->width(), 1000), Qt::TextWordWrap, datum->text());
                QVERIFY2(noetig.width() <= datum->width() && noetig.height() <= datum->height(), code);
                // Also with the scroll bar of a group wider than the page.
                QVERIFY2(k->minimumSizeHint().height() <=
                             gw->band->height() - gw->band->horizontalScrollBar()->sizeHint().height(),
                         code);
            }
        }
        // The slots after this one find buttons and compare texts in German, and expect the plain
        // style.
        sprache::setzen(QStringLiteral("de"));
        qApp->setStyleSheet(QString());
    }

    void bauenListetNichts() {
        paare(2);
        auto& s = neue_seite();
        // Two pairs are in the catalogue, and still the page is empty: building it lists nothing
        // and starts no pass.
        QCOMPARE(s.gruppen.size(), 0);
        QCOMPARE(zeilen(s).size(), 0);
        QCOMPARE(s.b_zurueck->text(), QStringLiteral("‹ Zurück"));
        QCOMPARE(s.aehnl->currentIndex(), 2);
        QVERIFY(s.b_alle->isEnabled());
        QCOMPARE(prot->passe_gebaut, 0);

        // Applying all before the first listing: nothing to mark, then listed at once.
        Beantworter b{{QMessageBox::Yes, {}}, {QMessageBox::Ok, {}}};
        // The first answer goes to the question, the second to the closing message. With no groups
        // listed the count is 0, and no warning about groups without a remaining file may appear.
        QTest::mouseClick(s.b_alle, Qt::LeftButton);
        QTRY_VERIFY(b.alle_beantwortet());
        QVERIFY(b.gesehen[0].text.startsWith(QStringLiteral("0 Dateien aus allen Gruppen")));
        QVERIFY(!b.gesehen[0].text.contains(QStringLiteral("Achtung")));
        QVERIFY(kat.marken().isEmpty());
        QCOMPARE(prot->status_texte, QStringList{QStringLiteral("0 zum Löschen vorgemerkt")});
        // The listing that follows the applying finds the two pairs, which nothing has marked.
        QCOMPARE(s.gruppen.size(), 2);
    }

    // Thumbnails finished later reach every card of their path; cards of a
    // row already gone are skipped; one already in memory shows at once.
    void spaeteVorschauen() {
        paare(2);
        // Starts with no permit, so the thumbnails cannot finish until the gate is opened further
        // down.
        auto tor = std::make_shared<QSemaphore>();
        auto& s = neue_seite(gesperrt(tor));
        s._zeigen_neu();
        for (auto* gw : zeilen(s))
            for (auto* k : gw->karten) QVERIFY(!k->hat_vorschau());
        // The pointer turns null when the row is destroyed, which tells a deleted row from one
        // that is merely hidden.
        QPointer<app::GruppeWidget> weg = zeilen(s)[0];
        QTest::mouseClick(uebernehmen_knopf(weg), Qt::LeftButton);
        aufraeumen();
        QVERIFY(weg.isNull());
        // Opened only after the row is gone, so the pictures of its two cards finish with no card
        // left to take them.
        tor->release();
        QTRY_VERIFY(cache->in_arbeit.isEmpty());
        // An empty in_arbeit is not yet a picture on a card; pending events are handled before the
        // cards are looked at.
        QCoreApplication::processEvents();
        for (auto* k : zeilen(s)[0]->karten) QVERIFY(k->hat_vorschau());

        s._zeigen_neu();  // from memory, before any event
        for (auto* k : zeilen(s)[0]->karten) QVERIFY(k->hat_vorschau());
    }

    void blaetternInSeitenZu60() {
        // For each number of groups: the rows expected at first and after each click, and the
        // button's text at the same moments. An empty text stands for no button.
        struct Fall {
            int gruppen;
            QList<int> zeilen_nach_klicks;
            QStringList knoepfe;
        };
        // With 150 groups the first page shows 60 and leaves 90, so the button offers the next 60.
        // After the click 120 are shown, and it offers the last 30. 60 and 61 lie on both sides of
        // the limit.
        const QList<Fall> faelle = {
            {0, {0}, {QString()}},
            {60, {60}, {QString()}},
            {61, {60, 61}, {QStringLiteral("weitere 1 Gruppen anzeigen (1 übrig)"), QString()}},
            {150,
             {60, 120, 150},
             {QStringLiteral("weitere 60 Gruppen anzeigen (90 übrig)"),
              QStringLiteral("weitere 30 Gruppen anzeigen (30 übrig)"), QString()}},
        };
        for (const Fall& fall : faelle) {
            kat.leeren();
            paare(fall.gruppen);
            auto& s = neue_seite();
            s._zeigen_neu();
            for (int schritt = 0; schritt < fall.zeilen_nach_klicks.size(); ++schritt) {
                // Widgets due for deletion have to go first, or the button just clicked could
                // still be found beside its successor.
                aufraeumen();
                const auto z = zeilen(s);
                QCOMPARE(z.size(), fall.zeilen_nach_klicks[schritt]);
                QCOMPARE(s.gezeigt, z.size());
                // Numbering starts at 1 and runs on across the pages; it does not start again with
                // each click.
                for (int i = 0; i < z.size(); ++i)
                    QVERIFY2(titel_von(z[i]).startsWith(QStringLiteral("<b>Gruppe %1</b>").arg(i + 1)),
                             qPrintable(titel_von(z[i])));
                QPushButton* mehr = mehr_knopf(s);
                QCOMPARE(mehr ? mehr->text() : QString(), fall.knoepfe[schritt]);
                // The stretch stays last, below rows and button.
                QVERIFY(s.liste->itemAt(s.liste->count() - 1)->spacerItem());
                if (mehr) QTest::mouseClick(mehr, Qt::LeftButton);
            }
            // Without groups the summary says so, and there is nothing that could be applied to
            // all.
            if (fall.gruppen == 0) {
                QCOMPARE(s.info->text(), QStringLiteral("Keine Doppelten gefunden 👍"));
                QVERIFY(!s.b_alle->isEnabled());
            }
        }
    }

    void zurueckgezogeneGruppeBehaeltDieNummernDerAnderen() {
        paare(150);
        auto& s = neue_seite();
        s._zeigen_neu();
        // Applies group 1, whose row disappears while the other 59 stay.
        QTest::mouseClick(uebernehmen_knopf(zeilen(s)[0]), Qt::LeftButton);
        QTest::mouseClick(mehr_knopf(s), Qt::LeftButton);
        aufraeumen();
        const auto z = zeilen(s);
        // 60 + 60 - 1 = 119 rows. Positions in the page's lists do not move when a group is
        // applied, so the first row is still group 2 and the sixtieth is group 61. The 30 left
        // over are 150 - 120, with the applied group counted as shown.
        QCOMPARE(z.size(), 119);
        QVERIFY(titel_von(z[0]).startsWith(QStringLiteral("<b>Gruppe 2</b>")));
        QVERIFY(titel_von(z[59]).startsWith(QStringLiteral("<b>Gruppe 61</b>")));
        QCOMPARE(mehr_knopf(s)->text(), QStringLiteral("weitere 30 Gruppen anzeigen (30 übrig)"));
    }

    void vorauswahlNieDieBesteDatei() {
        auto& con = *kat.con;
        // Exact: everything but the best.
        for (const char* p : {"/e/a.jpg", "/e/b.jpg", "/e/c.jpg"})
            zeile_einfuegen(con, zeile(QString::fromUtf8(p), 3000000, QStringLiteral("e")));
        // A burst of one moment, equal sizes, no copy among them: all stay.
        for (int i = 0; i < 3; ++i)
            zeile_einfuegen(con, zeile(QStringLiteral("/s/%1.jpg").arg(i), 5000000, QStringLiteral("s%1").arg(i),
                                       QStringLiteral("000000000000000%1").arg(i)));
        // Similar, with a byte copy of the best, a reduced copy and a burst frame.
        zeile_einfuegen(con, zeile(QStringLiteral("/k/a/orig.jpg"), 9000000, QStringLiteral("k1"),
                                   QStringLiteral("ffffffff00000000")));
        // Same checksum as the file above, so it is a byte copy and may be preselected whichever
        // of the two is ranked best.
        zeile_einfuegen(con, zeile(QStringLiteral("/k/b/orig.jpg"), 9000000, QStringLiteral("k1"),
                                   QStringLiteral("ffffffff00000000")));
        // The hash differs from the original's in one bit, the image has 800 by 600 pixels instead
        // of 4000 by 3000: a reduced copy.
        zeile_einfuegen(con, zeile(QStringLiteral("/k/klein.jpg"), 900000, QStringLiteral("k2"),
                                   QStringLiteral("ffffffff00000001"), 800, 600));
        // The hash differs in two bits, but the dimensions are the full ones and the checksum is
        // its own. It belongs to the group and must not be preselected.
        zeile_einfuegen(con, zeile(QStringLiteral("/k/serie.jpg"), 8800000, QStringLiteral("k3"),
                                   QStringLiteral("ffffffff00000003")));
        // Videos group by checksum only.
        for (const char* p : {"/v/a.mp4", "/v/b.mp4"}) {
            // A pair with one checksum, which must stay out of the image listing below and be the
            // only group in the video listing.
            index::Datei d = zeile(QString::fromUtf8(p), 7000000, QStringLiteral("v"));
            d.kind = QStringLiteral("video");
            zeile_einfuegen(con, d);
        }
        con.commit();

        auto& s = neue_seite();
        s._zeigen_neu();
        // The exact triple, the burst and the mixed group. The front file of a group is its best
        // one, and no decision set may contain it.
        QCOMPARE(s.gruppen.size(), 3);
        for (qsizetype i = 0; i < s.gruppen.size(); ++i)
            QVERIFY(!s.entscheidungen[i]->contains(s.gruppen[i]->dateien.front().id));

        const int e = gruppe_mit(QStringLiteral("/e/a.jpg"));
        // The three copies are equal, so the check does not fix which one is best; it takes that
        // one out and expects the other two.
        QSet<QString> soll_e{QStringLiteral("/e/a.jpg"), QStringLiteral("/e/b.jpg"), QStringLiteral("/e/c.jpg")};
        soll_e.remove(s.gruppen[e]->dateien.front().path);
        QCOMPARE(vorgewaehlt(e), soll_e);

        QCOMPARE(vorgewaehlt(gruppe_mit(QStringLiteral("/s/0.jpg"))), QSet<QString>());

        // Which of the two byte copies leads is left open here too. The other copy and the reduced
        // image are preselected, the burst frame is not.
        const int k = gruppe_mit(QStringLiteral("/k/klein.jpg"));
        const QString beste = s.gruppen[k]->dateien.front().path;
        QVERIFY(beste.endsWith(QStringLiteral("/orig.jpg")));
        const QString zwilling = beste == QStringLiteral("/k/a/orig.jpg") ? QStringLiteral("/k/b/orig.jpg")
                                                                          : QStringLiteral("/k/a/orig.jpg");
        QCOMPARE(vorgewaehlt(k), (QSet<QString>{zwilling, QStringLiteral("/k/klein.jpg")}));

        // Index 1 shows the videos. They group by checksum alone, so the choice of similarity is
        // switched off.
        s.art->setCurrentIndex(1);  // lists at once
        QVERIFY(!s.aehnl->isEnabled());
        QCOMPARE(s.gruppen.size(), 1);
        QVERIFY(s.gruppen[0]->exakt);
        QCOMPARE(s.entscheidungen[0]->size(), 1);
        // Set from code, which works on a disabled box as well. Back on images it leaves the exact
        // triple and the two originals with their common checksum.
        s.aehnl->setCurrentIndex(0);
        s.art->setCurrentIndex(0);
        QCOMPARE(s.gruppen.size(), 2);  // exact only: the burst and the reduced copy are no group
    }

    void umschaltenAendertDieMengeEinmal() {
        for (const char* p : {"/u/a.jpg", "/u/b.jpg", "/u/c.jpg"})
            zeile_einfuegen(*kat.con, zeile(QString::fromUtf8(p), 250000, QStringLiteral("u")));
        kat.con->commit();
        auto& s = neue_seite();
        s._zeigen_neu();
        app::GruppeWidget* gw = zeilen(s)[0];
        // Holds the shared set from before the clicks, so that it can be shown below that the page
        // still uses the same object.
        const app::Entscheidung menge = s.entscheidungen[0];
        // Three files of 250 KB with the best one kept: two go, which frees 500 KB.
        QCOMPARE(gw->spar->text(), QStringLiteral("· 2 weg, spart 500 KB"));
        QCOMPARE(s.info->text(), QStringLiteral("1 Gruppen (1 exakt) · 2 zum Löschen vorgewählt · spart 500 KB"));

        QSignalSpy geaendert(gw, &app::GruppeWidget::geaendert);
        // Card 1 was preselected, so the click takes it back and card 2 alone remains in the set.
        // One signal means that the page sums up once.
        QTest::mouseClick(gw->karten[1]->knopf, Qt::LeftButton);
        QCOMPARE(geaendert.count(), 1);
        QCOMPARE(s.entscheidungen[0].get(), menge.get());  // the page's own set, changed in place
        QCOMPARE(*menge, QSet<qint64>{gw->karten[2]->f.id});
        QCOMPARE(gw->spar->text(), QStringLiteral("· 1 weg, spart 250 KB"));
        QCOMPARE(s.info->text(), QStringLiteral("1 Gruppen (1 exakt) · 1 zum Löschen vorgewählt · spart 250 KB"));

        // Takes back the last preselected card. With nothing left to delete there is nothing to
        // apply to all groups either.
        QTest::mouseClick(gw->karten[2]->knopf, Qt::LeftButton);
        QCOMPARE(gw->spar->text(), QStringLiteral("· alle behalten"));
        QVERIFY(!s.b_alle->isEnabled());
        // All three cards are on keep at this point, so each one is clicked. Together with the two
        // clicks before, that makes five signals.
        for (auto* k : gw->karten)
            if (!k->weg) QTest::mouseClick(k->knopf, Qt::LeftButton);
        // With every file set to delete, the row shows a warning in place of the saving.
        QVERIFY(gw->spar->text().contains(QStringLiteral("· Achtung: alle auf „löschen“")));
        QVERIFY(!gw->spar->text().contains(QStringLiteral("spart")));
        QCOMPARE(geaendert.count(), 5);

        // A set handed in with an id of no card of the row loses it.
        auto fremd = std::make_shared<QSet<qint64>>(QSet<qint64>{gw->karten[1]->f.id, 999999});
        // Declared before the row, which registers its cards here, so that it outlives the row.
        app::KartenRegister reg;
        app::GruppeWidget neu(1, gw->g, fremd, *cache, reg);
        // The row cleans the set it was handed in place. The unknown id would otherwise count as
        // one more deletion and lead to no file.
        QCOMPARE(*fremd, QSet<qint64>{gw->karten[1]->f.id});
        QCOMPARE(reg.size(), 3);
    }

    void zusammenfassungFuerDreiGruppen() {
        auto& con = *kat.con;
        for (const char* p : {"/z/a1.jpg", "/z/a2.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 1500000, "za"));
        for (const char* p : {"/z/b1.jpg", "/z/b2.jpg", "/z/b3.jpg"})
            zeile_einfuegen(con, zeile(QString::fromUtf8(p), 250000, "zb"));
        // The two hashes differ in their last digit, 0 and 1, so the images count as similar.
        // Their sizes and dimensions are equal and their checksums are not, so neither is taken
        // for a copy.
        for (int i = 0; i < 2; ++i)
            zeile_einfuegen(con, zeile(QStringLiteral("/z/s%1.jpg").arg(i), 4000000, QStringLiteral("zs%1").arg(i),
                                       QStringLiteral("123456789abcdef%1").arg(i)));
        con.commit();
        auto& s = neue_seite();
        s._zeigen_neu();
        // One 1.5 MB copy and two of 250 KB; the similar pair has nothing preselected.
        const QString ersparnis = QStringLiteral("2.0 MB");
        // 1 × 1.5 MB + 2 × 250 KB = 2.0 MB, and 1 + 2 + 0 = 3 preselected files. The similar pair
        // counts as a group but not as an exact one.
        QCOMPARE(s.info->text(), QStringLiteral("3 Gruppen (2 exakt) · 3 zum Löschen vorgewählt · spart ") + ersparnis);
        QVERIFY(s.b_alle->isEnabled());
    }

    void eineGruppeUebernehmen() {
        auto& con = *kat.con;
        for (const char* p : {"/g/a.jpg", "/g/b.jpg", "/g/c.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 300000, "g"));
        for (const char* p : {"/h/a.jpg", "/h/b.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 200000, "h"));
        // A similar pair with no preselection, used below as the group in which nothing is set to
        // delete.
        for (int i = 0; i < 2; ++i)
            zeile_einfuegen(con, zeile(QStringLiteral("/s/%1.jpg").arg(i), 100000, QStringLiteral("s%1").arg(i),
                                       QStringLiteral("00000000ffff000%1").arg(i)));
        con.commit();
        auto& s = neue_seite();
        s._zeigen_neu();

        // The guard of a sort run refuses, without a question.
        prot->darf_aendern = false;
        // While the window forbids changes, the click must end before anything is marked or
        // reported.
        QTest::mouseClick(uebernehmen_knopf(zeile_mit(QStringLiteral("/g/a.jpg"))), Qt::LeftButton);
        QVERIFY(kat.marken().isEmpty());
        QVERIFY(prot->status_texte.isEmpty());
        prot->darf_aendern = true;

        // The preselection, in one batch.
        const int g = gruppe_mit(QStringLiteral("/g/a.jpg"));
        // Copied by value, because applying empties the page's own set.
        const QSet<qint64> soll = *s.entscheidungen[g];
        QPointer<app::GruppeWidget> zeile_g = zeile_mit(QStringLiteral("/g/a.jpg"));
        QTest::mouseClick(uebernehmen_knopf(zeile_g), Qt::LeftButton);
        const auto marken = kat.marken();
        QCOMPARE(marken.size(), 2);
        // Both marks carry one batch number, so they belong together as a single step.
        QCOMPARE(marken[0].first, marken[1].first);
        QCOMPARE((QSet<qint64>{marken[0].second, marken[1].second}), soll);
        QCOMPARE(prot->status_texte, QStringList{QStringLiteral("2 zum Löschen vorgemerkt")});
        // The place in the list is kept and set to null rather than removed, so the positions of
        // the other groups stay valid.
        QVERIFY(!s.gruppen[g]);
        QVERIFY(s.entscheidungen[g]->isEmpty());
        // The row is hidden at once but deleted later, as the click that led here still comes from
        // its own button.
        QVERIFY(zeile_g->isHidden());
        aufraeumen();
        QVERIFY(zeile_g.isNull());
        // Left are the pair under /h with one copy of 200 KB and the similar pair with nothing
        // preselected.
        QCOMPARE(s.info->text(), QStringLiteral("2 Gruppen (1 exakt) · 1 zum Löschen vorgewählt · spart 200 KB"));

        // Nothing set to delete: no question, nothing marked, the group is done.
        {
            // Has no answers ready and merely records: an unexpected question would show up in its
            // list.
            Beantworter b{};
            QTest::mouseClick(uebernehmen_knopf(zeile_mit(QStringLiteral("/s/0.jpg"))), Qt::LeftButton);
            QVERIFY(b.gesehen.isEmpty());
        }
        QCOMPARE(kat.marken().size(), 2);
        QCOMPARE(prot->status_texte.last(), QStringLiteral("Gruppe erledigt"));

        // Everything set to delete: asked first; No and Return change nothing, Yes marks all.
        app::GruppeWidget* h = zeile_mit(QStringLiteral("/h/a.jpg"));
        // Card 0 is the best file and was on keep; after this click both files of the group are
        // set to delete.
        QTest::mouseClick(h->karten[0]->knopf, Qt::LeftButton);
        // NoButton stands for pressing Return, which picks the default. That default has to be No,
        // since Yes would leave no file of the group.
        for (const QMessageBox::StandardButton antwort : {QMessageBox::No, QMessageBox::NoButton}) {
            Beantworter b{{antwort, {}}};
            QTest::mouseClick(uebernehmen_knopf(h), Qt::LeftButton);
            QCOMPARE(b.gesehen.size(), 1);
            QCOMPARE(b.gesehen[0].titel, QStringLiteral("Alle löschen?"));
            QCOMPARE(b.gesehen[0].text, QStringLiteral("In dieser Gruppe stehen alle auf „löschen“ – wirklich keine behalten?"));
            QCOMPARE(b.gesehen[0].vorgabe, QMessageBox::No);
            QCOMPARE(kat.marken().size(), 2);
            QVERIFY(h->isVisible());
        }
        {
            Beantworter b{{QMessageBox::Yes, {}}};
            QTest::mouseClick(uebernehmen_knopf(h), Qt::LeftButton);
        }
        // The two marks from the first group and now both files of this one.
        QCOMPARE(kat.marken().size(), 4);
        QCOMPARE(prot->status_texte.last(), QStringLiteral("2 zum Löschen vorgemerkt"));
        // All three groups are applied, so the summary reads as it does after an empty listing.
        QCOMPARE(s.info->text(), QStringLiteral("Keine Doppelten gefunden 👍"));
        QVERIFY(!s.b_alle->isEnabled());
    }

    void alleGruppenUebernehmen() {
        auto& con = *kat.con;
        for (const char* p : {"/a/1.jpg", "/a/2.jpg", "/a/3.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 4000000, "a"));
        for (const char* p : {"/b/1.jpg", "/b/2.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 3000000, "b"));
        for (const char* p : {"/c/1.jpg", "/c/2.jpg"}) zeile_einfuegen(con, zeile(QString::fromUtf8(p), 2000000, "c"));
        // More than one page: groups not shown yet are applied with their preselection.
        paare(70, QStringLiteral("/z"));
        auto& s = neue_seite();
        s._zeigen_neu();
        // 73 groups exist and 60 have rows; the other 13 take part below without ever having been
        // shown.
        QCOMPARE(zeilen(s).size(), 60);
        // Two groups with nothing left: skipped.
        for (const char* p : {"/b/1.jpg", "/c/1.jpg"}) {
            // Needs the rows of /b and /c on the first page. They are there because they free more
            // than any of the pairs: 3 MB and 2 MB against at most 1 MB.
            app::GruppeWidget* gw = zeile_mit(QString::fromUtf8(p));
            for (auto* k : gw->karten)
                if (!k->weg) QTest::mouseClick(k->knopf, Qt::LeftButton);
        }
        // 72 is 2 from /a and 1 from each of the 70 pairs. /b and /c are set to delete completely
        // and do not count; they are the 2 groups in the warning.
        const QString frage =
            QStringLiteral("72 Dateien aus allen Gruppen zum Löschen vormerken?\n\nSie verschwinden aus der Liste und bleiben "
                           "unter „🗑 Zum Löschen“, bis du endgültig löschst.\n\nAchtung: In 2 Gruppen bliebe keine Datei "
                           "übrig – diese werden ausgelassen.");
        {
            Beantworter b{{QMessageBox::No, {}}};
            QTest::mouseClick(s.b_alle, Qt::LeftButton);
            QCOMPARE(b.gesehen.size(), 1);
            QCOMPARE(b.gesehen[0].titel, QStringLiteral("Alle Gruppen übernehmen"));
            QCOMPARE(b.gesehen[0].text, frage);
            // Groups with nothing left are skipped, so Yes keeps a copy of each: it stays the default.
            QCOMPARE(b.gesehen[0].vorgabe, QMessageBox::Yes);
        }
        QVERIFY(kat.marken().isEmpty());
        // After No the decisions made by hand still hold: both files of /b are set to delete.
        QCOMPARE(zeile_mit(QStringLiteral("/b/1.jpg"))->entscheidung->size(), 2);

        // The expected ids are collected from the page before Yes, because the new listing
        // afterwards replaces groups and decisions. A group whose set is as large as the group
        // itself is left out.
        QSet<qint64> soll;
        for (qsizetype i = 0; i < s.gruppen.size(); ++i)
            if (s.entscheidungen[i]->size() < s.gruppen[i]->dateien.size()) soll |= *s.entscheidungen[i];
        QCOMPARE(soll.size(), 72);
        Beantworter b{{QMessageBox::Yes, {}}, {QMessageBox::Ok, {}}};
        QTest::mouseClick(s.b_alle, Qt::LeftButton);
        // The closing message is the second box, and it may come after the click has returned.
        QTRY_VERIFY(b.alle_beantwortet());
        const auto marken = kat.marken();
        QSet<qint64> ist;
        // One batch number for marks from 71 groups: the whole action is one step.
        for (const auto& [batch, id] : marken) {
            QCOMPARE(batch, marken[0].first);
            ist.insert(id);
        }
        QCOMPARE(marken.size(), 72);
        QCOMPARE(ist, soll);
        QCOMPARE(prot->status_texte, QStringList{QStringLiteral("72 zum Löschen vorgemerkt")});
        QCOMPARE(b.gesehen[1].titel, QStringLiteral("Doppelte aufgeräumt"));
        // 2 × 4 MB from /a make 8 MB. The pairs make 70 × 1 000 000 less 10 × (0 + 1 + … + 69) =
        // 24 150, that is 69 975 850 bytes. Together that is 77 975 850, shown as 78.0 MB.
        QCOMPARE(b.gesehen[1].text,
                 QStringLiteral("72 Kopien sind zum Löschen vorgemerkt – das macht 78.0 MB frei, sobald du sie endgültig "
                                "löschst.\n\nSie liegen unter „🗑 Zum Löschen“. „Rückgängig“ (Strg+Z) holt sie zurück."));
        // Listed anew: the two skipped groups with a fresh preselection.
        QCOMPARE(s.gruppen.size(), 2);
        // The new listing drops the decision to delete both files and preselects one of each pair
        // again.
        for (const auto& e : s.entscheidungen) QCOMPARE(e->size(), 1);
    }

    void ordnerModus() {
        const QString urlaub = kat.ordner(QStringLiteral("Urlaub"));
        // The same bytes go into three files, one of them outside the folder, so only the limit to
        // the folder keeps the third out of the group.
        const QByteArray bytes = jpeg(1);
        datei_mit_zeile(*kat.con, urlaub + QStringLiteral("/a.jpg"), bytes);
        datei_mit_zeile(*kat.con, urlaub + QStringLiteral("/tief/b.jpg"), bytes);
        datei_mit_zeile(*kat.con, kat.ordner(QStringLiteral("Anderswo")) + QStringLiteral("/c.jpg"), bytes);
        kat.con->commit();

        auto& s = neue_seite();
        // The folder is set before the search, because suchen decides by it whether to list at
        // once or to start a pass.
        s.ordner = urlaub;
        s.suchen();
        QCOMPARE(prot->passe_gebaut, 0);  // listed at once, without a pass
        QVERIFY(s.titel->isVisible());
        QCOMPARE(s.titel->text(), QStringLiteral("🔎 Doppelte in „Urlaub“"));
        QCOMPARE(s.b_zurueck->text(), QStringLiteral("‹ Zurück zu „Urlaub“"));
        QCOMPARE(s.aehnl->currentIndex(), 3);
        // The grouping computed the folder's missing checksums; the file outside stays out.
        QCOMPARE(s.gruppen.size(), 1);
        QCOMPARE(s.gruppen[0]->dateien.size(), 2);
        QVERIFY(s.gruppen[0]->exakt);
        // One of the two copies is preselected, so the saving is the length of a single file.
        QCOMPARE(s.info->text(), QStringLiteral("1 Gruppen (1 exakt) · 1 zum Löschen vorgewählt · spart %1  ·  in „Urlaub“ "
                                                "mit Unterordnern")
                                     .arg(app::_groesse(static_cast<double>(bytes.size()))));
        // The whole summary is read, its figure included, also in a narrow page.
        const auto ganz = [&] {
            const QRect noetig = s.info->fontMetrics().boundingRect(QRect(0, 0, s.info->width(), 1000), Qt::TextWordWrap,
                                                                    s.info->text());
            return noetig.width() <= s.info->width() && noetig.height() <= s.info->height();
        };
        for (const int breite : {1000, 600}) {
            s.resize(breite, 700);
            // Tried repeatedly, since the layout follows the resize only once events are handled.
            QTRY_VERIFY2(ganz(), qPrintable(QString::number(breite)));
        }
        // From a folder search the way back leads to that folder, from a general search to the
        // images, as the end of this slot shows.
        QTest::mouseClick(s.b_zurueck, Qt::LeftButton);
        QCOMPARE(prot->fein, QStringList{urlaub});

        // Another similarity lists at once; the search sets it back.
        s.aehnl->setCurrentIndex(1);
        QCOMPARE(s.gruppen.size(), 1);
        // The search in a folder sets the similarity to index 3 again, whatever was chosen in
        // between.
        s.suchen();
        QCOMPARE(s.aehnl->currentIndex(), 3);

        s.ordner.clear();
        s.suchen();
        QVERIFY(!s.titel->isVisible());
        QCOMPARE(s.b_zurueck->text(), QStringLiteral("‹ Zurück zu den Bildern"));
        QCOMPARE(s.aehnl->currentIndex(), 3);  // kept from the folder visit
        // Without a folder the same call starts a pass instead of listing at once. That pass is
        // still waiting at the gate when the slot ends, and cleanup lets it go.
        QCOMPARE(prot->passe_gebaut, 1);
        QTest::mouseClick(s.b_zurueck, Qt::LeftButton);
        QCOMPARE(prot->bilder, 1);
        // Still the one entry from the folder visit: the second click went to the images.
        QCOMPARE(prot->fein.size(), 1);
    }

    void eigenerPassDannListe() {
        paare(2);
        auto& s = neue_seite();
        // Starts the page's own pass, which stops at the gate. This leaves time to look at the
        // page while it waits.
        s.suchen();
        QCOMPARE(prot->passe_gebaut, 1);
        QPointer<app::PruefThread> pass = s.pruefer;
        QVERIFY(pass);
        QVERIFY(!s.b_suchen->isEnabled());
        QVERIFY(s.fort->isVisible());
        // The progress comes from the worker's thread and reaches the label only when events are
        // handled.
        QTRY_COMPARE(s.fort_text->text(), QStringLiteral("Prüfsummen  1 / 2"));
        QCOMPARE(s.fort->maximum(), 2);
        // With a pass running, the call must not build a second one or replace the first.
        s.suchen();  // only the header
        QCOMPARE(prot->passe_gebaut, 1);
        QCOMPARE(s.pruefer.data(), pass.data());
        // Changing the kind lists at once from what is there.
        s.aehnl->setCurrentIndex(1);
        QCOMPARE(s.gruppen.size(), 2);

        bool lebte = false;
        // Checks that the worker still exists when its end is reported, as the page's own handling
        // of that signal may need it.
        connect(pass, &app::PruefThread::fertig, this, [&] { lebte = !pass.isNull(); });
        schleuse->frei.release();
        QTRY_VERIFY(!s.pruefer);
        QVERIFY(lebte);
        // When the pass ends, the page reports the new copies once. The window's own pass is
        // started only on request, which the next slot covers.
        QCOMPARE(prot->rufe, QStringList{QStringLiteral("kopien_neu")});  // no window pass was asked for
        QVERIFY(s.b_suchen->isEnabled());
        QVERIFY(!s.fort->isVisible());
        QVERIFY(!s.fort_text->isVisible());
        QCOMPARE(s.gruppen.size(), 2);
        // The worker goes by itself once its thread has finished.
        QTRY_VERIFY(pass.isNull());
    }

    void fensterPassNachDemEigenen() {
        paare(1);
        auto& s = neue_seite();
        s.suchen();
        // A scan ended meanwhile; the window's pass was refused while the page's ran.
        s.abdruck_gewuenscht();
        schleuse->frei.release();
        QTRY_VERIFY(!s.pruefer);
        // The order matters: first the page reports its result, then the window's pass is started.
        QCOMPARE(prot->rufe, (QStringList{QStringLiteral("kopien_neu"), QStringLiteral("abdruecke_starten")}));
        QCOMPARE(s.gruppen.size(), 1);
        // Asked once, started once.
        s.suchen();
        schleuse->frei.release();
        QTRY_VERIFY(!s.pruefer);
        QCOMPARE(prot->abdruecke_starten, 1);
    }

    void fensterPassMitbenutzen() {
        paare(1);
        auto& s = neue_seite();
        // A gate of its own, so that the window's pass can be released independently of the one
        // the page would build.
        Schleuse fenster_schleuse;
        QPointer<app::PruefThread> fenster_pass = fenster_schleuse.bauen();
        // Connected before the page joins the pass. Slots run in the order of their connection, so
        // the window's entry has to come before the page's in the record.
        connect(fenster_pass, &app::PruefThread::fertig, this, [&] { prot->rufe.append(QStringLiteral("fenster_ende")); });
        fenster_pass->start();
        prot->abdruck = fenster_pass;
        s.suchen();
        // The page waits for the pass it found running and builds none.
        QCOMPARE(prot->passe_gebaut, 0);
        QCOMPARE(s.pruefer.data(), fenster_pass.data());
        s.abdruck_gewuenscht();  // meaningless for a joined pass
        fenster_schleuse.frei.release();
        QTRY_VERIFY(!s.pruefer);
        // No "abdruecke_starten" appears: the pass that just ended was the window's own, so there
        // is nothing to start again.
        QCOMPARE(prot->rufe, (QStringList{QStringLiteral("fenster_ende"), QStringLiteral("kopien_neu")}));
        QCOMPARE(s.gruppen.size(), 1);
        QTRY_VERIFY(fenster_pass.isNull());

        // A window pass whose thread does not run is not joined: the page starts its own.
        Schleuse nie_gestartet;
        // Its thread is never started, so it would never report an end, and a page joined to it
        // would wait for good. The pointer owns it here, because no end of a thread cleans it up.
        std::unique_ptr<app::PruefThread> nie(nie_gestartet.bauen());
        prot->abdruck = nie.get();
        s.suchen();
        QCOMPARE(prot->passe_gebaut, 1);
        QVERIFY(s.pruefer.data() != nie.get());
    }

    void gescheiterterPassEndetDasWarten() {
        paare(1);
        auto& s = neue_seite();
        // Set before the search starts the worker, so that the pass throws once the gate is
        // opened.
        schleuse->werfen = true;
        s.suchen();
        schleuse->frei.release();
        QTRY_VERIFY(!s.pruefer);
        QVERIFY(s.b_suchen->isEnabled());
        // The pass has failed, and the page lists nevertheless from what is stored; the pair needs
        // no new checksum.
        QCOMPARE(s.gruppen.size(), 1);
    }

    // Mended: a listing that arrives while a question is open leaves the
    // question's row and group alone; nothing is marked by a stale position.
    void listungWaehrendDerFrage() {
        paare(3);
        auto& s = neue_seite();
        s._zeigen_neu();
        app::GruppeWidget* gw = zeilen(s)[0];
        // Card 0 is the file to keep, so after this flip both files of the pair are set to delete,
        // and applying has to ask.
        gw->karten[0]->_umschalten();  // everything to delete: the question comes
        QPointer<app::GruppeWidget> alt = gw;
        {
            // The function runs while the question is open, before Yes is returned. It replaces
            // the listing and deletes the row whose button opened the question.
            Beantworter b{{QMessageBox::Yes, [&] {
                               s._zeigen_neu();  // a pass ended meanwhile
                               aufraeumen();
                           }}};
            QTest::mouseClick(uebernehmen_knopf(gw), Qt::LeftButton);
            QCOMPARE(b.gesehen.size(), 1);
        }
        aufraeumen();
        QVERIFY(alt.isNull());
        // Yes was given for a group that is gone. Marking by its old position would hit a group of
        // the new listing, so nothing may be marked or reported.
        QVERIFY(kat.marken().isEmpty());
        QVERIFY(prot->status_texte.isEmpty());
        QCOMPARE(zeilen(s).size(), 3);
        // A null pointer here would mean that a group of the new listing had been taken for the
        // applied one.
        for (const auto& g : s.gruppen) QVERIFY(g);

        // The same for all groups: the question was about the list that went.
        {
            Beantworter b{{QMessageBox::Yes, [&] { s._zeigen_neu(); }}};
            QTest::mouseClick(s.b_alle, Qt::LeftButton);
            // The question alone was shown, without a closing message, so the action stopped after
            // the answer.
            QCOMPARE(b.gesehen.size(), 1);
        }
        QVERIFY(kat.marken().isEmpty());
        QCOMPARE(s.gruppen.size(), 3);
    }

    // Mended: more cards than the cache keeps requests for; each card that
    // comes into view without a preview asks again, so all get one.
    void jedeKarteBekommtIhreVorschau() {
        // 60 groups of 8 make 480 cards, all on the first page, and so more requests than the
        // cache keeps waiting.
        for (int i = 0; i < 60; ++i)
            for (int k = 0; k < 8; ++k)
                zeile_einfuegen(*kat.con, zeile(QStringLiteral("/viele/%1/%2.jpg").arg(i).arg(k), 1000000 - i,
                                                QStringLiteral("v%1").arg(i)));
        kat.con->commit();
        auto tor = std::make_shared<QSemaphore>();
        auto& s = neue_seite(gesperrt(tor));
        s._zeigen_neu();
        QCoreApplication::processEvents();
        QVERIFY(cache->in_arbeit.size() <= app::ThumbCache::MAX_WARTEND + 4);
        // From here on thumbnails can finish. Requests that were pushed out while the gate was
        // closed do not come back by themselves.
        tor->release();
        QTRY_VERIFY(cache->in_arbeit.isEmpty());
        QCoreApplication::processEvents();
        int ohne = 0;
        // Adds 1 for each card without a preview, as the bool converts to 0 or 1.
        for (auto* gw : zeilen(s))
            for (auto* k : gw->karten) ohne += !k->hat_vorschau();
        // Guards the slot itself: if no request were lost, the scrolling below would prove
        // nothing.
        QVERIFY2(ohne > 0, "the fixture no longer loses requests");

        for (auto* gw : zeilen(s)) {
            s.flaeche->ensureWidgetVisible(gw);
            QTest::qWait(1);
            QScrollBar* quer = gw->band->horizontalScrollBar();
            // Cards stand 208 pixels apart, so a step of 400 moves on by less than two cards and
            // none is jumped over. The short waits let the cards that came into view handle their
            // events and ask again.
            for (int x = 0; x <= quer->maximum(); x += 400) {
                quer->setValue(x);
                QTest::qWait(1);
            }
            // The steps of 400 seldom end exactly at the maximum, so the last cards are brought
            // into view separately.
            quer->setValue(quer->maximum());
            QTest::qWait(1);
        }
        QTRY_VERIFY(cache->in_arbeit.isEmpty());
        QCoreApplication::processEvents();
        ohne = 0;
        for (auto* gw : zeilen(s))
            for (auto* k : gw->karten) ohne += !k->hat_vorschau();
        QCOMPARE(ohne, 0);
    }

    // Mended: every card of a group was built at once, so one group of
    // thousands blocked the page for many seconds per listing. Only the cards
    // in and near the band's view exist; the decisions of all others hold:
    // their preselection, a flip made before the card went, and "Übernehmen".
    void grosseGruppeBautNurWasZuSehenIst() {
        // One checksum for 2000 files makes a single group, with everything but the best file
        // preselected: 1999.
        const int n = 2000;
        for (int i = 0; i < n; ++i)
            zeile_einfuegen(*kat.con, zeile(QStringLiteral("/gross/%1.jpg").arg(i), 1000000, QStringLiteral("g")));
        kat.con->commit();
        auto& s = neue_seite();
        s._zeigen_neu();
        // Counts the cards that exist anywhere on the page. Deferred deletions are carried out
        // first, or cards already given up would still be counted.
        const auto gebaut = [&] {
            aufraeumen();
            return static_cast<int>(s.findChildren<app::DateiKarte*>().size());
        };
        QCOMPARE(zeilen(s).size(), 1);
        app::GruppeWidget* gw = zeilen(s)[0];
        // A pointer of its own keeps the group alive: the page clears its place when the group is
        // applied, and the files are needed after that.
        const app::GruppePtr gruppe = gw->g;
        const auto spart = [](int weg) { return app::_groesse(weg * 1000000.0); };
        // Before the layout has run, the width of the band is unknown, so a fixed number of cards
        // is built.
        QCOMPARE(gebaut(), app::GruppeWidget::KARTEN_ANFANG);
        QCOMPARE(s.info->text(),
                 QStringLiteral("1 Gruppen (1 exakt) · 1999 zum Löschen vorgewählt · spart ") + spart(1999));
        // The figures come from the decision set and cover files for which no card exists.
        QCOMPARE(gw->spar->text(), QStringLiteral("· 1999 weg, spart ") + spart(1999));
        // Laid out: what the band shows and a few beside it.
        QTRY_VERIFY(gw->band->viewport()->width() > 500 && gw->karten.size() < app::GruppeWidget::KARTEN_ANFANG);
        // A card takes 208 pixels with its gap; the 1 added is for a card cut off at the edge. A
        // view of 900 pixels gives 900 / 208 + 1 = 5.
        const int zu_sehen = gw->band->viewport()->width() / 208 + 1;
        QVERIFY(gebaut() <= zu_sehen + 2 * app::GruppeWidget::KARTEN_RAND);
        // Cards that go must also leave the page's register; the two numbers would drift apart
        // otherwise.
        QCOMPARE(s.karten.size(), gebaut());

        QScrollBar* quer = gw->band->horizontalScrollBar();
        quer->setValue(quer->maximum());
        // erste is the position in the group of the first card built, so this sum reaches 2000
        // exactly when the last file has its card.
        QCOMPARE(gw->erste + gw->karten.size(), n);
        QVERIFY(gebaut() <= zu_sehen + 2 * app::GruppeWidget::KARTEN_RAND + 1);
        app::DateiKarte* letzte = gw->karten.last();
        QCOMPARE(letzte->f.id, gruppe->dateien.last().id);
        QVERIFY(letzte->weg);  // preselected while it was never built
        QVERIFY(letzte->sichtbar());
        // Takes the last file out of the deletions: 1999 becomes 1998.
        QTest::mouseClick(letzte->knopf, Qt::LeftButton);
        QCOMPARE(gw->spar->text(), QStringLiteral("· 1998 weg, spart ") + spart(1998));
        // The id is kept instead of the card, which is destroyed as soon as the band is scrolled
        // away from it.
        const qint64 behalten = letzte->f.id;

        // At the start of the band the card just flipped no longer exists. Scrolling back builds a
        // new one, which has to take its state from the decision set.
        quer->setValue(0);
        QCOMPARE(gw->erste, 0);
        QVERIFY(gebaut() <= zu_sehen + 2 * app::GruppeWidget::KARTEN_RAND);
        quer->setValue(quer->maximum());
        QCOMPARE(gw->karten.last()->f.id, behalten);
        QVERIFY(!gw->karten.last()->weg);  // the flip outlived its card

        // Applies the whole group although just a handful of its cards exist at this moment.
        QTest::mouseClick(uebernehmen_knopf(gw), Qt::LeftButton);
        QSet<qint64> soll;
        for (const index::GruppenDatei& f : gruppe->dateien) soll.insert(f.id);
        // Two files are kept, the best one and the one flipped by hand, so 2000 - 2 = 1998 are
        // marked.
        soll.remove(gruppe->dateien.front().id);
        soll.remove(behalten);
        QSet<qint64> markiert;
        for (const auto& [batch, id] : kat.marken()) markiert.insert(id);
        QCOMPARE(markiert.size(), n - 2);
        QCOMPARE(markiert, soll);
    }

    // Mended in the grouping: a stored hash that is no hash stops no listing.
    void kaputterBildabdruckStopptDieSeiteNicht() {
        paare(1);
        // "xyz" cannot be read as a hash. Both rows have checksums of their own, so neither
        // belongs to an exact group.
        zeile_einfuegen(*kat.con, zeile(QStringLiteral("/kaputt/a.jpg"), 123456, QStringLiteral("k1"), QStringLiteral("xyz")));
        zeile_einfuegen(*kat.con, zeile(QStringLiteral("/kaputt/b.jpg"), 654321, QStringLiteral("k2"),
                                        QStringLiteral("0123456789abcdef")));
        kat.con->commit();
        auto& s = neue_seite();
        // The listing has to run through with the unreadable hash among its rows, and the pair
        // with a common checksum is still found.
        QVERIFY_THROWS_NO_EXCEPTION(s._zeigen_neu());
        QCOMPARE(s.gruppen.size(), 1);
        QCOMPARE(zeilen(s).size(), 1);
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and has no header of its own.
ZV_QTEST(DoppeltTest)

#include "doppelt_test.moc"
