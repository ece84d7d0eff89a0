// zv-bench plan: the sort plan of catalogued files, as the dry-run dialog shows it.

#include <QElapsedTimer>
#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

struct PlanArgs {
    QString ziel;
    bool monate = false, umbenennen = false, kopieren = false;
    std::optional<QList<qint64>> ids;
};

// ZIELORDNER [--monate] [--umbenennen] [--ids ID,...] (and --kopieren where allowed)
std::optional<PlanArgs> lesen(const QStringList& args, bool mit_kopieren) {
    PlanArgs a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& x = args[i];
        if (x == u"--monate") a.monate = true;
        else if (x == u"--umbenennen") a.umbenennen = true;
        else if (x == u"--kopieren" && mit_kopieren) a.kopieren = true;
        else if (x == u"--ids" && i + 1 < args.size()) {
            a.ids.emplace();
            for (const QString& t : args[++i].split(u',', Qt::SkipEmptyParts)) {
                bool ok = false;
                a.ids->append(t.toLongLong(&ok));
                if (!ok) return std::nullopt;
            }
        } else if (!x.startsWith(u"--") && a.ziel.isEmpty()) a.ziel = x;
        else return std::nullopt;
    }
    if (a.ziel.isEmpty()) return std::nullopt;
    return a;
}

QList<index::Datei> auswahl(index::Verbindung& con, const PlanArgs& a) {
    QList<index::Datei> dateien;
    if (!a.ids) {
        index::Abfrage q = con.abfrage("SELECT * FROM files WHERE status = 'neu' ORDER BY taken_at, path");
        while (q.naechste()) dateien.append(index::Datei::aus(q));
        return dateien;
    }
    for (qint64 id : *a.ids) {
        index::Abfrage q = con.abfrage("SELECT * FROM files WHERE id = ?", {id});
        if (q.naechste()) dateien.append(index::Datei::aus(q));
    }
    return dateien;
}

QJsonObject als_json(const index::PlanEintrag& e) {
    QJsonArray begleiter;
    for (const auto& [b, bn] : e.begleiter) begleiter.append(QJsonArray{b, bn});
    QJsonObject o{{"file", e.file.id}, {"alt", e.alt}, {"neu", e.neu}, {"konflikt", e.konflikt},
                  {"unsicher", e.unsicher}, {"begleiter", begleiter}};
    if (e.doppelt) o[QStringLiteral("doppelt")] = true;
    return o;
}

int plan_befehl(const QStringList& args, QJsonObject& aus) {
    const auto a = lesen(args, false);
    if (!a) return 2;
    index::Verbindung con = index::connect();
    const QList<index::Datei> dateien = auswahl(con, *a);
    QElapsedTimer uhr;
    uhr.start();
    const QList<index::PlanEintrag> p = index::plan(con, dateien, a->ziel, a->monate, a->umbenennen);
    const double zeit = uhr.nsecsElapsed() / 1e9;
    for (const index::PlanEintrag& e : p) zeile(als_json(e));
    aus[QStringLiteral("dateien")] = static_cast<qint64>(dateien.size());
    aus[QStringLiteral("eintraege")] = static_cast<qint64>(p.size());
    aus[QStringLiteral("plan_sekunden")] = zeit;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("plan"), QStringLiteral("ZIELORDNER [--monate] [--umbenennen] [--ids ID,...]"), plan_befehl);

}  // namespace zv::bench
