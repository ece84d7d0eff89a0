#include "engine/marken.h"

#include <cerrno>
#include <cmath>

#include "engine/aktionen_intern.h"
#include "engine/begleiter_intern.h"
#include "engine/einstellungen.h"
#include "engine/fehler_intern.h"
#include "engine/katalog_intern.h"
#include "engine/schwebend_intern.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"
#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// Removes one file with the chosen remover; raises on failure.
void entfernen(const QString& pfad, bool papierkorb) {
    if (papierkorb) {
        if (const auto grund = platform::in_papierkorb(pfad))
            throw DateisystemFehler(sprache::t(QStringLiteral("Papierkorb nicht möglich: {grund}"), {{"grund", *grund}}));
        return;
    }
    if (const int e = platform::loeschen(pfad)) _os_fehler(e, pfad);
}

QString schluessel_stamm(const QString& pfad) {
    return pfad::falten(pfad::normalisieren(pfad::eltern(pfad))) + u'/' +
           pfad::falten(pfad::stamm_endung(pfad::basisname(pfad)).first);
}

// Folder and stem of every catalogued file that is not marked: such a file
// still claims the RAW companions of its stem.
QSet<QString> behaltene_staemme(Verbindung& con) {
    QSet<QString> aus;
    Abfrage a = con.abfrage("SELECT path FROM files WHERE status != 'loeschen'");
    while (a.naechste()) aus.insert(schluessel_stamm(a.text("path")));
    return aus;
}

void offene_zeilen_schliessen(Verbindung& con, const QString& pfad) {
    con.ausfuehren("UPDATE actions SET undone = 1 WHERE undone = 0 AND new_path = ?", {pfad});
}

std::optional<Datei> noch_vorgemerkt(Verbindung& con, qint64 id) {
    Abfrage a = con.abfrage("SELECT * FROM files WHERE id = ? AND status = 'loeschen'", {id});
    if (!a.naechste()) return std::nullopt;
    return Datei::aus(a);
}

}  // namespace

qint64 vormerken(Verbindung& con, const QList<Datei>& dateien_) {
    if (dateien_.isEmpty()) return 0;
    try {
        const qint64 batch = _batch_nummer(con);
        const QString ts = _zeitstempel();
        for (const Datei& d : dateien_) {
            con.ausfuehren("UPDATE files SET status = 'loeschen' WHERE id = ?", {d.id});
            _protokollieren(con, batch, ts, OP_MARK, d.path, d.path, d.id);
        }
        con.commit();
    } catch (...) {
        _still_zurueckrollen(con);
        throw;
    }
    return dateien_.size();
}

void zurueckholen(Verbindung& con, const QList<Datei>& dateien_) {
    if (dateien_.isEmpty()) return;
    QString wurzel = pfad::falten(pfad::normalisieren(ziel_wurzel(con)));
    if (!wurzel.endsWith(u'/')) wurzel += u'/';
    try {
        for (const Datei& d : dateien_)
            con.ausfuehren("UPDATE files SET status = CASE WHEN instr(falten(path), ?) = 1 THEN 'einsortiert' "
                           "ELSE 'neu' END WHERE id = ? AND status = 'loeschen'",
                           {wurzel, d.id});
        con.commit();
    } catch (...) {
        _still_zurueckrollen(con);
        throw;
    }
}

QList<Datei> vorgemerkt(Verbindung& con, const std::optional<QString>& art) {
    QList<Datei> aus;
    const bool mit_art = art && !art->isEmpty();
    // "+" keeps the catalogue from walking the whole kind in taken_at order
    // instead of reading the few marked rows through files_vorgemerkt.
    Abfrage a = mit_art ? con.abfrage("SELECT * FROM files WHERE status = 'loeschen' AND kind = ? "
                                      "ORDER BY +taken_at, path",
                                      {*art})
                        : con.abfrage("SELECT * FROM files WHERE status = 'loeschen' ORDER BY taken_at, path");
    while (a.naechste()) aus.append(Datei::aus(a));
    return aus;
}

