#pragma once
// The main window. Its attributes and handlers are private, read and written
// by the window's own files in this folder (one per topic, see the file named
// after each group below). The GUI subsystems never see the class: the browse
// view and the help get widgets and values as arguments, the target column,
// sorting, fine sorting, the duplicate page, the sources and the phone import
// a record of the window's members and slots that this class fills
// (ZielAnschluss, SortierAnschluss, FeinAnschluss, DoppeltFenster,
// QuellAufrufe, HandyStartAufrufe, HandyEndeAufrufe). app/start only creates,
// tracks and closes windows and runs the first scan. Tests reach the inside
// through test::FensterZugang (tests/app/window/fenster_zugang.h) alone.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/fine/anschluss.h"
#include "app/fine/schnitt.h"
#include "app/workers/ansicht_thread.h"
#include "engine/datensaetze.h"
#include "engine/katalog.h"
#include "engine/ordner_zahlen.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidgetItem;
class QProgressDialog;
class QPushButton;
class QSplitter;
class QTabBar;
class QVBoxLayout;
class QWindow;

namespace zv::index {
struct Filter;
struct PlanEintrag;
struct ScanErgebnis;
}  // namespace zv::index

namespace zv::handy {
struct HandyErgebnis;
}  // namespace zv::handy

namespace zv::test {
struct FensterZugang;
}  // namespace zv::test

namespace zv::app {

class AusfuehrThread;
class DateiModel;
class DoppeltSeite;
class HandyThread;
struct JobLage;
class KachelDelegate;
class LaufBalken;
class LinksListe;
class LoeschFeld;
struct NamensAntwort;
class PruefThread;
struct QuellAufrufe;
class ScanThread;
struct SortierAnschluss;
struct RasterStand;
class ThumbCache;
class Vorarbeit;
class Tour;
class UpdatePruefung;
class ZielBaum;
struct ZielAnschluss;

// How long a report stays in the status bar.
inline constexpr int MELDUNG_MS = 15000;
// The warning after a batch lists at most this many of its error lines.
inline constexpr int HOECHSTENS_FEHLERZEILEN = 25;
// The window's first size, where the screen has room for it.
inline constexpr QSize FENSTER_GROESSE{1280, 820};
// The narrowest window, the same in every language, so a language switch
// never widens it; every control fits it.
inline constexpr int FENSTER_MINDESTBREITE = 960;
// The widest text of the move button; a longer folder name is shortened.
inline constexpr int VERSCHIEBEN_TEXT_BREITE = 260;

// The tabs, in the order the header adds them.
enum Reiter { REITER_BILDER, REITER_VIDEOS, REITER_DOPPELTE };

class Hauptfenster : public QMainWindow {
    Q_OBJECT
public:
    // Builds the whole window in the active language; does not show it.
    Hauptfenster();
    ~Hauptfenster() override;
    // The scan of every source; the starter runs the first one.
    void _scannen();

    // The rest is the window's own. A test window may override the virtual
    // handlers, which are there for that; all else a test reaches through
    // test::FensterZugang.
private:
    friend struct test::FensterZugang;
    // Asks whether a window's sort run goes on.
    friend bool schliess_anfrage_im_lauf(QWindow* fenster);

    // ---- construction (aufbau.cpp, kopf.cpp, zeilen.cpp, mitte.cpp, aktionsleiste.cpp) ----
    index::Verbindung con;  // the window's own connection, GUI thread only
    QString art = index::ART_BILD;
    std::unique_ptr<ThumbCache> cache;
    // Goes before the cache it feeds.
    std::unique_ptr<Vorarbeit> vorarbeit;

    QTabBar* reiter = nullptr;
    QLabel* status = nullptr;
    QComboBox* sprachwahl = nullptr;
    QPushButton* b_update = nullptr;
    // The update check with its request, its reply and the chip b_update.
    UpdatePruefung* update = nullptr;
    QPushButton* b_sogehts = nullptr;
    QPushButton* b_feedback = nullptr;
    QPushButton* b_hilfe = nullptr;
    QWidget* quell_leiste = nullptr;
    QHBoxLayout* quell_lay = nullptr;

