// The browse view's functions over a catalogue of their own: the left list and
// what it keeps selected, the grid's content and buttons, the empty state,
// the selection status, the film-strip rule and the row painter.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>

#include "app/browse/links_neu.h"
#include "app/browse/monat_delegate.h"
#include "app/browse/raster_stand.h"
#include "app/shell/farben.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "tests/hilfen/heim.h"
#include "tests/app/shell/lauf.h"

using namespace zv;
using app::SCHLUESSEL_LOESCHEN;

namespace {

// Literals in this source are UTF-8, umlauts and symbols included, so they are decoded as such
// before they are compared with texts of the program.
QString q(const char* s) { return QString::fromUtf8(s); }

// A home and a catalogue of its own: unsorted images in three months and with
// unsure dates, sorted ones, videos of several lengths, a file marked on each tab.
struct Katalog {
    // Declared before the connection and so destroyed after it: the folder is still there while
    // the connection goes.
    QTemporaryDir tmp;
    // Optional because the connection can be made only in the constructor's body, once the home is
    // set up and index::init has run.
    std::optional<index::Verbindung> con;

    // The order counts: home, language, index::init, then the connection. Of the images, six have
    // status "neu": a and b in 2020-05, c in 2020-04, d in 2019-12, and e and f, whose date source
    // "datei" puts them under "unklar" whatever their month. One image and two videos are marked
    // "loeschen", g is sorted already. The counts expected further down rest on these rows, so a
    // new row here changes them.
    Katalog() {
        const QString programm = test::heim_einrichten(tmp.path());
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
        con.emplace(index::connect());
        const struct {
            const char* pfad;
            const char* zeit;
            const char* quelle;
            const char* status;
            const char* art;
            double dauer;
        } zeilen[] = {
            {"/q/a.jpg", "2020-05-02T10:00:00", "exif", "neu", "image", 0},
            {"/q/b.jpg", "2020-05-20T10:00:00", "name", "neu", "image", 0},
            {"/q/c.jpg", "2020-04-01T10:00:00", "exif", "neu", "image", 0},
            {"/q/d.jpg", "2019-12-24T10:00:00", "exif", "neu", "image", 0},
            {"/q/e.jpg", "2020-05-03T10:00:00", "datei", "neu", "image", 0},
            {"/q/f.jpg", "2018-01-03T10:00:00", "datei", "neu", "image", 0},
            {"/t/2020-05/g.jpg", "2020-05-09T10:00:00", "exif", "einsortiert", "image", 0},
            {"/q/h.jpg", "2020-05-04T10:00:00", "exif", "loeschen", "image", 0},
            {"/q/kurz.mp4", "2020-05-05T10:00:00", "exif", "neu", "video", 2},
            {"/q/lang.mp4", "2020-05-06T10:00:00", "exif", "neu", "video", 40},
            {"/q/weg.mp4", "2020-05-07T10:00:00", "exif", "loeschen", "video", 3},
            {"/q/weg2.mp4", "2020-05-08T10:00:00", "exif", "loeschen", "video", 3},
        };
        // A duration of 0 is stored as NULL, so images carry no length; the short video has 2 and
        // the long one 40.
        for (const auto& z : zeilen)
            con->ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, duration, status) "
                            "VALUES (?, 100, 1.5, ?, ?, ?, ?, ?)",
                            {q(z.pfad), q(z.art), q(z.zeit), q(z.quelle), z.dauer ? QVariant(z.dauer) : QVariant(),
                             q(z.status)});
        con->commit();
    }
    // Runs the text as it stands, with no bound values, and commits at once, so the next listing
    // works on the changed rows.
    void aendern(const char* sql) {
        con->ausfuehren(sql);
        con->commit();
    }
};

// The entry for everything has an invalid QVariant as its key. It is written as "(alle)" here so
// that it can stand in an expected list beside real keys.
QStringList schluessel(const QList<QVariant>& l) {
    QStringList s;
    for (const QVariant& k : l) s << (k.isValid() ? k.toString() : QStringLiteral("(alle)"));
    return s;
}

// Reads the key of each row whether selected or not, in row order, so a comparison checks the
// presence and the order of entries together.
QStringList alle_schluessel(const QListWidget& liste) {
    QStringList s;
    for (int i = 0; i < liste.count(); ++i) {
        const QVariant k = liste.item(i)->data(app::ROLLE_SCHLUESSEL);
        s << (k.isValid() ? k.toString() : QStringLiteral("(alle)"));
    }
    return s;
}

