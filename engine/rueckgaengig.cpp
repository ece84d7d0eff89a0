#include "engine/rueckgaengig_intern.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cmath>

#include <unistd.h>

#include "engine/aktionen_intern.h"
#include "engine/bewegen_intern.h"
#include "engine/datensaetze.h"
#include "engine/drehen_intern.h"
#include "engine/einstellungen.h"
#include "engine/fehler_intern.h"
#include "engine/katalog_intern.h"
#include "engine/monatsordner.h"
#include "engine/schwebend_intern.h"
#include "languages/sprache.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// A move or copy to a drive with coarse file times (FAT keeps two seconds)
// changes the time a little: the file is still the same.
constexpr double MTIME_SPIEL = 2.0;

struct Zeile {
    qint64 id = 0;
    QString op, old_path, new_path;
    std::optional<qint64> file_id;
};

QString status_am_ort(const QString& wurzel, const QString& pfad) {
    return pfad::liegt_in(pfad, wurzel) ? STATUS_EINSORTIERT : STATUS_NEU;
}

// Whether the file at `pfad` is the one the row `file_id` describes (size,
// and modification time within the allowance); true without such a row.
bool wie_die_zeile(Verbindung& con, const platform::DateiInfo& info, const std::optional<qint64>& file_id) {
    if (!file_id) return true;
    Abfrage a = con.abfrage("SELECT size, mtime FROM files WHERE id=?", {*file_id});
    if (!a.naechste()) return true;
    return info.ist_datei && info.size == a.ganz("size") && std::abs(info.mtime - a.zahl("mtime")) <= MTIME_SPIEL;
}

// What lies at `pfad` must still be the file the row `file_id` describes
// (size and modification time); a file put there since is left alone.
void selbe_datei_pruefen(Verbindung& con, const QString& pfad, const std::optional<qint64>& file_id) {
    const auto info = platform::datei_info(pfad);
    if (!info) return;  // gone: the file step reports it
    if (!wie_die_zeile(con, *info, file_id))
        throw ExistiertFehler(sprache::t(QStringLiteral("Dort liegt inzwischen eine andere Datei: {pfad}"),
                                         {{QStringLiteral("pfad"), pfad::nativ(pfad)}}));
}

// A copy goes only while its original still lies at the old place: once that
// is gone (deleted for good, a wiped card used again), the copy is the last one.
void original_pruefen(const Zeile& z) {
    const auto original = platform::datei_info(z.old_path);
    if (!original) _os_fehler(ENOENT, z.old_path);
    const auto kopie = platform::datei_info(z.new_path);
    if (kopie && (!original->ist_datei || original->size != kopie->size ||
                  std::abs(original->mtime - kopie->mtime) > MTIME_SPIEL))
        throw ExistiertFehler(sprache::t(QStringLiteral("Dort liegt inzwischen eine andere Datei: {pfad}"),
                                         {{QStringLiteral("pfad"), pfad::nativ(z.old_path)}}));
}

void flaggen(Verbindung& con, qint64 id) { con.ausfuehren("UPDATE actions SET undone=1 WHERE id=?", {id}); }

void markierung(Verbindung& con, const Zeile& z, const QString& wurzel) {
    if (z.file_id)
        con.ausfuehren("UPDATE files SET status=? WHERE id=? AND status='loeschen'",
                       {status_am_ort(wurzel, z.old_path), *z.file_id});
    flaggen(con, z.id);
    con.commit();
}

// An undo cut short after the file went back: nothing at the new place, and
// the row's file (by its size and time) at the old one.
bool schon_zurueck(Verbindung& con, const Zeile& z) {
    if (platform::vorhanden(z.new_path)) return false;
    const auto info = platform::datei_info(z.old_path);
    return info && info->ist_datei && wie_die_zeile(con, *info, z.file_id);
}

void verschiebung(Verbindung& con, const Zeile& z, const QString& wurzel) {
    selbe_datei_pruefen(con, z.new_path, z.file_id);
    _schreibsperre(con);
    if (schon_zurueck(con, z)) {
        if (z.file_id) _ort_eintragen(con, *z.file_id, z.old_path, status_am_ort(wurzel, z.old_path));
        flaggen(con, z.id);
        con.commit();
        return;
    }
    _bewegen(z.new_path, z.old_path, false);
    try {
        if (z.file_id)
            con.ausfuehren("UPDATE files SET path=?, status=? WHERE id=?",
                           {z.old_path, status_am_ort(wurzel, z.old_path), *z.file_id});
        flaggen(con, z.id);
        con.commit();
    } catch (...) {
        // Disk and catalogue must agree: the file returns to where its row says.
        _still_zurueckrollen(con);
        try {
            _bewegen(z.old_path, z.new_path, false);
        } catch (...) {
        }
        throw;
    }
}

