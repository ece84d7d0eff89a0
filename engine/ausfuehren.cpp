#include "engine/ausfuehren.h"

#include <QSet>

#include <vector>

#include "engine/aktionen_intern.h"
#include "engine/bewegen_intern.h"
#include "engine/fehler_intern.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog_intern.h"
#include "engine/marken.h"
#include "engine/schwebend_intern.h"
#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

// What every log row of one run shares.
struct Protokoll {
    qint64 batch;
    QString ts, op;
};

// Log rows of this many files (with their companions) are written ahead in
// one commit: a commit costs more than a move on the same drive.
constexpr qsizetype VORAUS = 64;

// One disk step of a run: its log row once written, and the record that the
// step is in flight.
struct Schritt {
    Schritt(QString a, QString n, std::optional<qint64> f) : alt(std::move(a)), neu(std::move(n)), file_id(f) {}
    QString alt, neu;
    std::optional<qint64> file_id;  // none for a companion
    qint64 action_id = 0;           // 0: not written yet
    std::optional<_Schwebend> flug;
};

// The step's log row and its record, inside the open transaction.
void eintragen(Verbindung& con, const Protokoll& z, Schritt& s) {
    _protokollieren(con, z.batch, z.ts, z.op, s.alt, s.neu, s.file_id);
    s.action_id = con.letzte_id();
    s.flug.emplace(_Schwebend::aktion(con, s.action_id));
}

void vergessen(Schritt& s) {
    s.action_id = 0;
    s.flug.reset();
}

// Writes the rows of steps ahead in one commit. Should that fail, each step
// writes its own, so that only a step whose row cannot be written fails.
void vorab_eintragen(Verbindung& con, const Protokoll& z, std::vector<Schritt*>& ss) {
    try {
        for (Schritt* s : ss) eintragen(con, z, *s);
        con.commit();
    } catch (...) {
        _still_zurueckrollen(con);
        for (Schritt* s : ss) vergessen(*s);
    }
}

// Takes out the rows of steps that did nothing on the disk. Should that
// fail, their records stay for the next settling, which finds each file
// where it was.
void verwerfen(Verbindung& con, const std::vector<Schritt*>& ss) {
    try {
        for (Schritt* s : ss) {
            if (!s->action_id) continue;
            con.ausfuehren("DELETE FROM actions WHERE id=?", {s->action_id});
            s->flug->erledigt(con);
        }
        con.commit();
    } catch (...) {
        _still_zurueckrollen(con);
    }
    for (Schritt* s : ss) vergessen(*s);
}

// Undoes the disk step of a file whose catalogue write failed, so disk and
// catalogue agree. A move goes back (its old place is free: it just left it);
// a copy is removed. Returns an error text when that failed too.
QString zuruecklegen(const QString& alt, const QString& neu, bool kopieren) {
    try {
        if (kopieren) {
            if (const int e = platform::loeschen(neu)) _os_fehler(e, neu);
        } else {
            _bewegen(neu, alt, false);
        }
    } catch (const Fehler& f) {
        return f.text();
    }
    return QString();
}

// One disk step with its log row. The row is committed before the step, with
// the record that the step is in flight, so that a kill at any moment leaves
// a log the next start can square with the disk; the step's own commit
// writes the catalogue and drops the record. A failed step takes its row out.
void schritt(Verbindung& con, Schritt& s, bool kopieren, const Protokoll& z, const std::function<void()>& katalog) {
    if (!s.action_id) {
        try {
            eintragen(con, z, s);
            con.commit();
        } catch (...) {
            _still_zurueckrollen(con);
            vergessen(s);
            throw;
        }
    }
    _schreibsperre(con);
    try {
        _bewegen(s.alt, s.neu, kopieren);
    } catch (...) {
        _still_zurueckrollen(con);
        verwerfen(con, {&s});
        throw;
    }
    try {
        if (katalog) katalog();
        s.flug->erledigt(con);
        con.commit();
        s.flug.reset();
    } catch (const std::exception& e) {
        _still_zurueckrollen(con);
        const QString zurueck = zuruecklegen(s.alt, s.neu, kopieren);
        // A file that could not be put back keeps its row: settling then
        // finds it at its new place.
        if (zurueck.isEmpty())
            verwerfen(con, {&s});
        else
            vergessen(s);
        const auto* f = dynamic_cast<const Fehler*>(&e);
        const QString text = f ? f->text() : QString::fromUtf8(e.what());
        throw DateisystemFehler(zurueck.isEmpty() ? text : text + QStringLiteral("; ") + zurueck);
    }
}

}  // namespace

