// zv-bench datum: capture dates of single files; zv-bench walk: the media walk
// of a folder.

#include <QElapsedTimer>

#include "bench/befehl.h"
#include "engine/index.h"
#include "engine/medien_intern.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::bench {
namespace {

// An empty optional becomes a JSON null, so the key stays in the printed line and every line has
// the same fields.
QJsonValue wert(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue wert(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

// Files per second since the clock's start: 3 files after 1.5 s give 2.0. A clock that shows no
// time yet gives 0.0 instead of a division by zero.
double rate(qint64 n, const QElapsedTimer& uhr) {
    const double s = uhr.nsecsElapsed() / 1e9;
    return s > 0 ? n / s : 0.0;
}

// Prints one line per file and then the totals. The clock also runs over datei_info and the
// printing, so the rate is that of the whole loop, not of klardatum alone.
int datum_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.isEmpty()) return 2;
    QElapsedTimer uhr;
    uhr.start();
    for (const QString& datei : args) {
        // The walk's kind and time where it would take the file; else as an image.
        const auto info = platform::datei_info(datei);
        const QString art = index::_art(pfad::basisname(datei)).value_or(QStringLiteral("image"));
        const index::DatumErgebnis e = index::klardatum(datei, art, info ? info->mtime : 0.0);
        zeile({{"pfad", datei},
               {"dt", index::datum_text(e.dt)},
               {"quelle", e.quelle},
               {"breite", wert(e.breite)},
               {"hoehe", wert(e.hoehe)},
               {"dauer", wert(e.dauer)}});
    }
    aus[QStringLiteral("dateien")] = args.size();
    aus[QStringLiteral("dateien_pro_s")] = rate(args.size(), uhr);
    return 0;
}

int walk_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() != 1) return 2;
    QElapsedTimer uhr;
    uhr.start();
    // Never set in this command, and declared before the walk so that it is destroyed after it.
    index::Abbruch abbruch;
    auto wanderung = index::_dateien(args[0], true, abbruch);
    qint64 n = 0;
    // The walk hands out one entry at a time and ends with an empty result; each entry is printed
    // at once, so the output counts towards the rate.
    while (const auto m = wanderung.naechste()) {
        zeile({{"pfad", m->pfad}, {"art", m->art}, {"size", m->size}, {"mtime", m->mtime}});
        ++n;
    }
    aus[QStringLiteral("dateien")] = n;
    aus[QStringLiteral("dateien_pro_s")] = rate(n, uhr);
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("datum"), QStringLiteral("FILE..."), datum_befehl);
ZV_BEFEHL(QStringLiteral("walk"), QStringLiteral("DIR"), walk_befehl);

}  // namespace zv::bench