Ergebnis endgueltig_loeschen(Verbindung& con, const Schritte& fortschritt, bool papierkorb,
                             const std::optional<QSet<qint64>>& ids) {
    Ergebnis erg;
    QList<Datei> liste;
    for (const Datei& d : vorgemerkt(con))
        if (!ids || ids->contains(d.id)) liste.append(d);
    std::optional<QSet<QString>> behalten;  // read once, when a companion first needs it
    const qint64 n = liste.size();
    qint64 i = 0;
    for (const Datei& gelistet : liste) {
        ++i;
        QString wer = gelistet.path;  // whose name the error line carries
        QStringList begleiter_weg;
        try {
            // Checked and removed under the write lock, on the row as it is now:
            // another window may have sorted, moved or unmarked the file since
            // the list was read.
            _schreibsperre(con);
            const std::optional<Datei> zeile = noch_vorgemerkt(con, gelistet.id);
            if (!zeile)
                throw UngueltigFehler(sprache::t(QStringLiteral("Nicht mehr zum Löschen vorgemerkt: {pfad}"),
                                                 {{"pfad", pfad::nativ(gelistet.path)}}));
            const Datei& d = *zeile;
            wer = d.path;
            // What lies at the path must still be the file the row describes.
            const auto info = platform::datei_info(d.path);
            const bool da = platform::vorhanden(d.path);
            if (da && (!info || !info->ist_datei || info->size != d.size || std::abs(info->mtime - d.mtime) > 1e-6))
                throw ExistiertFehler(
                    sprache::t(QStringLiteral("Dort liegt inzwischen eine andere Datei: {pfad}"), {{"pfad", pfad::nativ(d.path)}}));
            // Only what this deletion removes counts as deleted: a file that is
            // missing (an unplugged drive, moved by another program) keeps its
            // row and its mark; the next scan settles where it went.
            if (!da) {
                const auto ordner = platform::datei_info(pfad::eltern(d.path));
                if (!ordner || !ordner->ist_ordner)
                    throw NichtGefundenFehler(sprache::t(QStringLiteral("Ordner nicht erreichbar: {pfad}"),
                                                         {{"pfad", pfad::nativ(pfad::eltern(d.path))}}));
                throw NichtGefundenFehler(sprache::t(QStringLiteral("Datei nicht mehr an ihrem Platz: {pfad}"),
                                                     {{"pfad", pfad::nativ(d.path)}}));
            }
            const QStringList begleiter = _begleiter(d.path);

            // Committed first: a kill during the step leaves what settling needs.
            const _Schwebend flug = _Schwebend::loeschung(con, d.id, d.path);
            con.commit();
            _schreibsperre(con);
            con.ausfuehren("DELETE FROM files WHERE id = ?", {d.id});
            con.ausfuehren("DELETE FROM actions WHERE file_id = ? AND op = 'mark'", {d.id});
            offene_zeilen_schliessen(con, d.path);
            // The companions first: one that cannot go keeps the file, its row
            // and its mark, so nothing is left on the disk without a row.
            for (const QString& b : begleiter) {
                if (!behalten) behalten = behaltene_staemme(con);
                if (behalten->contains(schluessel_stamm(b))) continue;
                wer = b;
                entfernen(b, papierkorb);
                begleiter_weg << b;
                offene_zeilen_schliessen(con, b);
            }
            wer = d.path;
            entfernen(d.path, papierkorb);
            flug.erledigt(con);
            con.commit();
            ++erg.ok;
        } catch (const std::exception& e) {
            _still_zurueckrollen(con);
            erg.fehler << _fehlerzeile(wer, e);
            // Companions already gone can no longer be moved back.
            if (!begleiter_weg.isEmpty()) {
                try {
                    for (const QString& b : begleiter_weg) offene_zeilen_schliessen(con, b);
                    con.commit();
                } catch (const std::exception&) {
                    _still_zurueckrollen(con);
                }
            }
        }
        if (fortschritt) fortschritt(i, n);
    }
    // The records of files that failed are settled with the disk.
    _schwebende_klaeren(con);
    return erg;
}

}  // namespace zv::index
