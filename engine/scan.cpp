#include "engine/scan_intern.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

#include "engine/datensaetze.h"
#include "engine/einstellungen.h"
#include "engine/katalog_intern.h"
#include "engine/medien_intern.h"
#include "engine/quell_bereich_intern.h"
#include "engine/quellen.h"
#include "engine/quellen_intern.h"
#include "engine/scan_stapel_intern.h"
#include "engine/zeit_intern.h"
#include "engine/ziel_lesen_intern.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

constexpr int FUND_TAKT = 200;

// The rows of a batch go in through one statement: "?" after the values is the
// source's "inside the target root".
const char* const ZEILEN_KOPF =
    "INSERT INTO files(source_id, path, size, mtime, kind, taken_at, date_source, width, height, duration) VALUES";
const char* const ZEILEN_PLATZ = "(?,?,?,?,?,?,?,?,?,?)";
const char* const ZEILEN_SCHLUSS =
    " ON CONFLICT(path) DO UPDATE SET source_id=excluded.source_id, size=excluded.size, "
    "mtime=excluded.mtime, kind=excluded.kind, taken_at=excluded.taken_at, date_source=excluded.date_source, "
    "width=excluded.width, height=excluded.height, duration=excluded.duration, sha256=NULL, phash=NULL, "
    "status=CASE WHEN status='einsortiert' AND ? THEN 'neu' ELSE status END";

using Bekannt = QHash<QString, std::pair<qint64, double>>;

std::optional<quint64> gemerktes(const QHash<QString, quint64>& geraete, const QString& pfad) {
    const auto it = geraete.constFind(pfad);
    return it == geraete.cend() ? std::nullopt : std::optional<quint64>(*it);
}

// Rows of other statuses at the paths the walk found. They count as known for
// the size and time comparison only: a file that a copy left in place, or one
// marked for deletion, is not read again on every scan.
Bekannt andere_bekannte(Verbindung& con, const QString& quellpfad, const QSet<QString>& gefunden, bool im_ziel) {
    Bekannt b;
    // Every walked path begins with the source's path and "/": one index range.
    const QString von = quellpfad.endsWith(pfad::TRENNER) ? quellpfad : quellpfad + pfad::TRENNER;
    QString bis = von;
    bis[bis.size() - 1] = QChar(pfad::TRENNER.unicode() + 1);
    Abfrage a = con.abfrage("SELECT path, size, mtime, status FROM files WHERE status!='neu' AND path>=? AND path<?",
                            {von, bis});
    while (a.naechste()) {
        const QString p = a.text("path");
        if (!gefunden.contains(p)) continue;
        // A source inside the target root takes its sorted files over as unsorted.
        if (im_ziel && a.text("status") == STATUS_EINSORTIERT) continue;
        b.insert(p, {a.ganz("size"), a.zahl("mtime")});
    }
    return b;
}

}  // namespace

ScanErgebnis scan(const Fortschritt& fortschritt, Abbruch* abbruch) { return _scan(fortschritt, abbruch, klardatum); }

