// zv-bench scan: the scan over the registered sources, as the program runs it.

#include <QElapsedTimer>

#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

// Takes no arguments; anything extra returns 2, which makes main print the usage instead of a
// result line.
int scan_befehl(const QStringList& args, QJsonObject& aus) {
    if (!args.isEmpty()) return 2;
    qint64 meldungen = 0;
    QElapsedTimer uhr;
    uhr.start();
    const index::ScanErgebnis s = index::scan([&](const QString&, qint64, qint64) { ++meldungen; });
    const double sekunden = uhr.nsecsElapsed() / 1e9;
    qint64 dateien = 0;
    {
        // Opened after the clock has been read, so the count adds nothing to the scan time. The
        // block closes the connection before the result is filled in.
        index::Verbindung con = index::connect();
        index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM files");
        if (a.naechste()) dateien = a.ganz("n");
    }
    aus[QStringLiteral("neu")] = s.neu;
    aus[QStringLiteral("geaendert")] = s.geaendert;
    aus[QStringLiteral("entfernt")] = s.entfernt;
    aus[QStringLiteral("offline")] = QJsonArray::fromStringList(s.offline);
    aus[QStringLiteral("ziel")] = s.ziel;
    aus[QStringLiteral("abgebrochen")] = s.abgebrochen;
    aus[QStringLiteral("meldungen")] = meldungen;
    aus[QStringLiteral("dateien_im_katalog")] = dateien;
    // Work done against catalogue size: with 30 new, 10 changed and 5 ziel in 1.5 s this gives 30
    // per second, while 3000 catalogued files give 2000 below. A time of zero yields 0 instead of
    // a division by zero.
    aus[QStringLiteral("gelesen_pro_s")] = sekunden > 0 ? (s.neu + s.geaendert + s.ziel) / sekunden : 0.0;
    aus[QStringLiteral("dateien_pro_s")] = sekunden > 0 ? dateien / sekunden : 0.0;
    aus[QStringLiteral("scan_sekunden")] = sekunden;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("scan"), QString(), scan_befehl);

}  // namespace zv::bench
