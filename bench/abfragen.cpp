// zv-bench fuellen, monate, dateien, ordner, fenster, neuaufbau: the browse queries and the
// window's own reads on a filled catalogue, each with its result and the time
// of the query alone.

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>

#include <random>

#include "bench/befehl.h"
#include "engine/index.h"
#include "languages/sprache.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::bench {
namespace {

// An absent value becomes JSON null, so its key still appears in the output.
QJsonValue opt(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

QJsonObject datei_json(const index::Datei& d) {
    return {{"id", d.id},
            {"source_id", d.source_id ? QJsonValue(*d.source_id) : QJsonValue()},
            {"path", d.path},
            {"size", d.size},
            {"mtime", d.mtime},
            {"kind", d.kind},
            {"taken_at", opt(d.taken_at)},
            {"date_source", opt(d.date_source)},
            {"width", d.width ? QJsonValue(*d.width) : QJsonValue()},
            {"height", d.height ? QJsonValue(*d.height) : QJsonValue()},
            {"duration", d.duration ? QJsonValue(*d.duration) : QJsonValue()},
            {"sha256", opt(d.sha256)},
            {"phash", opt(d.phash)},
            {"status", d.status}};
}

// Takes "--name value" out of args; false when the value is missing.
bool wert_nehmen(QStringList& args, const QString& name, std::optional<QString>& wert) {
    // A missing option is no error: the result is true and `wert` stays unset. Only the first
    // occurrence is taken, so a repeated one stays in args for the caller's check of the
    // leftovers. From {"2024-05", "--ordner", "P"} this leaves {"2024-05"} and sets `wert` to "P".
    const qsizetype i = args.indexOf(name);
    if (i < 0) return true;
    if (i + 1 >= args.size()) return false;
    wert = args[i + 1];
    args.remove(i, 2);
    return true;
}

// Removes every occurrence, so a switch given twice counts as given once.
bool schalter_nehmen(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// Plausible rows without files: a third unsorted in three sources, most sorted
// into month folders of the target root, some into topic folders, a few marked.
int fuellen_befehl(const QStringList& args, QJsonObject& aus) {
    // Stays false unless there is exactly one argument and it parses as a number. N = 0 is
    // allowed: it adds the sources but no rows.
    bool ok = false;
    const qint64 n = args.size() == 1 ? args[0].toLongLong(&ok) : 0;
    if (!ok || n < 0) return 2;
    index::Verbindung con = index::connect();
    const QString ziel = index::ziel_wurzel(con);
    const QString home = platform::home_ordner();
    const QStringList quellen = {pfad::verbinden(home, "Handy/DCIM/Camera"),
                                 pfad::verbinden(home, "WhatsApp/Media/WhatsApp Images"),
                                 pfad::verbinden(home, "Altes Laufwerk/Fotos")};
    for (const QString& q : quellen) index::quelle_hinzufuegen(con, q);
    QList<qint64> quell_ids;
    // The outer loop follows `quellen`, so quell_ids[k] belongs to quellen[k], which the row loop
    // relies on. The comparison needs each path to come back from the catalogue exactly as it was
    // added.
    for (const QString& q : quellen)
        for (const index::Quelle& r : index::quellen(con))
            if (r.path == q) quell_ids.append(r.id);

    // An empty table starts at 1. After a first run with ids 1 to 100 the next starts at 101, so
    // the numbers in the file names go on instead of repeating.
    qint64 erste = 1;
    {
        index::Abfrage a = con.abfrage("SELECT COALESCE(MAX(id), 0) + 1 AS n FROM files");
        if (a.naechste()) erste = a.ganz("n");
    }
    const QStringList themen = {"Urlaub Italien", "Familie", "Familie/Weihnachten", "Hochzeit Anna", "Garten",
                                "Urlaub 2", "Ärger im Büro"};
    const QString unklar = sprache::t(QStringLiteral("Datum unklar"));
    // Seeded from the first number, so one build rolls the same values again for the same start,
    // while a later run on the grown table gets others: start 1 gives seed 7919, start 101 gives
    // 799819.
    std::mt19937_64 zufall(static_cast<quint64>(erste) * 7919u);
    // Yields 0 to bis - 1; `bis` must be above zero because it is the divisor.
    const auto wuerfel = [&](int bis) { return static_cast<int>(zufall() % static_cast<quint64>(bis)); };

    QElapsedTimer uhr;
    uhr.start();
    for (qint64 i = 0; i < n; ++i) {
        const qint64 nr = erste + i;
        const bool video = wuerfel(100) < 12;
        const int q = wuerfel(100);
        // Rolls 0 to 74 give exif, 75 to 86 name and 87 to 99 datei: 75, 12 and 13 percent.
        const QString quelle = q < 75 ? QStringLiteral("exif") : q < 87 ? QStringLiteral("name") : QStringLiteral("datei");
        // Years run from 2008 to 2025. Days end at 28, so the date is valid in every month. About
        // a third of the rows dated by name get midnight, like a name that holds a day but no
        // time.
        const QDateTime zeit(QDate(2008 + wuerfel(18), 1 + wuerfel(12), 1 + wuerfel(28)),
                             quelle == u"name" && wuerfel(3) == 0 ? QTime(0, 0)
                                                                  : QTime(wuerfel(24), wuerfel(60), wuerfel(60)));
        const QString taken = zeit.toString(Qt::ISODate);
        const int s = wuerfel(100);
        // 60 percent sorted, 35 percent new, 5 percent marked for deletion.
        const QString status = s < 60 ? QStringLiteral("einsortiert") : s < 95 ? QStringLiteral("neu") : QStringLiteral("loeschen");
        // Padded to eight digits: number 42 gives IMG_00000042.jpg.
        const QString name = (video ? QStringLiteral("VID_%1.mp4") : QStringLiteral("IMG_%1.jpg")).arg(nr, 8, 10, QChar(u'0'));
        // Stays null for sorted rows, which puts NULL into source_id; the others get the id of
        // their source.
        QVariant sid;
        QString ordner;
        if (status == u"einsortiert") {
            QString basis = ziel;
            if (wuerfel(100) < 22) basis = pfad::verbinden(ziel, themen[wuerfel(themen.size())]);
            // The first seven characters of the ISO date are the month: 2015-07-03T10:20:30 gives
            // 2015-07, below the target root or a topic folder. Rows with only a file date go to
            // the folder for unclear dates instead.
            ordner = pfad::verbinden(basis, quelle == u"datei" ? unklar : taken.left(7));
        } else {
            // One roll picks both id and folder, so a row's path lies in the source it names.
            const int k = wuerfel(quellen.size());
            sid = quell_ids.value(k);
            ordner = quellen[k];
        }
        // About three in ten videos are short, 1 to 15 seconds; the rest last 16 to 315. Images
        // get a NULL duration, though the roll is made for them too.
        const bool kurz = wuerfel(10) < 3;
        con.ausfuehren(
            "INSERT INTO files (source_id, path, size, mtime, kind, taken_at, date_source, width, height, duration, "
            "status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {sid, pfad::verbinden(ordner, name), 60000 + wuerfel(8'000'000),
             static_cast<double>(zeit.toSecsSinceEpoch()) + 0.25, video ? "video" : "image", taken, quelle,
             video ? 1920 : 4032, video ? 1080 : 3024,
             video ? QVariant(kurz ? 1.0 + wuerfel(15) : 16.0 + wuerfel(300)) : QVariant(), status});
    }
    // Committed before the clock is read, so einfuegen_sekunden includes the commit.
    con.commit();
    aus[QStringLiteral("eingefuegt")] = n;
    aus[QStringLiteral("ziel_wurzel")] = ziel;
    aus[QStringLiteral("einfuegen_sekunden")] = uhr.nsecsElapsed() / 1e9;
    index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM files");
    aus[QStringLiteral("zeilen")] = a.naechste() ? a.ganz("n") : 0;
    return 0;
}

int monate_befehl(const QStringList& argumente, QJsonObject& aus) {
    QStringList args = argumente;
    std::optional<QString> art, jahr, ordner;
    // Each call takes its option out of args, so whatever is left at the end is unknown or
    // repeated and ends in code 2. The order matters: isEmpty() is tested only after all three
    // have been taken.
    if (!wert_nehmen(args, "--art", art) || !wert_nehmen(args, "--jahr", jahr) ||
        !wert_nehmen(args, "--ordner", ordner) || !args.isEmpty() || (art && *art != u"image" && *art != u"video"))
        return 2;
    // The catalogue is opened before the clock starts, so opening it does not count as query time.
    index::Verbindung con = index::connect();
    QElapsedTimer uhr;
    uhr.start();
    const index::MonatsListe liste =
        index::monate(con, art.value_or("image"), {.jahr = jahr, .ordner = ordner});
    aus[QStringLiteral("abfrage_sekunden")] = uhr.nsecsElapsed() / 1e9;
    QJsonArray monate;
    for (const auto& [m, anzahl] : liste) monate.append(QJsonObject{{"monat", m}, {"anzahl", anzahl}});
    aus[QStringLiteral("monate")] = monate;
    return 0;
}

int dateien_befehl(const QStringList& argumente, QJsonObject& aus) {
    QStringList args = argumente;
    std::optional<QString> ordner;
    if (!wert_nehmen(args, "--ordner", ordner)) return 2;
    const bool nur_direkt = schalter_nehmen(args, "--nur-direkt");
    // What remains is the list of months, and at least one is required. A leftover beginning with
    // "--" is refused, so a mistyped option is not searched for as a month.
    if (args.isEmpty() || std::any_of(args.begin(), args.end(), [](const QString& a) { return a.startsWith("--"); }))
        return 2;
    index::Verbindung con = index::connect();
    QElapsedTimer uhr;
    uhr.start();
    const QList<index::Datei> liste = index::dateien(con, "image", args, {.ordner = ordner}, nur_direkt);
    aus[QStringLiteral("abfrage_sekunden")] = uhr.nsecsElapsed() / 1e9;
    QJsonArray dateien;
    for (const index::Datei& d : liste) dateien.append(datei_json(d));
    aus[QStringLiteral("anzahl")] = liste.size();
    aus[QStringLiteral("dateien")] = dateien;
    return 0;
}

int ordner_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() != 1) return 2;
    index::Verbindung con = index::connect();
    QElapsedTimer uhr;
    uhr.start();
    const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", args[0]);
    // Read before the JSON is built, so the time covers the query alone.
    aus[QStringLiteral("abfrage_sekunden")] = uhr.nsecsElapsed() / 1e9;
    QJsonArray unter;
    for (const index::UnterOrdner& u : z.unter)
        unter.append(QJsonObject{{"name", u.name}, {"pfad", u.pfad}, {"anzahl", u.anzahl}, {"fertig", u.fertig}});
    aus[QStringLiteral("unter")] = unter;
    aus[QStringLiteral("lose")] = z.lose;
    aus[QStringLiteral("gesamt")] = z.gesamt;
    return 0;
}