ScanErgebnis _scan(const Fortschritt& fortschritt_arg, Abbruch* abbruch_arg, const DatumLeser& leser) {
    Abbruch eigener;
    const Abbruch& abbruch = abbruch_arg ? *abbruch_arg : eigener;
    const Fortschritt fortschritt = fortschritt_arg ? fortschritt_arg : [](const QString&, qint64, qint64) {};

    Verbindung con = connect();
    ScanErgebnis s;
    const QString ziel = ziel_wurzel(con);
    const QString ziel_gefaltet = pfad::falten(pfad::normalisieren(ziel));
    const QString ziel_praefix =
        ziel_gefaltet.endsWith(pfad::TRENNER) ? ziel_gefaltet : ziel_gefaltet + pfad::TRENNER;

    const QList<Quelle> liste = quellen(con);
    const QHash<QString, quint64> geraete = _gemerkte_geraete(con);
    std::vector<_QuellBereich> bereiche;
    for (const Quelle& q : liste) bereiche.emplace_back(q);

    for (qsizetype qi = 0; qi < liste.size(); ++qi) {
        const Quelle& q = liste[qi];
        const _QuellBereich& bereich = bereiche[static_cast<size_t>(qi)];
        const auto hat_zeilen = [&] {
            Abfrage a = con.abfrage("SELECT 1 AS x FROM files WHERE source_id=? LIMIT 1", {q.id});
            return a.naechste();
        };
        if (!_erreichbar(q.path, gemerktes(geraete, q.path), hat_zeilen)) {
            s.offline.append(q.path);
            continue;
        }
        const std::optional<quint64> geraet = _geraet(q.path);
        const QString finden = sprache::t(QStringLiteral("Dateien finden · {pfad}"), {{QStringLiteral("pfad"), q.path}});
        fortschritt(finden, 0, 0);

        const bool im_ziel = !ziel.isEmpty() && (bereich.praefix.startsWith(ziel_praefix));
        // The walk leaves the target root out when the source is it or holds it.
        const bool ziel_ausgelassen = !ziel.isEmpty() && ziel_praefix.startsWith(bereich.praefix);
        // Sources further in: their files are theirs, not this one's.
        std::vector<const _QuellBereich*> innere;
        for (const _QuellBereich& b : bereiche)
            if (b.praefix.size() > bereich.praefix.size() && b.praefix.startsWith(bereich.praefix)) innere.push_back(&b);

        std::vector<MedienDatei> gefunden;
        QSet<QString> gelaufen;  // every path the walk produced, inner sources' files included
        QStringList ungelesen;
        {
            auto wanderung = _dateien(q.path, q.recursive != 0, abbruch, ziel);
            while (auto m = wanderung.naechste()) {
                gelaufen.insert(m->pfad);
                if (!innere.empty()) {
                    const QString gefaltet = pfad::falten(m->pfad);
                    bool fremd = false;
                    for (const _QuellBereich* b : innere)
                        if (b->enthaelt(gefaltet)) {
                            fremd = true;
                            break;
                        }
                    if (fremd) continue;
                }
                gefunden.push_back(std::move(*m));
                if ((gefunden.size() - 1) % FUND_TAKT == 0)
                    fortschritt(finden, static_cast<qint64>(gefunden.size()), 0);
            }
            ungelesen = wanderung.ungelesen();
        }
        if (abbruch.gesetzt()) break;
        // A source folder that cannot be listed is as unreachable as a missing
        // one, and so is one that went during the walk.
        if (ungelesen.contains(q.path) || !_noch_erreichbar(q.path, geraet)) {
            s.offline.append(q.path);
            continue;
        }

        Bekannt bekannt;
        {
            Abfrage a = con.abfrage("SELECT path, size, mtime FROM files WHERE source_id=? AND status='neu'", {q.id});
            while (a.naechste()) bekannt.insert(a.text("path"), {a.ganz("size"), a.zahl("mtime")});
        }
        QSet<QString> gefundene_pfade;
        gefundene_pfade.reserve(static_cast<qsizetype>(gefunden.size()));
        for (const MedienDatei& m : gefunden) gefundene_pfade.insert(m.pfad);
        const Bekannt andere = andere_bekannte(con, q.path, gefundene_pfade, im_ziel);

        std::vector<const MedienDatei*> zu_lesen;
        std::vector<bool> war_bekannt;
        for (const MedienDatei& m : gefunden) {
            std::optional<std::pair<qint64, double>> alt;
            if (const auto it = bekannt.constFind(m.pfad); it != bekannt.cend())
                alt = *it;
            else if (const auto jt = andere.constFind(m.pfad); jt != andere.cend())
                alt = *jt;
            if (alt && alt->first == m.size && alt->second == m.mtime) continue;
            zu_lesen.push_back(&m);
            war_bekannt.push_back(alt.has_value());
        }

        const QString lesen = sprache::t(QStringLiteral("Datum lesen · {pfad}"), {{QStringLiteral("pfad"), q.path}});
        const auto gesamt = static_cast<qint64>(zu_lesen.size());
        // The write lock is never held waiting for a file or a probe.
        const _Zeilen zeilen{ZEILEN_KOPF, ZEILEN_PLATZ, ZEILEN_SCHLUSS, {im_ziel ? 1 : 0},
                             [&](size_t i, const DatumErgebnis& e, QVariantList& werte) {
                                 const MedienDatei& m = *zu_lesen[i];
                                 (war_bekannt[i] ? s.geaendert : s.neu) += 1;
                                 werte << q.id << m.pfad << m.size << m.mtime << m.art << datum_text(e.dt)
                                       << e.quelle << wert(e.breite) << wert(e.hoehe) << wert(e.dauer);
                             }};
        _stapelweise_schreiben(con, zu_lesen, abbruch, leser, zeilen,
                               [&](qint64 n) { fortschritt(lesen, n, gesamt); });
        con.commit();
        if (abbruch.gesetzt()) continue;
        // Gone while dates were read: what was not read is not gone.
        if (!_noch_erreichbar(q.path, geraet)) {
            s.offline.append(q.path);
            continue;
        }

        // Rows inside a left-out target root were not looked for, so they are not gone.
        qint64 weg = 0;
        for (auto it = bekannt.cbegin(); it != bekannt.cend(); ++it) {
            if (gelaufen.contains(it.key())) continue;
            if (ziel_ausgelassen && pfad::falten(it.key()).startsWith(ziel_praefix)) continue;
            if (_unter_einem(it.key(), ungelesen)) continue;
            con.wiederholen("DELETE FROM files WHERE path=?", {it.key()});
            ++weg;
        }
        con.commit();
        s.entfernt += weg;
        _geraet_merken(con, q.path, *geraet);
    }

    if (!ziel.isEmpty() && !abbruch.gesetzt()) {
        // A target root on a pulled drive is left alone as an offline source is.
        const auto hat_zeilen = [&] {
            const QString von = ziel.endsWith(pfad::TRENNER) ? ziel : ziel + pfad::TRENNER;
            QString bis = von;
            bis[bis.size() - 1] = QChar(pfad::TRENNER.unicode() + 1);
            Abfrage a =
                con.abfrage("SELECT 1 AS x FROM files WHERE status='einsortiert' AND path>=? AND path<? LIMIT 1",
                            {von, bis});
            return a.naechste();
        };
        if (_erreichbar(ziel, gemerktes(geraete, ziel), hat_zeilen))
            s.ziel = _ziel_lesen(con, ziel, fortschritt, abbruch, leser);
    }

    if (!abbruch.gesetzt()) {
        const QDateTime jetzt = QDateTime::currentDateTime();
        einstellung_setzen(con, QStringLiteral("zuletzt_gescannt"), datum_text(_wanduhr(jetzt.date(), jetzt.time())));
    }
    s.abgebrochen = abbruch.gesetzt();
    return s;
}

}  // namespace zv::index