Ergebnis ausfuehren(Verbindung& con, const QList<PlanEintrag>& plan_, bool kopieren, const Schritte& fortschritt) {
    Ergebnis erg;
    const Protokoll zeile{_batch_nummer(con), _zeitstempel(), kopieren ? OP_COPY : OP_MOVE};

    QList<Datei> doppelte;
    for (const PlanEintrag& e : plan_)
        if (e.doppelt) doppelte.append(e.file);
    if (!doppelte.isEmpty()) erg.ok += vormerken(con, doppelte);

    // Temporary copies left by a run that was killed go the first time this
    // run writes into their folder.
    QSet<QString> geraeumt;
    const auto raeumen = [&](const QString& neu) { platform::alte_kopien_entfernen(pfad::eltern(neu), geraeumt); };

    QList<const PlanEintrag*> eintraege;
    for (const PlanEintrag& e : plan_)
        if (!e.doppelt) eintraege.append(&e);
    const qint64 n = eintraege.size();
    qint64 i = 0;
    for (qsizetype anfang = 0; anfang < eintraege.size(); anfang += VORAUS) {
        const auto gruppe = eintraege.mid(anfang, VORAUS);
        // Per file: its own step, then its companions'.
        std::vector<std::vector<Schritt>> schritte;
        std::vector<Schritt*> alle;
        for (const PlanEintrag* e : gruppe) {
            auto& ss = schritte.emplace_back();
            ss.emplace_back(e->alt, e->neu, e->file.id);
            for (const auto& [b_alt, b_neu] : e->begleiter) ss.emplace_back(b_alt, b_neu, std::nullopt);
        }
        for (auto& ss : schritte)
            for (Schritt& s : ss) alle.push_back(&s);
        vorab_eintragen(con, zeile, alle);

        for (qsizetype k = 0; k < gruppe.size(); ++k) {
            const PlanEintrag& e = *gruppe[k];
            std::vector<Schritt>& ss = schritte[static_cast<size_t>(k)];
            ++i;
            bool bewegt = false;
            try {
                raeumen(e.neu);
                schritt(con, ss[0], kopieren, zeile, [&] {
                    if (kopieren)
                        con.ausfuehren("UPDATE files SET status='einsortiert' WHERE id=?", {e.file.id});
                    else
                        _ort_eintragen(con, e.file.id, e.neu, STATUS_EINSORTIERT);
                });
                ++erg.ok;
                bewegt = true;
            } catch (const std::exception& x) {
                erg.fehler << _fehlerzeile(e.alt, x);
            }
            std::vector<Schritt*> begleiter;
            for (size_t j = 1; j < ss.size(); ++j) begleiter.push_back(&ss[j]);
            if (!bewegt) {
                verwerfen(con, begleiter);  // companions stay with their file
            } else {
                for (Schritt* b : begleiter) {
                    try {
                        raeumen(b->neu);
                        schritt(con, *b, kopieren, zeile, nullptr);
                    } catch (const std::exception& x) {
                        erg.fehler << _fehlerzeile(b->alt, x);
                    }
                }
            }
            if (fortschritt) fortschritt(i, n);
        }
    }

    // The companions of marked duplicates go beside the identical copy, after
    // every file has moved, so a copy's own companion is in place first.
    // Left beside a file that is only marked, final deletion would take them.
    for (const PlanEintrag& e : plan_) {
        if (!e.doppelt) continue;
        bool geblieben = false;
        for (const auto& [b_alt, b_neu] : e.begleiter) {
            try {
                if (platform::vorhanden(b_neu)) {
                    if (_gleich(b_alt, b_neu)) continue;  // a true copy lies there already
                    _ziel_belegt(b_neu);
                }
                Schritt b(b_alt, b_neu, std::nullopt);
                raeumen(b_neu);
                schritt(con, b, kopieren, zeile, nullptr);
            } catch (const std::exception& x) {
                erg.fehler << _fehlerzeile(b_alt, x);
                geblieben = true;
            }
        }
        // A companion that could not follow has no copy anywhere: the duplicate
        // loses its mark, so final deletion cannot take the companion with it.
        if (geblieben) {
            try {
                zurueckholen(con, {e.file});
            } catch (const std::exception& x) {
                erg.fehler << _fehlerzeile(e.alt, x);
            }
        }
    }
    return erg;
}

}  // namespace zv::index
