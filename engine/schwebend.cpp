/*
 * Keeps a row in `pending` for each disk step in progress and settles the rows that interrupted
 * steps left behind. `eintragen` writes the row and notes its id in a process-wide set; the caller
 * commits, touches the file, then calls `erledigt` in the step's own transaction.
 * `_schwebende_klaeren` picks rows whose process is gone, or which are this process's own but no
 * longer in the set, and compares the disk with the log to complete or drop them. A mutex guards
 * the set, and the table is what other processes see.
 */
#include "engine/schwebend_intern.h"

#include <QList>
#include <QSet>

#include <sqlite3.h>

#include <mutex>
#include <optional>

#include "engine/aktionen_intern.h"
#include "engine/datensaetze.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog_intern.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::index {

namespace {

// The records whose step this process may still take, by catalogue file.
struct ImFlug {
    std::mutex sperre;
    // Keyed by catalogue file as well as id, since row ids are unique only within one database.
    QSet<std::pair<QString, qint64>> ids;
};
ImFlug& im_flug() {
    static ImFlug f;
    return f;
}

QString katalog_von(Verbindung& con) { return QString::fromUtf8(sqlite3_db_filename(con.roh(), "main")); }

struct Eintrag {
    qint64 id = 0;
    std::optional<qint64> action_id, file_id;
    QString path;
};

// The records no step of a running process holds.
QList<Eintrag> faellige(Verbindung& con) {
    QList<Eintrag> aus;
    const QString katalog = katalog_von(con);
    const qint64 ich = platform::prozess_nummer();
    Abfrage a = con.abfrage("SELECT * FROM pending ORDER BY id");
    while (a.naechste()) {
        const qint64 id = a.ganz("id"), pid = a.ganz("pid");
        if (pid == ich) {
            // A row with our own pid but not in the set belongs to a step that ended without
            // `erledigt`, or to a dead process whose number we now have; both are due.
            std::lock_guard g(im_flug().sperre);
            if (im_flug().ids.contains({katalog, id})) continue;
        } else if (platform::prozess_laeuft(pid)) {
            // The set of another process cannot be seen from here, so its rows wait for as long as
            // its pid runs.
            continue;
        }
        aus.append({id, a.opt_ganz("action_id"), a.opt_ganz("file_id"), a.text("path")});
    }
    return aus;
}

// Same folder and same folded name without the extension: `IMG_1.jpg` and `IMG_1.xmp` match.
bool stamm_gleich(const QString& a, const QString& b) {
    return pfad::gleich(pfad::eltern(a), pfad::eltern(b)) &&
           pfad::falten(pfad::stamm_endung(pfad::basisname(a)).first) ==
               pfad::falten(pfad::stamm_endung(pfad::basisname(b)).first);
}

// A move or copy of the log; true once settled.
bool aktion_klaeren(Verbindung& con, qint64 action_id, QSet<QString>& geraeumt) {
    QString op, alt, neu;
    std::optional<qint64> file_id;
    {
        Abfrage a = con.abfrage("SELECT * FROM actions WHERE id=?", {action_id});
        // Without its log row there is nothing left to compare, so the record counts as settled
        // and is dropped.
        if (!a.naechste()) return true;
        op = a.text("op");
        alt = a.text("old_path");
        neu = a.text("new_path");
        file_id = a.opt_ganz("file_id");
    }
    platform::alte_kopien_entfernen(pfad::eltern(neu), geraeumt);
    const auto zeile_weg = [&] { con.ausfuehren("DELETE FROM actions WHERE id=?", {action_id}); };
    const bool neu_da = platform::vorhanden(neu), alt_da = platform::vorhanden(alt);
    if (op == OP_COPY) {
        if (!neu_da)
            zeile_weg();
        else if (file_id)
            con.ausfuehren("UPDATE files SET status=? WHERE id=?", {STATUS_EINSORTIERT, *file_id});
        return true;
    }
    if (op != OP_MOVE) return true;
    if (neu_da && !alt_da) {
        if (file_id) _ort_eintragen(con, *file_id, neu, STATUS_EINSORTIERT);
        return true;
    }
    if (neu_da && alt_da) {
        // Removed only as a true copy of the source, and only to the trash.
        if (_gleich(alt, neu) && platform::in_papierkorb(neu)) return false;
        // Also reached when the two files differ: both then stay where they are and only the log
        // row goes.
        zeile_weg();
        return true;
    }
    if (alt_da) {
        zeile_weg();
        return true;
    }
    return false;
}

// A final deletion; true once settled.
bool loeschung_klaeren(Verbindung& con, qint64 file_id, const QString& pfad_) {
    platform::papierkorb_reste_entfernen(pfad_);
    // A missing file proves a deletion only if its folder can be seen; on a drive that is away
    // every file would look deleted.
    const auto ordner = platform::datei_info(pfad::eltern(pfad_));
    if (!ordner || !ordner->ist_ordner) return false;  // not reachable now
    // Companions that went with it have open rows no more.
    QList<qint64> weg;
    {
        Abfrage a = con.abfrage(
            "SELECT id, new_path FROM actions WHERE undone=0 AND file_id IS NULL AND op IN ('move','copy')");
        while (a.naechste()) {
            const QString b = a.text("new_path");
            if (!pfad::gleich(b, pfad_) && stamm_gleich(b, pfad_) && !platform::vorhanden(b)) weg.append(a.ganz("id"));
        }
    }
    // Updated only after the query above is closed, and before the file itself is checked, so rows
    // of vanished companions close even if the file is still there.
    for (const qint64 id : weg) con.ausfuehren("UPDATE actions SET undone=1 WHERE id=?", {id});
    bool zeile = false;
    {
        Abfrage a = con.abfrage("SELECT path FROM files WHERE id=?", {file_id});
        // The catalogue may have given this id another path since; the row is then left alone and
        // just the record goes.
        zeile = a.naechste() && a.text("path") == pfad_;
    }
    if (!zeile || platform::vorhanden(pfad_)) return true;
    con.ausfuehren("DELETE FROM files WHERE id=?", {file_id});
    con.ausfuehren("DELETE FROM actions WHERE file_id=? AND op='mark'", {file_id});
    con.ausfuehren("UPDATE actions SET undone=1 WHERE undone=0 AND new_path=?", {pfad_});
    return true;
}

}  // namespace

