#include "engine/ziel_lesen.h"

#include <QHash>
#include <QSet>

#include <vector>

#include "engine/katalog_intern.h"
#include "engine/medien_intern.h"
#include "engine/quell_bereich.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

constexpr int STAPEL = 50;

const char* const UPSERT =
    "INSERT INTO files(source_id, path, size, mtime, kind, taken_at, date_source, width, height, duration, status) "
    "VALUES(NULL,?,?,?,?,?,?,?,?,?,'einsortiert') ON CONFLICT(path) DO UPDATE SET size=excluded.size, "
    "mtime=excluded.mtime, taken_at=excluded.taken_at, date_source=excluded.date_source, width=excluded.width, "
    "height=excluded.height, duration=excluded.duration, sha256=NULL, phash=NULL";

}  // namespace

qint64 _ziel_lesen(Verbindung& con, const QString& ziel, const Fortschritt& melde, const Abbruch& abbruch,
                   const DatumLeser& leser_arg) {
    const DatumLeser leser = leser_arg ? leser_arg : DatumLeser(klardatum);
    const QString phase = sprache::t(QStringLiteral("Zielordner prüfen"));
    if (melde) melde(phase, 0, 0);

    const QString ziel_gefaltet = pfad::falten(pfad::normalisieren(ziel));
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
        ungelesen = wanderung.ungelesen();
    }
    if (abbruch.gesetzt()) return 0;

    QHash<QString, std::pair<qint64, double>> bekannt;
    {
        Abfrage a = con.abfrage("SELECT path, size, mtime FROM files WHERE status='einsortiert'");
        while (a.naechste()) {
            const QString p = a.text("path");
            if (pfad::falten(p).startsWith(praefix)) bekannt.insert(p, {a.ganz("size"), a.zahl("mtime")});
        }
    }
    QSet<QString> sonst;
    {
        Abfrage a = con.abfrage("SELECT path FROM files WHERE status!='einsortiert'");
        while (a.naechste()) sonst.insert(a.text("path"));
    }

    std::vector<const MedienDatei*> zu_lesen;
    for (const MedienDatei& m : gefunden) {
        if (sonst.contains(m.pfad)) continue;
        const auto it = bekannt.constFind(m.pfad);
        if (it != bekannt.cend() && it->first == m.size && it->second == m.mtime) continue;
        zu_lesen.push_back(&m);
    }
    const auto gesamt = static_cast<qint64>(zu_lesen.size());

    {
        _Vorleser vorleser(zu_lesen, STAPEL, abbruch, leser);  // reads the next batch while one is written
        for (size_t von = 0; von < zu_lesen.size(); von += STAPEL) {  // until a short batch, as in the scan
            const std::vector<DatumErgebnis> daten = vorleser.naechster();
            // Files moved meanwhile (undo, a sort run) would leave rows of nothing.
            _schreibsperre(con);
            for (size_t i = 0; i < daten.size(); ++i) {
                const MedienDatei& m = *zu_lesen[von + i];
                const DatumErgebnis& e = daten[i];
                if (!_noch_da(m)) continue;
                con.wiederholen(UPSERT, {m.pfad, m.size, m.mtime, m.art, datum_text(e.dt), e.quelle, wert(e.breite),
                                         wert(e.hoehe), wert(e.dauer)});
            }
            if (daten.size() == static_cast<size_t>(STAPEL)) {
                con.commit();
                _vortritt_lassen();
                if (melde) melde(phase, static_cast<qint64>(von + STAPEL), gesamt);
            }
            if (daten.size() < std::min<size_t>(STAPEL, zu_lesen.size() - von)) break;
        }
    }
    con.commit();

    if (!abbruch.gesetzt() && !quelle_haelt_ziel) {
        for (auto it = bekannt.cbegin(); it != bekannt.cend(); ++it)
            if (!gefundene_pfade.contains(it.key()) && !_unter_einem(it.key(), ungelesen))
                con.wiederholen("DELETE FROM files WHERE path=? AND status='einsortiert'", {it.key()});
        con.commit();
    }
    return gesamt;
}

}  // namespace zv::index