// Goes over the rows and not over the keys, so a key without a row is passed over silently; the
// caller has to check that the selection took. For several keys the list must be in
// ExtendedSelection mode first, as a single-selection list keeps just the last row.
void waehlen(QListWidget& liste, const QStringList& keys) {
    liste.clearSelection();
    for (int i = 0; i < liste.count(); ++i) {
        const QVariant k = liste.item(i)->data(app::ROLLE_SCHLUESSEL);
        liste.item(i)->setSelected(keys.contains(k.isValid() ? k.toString() : QStringLiteral("(alle)")));
    }
}

// Keeps the order of the list, so comparing paths also checks the sorting.
QStringList pfade(const QList<index::Datei>& dateien) {
    QStringList p;
    for (const index::Datei& d : dateien) p << d.path;
    return p;
}

}  // namespace

// A slot that needs rows builds a Katalog on its stack, so changes made with aendern stay within
// that slot. A slot ending in _data supplies the rows with which Qt Test runs the slot of the same
// name.
class BrowseTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each slot and each data row. It is needed because some slots end in another
    // language: eintraegeZaehlenUndBeschriften leaves "en" and groesseUndAuswahltext "es", while
    // the expected texts elsewhere are German.
    void init() { sprache::setzen(QStringLiteral("de")); }

    void filterAusDerFilterzeile() {
        // A search of blanks counts as no search, and the length 5 is dropped because the kind is
        // "image". No field may be set, as an accidental condition would empty the grid.
        const index::Filter leer = app::filter_kw(QVariant(), QVariant(), q("   "), std::nullopt, q("image"), 5);
        QVERIFY(!leer.jahr && !leer.quelle && !leer.suche && !leer.ordner && !leer.max_dauer);  // length off on images
        // The search loses its outer blanks but keeps the inner one: "  Urlaub 1 " becomes "Urlaub
        // 1". With the kind "video" the length 3 now reaches the filter.
        const index::Filter f = app::filter_kw(q("2020"), q("datei"), q("  Urlaub 1 "), q("/t/Urlaub"), q("video"), 3);
        QCOMPARE(f.jahr, std::optional<QString>(q("2020")));
        QCOMPARE(f.quelle, std::optional<QString>(q("datei")));
        QCOMPARE(f.suche, std::optional<QString>(q("Urlaub 1")));
        QCOMPARE(f.ordner, std::optional<QString>(q("/t/Urlaub")));
        QCOMPARE(f.max_dauer, std::optional<double>(3));
        // An invalid QVariant as the length means no limit, also on videos.
        QVERIFY(!app::filter_kw(QVariant(), QVariant(), {}, std::nullopt, q("video"), QVariant()).max_dauer);
    }

    void eintraegeZaehlenUndBeschriften() {
        Katalog k;
        QListWidget liste;
        QSignalSpy auswahl(&liste, &QListWidget::itemSelectionChanged);
        const app::LoeschStand s = app::links_neu(liste, *k.con, q("image"), {});
        QCOMPARE(auswahl.count(), 0);  // blocked: the caller refreshes the grid once
        // "Alle" comes first, then the months from newest to oldest, then the unsure dates, and
        // the deletion entry last. e.jpg is dated May 2020 and still counts under "unklar"; g.jpg
        // is sorted and has no part in the counts.
        QCOMPARE(alle_schluessel(liste),
                 (QStringList{"(alle)", "2020-05", "2020-04", "2019-12", "unklar", SCHLUESSEL_LOESCHEN}));
        qint64 summe = 0;
        // Leaves out the first row, which is the total itself, and the last, which is the deletion
        // entry: 2 + 1 + 1 + 2 = 6.
        for (int i = 1; i < liste.count() - 1; ++i) summe += liste.item(i)->data(app::MonatDelegate::ANZAHL).toLongLong();
        QCOMPARE(liste.item(0)->data(app::MonatDelegate::ANZAHL).toLongLong(), summe);
        // The comparison above would also hold if both sides were 0, so the number itself is
        // checked as well.
        QCOMPARE(summe, 6);
        QCOMPARE(liste.item(0)->text(), q("Alle"));
        QCOMPARE(liste.item(1)->text(), sprache::monat(q("2020-05")));
        QCOMPARE(liste.item(4)->text(), q("Datum unklar"));
        QCOMPARE(liste.item(4)->foreground().color(), QColor(app::RED));
        QCOMPARE(liste.item(5)->text(), q("🗑 Zum Löschen"));
        QCOMPARE(liste.item(5)->data(app::MonatDelegate::ANZAHL).toLongLong(), 1);  // this kind, without the filter
        QCOMPARE(liste.item(5)->foreground().color(), QColor(app::RED));
        // Asks for the raw role, because foreground() returns a default brush when none was set
        // and could not tell the two cases apart.
        QVERIFY(!liste.item(1)->data(Qt::ForegroundRole).isValid());
        // The spoken text joins label and count, here the month's name and its two images a and b.
        QCOMPARE(liste.item(1)->data(Qt::AccessibleTextRole).toString(), sprache::monat(q("2020-05")) + q(", 2"));
        // Nothing was selected before this first filling, and then the result is the entry for
        // everything.
        QCOMPARE(schluessel(app::gewaehlte_schluessel(liste)), QStringList{"(alle)"});
        // Three is h.jpg plus the two marked videos, while the entry in the list above counts
        // h.jpg alone.
        QCOMPARE(s.text, q("🗑  Zum Löschen  (3)\nansehen: anklicken"));  // both kinds
        QVERIFY(s.endgueltig_sichtbar);

        // A year drops the unsure dates; the deletion entry ignores the filter.
        app::links_neu(liste, *k.con, q("image"), {.jahr = q("2020")});
        // 2019-12 falls out with the year and "unklar" goes too, although e.jpg is dated 2020.
        // What is left is 2 + 1 = 3.
        QCOMPARE(alle_schluessel(liste), (QStringList{"(alle)", "2020-05", "2020-04", SCHLUESSEL_LOESCHEN}));
        QCOMPARE(liste.item(0)->data(app::MonatDelegate::ANZAHL).toLongLong(), 3);

        sprache::setzen(q("en"));
        app::links_neu(liste, *k.con, q("image"), {});
        QCOMPARE(liste.item(4)->text(), q("Date unknown"));  // never a month name for "unklar"
    }

    void loeschfeldOhneEintragAufDiesemReiter() {
        Katalog k;
        // h.jpg is the only marked image, so this empties the deletion entry of the image tab
        // while the two marked videos remain.
        k.aendern("UPDATE files SET status='neu' WHERE kind='image' AND status='loeschen'");
        QListWidget liste;
        const app::LoeschStand s = app::links_neu(liste, *k.con, q("image"), {});
        // The entry follows the kind on show and disappears; the text and the button for final
        // deletion follow both kinds and stay, now with 2.
        QVERIFY(!alle_schluessel(liste).contains(SCHLUESSEL_LOESCHEN));
        QCOMPARE(s.text, q("🗑  Zum Löschen  (2)\nansehen: anklicken"));
        QVERIFY(s.endgueltig_sichtbar);
        // Now nothing of either kind is marked: the text falls to 0, loses its second line, and
        // the button is hidden.
        k.aendern("UPDATE files SET status='neu' WHERE status='loeschen'");
        const app::LoeschStand leer = app::links_neu(liste, *k.con, q("image"), {});
        QCOMPARE(leer.text, q("🗑  Zum Löschen  (0)"));
        QVERIFY(!leer.endgueltig_sichtbar);
    }

    // The columns are the keys selected before, an SQL change made in between (empty for none),
    // the date source to filter by (empty for none), and the keys selected after the refill.
    void auswahlBleibtNachSchluessel_data() {
        QTest::addColumn<QStringList>("vorher");
        QTest::addColumn<QString>("aenderung");
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QStringList>("nachher");
        QTest::newRow("Monat und unklar, beide bleiben") << QStringList{"2020-05", "unklar"} << ""
                                                         << "" << QStringList{"2020-05", "unklar"};
        // Source "exif" leaves a.jpg in May, so that month survives; the rows under "unklar" have
        // source "datei" and go with their entry.
        QTest::newRow("Monat und unklar, Quelle exif") << QStringList{"2020-05", "unklar"} << ""
                                                       << "exif" << QStringList{"2020-05"};
        // The reverse: only e.jpg and f.jpg pass, both unsure, so no month is left to stay
        // selected.
        QTest::newRow("Monat und unklar, Quelle datei") << QStringList{"2020-05", "unklar"} << ""
                                                        << "datei" << QStringList{"unklar"};
        // Where "Alle" and a month were selected together, the refill keeps the narrower choice.
        QTest::newRow("Alle mit Monat") << QStringList{"(alle)", "2020-04"} << ""
                                        << "" << QStringList{"2020-04"};
        // d.jpg is the one image of 2019-12. Once it is sorted the month has no row, and the
        // selection falls back to everything instead of being empty.
        QTest::newRow("Monat geleert") << QStringList{"2019-12"}
                                       << "UPDATE files SET status='einsortiert' WHERE path='/q/d.jpg'"
                                       << "" << QStringList{"(alle)"};
        QTest::newRow("Löscheintrag bleibt") << QStringList{SCHLUESSEL_LOESCHEN} << ""
                                             << "" << QStringList{SCHLUESSEL_LOESCHEN};
        // h.jpg is the one marked image, so the deletion entry vanishes and the selection falls
        // back in the same way.
        QTest::newRow("Löscheintrag geleert")
            << QStringList{SCHLUESSEL_LOESCHEN} << "UPDATE files SET status='neu' WHERE path='/q/h.jpg'"
            << "" << QStringList{"(alle)"};
    }
    void auswahlBleibtNachSchluessel() {
        QFETCH(QStringList, vorher);
        QFETCH(QString, aenderung);
        QFETCH(QString, quelle);
        QFETCH(QStringList, nachher);
        Katalog k;
        QListWidget liste;
        // Several of the data rows select two entries, which the default mode of the list would
        // not hold.
        liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
        app::links_neu(liste, *k.con, q("image"), {});
        waehlen(liste, vorher);
        // Makes sure that the selection before the refill really took. It also shows that
        // gewaehlte_schluessel reports "(alle)" beside a month; that entry is dropped by the
        // refill, not by the reading.
        QCOMPARE(schluessel(app::gewaehlte_schluessel(liste)).size(), vorher.size());
        if (!aenderung.isEmpty()) k.aendern(aenderung.toUtf8().constData());
        index::Filter f;
        if (!quelle.isEmpty()) f.quelle = quelle;
        app::links_neu(liste, *k.con, q("image"), f);
        QCOMPARE(schluessel(app::gewaehlte_schluessel(liste)), nachher);
    }

    void rasterNachAuswahl() {
        Katalog k;
        QListWidget liste;
        liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
        app::links_neu(liste, *k.con, q("image"), {});

        // The two entries interleave by time: f from 2018, then a on 2 May, e on 3 May and b on 20
        // May, with e coming from "unklar" between two of the month's own.
        waehlen(liste, {"unklar", "2020-05"});
        app::RasterStand s = app::raster_stand(liste, *k.con, q("image"), {});
        QCOMPARE(pfade(s.dateien), (QStringList{"/q/f.jpg", "/q/a.jpg", "/q/e.jpg", "/q/b.jpg"}));  // one list, by time
        QVERIFY(!s.papierkorb && !s.holen && s.verschieben && s.drehen);

        // Here "Alle" wins over the month beside it: six images, with c.jpg not listed twice.
        waehlen(liste, {"(alle)", "2020-04"});
        QCOMPARE(app::raster_stand(liste, *k.con, q("image"), {}).dateien.size(), 6);
        // No selection at all lists like "Alle", and the filter still holds: b.jpg is the one
        // image with source "name".
        liste.clearSelection();
        QCOMPARE(app::raster_stand(liste, *k.con, q("image"), {.quelle = q("name")}).dateien.size(), 1);

        // The deletion view stands alone and ignores the filter; every
        // deselection refreshes through the live signal.
        waehlen(liste, {"2020-05", "2020-04", SCHLUESSEL_LOESCHEN});
        // Set up after waehlen, so it counts only what raster_stand itself deselects: two months,
        // one signal for each.
        QSignalSpy auswahl(&liste, &QListWidget::itemSelectionChanged);
        // No row is from 1999, so h.jpg can appear only if the year is ignored.
        s = app::raster_stand(liste, *k.con, q("image"), {.jahr = q("1999")});
        QCOMPARE(auswahl.count(), 2);
        QCOMPARE(schluessel(app::gewaehlte_schluessel(liste)), QStringList{SCHLUESSEL_LOESCHEN});
        QCOMPARE(pfade(s.dateien), QStringList{"/q/h.jpg"});
        QVERIFY(s.papierkorb && s.holen && !s.verschieben && !s.drehen);

        // The list still has the deletion entry selected from above, so "Alle" is chosen anew. The
        // two videos with status "neu" are listed; they can be moved but not rotated.
        app::links_neu(liste, *k.con, q("video"), {});
        waehlen(liste, {"(alle)"});
        s = app::raster_stand(liste, *k.con, q("video"), {});
        QVERIFY(!s.drehen && s.verschieben);
        QCOMPARE(s.dateien.size(), 2);
    }

    void leererZustand_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("papierkorb");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<bool>("unsortierte");
        QTest::addColumn<bool>("quelle");
        QTest::addColumn<bool>("leer");
        // The one case that is empty. Each row below departs from it in a single condition and
        // expects false, so a condition that is no longer looked at makes exactly its own row
        // fail.
        QTest::newRow("alles sortiert") << 0 << false << false << false << true << true;
        QTest::newRow("Raster zeigt etwas") << 2 << false << false << false << true << false;
        QTest::newRow("Löschansicht") << 0 << true << false << false << true << false;
        QTest::newRow("Filter leert das Raster") << 0 << false << true << false << true << false;
        QTest::newRow("noch Unsortiertes") << 0 << false << false << true << true << false;
        QTest::newRow("keine Quelle") << 0 << false << false << false << false << false;
    }
    void leererZustand() {
        QFETCH(int, zeilen);
        QFETCH(bool, papierkorb);
        QFETCH(bool, filter);
        QFETCH(bool, unsortierte);
        QFETCH(bool, quelle);
        QFETCH(bool, leer);
        Katalog k;
        // Sorts the six new images and leaves the new videos and the marked h.jpg alone. The first
        // data row therefore also shows that neither of these counts as unsorted on the image tab.
        if (!unsortierte) k.aendern("UPDATE files SET status='einsortiert' WHERE kind='image' AND status='neu'");
        if (quelle) index::quelle_hinzufuegen(*k.con, k.tmp.filePath(q("quelle")));
        const index::Filter f = filter ? index::Filter{.suche = q("x")} : index::Filter{};
        QCOMPARE(app::leer_zustand(zeilen, papierkorb, f, *k.con, q("image")), leer);
        QVERIFY(app::leer_hinweis().startsWith(q("Hier ist nichts (mehr) zu sortieren 👍")));
    }

    void groesseUndAuswahltext_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The unit is chosen from the bytes before rounding, so 999 999 999 becomes "1000 MB" and
        // not "1.00 GB". Megabytes have no decimals and round a tie to the even digit, 2.5 to 2;
        // gigabytes have two, so 12.3456… becomes 12.35.
        QTest::newRow("0") << qint64(0) << "0 MB";
        QTest::newRow("1 499 999") << qint64(1'499'999) << "1 MB";
        QTest::newRow("2 500 000, Gleichstand zur geraden Ziffer") << qint64(2'500'000) << "2 MB";
        QTest::newRow("999 999 999") << qint64(999'999'999) << "1000 MB";
        QTest::newRow("1 000 000 000") << qint64(1'000'000'000) << "1.00 GB";
        QTest::newRow("12 345 678 901") << qint64(12'345'678'901) << "12.35 GB";
    }
    void groesseUndAuswahltext() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(app::auswahl_groesse(bytes), text);
        // Spanish usually writes a decimal comma, so this shows that the figure does not follow
        // the language while the words around it do.
        sprache::setzen(q("es"));
        QCOMPARE(app::auswahl_status(7, 2, bytes),
                 q("7 mostrados · 2 seleccionados · ") + text);  // "." in every language
        // With nothing selected the size is left out, even though a byte count is handed in.
        QCOMPARE(app::auswahl_status(7, 0, bytes), q("7 mostrados · nada seleccionado"));
    }

    void filmstreifenNurAufVideosMitLaenge_data() {
        QTest::addColumn<bool>("moeglich");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QVariant>("dauer");
        QTest::addColumn<bool>("streifen");
        // The one case with a film strip: possible in this view, videos, and a length chosen. Each
        // row below lacks one of the three.
        QTest::newRow("Videos, bis 3 Sekunden") << true << "video" << QVariant(3) << true;
        QTest::newRow("Videos, alle Längen") << true << "video" << QVariant() << false;
        QTest::newRow("Bilder, Länge noch gewählt") << true << "image" << QVariant(3) << false;
        QTest::newRow("Löschansicht") << false << "video" << QVariant(3) << false;
    }
    void filmstreifenNurAufVideosMitLaenge() {
        QFETCH(bool, moeglich);
        QFETCH(QString, art);
        QFETCH(QVariant, dauer);
        QFETCH(bool, streifen);
        QCOMPARE(app::streifen_gewollt(moeglich, art, dauer), streifen);
    }

    void zeilenmaler() {
        QListWidget liste;
        app::MonatDelegate maler;
        // Giving the list as parent appends the item, so this is row 0 and the next one row 1.
        auto* monat = new QListWidgetItem(q("Mai 2020"), &liste);
        monat->setData(app::MonatDelegate::ANZAHL, 888);
        auto* ordner = new QListWidgetItem(q("Urlaub"), &liste);
        ordner->setData(app::MonatDelegate::HOVER, true);
        ordner->setData(app::MonatDelegate::FERTIG, true);
        // The width and height are fixed hints, asked for here with an empty style option.
        QCOMPARE(maler.sizeHint({}, liste.model()->index(0, 0)), QSize(180, 30));

        // Paints one row into an image without showing a window. The image is filled first because
        // a new QImage has undefined pixels, which the colour searches would otherwise read.
        const auto malen = [&](int zeile, bool gewaehlt) {
            QImage bild(200, 30, QImage::Format_RGB32);
            bild.fill(Qt::black);
            QPainter p(&bild);
            QStyleOptionViewItem o;
            o.rect = QRect(0, 0, 200, 30);
            o.state = gewaehlt ? QStyle::State_Selected : QStyle::State_None;
            maler.paint(&p, o, liste.model()->index(zeile, 0));
            return bild;
        };
        // Looks for one pixel of exactly this colour; both edges of the QRect belong to it.
        // Smoothed edges of letters blend with the ground, so a match needs a fully covered pixel.
        const auto hat = [](const QImage& b, const QRect& r, const QString& farbe) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (b.pixelColor(x, y) == QColor(farbe)) return true;
            return false;
        };
        const QImage normal = malen(0, false);
        QVERIFY(hat(normal, {140, 0, 50, 30}, app::MUT));  // the count on the right, grey
        QVERIFY(!hat(normal, {0, 0, 100, 30}, app::MUT));
        QVERIFY(hat(normal, {10, 0, 60, 30}, app::TXT));    // the label on the left
        QVERIFY(!hat(normal, {0, 0, 200, 30}, app::CARD));  // no background unless chosen
        const QImage gewaehlt = malen(0, true);
        // A small patch near the corner, away from label and count, so that what is found there is
        // the background.
        QVERIFY(hat(gewaehlt, {5, 2, 4, 4}, app::CARD));
        QVERIFY(hat(gewaehlt, {10, 0, 60, 30}, app::ACC));
        const QImage hover = malen(1, false);         // outlined, with the done mark
        const auto umrandet = [&](const QImage& b) {  // the smoothed line blends the accent with its neighbours
            // Reads a single pixel row at y = 1, where the top line of the frame runs, and leaves
            // 20 pixels at both ends for the corners. A range of hue and a minimum of saturation
            // take the place of an exact colour.
            for (int x = 20; x < 180; ++x)
                if (const QColor c = b.pixelColor(x, 1);
                    c.hsvHue() >= 25 && c.hsvHue() <= 50 && c.hsvSaturation() > 100)
                    return true;
            return false;
        };
        QVERIFY(umrandet(hover));
        // The chosen row gets a background and no outline, so the two states stay distinguishable.
        QVERIFY(!umrandet(gewaehlt));
        bool haken = false;  // a thin glyph: green, if not exactly GRUEN
        // Searches the label's side by hue, since the thin strokes may have no fully covered
        // pixel. The minimum brightness keeps almost black pixels, whose hue means little, from
        // counting.
        for (int y = 0; y < 30; ++y)
            for (int x = 10; x < 130; ++x)
                if (const QColor c = hover.pixelColor(x, y); c.hsvHue() >= 100 && c.hsvHue() <= 140 && c.value() > 90)
                    haken = true;
        QVERIFY(haken);
        QVERIFY(!hat(malen(0, false), {0, 0, 200, 30}, app::GRUEN));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below for the slots to be found and linked.
ZV_QTEST(BrowseTest)
#include "browse_test.moc"
