/*
 * Brings the catalogue rows with status 'einsortiert' into line with the files found under the
 * target root. It walks the root, leaves out files that belong to a source, and compares the rest
 * with the stored size and mtime. Only new or changed files have their date read and are written
 * in batches. Rows whose file is gone are deleted last, and only after a walk that ran to its end
 * on a root still reachable.
 */
#include "engine/ziel_lesen_intern.h"

#include <QHash>
#include <QSet>

#include <vector>

#include "engine/katalog_intern.h"
#include "engine/medien_intern.h"
#include "engine/quell_bereich_intern.h"
#include "engine/quellen.h"
#include "engine/quellen_intern.h"
#include "engine/scan_stapel_intern.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// The rows of a batch go in through one statement.
const char* const ZEILEN_KOPF =
    "INSERT INTO files(source_id, path, size, mtime, kind, taken_at, date_source, width, height, duration, status) "
    "VALUES";
// Nine placeholders, filled in the order in which the lambda in _ziel_lesen appends its values;
// source_id stays NULL.
const char* const ZEILEN_PLATZ = "(NULL,?,?,?,?,?,?,?,?,?,'einsortiert')";
// An update means size or mtime changed, so the stored hashes belong to the old content and are
// cleared.
const char* const ZEILEN_SCHLUSS =
    " ON CONFLICT(path) DO UPDATE SET size=excluded.size, "
    "mtime=excluded.mtime, taken_at=excluded.taken_at, date_source=excluded.date_source, width=excluded.width, "
    "height=excluded.height, duration=excluded.duration, sha256=NULL, phash=NULL";

}  // namespace

qint64 _ziel_lesen(Verbindung& con, const QString& ziel, const Fortschritt& melde, const Abbruch& abbruch,
                   const DatumLeser& leser_arg) {
    const DatumLeser leser = leser_arg ? leser_arg : DatumLeser(klardatum);
    // Taken before the walk, so that _noch_erreichbar can compare against it at the end.
    const std::optional<quint64> geraet = _geraet(ziel);
    const QString phase = sprache::t(QStringLiteral("Zielordner prüfen"));
    if (melde) melde(phase, 0, 0);

    const QString ziel_gefaltet = pfad::falten(pfad::normalisieren(ziel));
    // The closing separator keeps neighbours out: with "/a/foto/" as prefix, "/a/foto2/x.jpg" does
    // not match.
    const QString praefix = ziel_gefaltet.endsWith(pfad::TRENNER) ? ziel_gefaltet : ziel_gefaltet + pfad::TRENNER;
    std::vector<_QuellBereich> bereiche;
    // A source that is the target root or holds it would claim the whole root;
    // its rows are then never removed here.
    bool quelle_haelt_ziel = false;
    for (const Quelle& q : quellen(con)) {
        bereiche.emplace_back(q);
        const _QuellBereich& b = bereiche.back();
        if (b.gefaltet == ziel_gefaltet || praefix.startsWith(b.praefix)) quelle_haelt_ziel = true;
    }

    std::vector<MedienDatei> gefunden;
    QSet<QString> gefundene_pfade;
    QStringList ungelesen;
    {
        auto wanderung = _dateien(ziel, true, abbruch);
        while (auto m = wanderung.naechste()) {
            // Folded paths serve only the comparison with sources and root; the sets and the table
            // use the path as the walk gave it.
            const QString gefaltet = pfad::falten(m->pfad);
            bool fremd = false;
            for (const _QuellBereich& b : bereiche)
                if (b.enthaelt(gefaltet)) {
                    fremd = true;
                    break;
                }
            if (fremd) continue;
            gefundene_pfade.insert(m->pfad);
            gefunden.push_back(std::move(*m));
        }
        // Places the walk could not read; their rows are spared from the deletion below.
        ungelesen = wanderung.ungelesen();
    }
    if (abbruch.gesetzt()) return 0;

    QHash<QString, std::pair<qint64, double>> bekannt;
    {
        Abfrage a = con.abfrage("SELECT path, size, mtime FROM files WHERE status='einsortiert'");
        while (a.naechste()) {
            const QString p = a.text("path");
            // Rows outside the root must not get in here, since anything in this map that the walk
            // did not find may be deleted.
            if (pfad::falten(p).startsWith(praefix)) bekannt.insert(p, {a.ganz("size"), a.zahl("mtime")});
        }
    }
    // Paths already catalogued under another status. Without this set the upsert would hit their
    // rows through the path conflict, overwriting their data and clearing their hashes.
    QSet<QString> sonst;
    {
        Abfrage a = con.abfrage("SELECT path FROM files WHERE status!='einsortiert'");
        while (a.naechste()) sonst.insert(a.text("path"));
    }

    // Holds pointers into gefunden, so that vector must not grow or move its elements from here on
    // until the batches are written.
    std::vector<const MedienDatei*> zu_lesen;
    for (const MedienDatei& m : gefunden) {
        if (sonst.contains(m.pfad)) continue;
        const auto it = bekannt.constFind(m.pfad);
        // Both must match exactly; an mtime that moved backwards also counts as a change.
        if (it != bekannt.cend() && it->first == m.size && it->second == m.mtime) continue;
        zu_lesen.push_back(&m);
    }
    const auto gesamt = static_cast<qint64>(zu_lesen.size());

    // Files moved meanwhile (undo, a sort run) would leave rows of nothing: only
    // those still there are written.
    const _Zeilen zeilen{
        ZEILEN_KOPF, ZEILEN_PLATZ, ZEILEN_SCHLUSS, {}, [&](size_t i, const DatumErgebnis& e, QVariantList& werte) {
            const MedienDatei& m = *zu_lesen[i];
            werte << m.pfad << m.size << m.mtime << m.art << datum_text(e.dt) << e.quelle << wert(e.breite)
                  << wert(e.hoehe) << wert(e.dauer);
        }};
    _stapelweise_schreiben(con, zu_lesen, abbruch, leser, zeilen, [&](qint64 n) {
        if (melde) melde(phase, n, gesamt);
    });

    // A root that went meanwhile (a drive pulled) was not walked whole: nothing is gone.
    if (abbruch.gesetzt() || !_noch_erreichbar(ziel, geraet)) return gesamt;
    // With such a source, files in the root were skipped as foreign, so their absence from
    // gefundene_pfade proves nothing and every known row would look gone.
    if (!quelle_haelt_ziel) {
        for (auto it = bekannt.cbegin(); it != bekannt.cend(); ++it)
            if (!gefundene_pfade.contains(it.key()) && !_unter_einem(it.key(), ungelesen))
                con.wiederholen("DELETE FROM files WHERE path=? AND status='einsortiert'", {it.key()});
        con.commit();
    }
    _geraet_merken(con, ziel, *geraet);
    return gesamt;
}

}  // namespace zv::index
