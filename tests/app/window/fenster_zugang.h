/*
 * Binds one reference per exposed member to a given window, so a test reads and writes the
 * window's live state and not a copy of it. The handlers are plain forwards, so a call through the
 * accessor dispatches like one inside the window and also lands in a test subclass's override.
 * Nothing is owned here: the window must exist before the accessor is built and must outlive its
 * use. After a language switch has built a new window, the old accessor still refers to the old
 * one, and the new window needs an accessor of its own.
 */
#pragma once
// The tests' one way into a window: its parts, job slots, state and handlers
// under the window's own names, for a window a test built or one the starter
// opened: `FensterZugang z(w); z.reiter->setCurrentIndex(2);`. It brings the
// types of the job slots and handlers it hands out.

#include <optional>

#include "app/target/anschluss.h"
#include "app/window/hauptfenster.h"
#include "app/workers/ausfuehr_thread.h"
#include "app/workers/handy_thread.h"
#include "app/workers/pruef_thread.h"
#include "app/workers/scan_thread.h"
#include "engine/abfragen.h"

namespace zv::test {

// Its reference members rule out assignment, so an accessor stays tied to the window it was built
// with. A copy refers to the same window.
struct FensterZugang {
    using Fenster = app::Hauptfenster;

    explicit FensterZugang(Fenster& fenster) : w(fenster) {}
    // Must stay ahead of the references below: members are initialised in declaration order, and
    // each of those is bound through w.
    Fenster& w;

    // construction
    decltype(Fenster::con)& con = w.con;
    // decltype takes the type from the window's own declaration, so a changed member type needs no
    // edit here, while a renamed member stops the build.
    decltype(Fenster::art)& art = w.art;
    // This is the window's smart pointer itself; to compare two windows' caches, a test takes
    // cache.get().
    decltype(Fenster::cache)& cache = w.cache;
    decltype(Fenster::reiter)& reiter = w.reiter;
    decltype(Fenster::status)& status = w.status;
    decltype(Fenster::sprachwahl)& sprachwahl = w.sprachwahl;
    decltype(Fenster::b_update)& b_update = w.b_update;
    decltype(Fenster::update)& update = w.update;
    decltype(Fenster::b_sogehts)& b_sogehts = w.b_sogehts;
    decltype(Fenster::b_hilfe)& b_hilfe = w.b_hilfe;
    decltype(Fenster::quell_leiste)& quell_leiste = w.quell_leiste;

    // progress row and filter row
    decltype(Fenster::fort_box)& fort_box = w.fort_box;
    decltype(Fenster::fort_text)& fort_text = w.fort_text;
    decltype(Fenster::fort_balken)& fort_balken = w.fort_balken;
    decltype(Fenster::f_jahr)& f_jahr = w.f_jahr;
    decltype(Fenster::f_quelle)& f_quelle = w.f_quelle;
    decltype(Fenster::f_dauer)& f_dauer = w.f_dauer;
    decltype(Fenster::f_suche)& f_suche = w.f_suche;
    decltype(Fenster::b_ordner_ansicht)& b_ordner_ansicht = w.b_ordner_ansicht;
    decltype(Fenster::filterzeile)& filterzeile = w.filterzeile;

    // central panes
    decltype(Fenster::fein)& fein = w.fein;
    decltype(Fenster::monate)& monate = w.monate;
    decltype(Fenster::model)& model = w.model;
    decltype(Fenster::raster)& raster = w.raster;
    decltype(Fenster::kachel)& kachel = w.kachel;
    decltype(Fenster::streifen_cache)& streifen_cache = w.streifen_cache;
    decltype(Fenster::fein_kopf)& fein_kopf = w.fein_kopf;
    decltype(Fenster::schnitt)& schnitt = w.schnitt;
    decltype(Fenster::leer_box)& leer_box = w.leer_box;
    decltype(Fenster::wohin)& wohin = w.wohin;
    decltype(Fenster::teiler)& teiler = w.teiler;
    decltype(Fenster::doppelt)& doppelt = w.doppelt;

    // action bar
    decltype(Fenster::auswahl_text)& auswahl_text = w.auswahl_text;
    decltype(Fenster::b_holen)& b_holen = w.b_holen;
    decltype(Fenster::b_zurueck)& b_zurueck = w.b_zurueck;
    decltype(Fenster::b_verschieben)& b_verschieben = w.b_verschieben;
    decltype(Fenster::b_links)& b_links = w.b_links;
    decltype(Fenster::b_rechts)& b_rechts = w.b_rechts;
    decltype(Fenster::aktionsleiste)& aktionsleiste = w.aktionsleiste;
    decltype(Fenster::esc_schnitt)& esc_schnitt = w.esc_schnitt;