    // progress row and filter row
    QWidget* fort_box = nullptr;
    QLabel* fort_text = nullptr;
    LaufBalken* fort_balken = nullptr;
    QComboBox* f_jahr = nullptr;
    QComboBox* f_quelle = nullptr;
    QComboBox* f_dauer = nullptr;
    QLineEdit* f_suche = nullptr;
    QPushButton* b_ordner_ansicht = nullptr;
    QWidget* filterzeile = nullptr;

    // central panes
    bool fein = false;
    LinksListe* monate = nullptr;
    DateiModel* model = nullptr;
    QListView* raster = nullptr;
    KachelDelegate* kachel = nullptr;
    std::unique_ptr<ThumbCache> streifen_cache;
    QWidget* fein_kopf = nullptr;
    QWidget* leer_box = nullptr;
    QLabel* leer_text = nullptr;
    QWidget* wohin = nullptr;
    QSplitter* teiler = nullptr;
    DoppeltSeite* doppelt = nullptr;

    // action bar and cut state
    QLabel* auswahl_text = nullptr;
    QPushButton* b_holen = nullptr;
    QPushButton* b_zurueck = nullptr;
    QPushButton* b_verschieben = nullptr;
    QPushButton* b_links = nullptr;
    QPushButton* b_rechts = nullptr;
    QWidget* aktionsleiste = nullptr;
    Schnitt schnitt;
    QAction* esc_schnitt = nullptr;

    // Running jobs: a set slot means the job runs. Workers delete themselves
    // once their thread has finished; the window never deletes one.
    QPointer<ScanThread> scanner;
    QPointer<PruefThread> abdruck;
    QPointer<HandyThread> handy;
    QPointer<AusfuehrThread> ausf;
    QPointer<Tour> tour;

    // built by the target column and the fine-sort header
    QLabel* fein_name = nullptr;
    QLabel* fein_pfad = nullptr;
    LoeschFeld* loesch_feld = nullptr;
    QPushButton* b_endgueltig2 = nullptr;
    QLabel* ziel_text = nullptr;
    ZielBaum* baum = nullptr;
    QLabel* wohin_hinweis = nullptr;
    // rebuilt with the source bar
    QPointer<QPushButton> b_handy;
    QPointer<QPushButton> b_scan;

    // view state written by the browse view, fine sorting and sorting
    std::optional<QString> ordner_ansicht;
    QString fein_modus = QStringLiteral("alle");
    bool fein_alle_gewollt = false;
    // The open folder's overview, from the last rebuild of the fine-sort list.
    std::optional<index::OrdnerZahlen> _fein_o;
    QPointer<QProgressDialog> fort;
    bool _schliessen_danach = false;

    // How often the left list and the grid were rebuilt; construction rebuilds once.
    int _filter_laeufe = 0;

    // ---- tabs, refresh and language (reiter.cpp) ----
    void _reiter_wechsel(int i);
    void _alles_neu();
    // The tabs' counts and the year box, which keeps its year while the kind has it.
    void _kopf_zahlen(qint64 bilder, qint64 videos, const QStringList& jahre);
    void _sprache_wechseln(int _i);
    // Whether any job of the window or the duplicate page runs.
    bool _jobs_laufen() const;

    // ---- opening files (oeffnen.cpp) ----
    void _gross_ansehen();
    void _datei_ansehen(const QModelIndex& idx);

    // ---- reporting (melden.cpp), shared by every operation ----
    // `text` in the status bar for `ms`.
    void _melden(const QString& text, int ms = MELDUNG_MS);
    // The warning "Nicht alles hat geklappt" with the first error lines, as text and as many as fit
    // on the screen, all of them under its details; nothing without errors.
    void _fehler_zeigen(const QStringList& fehler);
    // The ending of every bulk action: refresh counters, grid and copy marks,
    // then report `text` with the error count and the first error lines.
    void _nach_aktion(const QString& text, const QStringList& fehler);