void kopie(Verbindung& con, const Zeile& z, const QString& wurzel) {
    selbe_datei_pruefen(con, z.new_path, z.file_id);
    original_pruefen(z);
    // An undo cut short after the copy went to the trash: nothing at the new
    // place, in a folder that is there.
    const auto ordner = platform::datei_info(pfad::eltern(z.new_path));
    const bool schon_weg = !platform::vorhanden(z.new_path) && ordner && ordner->ist_ordner;
    // The catalogue is written before the copy goes, so a refused statement
    // leaves the copy where it is; only the commit follows the trash.
    if (z.file_id) {
        con.ausfuehren("UPDATE files SET status=? WHERE id=?", {status_am_ort(wurzel, z.old_path), *z.file_id});
        // A scanned copy has a row of its own; left behind it would count as
        // sorted and point the copies check at the only original.
        con.ausfuehren("DELETE FROM files WHERE path=? AND id != ?", {z.new_path, *z.file_id});
    }
    flaggen(con, z.id);
    if (const auto grund = schon_weg ? std::nullopt : platform::in_papierkorb(z.new_path))
        throw DateisystemFehler(sprache::t(QStringLiteral("Papierkorb nicht möglich: {grund}"), {{"grund", *grund}}));
    con.commit();
}

// A month or unsure-date folder (the latter named in any language) that the
// undo left empty goes; anything else, and a folder with content, stays.
void leere_entfernen(const QSet<QString>& leere) {
    const QSet<QString> unklar = sprache::alle(QStringLiteral("Datum unklar"));
    for (const QString& o : leere) {
        if (!ist_monatsordner(o) && !unklar.contains(pfad::basisname(o))) continue;
        platform::ordner_entfernen(o);  // removes nothing but an empty folder
    }
}

}  // namespace

std::optional<LetzteAktion> letzte_aktion(Verbindung& con) {
    LetzteAktion la;
    {
        Abfrage a = con.abfrage(
            "SELECT batch_id, COUNT(file_id) AS anzahl FROM actions WHERE undone=0 "
            "GROUP BY batch_id ORDER BY batch_id DESC LIMIT 1");
        if (!a.naechste()) return std::nullopt;
        la.batch_id = a.ganz("batch_id");
        la.anzahl = a.ganz("anzahl");
    }
    Abfrage a = con.abfrage(
        "SELECT op, ts FROM actions WHERE batch_id=? AND undone=0 "
        "ORDER BY op IN ('move', 'copy') DESC, id LIMIT 1",
        {la.batch_id});
    if (a.naechste()) {
        la.op = a.text("op");
        la.ts = a.text("ts");
    }
    return la;
}

QString _status_am_ort(Verbindung& con, const QString& pfad) { return status_am_ort(ziel_wurzel(con), pfad); }

Ergebnis rueckgaengig(Verbindung& con, const Schritte& fortschritt) {
    Ergebnis erg;
    // A run killed since the start (another process) leaves its rows settled first.
    _schwebende_klaeren(con);
    const std::optional<LetzteAktion> la = letzte_aktion(con);
    if (!la) return erg;
    // Fixing the target root on first use commits: done before any row.
    const QString wurzel = ziel_wurzel(con);
    QList<Zeile> zeilen;
    {
        // A row whose step is still in flight elsewhere is not undone under it.
        Abfrage a = con.abfrage(
            "SELECT * FROM actions WHERE batch_id=? AND undone=0 "
            "AND id NOT IN (SELECT action_id FROM pending WHERE action_id IS NOT NULL) ORDER BY id DESC",
            {la->batch_id});
        while (a.naechste())
            zeilen.append({a.ganz("id"), a.text("op"), a.text("old_path"), a.text("new_path"), a.opt_ganz("file_id")});
    }
    QSet<QString> leere;
    QSet<QString> geraeumt;  // old folders freed of temporary copies a killed run left
    const qint64 n = zeilen.size();
    qint64 i = 0;
    const auto gezaehlt = [&] {
        if (fortschritt) fortschritt(++i, n);
    };
    for (const Zeile& z : zeilen) {
        if (z.op == OP_MOVE) platform::alte_kopien_entfernen(pfad::eltern(z.old_path), geraeumt);
        try {
            if (z.op == OP_MARK)
                markierung(con, z, wurzel);
            else if (z.op.startsWith(QStringLiteral("rotate:")))
                _drehung_zuruecknehmen(con, z.id, z.file_id.value_or(0), z.op);
            else if (z.op == OP_MOVE)
                verschiebung(con, z, wurzel);
            else if (z.op == OP_COPY)
                kopie(con, z, wurzel);
            else
                throw UngueltigFehler(z.op);
        } catch (const std::exception& e) {
            // Nothing half-done of this row may ride along with a later commit.
            _still_zurueckrollen(con);
            erg.fehler.append(_fehlerzeile(z.new_path, e));
            gezaehlt();
            continue;
        }
        if (z.op == OP_MOVE || z.op == OP_COPY) leere.insert(pfad::eltern(z.new_path));
        if (z.file_id) ++erg.ok;
        gezaehlt();
    }
    leere_entfernen(leere);
    return erg;
}

}  // namespace zv::index
