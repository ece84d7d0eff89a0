#include "engine/ausfuehren.h"

#include <QSet>

#include "engine/aktionen_intern.h"
#include "engine/bewegen_intern.h"
#include "engine/fehler_intern.h"
#include "engine/identitaet_intern.h"
#include "engine/katalog_intern.h"
#include "engine/marken.h"
#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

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

// One disk step and its log row (and catalogue update) as one unit.
void schritt(Verbindung& con, const QString& alt, const QString& neu, bool kopieren,
             const std::function<void()>& katalog) {
    _schreibsperre(con);
    try {
        _bewegen(alt, neu, kopieren);
    } catch (...) {
        _still_zurueckrollen(con);
        throw;
    }
    try {
        katalog();
        con.commit();
    } catch (const std::exception& e) {
        _still_zurueckrollen(con);
        const QString zurueck = zuruecklegen(alt, neu, kopieren);
        const auto* f = dynamic_cast<const Fehler*>(&e);
        const QString text = f ? f->text() : QString::fromUtf8(e.what());
        throw DateisystemFehler(zurueck.isEmpty() ? text : text + QStringLiteral("; ") + zurueck);
    }
}

}  // namespace

Ergebnis ausfuehren(Verbindung& con, const QList<PlanEintrag>& plan_, bool kopieren, const Schritte& fortschritt) {
    Ergebnis erg;
    const qint64 batch = _batch_nummer(con);
    const QString ts = _zeitstempel();
    const QString op = kopieren ? OP_COPY : OP_MOVE;

    QList<Datei> doppelte;
    for (const PlanEintrag& e : plan_)
        if (e.doppelt) doppelte.append(e.file);
    if (!doppelte.isEmpty()) erg.ok += vormerken(con, doppelte);

    // Temporary copies left by a run that was killed go the first time this
    // run writes into their folder.
    QSet<QString> geraeumt;
    const auto raeumen = [&](const QString& neu) { platform::alte_kopien_entfernen(pfad::eltern(neu), geraeumt); };

    const auto begleiter_bewegen = [&](const QString& b_alt, const QString& b_neu) {
        raeumen(b_neu);
        schritt(con, b_alt, b_neu, kopieren,
                [&] { _protokollieren(con, batch, ts, op, b_alt, b_neu, std::nullopt); });
    };

    const qint64 n = plan_.size() - doppelte.size();
    qint64 i = 0;
    for (const PlanEintrag& e : plan_) {
        if (e.doppelt) continue;
        ++i;
        bool bewegt = false;
        try {
            raeumen(e.neu);
            schritt(con, e.alt, e.neu, kopieren, [&] {
                _protokollieren(con, batch, ts, op, e.alt, e.neu, e.file.id);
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
        if (bewegt) {
            for (const auto& [b_alt, b_neu] : e.begleiter) {
                try {
                    begleiter_bewegen(b_alt, b_neu);
                } catch (const std::exception& x) {
                    erg.fehler << _fehlerzeile(b_alt, x);
                }
            }
        }
        if (fortschritt) fortschritt(i, n);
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
                begleiter_bewegen(b_alt, b_neu);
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