// The window's own reads: the source bar's counts, every unsorted file, and
// the digests the copies question reads for them.
int fenster_befehl(const QStringList& args, QJsonObject& aus) {
    if (!args.isEmpty()) return 2;
    index::Verbindung con = index::connect();
    QElapsedTimer uhr;
    uhr.start();
    const QHash<qint64, qint64> zahl = index::dateien_je_quelle(con);
    aus[QStringLiteral("quellen_sekunden")] = uhr.nsecsElapsed() / 1e9;
    uhr.restart();
    const QList<index::Datei> unsortiert = index::alle_unsortierten(con);
    aus[QStringLiteral("unsortiert_sekunden")] = uhr.nsecsElapsed() / 1e9;
    QList<qint64> ids;
    ids.reserve(unsortiert.size());
    for (const index::Datei& d : unsortiert) ids.append(d.id);
    // Restarted after the ids are collected, so building that list counts towards neither
    // measurement.
    uhr.restart();
    const QHash<qint64, QString> digests = index::pruefsummen_nach_id(con, ids);
    aus[QStringLiteral("pruefsummen_sekunden")] = uhr.nsecsElapsed() / 1e9;
    QJsonObject quellen;
    // JSON keys are text: 120 files in source 3 become "3": 120.
    for (auto it = zahl.cbegin(); it != zahl.cend(); ++it) quellen[QString::number(it.key())] = it.value();
    aus[QStringLiteral("quellen")] = quellen;
    aus[QStringLiteral("unsortiert")] = unsortiert.size();
    aus[QStringLiteral("pruefsummen")] = digests.size();
    return 0;
}

