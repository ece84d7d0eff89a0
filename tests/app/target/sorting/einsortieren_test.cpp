// Sorting a selection into a folder: the dry run, the copies question, the
// run behind its progress dialog, and cancelling at every step.

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include "app/target/einsortieren.h"
#include "engine/einstellungen.h"
#include "engine/marken.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/sorting/sortier_hilfe.h"

using namespace zv;

namespace {

// The order matters: the first test pairs entry i with record i of the selection and with the i-th
// expected target name.
const QStringList DREI = {QStringLiteral("IMG_20200512_101010.jpg"), QStringLiteral("IMG_20200513_111111.jpg"),
                          QStringLiteral("IMG_20200514_121212.jpg")};

// Every status and path of the catalogue, and every file under the temporary folder.
QStringList stand(test::Heim& h) {
    // Catalogue, log and disk go into one flat list, so a single comparison before and after shows
    // whether anything changed.
    QStringList s;
    index::Abfrage a = h.con->abfrage("SELECT path, status FROM files ORDER BY path");
    while (a.naechste()) s << a.text("path") + u' ' + a.text("status");
    // The number of log lines is part of the state, so an action that was logged but altered no
    // file or record shows up too.
    s << QString::number(test::protokollzeilen(h));
    // Walks source and target alike, as both lie below the temporary folder. Files are compared by
    // path and not by content, and names other than *.jpg are left out.
    QDirIterator it(h.pfad(QString()), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) s << it.next();
    // The directory iterator promises no order, so two lists of the same state could differ
    // without sorting.
    s.sort();
    return s;
}

}  // namespace

// A test queues its dialog answers in the order the dialogs will open, then calls _einsortieren().
// That call works through the copies question and the dry run before it returns, while the run
// itself goes on behind the progress dialog. Results may therefore be read only after
// lauf_abwarten(), whereas the recorded boxes and dry runs can be checked at once.
class EinsortierenTest : public QObject {
    Q_OBJECT

private slots:
    // The main road: three dated photos dropped on a topic folder.
    void dreiDatierteFotosWerdenNachVorschauVerschoben() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        const QString q = test::quelle_scannen(h, DREI);
        const QList<index::Datei> auswahl = test::neue(h);
        QCOMPARE(auswahl.size(), 3);
        test::Dialoge d;
        // This function runs while the dry run is open and _einsortieren() is still waiting for
        // it, so it sees and changes the live dialog before it is confirmed.
        d.bestaetigen([](app::VorschauDialog& v) {
            QVERIFY(v.c_monat->isEnabled());
            // Nothing has been stored yet in this fresh catalogue, so month folders start switched
            // off. In a topic folder the user may choose, hence the box is enabled.
            QVERIFY(!v.c_monat->isChecked());
            QCOMPARE(v.ok->text(), QStringLiteral("Verschieben"));
            v.c_umb->setChecked(true);  // plans again at once
            // The next statement already reads the new plan, so ticking the box has to plan
            // synchronously. The name is built from the digits: IMG_20200512_101010.jpg becomes
            // 2020-05-12_10-10-10.jpg.
            QCOMPARE(v.plan.front().neu, v.zielordner + QStringLiteral("/2020-05-12_10-10-10.jpg"));
        });
        test::Fenster f(h);
        // Qt's form of the folder: a trailing slash the tree may hand over.
        app::_einsortieren(f.anschluss(), index::kopien(*h.con), w + QStringLiteral("/Reisen/"), auswahl);
        QCOMPARE(d.unerwartet, 0);
        QCOMPARE(d.laeufe.size(), 1);
        QCOMPARE(d.laeufe[0].size(), 3);
        // The recorded pair shows the old file name in the target, although renaming was ticked
        // later in the same dialog. The rows are those the dialog opened with, not those it was
        // confirmed with.
        QCOMPARE(d.laeufe[0][0], std::make_pair(q + u'/' + DREI[0], QStringLiteral("Reisen/") + DREI[0]));
        QCOMPARE(d.koepfe[0], QStringLiteral("<b>3</b> Dateien → <b>%1/Reisen</b>").arg(w));

