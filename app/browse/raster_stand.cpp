/*
 * Works out what the grid, its buttons and its status line show in browse mode. raster_stand reads
 * the selection from the list and the files from the catalogue, then leaves the button flags to
 * raster_stand_von, which needs neither. The remaining functions are small decisions and texts
 * computed from values passed in.
 */
#include "app/browse/raster_stand.h"

#include <QListWidget>

#include <charconv>

#include "app/browse/ansicht_lesen.h"
#include "app/browse/links_neu.h"
#include "app/browse/monat_delegate.h"
#include "engine/marken.h"
#include "engine/quellen.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

// Fixed notation with the C locale's rules whatever the process locale says:
// "." as the point, exact ties to the even digit.
QString fest(double x, int stellen) {
    char puffer[64];
    // to_chars writes no terminating zero, so the length comes from the returned end pointer; a
    // failed conversion gives an empty text.
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::fixed, stellen);
    return fehler == std::errc() ? QString::fromLatin1(puffer, ende - puffer) : QString();
}

bool nichts_gewaehlt(const index::Filter& f) { return !f.jahr && !f.quelle && !f.suche && !f.ordner && !f.max_dauer; }

}  // namespace

RasterStand raster_stand(QListWidget& liste, index::Verbindung& con, const QString& art, const index::Filter& filter) {
    const QList<QVariant> schluessel = gewaehlte_schluessel(liste);
    const bool papierkorb = schluessel.contains(QVariant(SCHLUESSEL_LOESCHEN));
    if (papierkorb) {
        // selectedItems returns a list of its own, so deselecting entries does not disturb the
        // loop.
        for (QListWidgetItem* it : liste.selectedItems())
            if (it->data(ROLLE_SCHLUESSEL) != QVariant(SCHLUESSEL_LOESCHEN)) it->setSelected(false);
        // The filter is not passed on here: marked files of the kind are listed whatever year,
        // source or search is set.
        return raster_stand_von(true, index::vorgemerkt(con, art), art);
    }
    return raster_stand_von(false, index::dateien(con, art, monate_der_wahl(schluessel), filter), art);
}

RasterStand raster_stand_von(bool papierkorb, QList<index::Datei> dateien, const QString& art) {
    RasterStand s;
    s.papierkorb = papierkorb;
    s.dateien = std::move(dateien);
    s.holen = papierkorb;
    s.verschieben = !papierkorb;
    // Rotation is offered for images only, and not in the deletion view.
    s.drehen = !papierkorb && art == index::ART_BILD;
    return s;
}

bool leer_zustand(int zeilen, bool papierkorb, const index::Filter& frisch, index::Verbindung& con,
                  const QString& art) {
    // The catalogue queries stand last, so a grid with rows or a chosen filter costs none. Without
    // a source folder the result is false, even with an empty catalogue.
    return zeilen == 0 && !papierkorb && nichts_gewaehlt(frisch) && index::anzahl(con, art) == 0 &&
           !index::quellen(con).isEmpty();
}

QString leer_hinweis() {
    // clang-format off
    return t(QStringLiteral("Hier ist nichts (mehr) zu sortieren 👍 Jetzt kannst du deine grob sortierten Bilder Ordner für Ordner in Ordnung bringen: umbenennen, Unterordner anlegen, ganze Ordner verschieben, Doppelte aussortieren."));
    // clang-format on
}

QString auswahl_groesse(qint64 bytes) {
    const double mb = static_cast<double>(bytes) / 1'000'000;
    // The unit is picked before rounding: 1,234,567,890 bytes are 1234.57 MB and read "1.23 GB",
    // while 2,500,000 bytes are an exact tie and read "2 MB".
    return mb >= 1000 ? fest(mb / 1000, 2) + QStringLiteral(" GB") : fest(mb, 0) + QStringLiteral(" MB");
}

QString auswahl_status(int zeilen, int gewaehlt, qint64 bytes) {
    // Without a selection the byte count is ignored.
    if (gewaehlt == 0) return t(QStringLiteral("{n} angezeigt · nichts ausgewählt"), {{QStringLiteral("n"), zeilen}});
    return t(QStringLiteral("{n} angezeigt · {a} ausgewählt · {g}"), {{QStringLiteral("n"), zeilen},
                                                                      {QStringLiteral("a"), gewaehlt},
                                                                      {QStringLiteral("g"), auswahl_groesse(bytes)}});
}

bool streifen_gewollt(bool moeglich, const QString& art, const QVariant& dauer) {
    // The length test matches the one in filter_kw, so strips appear under the same condition that
    // sets max_dauer, provided moeglich holds.
    return moeglich && art == index::ART_VIDEO && dauer.isValid() && !dauer.isNull();
}

}  // namespace zv::app