_Schwebend::_Schwebend(QString katalog, qint64 id) : katalog_(std::move(katalog)), id_(id) {}

// Id 0 marks the moved-from object, whose destructor would otherwise release the entry the new
// object still holds.
_Schwebend::_Schwebend(_Schwebend&& anderer) noexcept : katalog_(std::move(anderer.katalog_)), id_(anderer.id_) {
    anderer.id_ = 0;
}

// Frees only the entry in memory. A table row that `erledigt` did not delete becomes due from here
// on.
_Schwebend::~_Schwebend() {
    if (id_ == 0) return;
    std::lock_guard g(im_flug().sperre);
    im_flug().ids.remove({katalog_, id_});
}

_Schwebend _Schwebend::aktion(Verbindung& con, qint64 action_id) {
    return eintragen(con, "INSERT INTO pending(pid, action_id) VALUES(?,?)", {platform::prozess_nummer(), action_id});
}

_Schwebend _Schwebend::loeschung(Verbindung& con, qint64 file_id, const QString& pfad_) {
    return eintragen(con, "INSERT INTO pending(pid, file_id, path) VALUES(?,?,?)",
                     {platform::prozess_nummer(), file_id, pfad_});
}

// The entry in memory stays until destruction, so if the step's transaction rolls back, the
// returning row is still held.
void _Schwebend::erledigt(Verbindung& con) const { con.ausfuehren("DELETE FROM pending WHERE id=?", {id_}); }

_Schwebend _Schwebend::eintragen(Verbindung& con, const char* sql, const QVariantList& werte) {
    con.ausfuehren(sql, werte);
    const QString katalog = katalog_von(con);
    const qint64 id = con.letzte_id();
    // Held before a commit makes it visible, so no settling sees it free.
    {
        std::lock_guard g(im_flug().sperre);
        im_flug().ids.insert({katalog, id});
    }
    return _Schwebend(katalog, id);
}

void _schwebende_klaeren(Verbindung& con) noexcept {
    try {
        // A look without the write lock, so that the usual empty case blocks nobody. The list is
        // read again under the lock, as another process may have settled rows in between.
        if (faellige(con).isEmpty()) return;
        _schreibsperre(con);
        QSet<QString> geraeumt;
        for (const Eintrag& s : faellige(con)) {
            const bool fertig = s.action_id ? aktion_klaeren(con, *s.action_id, geraeumt)
                                            : loeschung_klaeren(con, s.file_id.value_or(0), s.path);
            if (fertig) con.ausfuehren("DELETE FROM pending WHERE id=?", {s.id});
        }
        con.commit();
    } catch (...) {
        // This restores rows, not files: what was already removed from the disk stays removed, and
        // the next run judges by what it then finds.
        _still_zurueckrollen(con);
    }
}

}  // namespace zv::index