        // The progress dialog is still there after the call has returned, which shows that the run
        // has not been waited for inside it.
        QVERIFY(f.fort);
        QCOMPARE(f.fort->maximum(), 3);
        QCOMPARE(f.fort->labelText(), QStringLiteral("Verschiebe …"));
        QCOMPARE(f.fort->windowModality(), Qt::WindowModal);
        QVERIFY(f.fort->findChildren<QPushButton*>().isEmpty());  // no way to cancel
        QVERIFY(f.lauf_abwarten());
        QCOMPARE(f.ergebnis->first, 3);
        QCOMPARE(f.ergebnis->second, QStringList());
        // The pointer becomes null only when the dialog is really deleted, so the check is
        // repeated while events are processed.
        QTRY_VERIFY(f.fort.isNull());  // gone through the event loop

        // In the order of DREI. The names also prove that the run used the plan as changed in the
        // dialog, not the one it opened with.
        const QStringList ziele = {QStringLiteral("2020-05-12_10-10-10.jpg"), QStringLiteral("2020-05-13_11-11-11.jpg"),
                                   QStringLiteral("2020-05-14_12-12-12.jpg")};
        for (int i = 0; i < 3; ++i) {
            const QString neu = w + QStringLiteral("/Reisen/") + ziele[i];
            QVERIFY2(QFileInfo::exists(neu), qPrintable(neu));
            // The files were moved: each must be gone from the source as well as present in the
            // target.
            QVERIFY(!QFileInfo::exists(q + u'/' + DREI[i]));
            const index::Datei z = test::zeile(h, auswahl[i].id);
            QCOMPARE(z.path, neu);
            QCOMPARE(z.status, index::STATUS_EINSORTIERT);
        }
        // Confirming stored both choices.
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("umbenennen")).toBool(), true);
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("monatsordner_thema")).toBool(), false);
    }

    // Two byte-identical photos and one other: the question names one copy.
    void kopienFrage_data() {
        QTest::addColumn<QString>("antwort");  // a button, or empty: the box is closed
        // Three files are selected and one of them is a copy. Marking it leaves 3 - 1 = 2 rows,
        // sorting all keeps 3.
        QTest::addColumn<int>("zeilen");       // rows of the dry run, -1: none opens
        QTest::addColumn<bool>("markiert");    // the second of the pair is marked when the run starts
        QTest::newRow("mark copies") << QStringLiteral("Kopien vormerken, Rest einsortieren") << 2 << true;
        QTest::newRow("sort all") << QStringLiteral("Alle einsortieren") << 3 << false;
        QTest::newRow("cancel") << QStringLiteral("Abbrechen") << -1 << false;
        QTest::newRow("closed") << QString() << -1 << false;
    }
    void kopienFrage() {
        QFETCH(QString, antwort);
        QFETCH(int, zeilen);
        QFETCH(bool, markiert);
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        const QString q = h.pfad(QStringLiteral("quelle"));
        test::foto_schreiben(q + QStringLiteral("/a/IMG_20200512_101010.jpg"), 7);
        test::foto_schreiben(q + QStringLiteral("/anders/IMG_20200601_101010.jpg"), 8);
        QDir().mkpath(q + QStringLiteral("/b"));
        // A copy on disk has the same bytes and so the same checksum. It needs a folder of its
        // own, because both files keep the same name.
        QVERIFY(QFile::copy(q + QStringLiteral("/a/IMG_20200512_101010.jpg"), q + QStringLiteral("/b/IMG_20200512_101010.jpg")));
        index::quelle_hinzufuegen(*h.con, q);
        index::scan();
        // Copies are recognised by their stored checksums, so this has to come after the scan that
        // creates the records and before index::kopien() is asked.
        index::pruefsummen();
        // Grid order: the pair's first, the other photo, the pair's second.
        const QList<index::Datei> auswahl = test::neue(h);
        // Everything below relies on this order: index 1 is the copy that may stay out and index 2
        // is the unrelated photo.
        QCOMPARE(test::pfade(auswahl), (QStringList{q + QStringLiteral("/a/IMG_20200512_101010.jpg"),
                                                    q + QStringLiteral("/b/IMG_20200512_101010.jpg"),
                                                    q + QStringLiteral("/anders/IMG_20200601_101010.jpg")}));
        // Taken after scan and checksums, so that only what the dialogs cause can make a
        // difference.
        const QStringList vorher = stand(h);

        test::Dialoge d;
        if (antwort.isEmpty())
            d.schliessen();
        else
            d.klicken(antwort);
        // Queued second, as the dry run opens after the copies question. In the cancelling rows
        // none may open, so no answer is prepared.
        if (zeilen >= 0) d.bestaetigen();
        test::Fenster f(h);
        bool beim_start_markiert = false;
        f.beim_start = [&] {
            // Read on a connection of its own, as the run's worker does.
            index::Verbindung andere = index::connect();
            // A separate connection sees only committed data. True therefore means that the mark
            // was committed before the run began, not merely written on the first connection.
            beim_start_markiert =
                index::dateien_nach_id(andere, {auswahl[1].id}).front().status == index::STATUS_LOESCHEN;
        };
        app::_einsortieren(f.anschluss(), index::kopien(*h.con), w + QStringLiteral("/Reisen"), auswahl);
        QCOMPARE(d.unerwartet, 0);
        QCOMPARE(d.boxen.size(), 1);
        QCOMPARE(d.boxen[0].titel, QStringLiteral("Kopien in der Auswahl"));
        QVERIFY(d.boxen[0].text.startsWith(QStringLiteral("1 der ausgewählten Dateien sind exakte Kopien")));
        QCOMPARE(d.boxen[0].standard, QStringLiteral("Kopien vormerken, Rest einsortieren"));
        QCOMPARE(d.boxen[0].knoepfe.size(), 3);
        // Cancelling and closing the box must come to the same: no dry run, no start, and a state
        // equal to the one before.
        if (zeilen < 0) {
            QVERIFY(d.laeufe.isEmpty());
            QCOMPARE(f.starts, 0);
            QCOMPARE(stand(h), vorher);
            return;
        }
        QCOMPARE(d.laeufe[0].size(), zeilen);
        // The copy that stays out is the later one in grid order.
        QCOMPARE(d.laeufe[0][0].first, auswahl[0].path);
        // Holds for both lengths. With two rows they are records 0 and 2, with three they are 0, 1
        // and 2, so the unrelated photo comes last either way.
        QCOMPARE(d.laeufe[0].back().first, auswahl[2].path);
        QCOMPARE(beim_start_markiert, markiert);
        QVERIFY(f.lauf_abwarten());
        QCOMPARE(f.ergebnis->first, zeilen);
    }

    // Cancelling the dry run after toggling options leaves catalogue, disk and settings alone.
    void abgebrochenerTrockenlaufAendertNichts() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, DREI);
        const QList<index::Datei> auswahl = test::neue(h);
        const QStringList vorher = stand(h);
        test::Dialoge d;
        // The boxes are ticked before the dialog is refused, so there are choices that could
        // wrongly be kept. Ticking the copy box also changes the button from moving to copying.
        d.ablehnen([](app::VorschauDialog& v) {
            v.c_monat->setChecked(true);
            v.c_umb->setChecked(true);
            v.c_kopie->setChecked(true);
            QCOMPARE(v.ok->text(), QStringLiteral("Kopieren"));
        });
        test::Fenster f(h);
        app::_einsortieren(f.anschluss(), {}, w + QStringLiteral("/Reisen"), auswahl);
        QCOMPARE(d.laeufe.size(), 1);
        QCOMPARE(f.starts, 0);
        QCOMPARE(stand(h), vorher);
        // Null means never stored, which is more than false: choices are written on confirming,
        // not on ticking.
        QVERIFY(index::einstellung(*h.con, QStringLiteral("umbenennen")).isNull());
        QVERIFY(index::einstellung(*h.con, QStringLiteral("monatsordner_thema")).isNull());
    }

    // No folder, or nothing to sort: no question, no dialog.
    void ohneOrdnerOderAuswahlGeschiehtNichts() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, DREI.mid(0, 1));
        test::Dialoge d;
        test::Fenster f(h);
        // Three ways of having nothing to do: no folder at all, an empty folder path, and a valid
        // folder with an empty selection. No answers are queued, because each call has to return
        // before it opens anything.
        app::_einsortieren(f.anschluss(), {}, std::nullopt, test::neue(h));
        app::_einsortieren(f.anschluss(), {}, QString(), test::neue(h));
        app::_einsortieren(f.anschluss(), {}, w, {});
        QCOMPARE(d.unerwartet, 0);
        QVERIFY(d.boxen.isEmpty() && d.laeufe.isEmpty());
    }

    // Every record already lies sorted in the target: marked at once, no dry run.
    void nurKopienWerdenSofortVorgemerkt() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, DREI.mid(0, 2));
        const QList<index::Datei> auswahl = test::neue(h);
        QHash<qint64, QString> kopien;
        // The map alone declares both records to be sorted already. No such files lie in the
        // target, so the function has to go by the map and not look for itself.
        for (const index::Datei& x : auswahl) kopien[x.id] = index::KOPIE_SORTIERT;
        test::Dialoge d;
        d.klicken(QStringLiteral("Kopien vormerken, Rest einsortieren"));
        test::Fenster f(h);
        app::_einsortieren(f.anschluss(), kopien, w, auswahl);
        QCOMPARE(d.unerwartet, 0);
        // Once both copies are marked nothing remains to be planned, so the dry run is skipped and
        // the report comes from the marking.
        QVERIFY(d.laeufe.isEmpty());
        QCOMPARE(f.berichte, QStringList{QStringLiteral("2 zum Löschen vorgemerkt")});
        QCOMPARE(index::vorgemerkt(*h.con).size(), 2);
    }

    // Mended: records without a usable checksum are never copies of each other.
    void kopienNurBeiGleicherGespeicherterPruefsumme_data() {
        QTest::addColumn<QVariant>("erste");  // stored sha256 of two "doppelt" records; null: none
        QTest::addColumn<QVariant>("zweite");
        QTest::addColumn<int>("kopien");
        const QVariant kein{};
        // The "none yet" and "failed" rows hold equal values on both sides and still expect 0.
        // Equality alone does not make a copy; there has to be a real digest.
        QTest::newRow("same digest") << QVariant(QStringLiteral("ab12")) << QVariant(QStringLiteral("ab12")) << 1;
        QTest::newRow("other digest") << QVariant(QStringLiteral("ab12")) << QVariant(QStringLiteral("cd34")) << 0;
        QTest::newRow("none yet") << kein << kein << 0;
        QTest::newRow("failed") << QVariant(QStringLiteral("-")) << QVariant(QStringLiteral("-")) << 0;
        QTest::newRow("empty") << QVariant(QString("")) << QVariant(QString("")) << 0;
    }
    void kopienNurBeiGleicherGespeicherterPruefsumme() {
        QFETCH(QVariant, erste);
        QFETCH(QVariant, zweite);
        QFETCH(int, kopien);
        test::Heim h;
        QList<index::Datei> liste;
        // Records 0 and 1 take their digests from the data row. Record 2 has the fixed digest ab12
        // and record 3 the digest ee, and both are there in every row.
        for (const QVariant& s : {erste, zweite, QVariant(QStringLiteral("ab12")), QVariant(QStringLiteral("ee"))}) {
            // The rows exist in the catalogue alone; no files are written. The growing list
            // supplies the names 0.jpg to 3.jpg, which keeps the paths distinct.
            h.con->ausfuehren("INSERT INTO files (path, size, mtime, kind, sha256, status) VALUES (?, 60000, 1, 'image', ?, 'neu')",
                              {h.pfad(QString::number(liste.size()) + QStringLiteral(".jpg")), s});
            liste << test::zeile(h, h.con->letzte_id());
        }
        h.con->commit();
        // The third shares the first's digest but has no entry in the map; the fourth is sorted already.
        const QHash<qint64, QString> karte = {{liste[0].id, index::KOPIE_DOPPELT},
                                             {liste[1].id, index::KOPIE_DOPPELT},
                                             {liste[3].id, index::KOPIE_SORTIERT}};
        const QList<index::Datei> k = app::_kopien_in(*h.con, karte, liste);
        // The sorted record counts in every row, hence the + 1. With the same digest the result is
        // record 3 and then record 1: record 0 stays as the one to keep, and record 2 is left out
        // for want of a map entry.
        QCOMPARE(k.size(), kopien + 1);
        QCOMPARE(k.front().id, liste[3].id);  // the sorted ones come first
        if (kopien) QCOMPARE(k.back().id, liste[1].id);
    }

    // Mended: the summary's rich text shows folder names as text, never as markup.
    void ordnernamenImKopfWerdenMaskiert() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("<i>A&B</i>")});
        test::quelle_scannen(h, DREI.mid(0, 1));
        // Stored before the dialog is built, because its constructor reads the setting. The ticked
        // box below confirms that it did.
        index::einstellung_setzen(*h.con, QStringLiteral("monatsordner_thema"), true);
        app::VorschauDialog v(&h.fenster, *h.con, test::neue(h), w + QStringLiteral("/<i>A&B</i>"));
        QCOMPARE(v.plan.size(), 1);
        QVERIFY(v.c_monat->isChecked());
        const QString kopf = v.kopf->text();
        // The folder name <i>A&B</i> has to appear as &lt;i&gt;A&amp;B&lt;/i&gt;. The closing </b>
        // behind it is the summary's own markup and must stay unescaped.
        QVERIFY2(kopf.contains(QStringLiteral("/&lt;i&gt;A&amp;B&lt;/i&gt;</b>")), qPrintable(kopf));
        QVERIFY(!kopf.contains(QStringLiteral("<i>")));
        QVERIFY2(kopf.contains(QStringLiteral(" · in 2020-05")), qPrintable(kopf));
    }

    // What the summary counts and how the rows are coloured.
    void kopfUndFarbenDerZeilen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        const QString q = h.pfad(QStringLiteral("quelle"));
        test::foto_schreiben(q + u'/' + DREI[0], 1);
        // Same name as the first source photo but different content, so that photo has to go to a
        // free name: IMG_20200512_101010_1.jpg.
        test::foto_schreiben(w + QStringLiteral("/Reisen/") + DREI[0], 99);  // another photo: a name conflict
        test::foto_schreiben(q + u'/' + DREI[1], 2);
        // Shares its base name with the second photo and so travels along with it. It gets no row
        // of its own.
        test::datei_schreiben(q + QStringLiteral("/IMG_20200513_111111.CR2"), "raw");
        test::foto_schreiben(q + u'/' + DREI[2], 3);
        // A byte copy under the same name, so this is no conflict. The source photo is to be
        // marked for deletion instead of being stored twice.
        QVERIFY(QFile::copy(q + u'/' + DREI[2], w + QStringLiteral("/Reisen/") + DREI[2]));  // already there
        test::foto_schreiben(q + QStringLiteral("/urlaub.jpg"), 4);                          // no date but the file's
        index::quelle_hinzufuegen(*h.con, q);
        index::scan();
        app::VorschauDialog v(&h.fenster, *h.con, test::neue(h), w + QStringLiteral("/Reisen"));
        // The source holds five files but the plan four rows, as the RAW file belongs to its
        // photo.
        QCOMPARE(v.plan.size(), 4);
        // A file can appear in more than one count: the 4 covers all rows, including the conflict,
        // the uncertain date and the one already present. The RAW note alone has no colour, since
        // it calls for no attention.
        QCOMPARE(v.kopf->text(),
                 QStringLiteral("<b>4</b> Dateien → <b>%1/Reisen</b> · <span style='color:#f2a541'>1 Namenskonflikte "
                                "(→ _1)</span> · <span style='color:#f0a59c'>1 mit unsicherem Datum → „Datum unklar“"
                                "</span> · 1 RAW-Dateien wandern mit · <span style='color:#f0a59c'>1 schon identisch "
                                "vorhanden → zum Löschen vorgemerkt</span>")
                     .arg(w));
        const struct {
            QString nachher;
            QString farbe;  // empty: the default colour
        } zeilen[] = {
            {QStringLiteral("Reisen/IMG_20200512_101010_1.jpg"), QStringLiteral("#f2a541")},
            {QStringLiteral("Reisen/IMG_20200513_111111.jpg"), QString()},
            {QStringLiteral("schon vorhanden: Reisen/IMG_20200514_121212.jpg"), QStringLiteral("#f0a59c")},
            {QStringLiteral("Reisen/urlaub.jpg"), QStringLiteral("#f0a59c")},
        };
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(v.tabelle->item(r, 1)->text(), zeilen[r].nachher);
            const QBrush b = v.tabelle->item(r, 1)->foreground();
            // An item whose colour was never set returns a brush without style. It is turned into
            // an empty string, to match the rows that expect the default.
            QCOMPARE(b.style() == Qt::NoBrush ? QString() : b.color().name(), zeilen[r].farbe);
            // The left column with the present name stays uncoloured, even in rows whose target is
            // highlighted.
            QCOMPARE(v.tabelle->item(r, 0)->foreground().style(), Qt::NoBrush);
        }
        // Month folders at once: the summary names them.
        v.c_monat->setChecked(true);
        // All three dated photos fall in May, so one month is named, followed by the folder for
        // unclear dates. While month folders were off, urlaub.jpg lay directly in Reisen.
        QVERIFY2(v.kopf->text().contains(QStringLiteral(" · in 2020-05, Datum unklar · ")), qPrintable(v.kopf->text()));
        QCOMPARE(v.tabelle->item(3, 1)->text(), QStringLiteral("Reisen/Datum unklar/urlaub.jpg"));
    }

    // Nine target folders: eight names, then " …".
    void hoechstensAchtOrdnernamen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        QStringList namen;
        // Builds month and day in one number: m = 1 gives 112 and thus 20200112, m = 9 gives 912
        // and 20200912. The fixed 0 before it fits one-digit months, so the loop must not go
        // beyond 9.
        for (int m = 1; m <= 9; ++m) namen << QStringLiteral("IMG_20200%1_101010.jpg").arg(m * 100 + 12);
        test::quelle_scannen(h, namen);
        index::einstellung_setzen(*h.con, QStringLiteral("monatsordner_thema"), true);
        app::VorschauDialog v(&h.fenster, *h.con, test::neue(h), w + QStringLiteral("/Reisen"));
        // endsWith() also shows that nothing follows the folder names: no conflicts, no uncertain
        // dates, no RAW files.
        QVERIFY2(v.kopf->text().endsWith(QStringLiteral(" · in 2020-01, 2020-02, 2020-03, 2020-04, 2020-05, 2020-06, "
                                                        "2020-07, 2020-08 …")),
                 qPrintable(v.kopf->text()));
    }

    // The root splits by month whatever the box; confirming leaves that setting as it was.
    void inDerWurzelImmerNachMonat() {
        test::Heim h;
        const QString w = h.wurzel_mit({});
        test::quelle_scannen(h, DREI.mid(0, 2));
        app::VorschauDialog v(&h.fenster, *h.con, test::neue(h), w);
        // Ticked although no setting is stored, and locked because the root leaves no choice.
        QVERIFY(v.c_monat->isChecked());
        QVERIFY(!v.c_monat->isEnabled());
        QCOMPARE(v.c_monat->toolTip(), QStringLiteral("Im Hauptverzeichnis wird immer nach Monat unterteilt"));
        // Targets are shown starting with the name of the root folder itself, here ziel.
        QCOMPARE(v.tabelle->item(0, 1)->text(), QStringLiteral("ziel/2020-05/") + DREI[0]);
        v.accept();
        // The tick was forced by the root and not chosen, so confirming must not store it.
        // Otherwise topic folders would start with month folders from then on.
        QVERIFY(index::einstellung(*h.con, QStringLiteral("monatsordner_thema")).isNull());
    }
};

ZV_QTEST(EinsortierenTest)
#include "einsortieren_test.moc"
