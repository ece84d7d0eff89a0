/*
 * Collects what a browse refresh shows into one plain struct, without touching a widget. Each read
 * in ansicht_lesen narrows the next: the years can drop the filter's year, the months and marks
 * then cut down the selected keys, and the keys left decide which files are listed.
 */
#include "app/browse/ansicht_lesen.h"

#include "app/browse/links_neu.h"
#include "engine/marken.h"

namespace zv::app {

QList<QVariant> schluessel_danach(const QList<QVariant>& vorher, const index::MonatsListe& monate, qint64 markiert) {
    QList<QVariant> danach;
    // Walking monate rather than vorher gives list order and drops vanished keys: with A and B
    // selected and only B still listed, B remains.
    for (const auto& [schluessel, n] : monate)
        if (vorher.contains(QVariant(schluessel))) danach.append(schluessel);
    if (markiert > 0 && vorher.contains(QVariant(SCHLUESSEL_LOESCHEN))) danach.append(SCHLUESSEL_LOESCHEN);
    if (danach.isEmpty()) danach.append(QVariant());
    return danach;
}

std::optional<QStringList> monate_der_wahl(const QList<QVariant>& schluessel) {
    if (schluessel.isEmpty() || schluessel.contains(QVariant())) return std::nullopt;
    QStringList monate;
    for (const QVariant& k : schluessel) monate.append(k.toString());
    return monate;
}

qint64 katalog_zeilen(index::Verbindung& con, const QString& art, bool fein, qint64 gezaehlt) {
    // Adds the half that gezaehlt leaves out: 70 sorted files counted in fine mode plus 30
    // unsorted ones give 100.
    return gezaehlt + (fein ? index::anzahl(con, art) : index::anzahl_sortiert(con, art));
}

AnsichtDaten ansicht_lesen(index::Verbindung& con, const AnsichtAnfrage& a, const std::function<bool()>& ueberholt) {
    AnsichtDaten d;
    index::Filter filter = a.filter;
    if (a.alles) {
        const auto zaehlen = a.fein ? &index::anzahl_sortiert : &index::anzahl;
        d.bilder = zaehlen(con, index::ART_BILD);
        d.videos = zaehlen(con, index::ART_VIDEO);
        d.zeilen = katalog_zeilen(con, a.art, a.fein, a.art == index::ART_BILD ? d.bilder : d.videos);
        d.jahre = index::jahre(con, a.art);
        // Has to come before the month read, since the same filter restricts the months and the
        // files below.
        if (filter.jahr && !d.jahre.contains(*filter.jahr)) filter.jahr.reset();
        d.jahr = filter.jahr;
    }
    QList<QVariant> wahl = a.schluessel;
    if (a.links || a.alles) {
        d.monate = index::monate(con, a.art, filter);
        d.markiert = index::vorgemerkt_je_art(con);
        wahl = schluessel_danach(a.schluessel, d.monate, d.markiert.value(a.art));
        if (ueberholt && ueberholt()) return d;
    }
    d.papierkorb = wahl.contains(QVariant(SCHLUESSEL_LOESCHEN));
    d.dateien =
        d.papierkorb ? index::vorgemerkt(con, a.art) : index::dateien(con, a.art, monate_der_wahl(wahl), filter);
    // The grid's first finished thumbnail would build it on the GUI thread.
    d.pos.bauen(d.dateien);
    return d;
}

}  // namespace zv::app