// One rebuild of the browse view as the window runs it on every key typed in
// the search field: the month list, both counts of marked files, and the grid
// of the chosen months (none: the all entry). Times are the fastest of --mal runs.
int neuaufbau_befehl(const QStringList& argumente, QJsonObject& aus) {
    QStringList args = argumente;
    std::optional<QString> art, jahr, quelle, suche, ordner, dauer, mal;
    if (!wert_nehmen(args, "--art", art) || !wert_nehmen(args, "--jahr", jahr) ||
        !wert_nehmen(args, "--quelle", quelle) || !wert_nehmen(args, "--suche", suche) ||
        !wert_nehmen(args, "--ordner", ordner) || !wert_nehmen(args, "--dauer", dauer) ||
        !wert_nehmen(args, "--mal", mal) || (art && *art != u"image" && *art != u"video") ||
        std::any_of(args.begin(), args.end(), [](const QString& a) { return a.startsWith("--"); }))
        return 2;
    bool ok = true;
    const int runden = mal ? mal->toInt(&ok) : 5;
    const double max_dauer = dauer ? dauer->toDouble(&ok) : 0;
    // A --mal that is no number leaves `runden` at 0 and is caught here, even when a valid --dauer
    // has set `ok` to true again.
    if (!ok || runden < 1) return 2;
    const QString a = art.value_or("image");
    const index::Filter filter{.jahr = jahr,
                               .quelle = quelle,
                               .suche = suche,
                               .ordner = ordner,
                               .max_dauer = dauer ? std::optional<double>(max_dauer) : std::nullopt};
    // No month argument means nullopt, the all entry, and not an empty list of months.
    const std::optional<QStringList> monate_ = args.isEmpty() ? std::nullopt : std::optional<QStringList>(args);
    index::Verbindung con = index::connect();
    // Start values far above any real run, so the first round replaces them.
    double best_monate = 1e9, best_marken = 1e9, best_dateien = 1e9, best = 1e9;
    for (int r = 0; r < runden; ++r) {
        QElapsedTimer uhr;
        uhr.start();
        const index::MonatsListe liste = index::monate(con, a, filter);
        const double t1 = uhr.nsecsElapsed() / 1e9;
        // One query serves both counts: value(a) is that of the chosen kind, 0 when it has no
        // entry, and the sum covers all kinds.
        const QHash<QString, qint64> je_art = index::vorgemerkt_je_art(con);
        const qint64 marken = je_art.value(a);
        qint64 marken_alle = 0;
        for (qint64 n : je_art) marken_alle += n;
        const double t2 = uhr.nsecsElapsed() / 1e9;
        const QList<index::Datei> raster = index::dateien(con, a, monate_, filter);
        const double t3 = uhr.nsecsElapsed() / 1e9;
        // t1 to t3 count from the start of the round, so the parts are differences: 0.20, 0.25 and
        // 0.60 give 0.20, 0.05 and 0.35, with 0.60 in all. Each minimum is kept separately and may
        // come from a different round, so the three parts can add up to less than the best total.
        best_monate = std::min(best_monate, t1);
        best_marken = std::min(best_marken, t2 - t1);
        best_dateien = std::min(best_dateien, t3 - t2);
        best = std::min(best, t3);
        // Counted after the last clock reading, so it costs no measured time. Each round
        // overwrites these values and the last one's remain; as `runden` is at least 1, they are
        // always set.
        qint64 summe = 0;
        for (const auto& [m, n] : liste) summe += n;
        aus[QStringLiteral("monate")] = liste.size();
        aus[QStringLiteral("summe")] = summe;
        aus[QStringLiteral("vorgemerkt")] = marken;
        aus[QStringLiteral("vorgemerkt_alle")] = marken_alle;
        aus[QStringLiteral("anzahl")] = raster.size();
    }
    aus[QStringLiteral("monate_sekunden")] = best_monate;
    aus[QStringLiteral("vorgemerkt_sekunden")] = best_marken;
    aus[QStringLiteral("dateien_sekunden")] = best_dateien;
    aus[QStringLiteral("neuaufbau_sekunden")] = best;
    return 0;
}

}  // namespace

// The usage text is empty because fenster_befehl answers any argument with code 2.
ZV_BEFEHL(QStringLiteral("fenster"), QString(), fenster_befehl);
ZV_BEFEHL(QStringLiteral("fuellen"), QStringLiteral("N"), fuellen_befehl);
ZV_BEFEHL(QStringLiteral("monate"), QStringLiteral("[--art image|video] [--jahr Y] [--ordner P]"), monate_befehl);
ZV_BEFEHL(QStringLiteral("dateien"), QStringLiteral("MONAT... [--ordner P] [--nur-direkt]"), dateien_befehl);
ZV_BEFEHL(QStringLiteral("ordner"), QStringLiteral("P"), ordner_befehl);
ZV_BEFEHL(QStringLiteral("neuaufbau"),
          QStringLiteral("[MONAT...] [--art image|video] [--jahr Y] [--quelle Q] [--suche S] [--dauer N] [--ordner P] "
                         "[--mal N]"),
          neuaufbau_befehl);

}  // namespace zv::bench