    // ---- the guard of mutating operations (wache.cpp) ----
    // False while a sort run or an undo moves files: nothing that writes the action log
    // or moves files may start then.
    bool _aendern_erlaubt();
    // What every subsystem gets of the window: parent, connection, this guard,
    // the reports and the shared operations.
    FensterDienste _dienste();

    // ---- background jobs (jobs.cpp) ----
    // A phone import ended while a scan ran: its scan follows that one.
    bool _scan_nachholen = false;
    // The summary of the phone import whose scan, and the pass after it, are
    // still to report: their reports carry it in front.
    QString _handy_bericht;
    // The worker of the next scan. Virtual: a test hands in one that fails.
    virtual ScanThread* _neuer_scan();
    // Virtual: a test reads the progress row as each report arrives.
    virtual void _scan_fortschritt(const QString& phase, int n, int gesamt);
    void _scan_fertig(const index::ScanErgebnis& erg);
    void _abdruecke_starten();
    void _abdruecke_fertig(bool ok);
    void _kopien_neu();
    void _handy_fertig(const handy::HandyErgebnis& erg);
    void _hintergrund_abbrechen();
    // Tells the checksum pass to stop and waits for its end, bounded; false,
    // and said so, while it still runs.
    bool _pass_anhalten();
    // The phone import: device choice, question, then the worker.
    void _handy_holen();
    // Which job slots are set now, for the start and end rules.
    JobLage _lage() const;
    // A worker stopped on an error: its slot is free, the progress row goes
    // when nothing else runs, the source bar's buttons are usable again, and
    // the user learns where the log is.
    void _job_gescheitert(const QString& text);
    template <class Worker>
    void _scheitern_anschliessen(Worker* w, QPointer<Worker>& platz);
    // Cuts every job's line to this window, also replies already on their way.
    void _jobs_loesen();

    // ---- source bar (quellen.cpp) ----
    void _quellen_neu();
    void _quelle_dazu();
    void _quelle_weg(const index::Quelle& q);
    // What adding and removing a source call back in the window.
    QuellAufrufe _quell_aufrufe();

    // ---- filters and grid (filter.cpp) ----
    index::Filter _filter_kw() const;
    void _filter_neu();
    void _raster_neu();
    void _streifen_ansicht(bool moeglich = true);
    void _auswahl_neu();
    // The grid as tiles or as film-strip rows, with the drag and selection
    // settings Qt drops on every change of view mode.
    void _raster_modus(bool streifen);
    // Large catalogues: the rebuild's reads on a worker, typed keys after a pause.
    AnsichtAuftrag _ansicht;
    bool _im_hintergrund() const;
    void _suche_getippt();
    void _ansicht_anfragen(bool links);
    void _ansicht_zeigen(quint64 nr, AnsichtDaten d);
    // `pos`: the grid's path table, when it was built with the rows.
    void _raster_zeigen(RasterStand& s, const index::Filter& filter, PfadIndex pos = {});
    // Virtual: a test hands in one that holds results back.
    virtual AnsichtThread* _neuer_ansicht();

    // ---- fine sorting (fein.cpp) ----
    QWidget* _fein_kopf();
    // What the fine-sort functions read of the window.
    FeinAnschluss _fein_anschluss();
    void _fein_links();
    void _fein_raster();
    void _fein_starten(const std::optional<QString>& pfad = std::nullopt);
    void _ordner_zeigen(const std::optional<QString>& pfad);
    void _links_klick(QListWidgetItem* it);
    void _links_abgelegt(const QVariant& d);
    void _links_menue(const QPoint& pos);
    void _raster_menue(const QPoint& pos);
    virtual void _ausschneiden_abbrechen();

