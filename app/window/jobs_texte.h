#pragma once
// The rules by which the window's background jobs start, refuse and end, and
// the summaries they leave in the status bar. Plain functions of the job state
// and the result records, so they are tested without a window.

#include <QString>

#include <optional>

#include "engine/scan.h"
#include "phone/holen.h"

namespace zv::app {

// Which job slots are set at the moment of asking.
struct JobLage {
    bool scanner = false;  // a scan
    bool abdruck = false;  // the window's checksum pass
    bool handy = false;    // a phone import
    bool pruefer = false;  // the duplicate page's own pass
};

// A scan starts only while no scan and no phone import runs; the sources are
// asked for after this.
bool scan_darf_starten(const JobLage& lage);

// The window's checksum pass starts only while no other job of the window nor
// the duplicate page's own pass runs.
bool pass_darf_starten(const JobLage& lage);

// After the window's pass ended: the progress row stays while a scan or a
// phone import still reports into it.
bool zeile_bleibt_nach_pass(const JobLage& lage);

// After a phone import ended: the same for a scan or a window pass still
// running, whose progress the row shows.
bool zeile_bleibt_nach_handy(const JobLage& lage);

// What follows the end of a scan. An import that ended while this scan ran
// asked for a scan of its own: it runs now, and its end starts the pass.
struct NachScan {
    bool neu_scannen = false;
    bool pass_starten = false;
};
NachScan nach_scan(bool abgebrochen, bool scan_nachholen);

// "Scan: 3 neu · 0 geändert · 1 verschwunden[ · offline: a, b][ · abgebrochen][ · 2 im Zielordner]"
QString scan_zusammenfassung(const index::ScanErgebnis& erg);

// "Smartphone: 4 neu geholt[ · 2 schon früher geholt][ · abgebrochen]"
QString handy_zusammenfassung(const handy::HandyErgebnis& erg);

// The report after the window's pass: only for a complete pass that found copies.
std::optional<QString> kopien_meldung(bool ok, qsizetype kopien);

// A report of the scan and the pass that follow a phone import, with the
// import's summary in front, so the user still reads what was fetched:
// "Smartphone: 8 neu geholt · Scan: 8 neu · …". Without a summary the report alone.
QString mit_handy_bericht(const QString& handy_bericht, const QString& text);

}  // namespace zv::app
