#include "engine/plan_intern.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "engine/begleiter_intern.h"
#include "engine/identitaet_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/monatsordner_intern.h"
#include "engine/ordnerliste_intern.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::index {

namespace {

// Folded, normalised: the identity of a path.
QString schluessel(const QString& p) { return pfad::falten(pfad::normalisieren(p)); }

// A capture time that can name a month folder and a file. Anything else is
// treated like an unsure date, so a damaged row never lands loose in the root.
bool datum_brauchbar(const std::optional<QString>& taken_at) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4}-\\d\\d)-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
    if (!taken_at) return false;
    const auto m = re.match(*taken_at);
    return m.hasMatch() && _RE_MONATSORDNER.match(m.captured(1)).hasMatch();
}

struct Geplant {
    const Datei* datei;
    QString neu;
};

}  // namespace

QString _datumsname(const QString& taken_at, const QString& name) {
    return taken_at.left(10) + u'_' + taken_at.mid(11, 2) + u'-' + taken_at.mid(14, 2) + u'-' + taken_at.mid(17, 2) +
           pfad::endung(name).toLower();
}

QList<PlanEintrag> plan(Verbindung& con, const QList<Datei>& dateien_, const QString& zielordner, bool monatsordner,
                        bool umbenennen) {
    const QString ziel = pfad::normalisieren(zielordner);
    const bool monate = monate_noetig(con, ziel, monatsordner);
    const QString unklar = _unklar_ordnername();

    QSet<QString> belegt;
    QHash<QString, Geplant> geplant;
    // Nothing on disk changes during a plan: each folder is listed once.
    _Ordnerliste liste;
    QList<PlanEintrag> aus;

    for (const Datei& f : dateien_) {
        const bool unsicher = f.date_source == QUELLE_DATEI;
        const bool ohne_datum = unsicher || !datum_brauchbar(f.taken_at);
        const QString ordner = !monate      ? ziel
                               : ohne_datum ? pfad::verbinden(ziel, unklar)
                                            : pfad::verbinden(ziel, f.taken_at->left(7));
        const QString basis = pfad::basisname(f.path);
        const QString wunsch = (umbenennen && !ohne_datum) ? _datumsname(*f.taken_at, basis) : basis;
        const QString eigen = schluessel(f.path);
        if (schluessel(pfad::verbinden(ordner, wunsch)) == eigen) continue;

        std::optional<QString> sha = f.sha256;
        if (sha && (sha->isEmpty() || *sha == u"-")) sha.reset();

        // Copy probe: the wished name and its numbered series, up to the first gap.
        const auto [stamm, endung] = pfad::stamm_endung(wunsch);
        const int grenze = platform::namen_grenze(ordner);  // the free names are shortened to it
        std::optional<QString> doppelt_von;
        bool an_ort = false;
        for (int n = 0; n < 50 && !doppelt_von && !an_ort; ++n) {
            const QString name = _serienname(stamm, endung, n, grenze);
            const QString k = schluessel(pfad::verbinden(ordner, name));
            if (const auto g = geplant.constFind(k); g != geplant.constEnd()) {
                if (g->datei->size == f.size && _gleich(f.path, g->datei->path, f.size, sha)) doppelt_von = g->neu;
                continue;
            }
            // Every entry of that name in any letter case, under its real name.
            const QStringList da = liste.treffer(ordner, name);
            if (da.isEmpty()) break;
            if (k == eigen) {
                an_ort = true;
                break;
            }
            for (const QString& echt : da) {
                const QString p = pfad::verbinden(ordner, echt);
                if (_gleich(f.path, p, f.size, sha)) {
                    doppelt_von = p;
                    break;
                }
            }
        }
        if (an_ort) continue;

        PlanEintrag e;
        e.file = f;
        e.alt = f.path;
        e.unsicher = unsicher;
        if (doppelt_von) {
            e.neu = *doppelt_von;
            e.doppelt = true;
        } else {
            const QString name = _freier_name(ordner, wunsch, belegt, liste);
            e.neu = pfad::verbinden(ordner, name);
            e.konflikt = name != wunsch;
            const QString k = schluessel(e.neu);
            belegt.insert(k);
            geplant.insert(k, Geplant{&f, e.neu});
        }
        for (const QString& b : _begleiter(f.path, liste)) e.begleiter.append({b, _begleiter_ziel(b, e.neu)});
        aus.append(std::move(e));
    }
    return aus;
}

}  // namespace zv::index