    // ---- target column (ziel.cpp) ----
    QWidget* _wohin_spalte();
    // The window's slots behind the column's drops, clicks and folder operations.
    ZielAnschluss _ziel_anschluss();
    void _ziel_laden();
    void _ziel_aendern();
    // Empty `pfad`: the target root.
    void _ordner_oeffnen(const QString& pfad);
    void _neuer_ordner(const std::optional<QString>& in_ordner = std::nullopt);
    void _ordner_umbenennen(const QString& pfad);
    void _ordner_loeschen(const QString& pfad);
    void _baum_menue(const QPoint& pos);
    NamensAntwort _name_abfragen(const QString& titel, const QString& text, const QString& vorgabe = {},
                                 const std::optional<QString>& unter = std::nullopt);

    // ---- sorting, rotation, undo and deletion marks (sortieren.cpp) ----
    // Virtual: the action bar and the shortcuts reach them through the window,
    // so a test can watch which one a key calls.
    // The grid's selected records in row order.
    QList<index::Datei> _auswahl() const;
    // What the sorting functions read of the window, at the moment they run.
    SortierAnschluss _sortier_anschluss();
    void _ausfuehren_starten(const QList<index::PlanEintrag>& plan_, bool kopieren);
    void _ausgefuehrt(int ok, const QStringList& fehler);
    // The undo's run: in the sort run's slot `ausf`, behind its progress dialog.
    void _rueckgaengig_starten(const std::function<void(int ok, const QStringList& fehler)>& ende);
    // Ends a sort or undo run: its dialog, its slot, `dann`, then a close asked for meanwhile.
    void _lauf_beenden(const std::function<void()>& dann);
    void _lauf_gescheitert(const QString& text);
    virtual bool _im_papierkorb();
    virtual void _vormerken();
    virtual void _zurueckholen();
    virtual void _drehen(int grad);
    virtual void _rueckgaengig();
    virtual void _einsortieren(const std::optional<QString>& zielordner,
                               const std::optional<QList<index::Datei>>& aus = std::nullopt);
    virtual void _wohin_hinweis();
    virtual void _korb_zeigen();
    virtual void _endgueltig();

    // ---- help, update check and tour (hilfe.cpp) ----
    // Virtual, like the handlers above: the construction's timers reach them
    // through the window.
    virtual void tour_starten();
    virtual void _update_pruefen(bool von_hand = false);
    void _update_zeigen();
    void _workflow_zeigen();
    void _feedback();
    void _hilfe_menue();
    void _ueber();
    // The tour ended: it is not shown by itself again.
    void _tour_fertig();

    // ---- closing (schliessen.cpp) ----
    void closeEvent(QCloseEvent* e) override;

signals:
    // The user chose language `code`, already stored; whoever built the window
    // replaces it by one in that language.
    void sprache_gewaehlt(const QString& code);

private:
    // construction steps, in their order
    QVBoxLayout* _wurzel_bauen();
    QWidget* _kopf_bauen();
    QWidget* _quell_leiste_bauen();
    QWidget* _fort_zeile_bauen();
    QWidget* _filter_zeile_bauen();
    void _mitte_bauen(QVBoxLayout* lay);
    void _links_liste_bauen();
    void _raster_bauen();
    QWidget* _aktionsleiste_bauen();
    void _kuerzel_bauen();
    void _spaeter_starten();
};

// The window manager's close of `fenster` (its title bar's button) while that
// window's sort run goes on: the run's window-modal progress dialog blocks the
// window, and Qt would drop the request. True when it was such a window,
// which then hears the close as if asked directly, and so postpones it.
bool schliess_anfrage_im_lauf(QWindow* fenster);

template <class Worker>
void Hauptfenster::_scheitern_anschliessen(Worker* w, QPointer<Worker>& platz) {
    connect(w, &Worker::gescheitert, this, [this, &platz](const QString& text) {
        platz.clear();
        _job_gescheitert(text);
    });
}

}  // namespace zv::app