    // running jobs
    decltype(Fenster::scanner)& scanner = w.scanner;
    // Assigning through such a reference fills the window's own job slot. It starts nothing, so a
    // test can make the window look busy with a worker that never runs.
    decltype(Fenster::abdruck)& abdruck = w.abdruck;
    decltype(Fenster::handy)& handy = w.handy;
    decltype(Fenster::ausf)& ausf = w.ausf;
    decltype(Fenster::tour)& tour = w.tour;

    // target column and fine-sort header
    decltype(Fenster::fein_name)& fein_name = w.fein_name;
    decltype(Fenster::fein_pfad)& fein_pfad = w.fein_pfad;
    decltype(Fenster::loesch_feld)& loesch_feld = w.loesch_feld;
    decltype(Fenster::b_endgueltig2)& b_endgueltig2 = w.b_endgueltig2;
    decltype(Fenster::ziel_text)& ziel_text = w.ziel_text;
    decltype(Fenster::baum)& baum = w.baum;
    decltype(Fenster::b_handy)& b_handy = w.b_handy;
    // Refers to the window's pointer, not to one button, so each read gives whatever button the
    // window holds at that moment, or null.
    decltype(Fenster::b_scan)& b_scan = w.b_scan;

    // view and run state
    decltype(Fenster::fort)& fort = w.fort;
    decltype(Fenster::_schliessen_danach)& _schliessen_danach = w._schliessen_danach;
    // Tests compare this counter before and after an action to see how often the view was rebuilt;
    // one _alles_neu adds exactly one.
    decltype(Fenster::_filter_laeufe)& _filter_laeufe = w._filter_laeufe;
    decltype(Fenster::_ansicht)& _ansicht = w._ansicht;
    decltype(Fenster::_handy_bericht)& _handy_bericht = w._handy_bericht;

    // handlers, called as the window calls them (overrides included)
    void _alles_neu() { w._alles_neu(); }
    void _quellen_neu() { w._quellen_neu(); }
    bool _jobs_laufen() const { return w._jobs_laufen(); }
    // A forward does not inherit default arguments, so the duration has its default here and is
    // always passed on explicitly.
    void _melden(const QString& text, int ms = app::MELDUNG_MS) { w._melden(text, ms); }
    void _fehler_zeigen(const QStringList& fehler) { w._fehler_zeigen(fehler); }
    void _scan_fortschritt(const QString& phase, int n, int gesamt) { w._scan_fortschritt(phase, n, gesamt); }
    void _abdruecke_starten() { w._abdruecke_starten(); }
    void _hintergrund_abbrechen() { w._hintergrund_abbrechen(); }
    void _handy_holen() { w._handy_holen(); }
    template <class Worker>
    void _scheitern_anschliessen(Worker* worker, QPointer<Worker>& platz) {
        // Worker is deduced from both arguments, so they must name the same class: a ScanThread*
        // goes with a QPointer<ScanThread>. The slot is passed by reference, so the window gets
        // the slot itself and not a copy of the pointer.
        w._scheitern_anschliessen(worker, platz);
    }
    void _quelle_weg(const index::Quelle& q) { w._quelle_weg(q); }
    index::Filter _filter_kw() const { return w._filter_kw(); }
    void _filter_neu() { w._filter_neu(); }
    void _raster_modus(bool streifen) { w._raster_modus(streifen); }
    void _fein_starten(const std::optional<QString>& pfad = std::nullopt) { w._fein_starten(pfad); }
    void _ordner_zeigen(const std::optional<QString>& pfad) { w._ordner_zeigen(pfad); }
    void _links_klick(QListWidgetItem* it) { w._links_klick(it); }
    app::ZielAnschluss _ziel_anschluss() { return w._ziel_anschluss(); }
    app::FeinAnschluss _fein_anschluss() { return w._fein_anschluss(); }
    QList<index::Datei> _auswahl() const { return w._auswahl(); }
    bool _im_papierkorb() { return w._im_papierkorb(); }
    void _einsortieren(const std::optional<QString>& zielordner,
                       const std::optional<QList<index::Datei>>& aus = std::nullopt) {
        w._einsortieren(zielordner, aus);
    }
    void _wohin_hinweis() { w._wohin_hinweis(); }
    void _workflow_zeigen() { w._workflow_zeigen(); }

    // The window's own progress report, past a test window's override of it.
    void _scan_fortschritt_des_fensters(const QString& phase, int n, int gesamt) {
        // The qualified name switches virtual dispatch off. Without it, an override that passes
        // its report on through this function would call itself without end.
        w.Fenster::_scan_fortschritt(phase, n, gesamt);
    }

    // The slots a test connects a worker of its own to, as the window would.
    static constexpr auto _ausgefuehrt = &Fenster::_ausgefuehrt;
    // A member pointer needs no window, hence static; the receiver is named in the connect call.
    // auto works only while the handler has a single overload, since a second one would leave the
    // type ambiguous.
    static constexpr auto _scan_fertig = &Fenster::_scan_fertig;
    static constexpr auto _abdruecke_fertig = &Fenster::_abdruecke_fertig;
};

}  // namespace zv::test
