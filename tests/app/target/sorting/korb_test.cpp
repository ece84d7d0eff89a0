// Deletion marks from the grid, the jump to the deletion view, final deletion.

#include <QListWidget>

#include "app/target/korb.h"
#include "engine/marken.h"
#include "platform/dateiinfo.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/sorting/sortier_hilfe.h"

using namespace zv;

namespace {

// The base name is used again for the .CR2 file below; sharing it is what makes that file this
// photo's companion.
const QString FOTO = QStringLiteral("IMG_20200512_101010.jpg");

// Three paths but two records: the RAW file has no entry in dateien, yet it has to share the fate
// of its photo.
struct Vorgemerkt {
    QString foto, raw, video;
    QList<index::Datei> dateien;
};

// A marked photo with its RAW companion and a marked video.
Vorgemerkt zwei_vorgemerkt(test::Heim& h) {
    h.wurzel_mit({});
    const QString q = test::quelle_scannen(h, {FOTO});
    Vorgemerkt v{q + u'/' + FOTO, q + QStringLiteral("/IMG_20200512_101010.CR2"), q + QStringLiteral("/clip.mp4"), {}};
    // Written after the scan, so the catalogue holds no record of it and a deletion has to find it
    // on disk beside the photo.
    test::datei_schreiben(v.raw, QByteArray(3'000'000, 'r'));  // never counted in the megabytes
    test::datei_schreiben(v.video, QByteArray(2'400'000, 'v'));
    // The file must exist by now, since its time is read from disk. Size and time then agree with
    // the record.
    h.con->ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, ?, ?, 'video', 'neu')",
                      {v.video, 2'400'000, platform::datei_info(v.video)->mtime});
    h.con->commit();
    v.dateien = index::dateien_nach_id(*h.con, {test::neue(h).front().id, h.con->letzte_id()});
    index::vormerken(*h.con, v.dateien);
    return v;
}

// The desktop trash folder below the home of this test. Files are looked up there under their
// original names, which works while nothing else of the same name has been trashed.
QString papierkorb(test::Heim& h) { return h.home + QStringLiteral("/.local/share/Trash/files/"); }

}  // namespace

// Deletion is tested as a whole, from the question through files and records to the report. The
// smaller functions around it are called directly: rounding, marking and returning, and the jump
// to the deletion view.
class KorbTest : public QObject {
    Q_OBJECT

private slots:
    void endgueltigLoeschen_data() {
        QTest::addColumn<QString>("knopf");    // first question; empty: closed
        // 0 means that no second question may come. Only deleting completely asks again, as the
        // trash can still be emptied by hand later.
        QTest::addColumn<int>("zweite");       // second question: 0 none, Yes or No
        QTest::addColumn<QString>("ausgang");  // "korb", "weg" or "" (nothing changes)
        QTest::newRow("to the trash") << QStringLiteral("In den Papierkorb") << 0 << QStringLiteral("korb");
        QTest::newRow("delete completely") << QStringLiteral("Ganz löschen") << int(QMessageBox::Yes)
                                           << QStringLiteral("weg");
        QTest::newRow("completely, then no") << QStringLiteral("Ganz löschen") << int(QMessageBox::No) << QString();
        QTest::newRow("cancel") << QStringLiteral("Abbrechen") << 0 << QString();
        QTest::newRow("closed") << QString() << 0 << QString();
    }
    void endgueltigLoeschen() {
        QFETCH(QString, knopf);
        QFETCH(int, zweite);
        QFETCH(QString, ausgang);
        test::Heim h;
        const Vorgemerkt v = zwei_vorgemerkt(h);
        // Read before the deletion, because the file may be gone afterwards.
        const qint64 foto_bytes = QFileInfo(v.foto).size();
        // Photo plus video make up the amount. The RAW file's 3,000,000 bytes would change the
        // rounded figure if they were counted.
        const QString mb = app::_mb_text(foto_bytes + 2'400'000);
        test::Dialoge d;
        if (knopf.isEmpty())
            d.schliessen();
        else
            d.klicken(knopf);
        if (zweite) d.antwort(QMessageBox::StandardButton(zweite));
        test::Fenster f(h);
        app::_endgueltig(f.anschluss());
        QCOMPARE(d.unerwartet, 0);
        QCOMPARE(d.boxen[0].art, QMessageBox::Warning);
        QCOMPARE(d.boxen[0].titel, QStringLiteral("Achtung – endgültig löschen"));
        QCOMPARE(d.boxen[0].text, QStringLiteral("2 vorgemerkte Dateien (%1 MB, Bilder und Videos) werden gelöscht.").arg(mb));
        QCOMPARE(d.boxen[0].standard, QStringLiteral("In den Papierkorb"));  // what Enter chooses
        QCOMPARE(d.boxen[0].knoepfe.size(), 3);
        if (zweite) {
            QCOMPARE(d.boxen[1].titel, QStringLiteral("Ganz löschen"));
            QCOMPARE(d.boxen[1].text, QStringLiteral("2 Dateien (%1 MB) unwiederbringlich löschen?\nDas lässt sich nicht "
                                                     "rückgängig machen.")
                                          .arg(mb));
            // Looks for a part of the text, as the labels of Qt's standard buttons may contain an
            // & for the shortcut. The default has to be the harmless answer.
            QVERIFY(d.boxen[1].standard.contains(QStringLiteral("No")));
        }
        const QStringList pfade = {v.foto, v.raw, v.video};
        // Cancelling, closing and a No to the second question end alike: no message, all three
        // files there, and both records still marked.
        if (ausgang.isEmpty()) {
            QVERIFY(f.berichte.isEmpty());
            for (const QString& p : pfade) QVERIFY(QFileInfo::exists(p));
            QCOMPARE(index::vorgemerkt(*h.con).size(), 2);
            return;
        }
        for (const QString& p : pfade) QVERIFY2(!QFileInfo::exists(p), qPrintable(p));
        QVERIFY(index::vorgemerkt(*h.con).isEmpty());
        // The records themselves have to be gone, not merely unmarked.
        QVERIFY(index::dateien_nach_id(*h.con, {v.dateien[0].id, v.dateien[1].id}).isEmpty());
        if (ausgang == QStringLiteral("korb")) {
            QCOMPARE(f.berichte, QStringList{QStringLiteral("2 in den Papierkorb gelegt")});
            // The RAW file has to arrive in the trash too, although the report counts just the two
            // records.
            for (const QString& p : pfade) QVERIFY2(QFileInfo::exists(papierkorb(h) + QFileInfo(p).fileName()), qPrintable(p));
        } else {
            // Only a complete deletion reports megabytes as freed, for files in the trash still
            // take up space.
            QCOMPARE(f.berichte, QStringList{QStringLiteral("2 gelöscht · %1 MB frei").arg(mb)});
            QVERIFY(!QFileInfo::exists(papierkorb(h) + FOTO));
        }
    }

