/*
 * Supplies the content of the guided tour and starts it. tour_schritte() pairs each translated
 * title and text with a function that finds the widget to highlight, and tour_starten() hands that
 * list to a new Tour unless one still exists. Remembering that the tour was seen is a separate
 * step: tour_starten() neither reads nor writes that setting, so the caller decides when to call
 * tour_gesehen_merken().
 */
#include "app/help/tour_schritte.h"

#include <QJsonValue>
#include <QTabBar>

#include "engine/einstellungen.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

// Only the functions from `z` go into the steps, not the widgets they return. Tour calls them
// later, at each placement and repaint, so whatever they refer to must stay valid until the tour
// is gone. Titles and texts, in contrast, are translated here once, and a running tour keeps them.
QList<TourSchritt> tour_schritte(const TourZiele& z) {
    // For steps that explain no single widget. Tour::_ziel() turns the null into "no target", so
    // the bubble stands in the middle of the window without an arrow and nothing is cut out of the
    // dimming.
    const std::function<QWidget*()> keins = [] { return static_cast<QWidget*>(nullptr); };
    // The order here is the order shown. The numbers in the titles are part of the text and leave
    // out the welcome and the closing step, while the bubble's counter includes them: "1.
    // Quellordner" appears as "2 / 11". A step added or moved in between needs the later titles
    // renumbered by hand, and their translations with them.
    return {
        {keins, t(QStringLiteral("Willkommen bei Zentavio")),
         t(QStringLiteral("Hier bringst du Ordnung in deine Fotos und Videos: nach Aufnahmedatum in Themenordner, "
                          "doppelte Bilder finden, Platz sparen.\n\nDas Wichtigste vorab: Es geht nichts verloren. "
                          "Nichts wird überschrieben, jede Aktion lässt sich rückgängig machen.\n\nDiese kurze Tour "
                          "zeigt dir die Bereiche."))},
        {z.quell_leiste, t(QStringLiteral("1. Quellordner")),
         t(QStringLiteral("Hier sagst du, wo deine Fotos liegen – z. B. Handy-Backup, Kamera oder WhatsApp. Mit „+ "
                          "Ordner“ fügst du beliebig viele hinzu – am besten gleich alle, dann fallen Kopien über alle "
                          "Ordner hinweg auf. Den Zielordner brauchst du nicht als Quelle, den prüft Zentavio von "
                          "selbst. Ein Klick auf einen Ordner entfernt ihn nur aus der Liste, die Dateien bleiben "
                          "unberührt."))},
        {z.b_scan, t(QStringLiteral("2. Scannen")),
         t(QStringLiteral("Liest alle Quellordner ein und bestimmt für jedes Bild das Aufnahmedatum. Dabei wird "
                          "nichts verändert.\n\nWoher das Datum kommt: Handy und Kamera schreiben unsichtbar eine "
                          "Bildinfo ins Foto – wie einen Beipackzettel mit dem Aufnahmedatum. Fehlt sie (z. B. bei "
                          "WhatsApp-Bildern), hilft der Dateiname, notfalls das Dateidatum.\n\nBeim Start prüft "
                          "Zentavio deine Ordner von selbst – bekannte Bilder werden dabei übersprungen. Den Knopf "
                          "brauchst du nur, wenn du zwischendurch Bilder dazukopierst."))},
        {z.reiter, t(QStringLiteral("3. Bilder, Videos, Doppelte")),
         t(QStringLiteral("Bilder und Videos haben je einen eigenen Reiter, die Zahl zeigt, wie viele noch nicht "
                          "einsortiert sind. Unter „Doppelte“ findest du gleiche und sehr ähnliche Bilder und kannst "
                          "Platz sparen."))},
        {z.monate, t(QStringLiteral("4. Nach Monaten")),
         t(QStringLiteral("Deine Bilder, geordnet nach Aufnahmemonat. Mit Strg oder Umschalt wählst du mehrere "
                          "Monate. „Datum unklar“ sammelt Bilder, bei denen das Datum nur geschätzt ist."))},
        {z.raster, t(QStringLiteral("5. Auswählen")),
         t(QStringLiteral("Ein Klick setzt einen Haken, nochmal klicken nimmt ihn weg. Viele auf einmal: mit "
                          "gedrückter Maustaste einen Rahmen um die Bilder ziehen – an einer freien Stelle neben den "
                          "Bildern beginnen. Doppelklick oder Leertaste öffnet ein Bild groß. Mit ↺ ↻ unten drehst "
                          "du angehakte Bilder. Die Farbe unten rechts zeigt, woher das Datum stammt: grün = "
                          "Bildinfo, blau = Dateiname, rot = unsicher. Steht oben rechts „doppelt“ oder „schon "
                          "einsortiert“, gibt es genau diese Datei noch einmal."))},
        {z.wohin, t(QStringLiteral("6. Wohin")),
         t(QStringLiteral("Deine Zielordner. Lege mit „+ Neues Thema“ einen Ordner an, z. B. „Urlaub Italien“. "
                          "Dann die angehakten Bilder mit der Maus packen und auf den Ordner ziehen – einzeln oder "
                          "viele auf einmal. Vor dem Verschieben siehst du immer eine Vorschau. Auf Wunsch entstehen "
                          "automatisch Monatsordner (2020-08)."))},
        {z.loesch_feld, t(QStringLiteral("7. Zum Löschen vormerken")),
         t(QStringLiteral("Bilder mit der Maus hierher ziehen oder Entf drücken. Sie werden nur vorgemerkt und "
                          "bleiben liegen. Erst „Endgültig löschen“ entfernt sie – wahlweise in den Papierkorb oder "
                          "ganz, dann ist der Platz sofort frei."))},
        {z.b_zurueck, t(QStringLiteral("8. Rückgängig")),
         t(QStringLiteral("Hat etwas nicht gepasst? „Rückgängig“ holt die letzte Aktion zurück – verschobene Bilder "
                          "wandern an ihren alten Platz."))},
        {z.b_hilfe, t(QStringLiteral("9. Sprache und Hilfe")),
         t(QStringLiteral("Links wählst du die Sprache. Mit „?“ startest du diese Einführung jederzeit wieder."))},
        {keins, t(QStringLiteral("Fertig!")),
         t(QStringLiteral("Fang am besten so an: „+ Ordner“ → Ordner mit deinen Fotos wählen → das Scannen startet "
                          "von selbst.\n\nViel Spaß beim Aufräumen!"))},
    };
}

// `tour` is the caller's own pointer, passed by reference, so that it can tell on the next call
// whether a tour still exists.
void tour_starten(QWidget* fenster, QTabBar* reiter, QPointer<Tour>& tour, const TourZiele& ziele,
                  std::function<void()> fertig) {
    // The QPointer turns null by itself when the overlay is destroyed. Tour::beenden() calls
    // `fertig` before that deferred deletion, so a restart from inside `fertig` also returns here.
    // In this case the new `fertig` is not called.
    if (tour) return;
    // Done before the tour opens: a target that is not visible gets no highlight, so the open tab
    // can decide what the steps are able to show. Without a tab bar this is skipped.
    if (reiter) reiter->setCurrentIndex(0);
    // The window owns the overlay as its child; `tour` only watches it. The constructor already
    // shows the first step, so `tour` is still null while that happens.
    tour = new Tour(fenster, tour_schritte(ziele), std::move(fertig));
}

// Stores true and has no counterpart here that clears it. Calling it again writes the same value.
void tour_gesehen_merken(index::Verbindung& con) {
    index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), QJsonValue(true));
}

}  // namespace zv::app
