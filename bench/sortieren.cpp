// zv-bench plan, ausfuehren, vormerken, vorgemerkt, loeschen: sorting and
// deletion marks on the real catalogue, as the program runs them.

#include <QElapsedTimer>
#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/aktionen_intern.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

// What lesen() found on the command line. For ids, unset and empty differ: unset means all
// unsorted files, while a set list, even an empty one, means exactly those ids.
struct PlanArgs {
    QString ziel;
    bool monate = false, umbenennen = false, kopieren = false;
    std::optional<QList<qint64>> ids;
};

// ZIELORDNER [--monate] [--umbenennen] [--ids ID,...] (and --kopieren where allowed)
std::optional<PlanArgs> lesen(const QStringList& args, bool mit_kopieren) {
    PlanArgs a;
    // One argument without leading dashes becomes the target; a second one ends in the last branch
    // and rejects the whole line. So do unknown options, --kopieren where it is not allowed, and
    // --ids without a value after it.
    for (int i = 0; i < args.size(); ++i) {
        const QString& x = args[i];
        if (x == u"--monate") a.monate = true;
        else if (x == u"--umbenennen") a.umbenennen = true;
        else if (x == u"--kopieren" && mit_kopieren) a.kopieren = true;
        else if (x == u"--ids" && i + 1 < args.size()) {
            // A repeated --ids starts a new list, so the last one counts.
            a.ids.emplace();
            // The increment consumes the value, so the loop does not take it for the target.
            // "3,,7" gives 3 and 7, "3,x" is refused as a whole, and "," leaves a set but empty
            // list.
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

// Tests whether ids is set, not whether it holds anything: an empty list must not widen the
// selection to every unsorted file.
QList<index::Datei> auswahl(index::Verbindung& con, const PlanArgs& a) {
    return a.ids ? index::dateien_nach_id(con, *a.ids) : index::alle_unsortierten(con);
}

// Each companion becomes a two-element array. The key doppelt appears only when it is true, so a
// reader has to take its absence as false.
QJsonObject als_json(const index::PlanEintrag& e) {
    QJsonArray begleiter;
    for (const auto& [b, bn] : e.begleiter) begleiter.append(QJsonArray{b, bn});
    QJsonObject o{{"file", e.file.id}, {"alt", e.alt}, {"neu", e.neu}, {"konflikt", e.konflikt},
                  {"unsicher", e.unsicher}, {"begleiter", begleiter}};
    if (e.doppelt) o[QStringLiteral("doppelt")] = true;
    return o;
}

// Only index::plan is timed; selecting the files before it and printing one line per entry after
// it stay outside the clock.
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

QJsonObject ergebnis(const index::Ergebnis& e) {
    return {{"ok", e.ok}, {"fehler", QJsonArray::fromStringList(e.fehler)}};
}

// Works on all unsorted files only: --ids parses in lesen() but is refused here, before the
// catalogue is opened. The plan is made from the same arguments as in plan_befehl, outside the
// measured time.
int ausfuehren_befehl(const QStringList& args, QJsonObject& aus) {
    const auto a = lesen(args, true);
    if (!a || a->ids) return 2;
    index::Verbindung con = index::connect();
    const QList<index::Datei> dateien = auswahl(con, *a);
    const QList<index::PlanEintrag> p = index::plan(con, dateien, a->ziel, a->monate, a->umbenennen);
    // Read before ausfuehren() runs, so the value comes from the catalogue as it stood before this
    // run; vormerken_befehl keeps the same order.
    const qint64 batch = index::_batch_nummer(con);
    qint64 meldungen = 0;
    QElapsedTimer uhr;
    uhr.start();
    // An unsuccessful result does not change the return code: ok and the error list in "ergebnis"
    // carry it, and the command still returns 0.
    const index::Ergebnis e = index::ausfuehren(con, p, a->kopieren, [&](qint64, qint64) { ++meldungen; });
    const double zeit = uhr.nsecsElapsed() / 1e9;
    aus[QStringLiteral("ergebnis")] = ergebnis(e);
    aus[QStringLiteral("eintraege")] = static_cast<qint64>(p.size());
    aus[QStringLiteral("fortschritt")] = meldungen;
    aus[QStringLiteral("batch")] = batch;
    aus[QStringLiteral("ausfuehren_sekunden")] = zeit;
    // Counts planned entries, whether or not each one succeeded: 200 entries in 4 s give 50.
    aus[QStringLiteral("dateien_pro_s")] = zeit > 0 ? static_cast<double>(p.size()) / zeit : 0.0;
    return 0;
}

// Every argument is an id, and one that is not a number refuses the call before anything is
// marked.
int vormerken_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.isEmpty()) return 2;
    PlanArgs a;
    // Borrows PlanArgs just to reach auswahl(). The list must be set before the appends below, and
    // being set it keeps auswahl() from choosing all unsorted files.
    a.ids.emplace();
    for (const QString& t : args) {
        bool ok = false;
        a.ids->append(t.toLongLong(&ok));
        if (!ok) return 2;
    }
    index::Verbindung con = index::connect();
    const QList<index::Datei> dateien = auswahl(con, a);
    aus[QStringLiteral("batch")] = index::_batch_nummer(con);
    aus[QStringLiteral("vorgemerkt")] = index::vormerken(con, dateien);
    return 0;
}

int vorgemerkt_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() > 1) return 2;
    index::Verbindung con = index::connect();
    // Without an argument no kind is passed on; otherwise the word goes to the index as typed,
    // with no check here.
    const auto liste = index::vorgemerkt(con, args.isEmpty() ? std::nullopt : std::optional<QString>(args[0]));
    for (const index::Datei& d : liste) zeile({{"id", d.id}, {"path", d.path}, {"kind", d.kind}});
    aus[QStringLiteral("anzahl")] = static_cast<qint64>(liste.size());
    return 0;
}

int loeschen_befehl(const QStringList& args, QJsonObject& aus) {
    // Anything but the exact word is refused before the catalogue is opened, so a mistyped option
    // never starts a deletion. No argument means papierkorb is true; --endgueltig makes it false.
    if (args.size() > 1 || (args.size() == 1 && args[0] != u"--endgueltig")) return 2;
    const bool papierkorb = args.isEmpty();
    index::Verbindung con = index::connect();
    qint64 meldungen = 0;
    const index::Ergebnis e = index::endgueltig_loeschen(con, [&](qint64, qint64) { ++meldungen; }, papierkorb);
    aus[QStringLiteral("ergebnis")] = ergebnis(e);
    aus[QStringLiteral("papierkorb")] = papierkorb;
    aus[QStringLiteral("fortschritt")] = meldungen;
    return 0;
}

}  // namespace

// The usage texts are kept by hand beside the parsing: --ids is left out here because
// ausfuehren_befehl refuses it, and --kopieren is missing from plan for the same reason.
ZV_BEFEHL(QStringLiteral("ausfuehren"), QStringLiteral("ZIELORDNER [--kopieren] [--monate] [--umbenennen]"),
          ausfuehren_befehl);
ZV_BEFEHL(QStringLiteral("vormerken"), QStringLiteral("ID..."), vormerken_befehl);
ZV_BEFEHL(QStringLiteral("vorgemerkt"), QStringLiteral("[image|video]"), vorgemerkt_befehl);
ZV_BEFEHL(QStringLiteral("loeschen"), QStringLiteral("[--endgueltig]"), loeschen_befehl);
ZV_BEFEHL(QStringLiteral("plan"), QStringLiteral("ZIELORDNER [--monate] [--umbenennen] [--ids ID,...]"), plan_befehl);

}  // namespace zv::bench