    // Only the files counted in the question go; a file marked meanwhile stays marked.
    void nurDieGezaehltenWerdenGeloescht() {
        test::Heim h;
        const Vorgemerkt v = zwei_vorgemerkt(h);
        test::Dialoge d;
        // Runs while the question is open, after its count has been made. It marks everything else
        // in the catalogue and then clicks the trash button.
        d.antworten.push_back([&](QDialog& box) {
            h.con->ausfuehren("UPDATE files SET status = 'loeschen' WHERE status <> 'loeschen'");
            h.con->commit();
            for (QAbstractButton* k : static_cast<QMessageBox&>(box).buttons())
                if (k->text() == QStringLiteral("In den Papierkorb")) k->click();
            return box.result();
        });
        // Added after the answer is queued but before the question opens, so this record is still
        // unmarked when the files are counted. The UPDATE above then changes this one alone.
        const QString spaet = h.pfad(QStringLiteral("quelle/spaet.jpg"));
        test::datei_schreiben(spaet, "x");
        h.con->ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, 1, 1, 'image', 'neu')", {spaet});
        h.con->commit();
        test::Fenster f(h);
        app::_endgueltig(f.anschluss());
        QCOMPARE(f.berichte, QStringList{QStringLiteral("2 in den Papierkorb gelegt")});
        QVERIFY(QFileInfo::exists(spaet));
        // The late file is the one left marked, so deletion worked on the list that was counted
        // and did not query the marks again.
        QCOMPARE(index::vorgemerkt(*h.con).size(), 1);
    }

    void megabyteHalbeZurGeradenZahl_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("mb");
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. One byte more than 2.5
        // million is no longer a tie and rounds up to 3.
        QTest::newRow("2.5") << qint64(2'500'000) << QStringLiteral("2");
        QTest::newRow("3.5") << qint64(3'500'000) << QStringLiteral("4");
        QTest::newRow("0.4") << qint64(400'000) << QStringLiteral("0");
        QTest::newRow("2.500001") << qint64(2'500'001) << QStringLiteral("3");
        QTest::newRow("decimal, not binary") << qint64(1'048'576) << QStringLiteral("1");
        // 123,456.789012 million rounds to 123457, written without separators. Dividing by
        // 1,048,576 would give about 117738, and the byte count does not fit in 32 bits.
        QTest::newRow("large") << qint64(123'456'789'012) << QStringLiteral("123457");
    }
    void megabyteHalbeZurGeradenZahl() {
        QFETCH(qint64, bytes);
        QFETCH(QString, mb);
        QCOMPARE(app::_mb_text(bytes), mb);
    }

    void nichtsVorgemerktFragtNichts() {
        test::Heim h;
        h.wurzel_mit({});
        test::Dialoge d;
        test::Fenster f(h);
        app::_endgueltig(f.anschluss());
        QVERIFY(d.boxen.isEmpty());
        QVERIFY(f.berichte.isEmpty());
    }

    // Marking outside the deletion view, returning inside it; the wrong view is silent.
    void vormerkenUndZurueckholen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        test::quelle_scannen(h, {FOTO});
        // A sorted file in the target: returned, it counts as sorted again.
        const QString drin = w + QStringLiteral("/Reisen/IMG_20200101_000000.jpg");
        test::foto_schreiben(drin, 9);
        index::scan();
        // Fetched by path, because neue() delivers new records and this file is expected to be
        // catalogued as sorted.
        index::Abfrage a = h.con->abfrage("SELECT * FROM files WHERE path = ?", {drin});
        QVERIFY(a.naechste());
        const QList<index::Datei> auswahl = {test::neue(h).front(), index::Datei::aus(a)};
        test::Fenster f(h);
        // Three calls that must do nothing: marking inside the deletion view, marking an empty
        // selection, and returning outside the deletion view. None may leave a message or a log
        // line.
        app::_vormerken(f.anschluss(), auswahl, true);
        app::_vormerken(f.anschluss(), {}, false);
        app::_zurueckholen(f.anschluss(), auswahl, false);
        QVERIFY(f.berichte.isEmpty());
        QCOMPARE(test::protokollzeilen(h), 0);

        app::_vormerken(f.anschluss(), auswahl, false);
        QCOMPARE(f.berichte, QStringList{QStringLiteral("2 zum Löschen vorgemerkt")});
        QCOMPARE(index::vorgemerkt(*h.con).size(), 2);
        app::_zurueckholen(f.anschluss(), auswahl, true);
        QCOMPARE(f.berichte.last(), QStringLiteral("2 zurückgeholt"));
        // Both were marked in the same step, yet each gets its own status back: new for the photo
        // in the source, sorted for the one in the target.
        QCOMPARE(test::zeile(h, auswahl[0].id).status, index::STATUS_NEU);
        QCOMPARE(test::zeile(h, auswahl[1].id).status, index::STATUS_EINSORTIERT);
    }

    void papierkorbAnsichtUndSprungDorthin() {
        QListWidget monate;
        monate.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Entries carry either a plain string or a list whose first part names the kind. The
        // deletion view is reached in both forms, in rows 2 and 3.
        for (const QVariant& daten : {QVariant(QStringLiteral("2020-05")), QVariant(QStringLiteral("unklar")),
                                      QVariant(QStringLiteral("loeschen")), QVariant(QStringList{QStringLiteral("korb")}),
                                      QVariant(QStringList{QStringLiteral("ordner"), QStringLiteral("/x")})}) {
            auto* it = new QListWidgetItem(daten.toString(), &monate);
            it->setData(Qt::UserRole, daten);
        }
        QVERIFY(!app::_im_papierkorb(monate));  // nothing selected
        for (const auto& [zeile, korb] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}, {4, false}}) {
            // In this selection mode setSelected() adds to what is selected, so the previous row
            // has to be cleared first.
            monate.clearSelection();
            monate.item(zeile)->setSelected(true);
            QCOMPARE(app::_im_papierkorb(monate), korb);
        }
        // Row 4 is still selected from the loop, so two rows are selected before the jump. It has
        // to replace both, and it takes the plain entry in row 2.
        monate.item(0)->setSelected(true);
        app::_korb_waehlen(monate);
        QCOMPARE(monate.selectedItems(), QList<QListWidgetItem*>{monate.item(2)});

        test::Heim h;
        h.wurzel_mit({});
        QCOMPARE(app::_korb_art(*h.con, index::ART_BILD), std::nullopt);  // nothing marked: no tab change
        const qint64 video = test::einfuegen(*h.con, {.path = "/q/clip.mp4", .status = "loeschen", .kind = "video"});
        QVERIFY(video > 0);
        // Only a video is marked, so the picture tab would show an empty deletion view and the tab
        // has to change.
        QCOMPARE(app::_korb_art(*h.con, index::ART_BILD), std::optional(index::ART_VIDEO));
        QCOMPARE(app::_korb_art(*h.con, index::ART_VIDEO), std::optional(index::ART_VIDEO));
        test::einfuegen(*h.con, {.path = "/q/a.jpg", .status = "loeschen"});
        // With both kinds marked there is something to see in the current tab, so it is kept.
        QCOMPARE(app::_korb_art(*h.con, index::ART_BILD), std::optional(index::ART_BILD));
    }
};

ZV_QTEST(KorbTest)
#include "korb_test.moc"
