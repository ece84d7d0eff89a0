/*
 * Answers from a snapshot of the job slots whether a job may start and whether the progress row
 * stays, and turns result records into status bar lines. Nothing here keeps state or touches a
 * widget: jobs.cpp takes a fresh JobLage for each question. The handler for a job's end clears
 * that job's slot before it asks.
 */
#include "app/window/jobs_texte.h"

#include <QStringList>

#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

sprache::Werte n_ist(qint64 n) { return {{QStringLiteral("n"), n}}; }

const QString TRENN = QStringLiteral(" · ");

}  // namespace

// A running checksum pass does not count here, since _scannen stops it through _pass_anhalten
// before it creates the scan.
bool scan_darf_starten(const JobLage& lage) { return !lage.scanner && !lage.handy; }

bool pass_darf_starten(const JobLage& lage) { return !lage.abdruck && !lage.scanner && !lage.handy && !lage.pruefer; }

bool zeile_bleibt_nach_pass(const JobLage& lage) { return lage.scanner || lage.handy; }

bool zeile_bleibt_nach_handy(const JobLage& lage) { return lage.scanner || lage.abdruck; }

NachScan nach_scan(bool abgebrochen, bool scan_nachholen) {
    // A cancelled scan ends the chain: the user asked everything to stop.
    if (abgebrochen) return {};
    // Just one flag is set. The caller resets its own flag while asking, so the end of the second
    // scan starts the pass unless another import has asked meanwhile.
    return scan_nachholen ? NachScan{true, false} : NachScan{false, true};
}

QString scan_zusammenfassung(const index::ScanErgebnis& erg) {
    // These three counts appear even at 0; the parts below are added just when they have something
    // to say.
    QStringList teile{t(QStringLiteral("{n} neu"), n_ist(erg.neu)), t(QStringLiteral("{n} geändert"), n_ist(erg.geaendert)),
                      t(QStringLiteral("{n} verschwunden"), n_ist(erg.entfernt))};
    if (!erg.offline.isEmpty()) teile.append(t(QStringLiteral("offline: ")) + erg.offline.join(QStringLiteral(", ")));
    if (erg.abgebrochen) teile.append(t(QStringLiteral("abgebrochen")));
    if (erg.ziel > 0) teile.append(t(QStringLiteral("{n} im Zielordner"), n_ist(erg.ziel)));
    return t(QStringLiteral("Scan: ")) + teile.join(TRENN);
}

QString handy_zusammenfassung(const handy::HandyErgebnis& erg) {
    QStringList teile{t(QStringLiteral("{n} neu geholt"), n_ist(erg.kopiert))};
    if (erg.bekannt > 0) teile.append(t(QStringLiteral("{n} schon früher geholt"), n_ist(erg.bekannt)));
    if (erg.abgebrochen) teile.append(t(QStringLiteral("abgebrochen")));
    return t(QStringLiteral("Smartphone: ")) + teile.join(TRENN);
}

QString mit_handy_bericht(const QString& handy_bericht, const QString& text) {
    return handy_bericht.isEmpty() ? text : handy_bericht + TRENN + text;
}

std::optional<QString> kopien_meldung(bool ok, qsizetype kopien) {
    if (!ok || kopien <= 0) return std::nullopt;
    return t(QStringLiteral("{n} exakte Kopien gefunden – sie sind in der Übersicht markiert"), n_ist(kopien));
}

}  // namespace zv::app
