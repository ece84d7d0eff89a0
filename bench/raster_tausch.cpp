// zv-bench raster-tausch: the grid's model replaced the way the window does
// it, alternating between every image (the all entry; with --ordner, all of
// that folder as the folder view's "everything here") and the fullest month,
// with resident memory along the way. After each swap the first screen of
// tiles is painted and its thumbnails arrive, as in the window.

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>

#include "app/grid/datei_model.h"
#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

constexpr int ERSTER_BILDSCHIRM = 60;

double rss_mib() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmRSS:")) return z.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void erster_bildschirm(app::DateiModel& m) {
    const int n = std::min(m.rowCount(), ERSTER_BILDSCHIRM);
    for (int i = 0; i < n; ++i) {
        const auto f = m.data(m.index(i), Qt::UserRole).value<index::Datei>();
        m.neu_zeichnen(f.path);
    }
}

int raster_tausch_befehl(const QStringList& args, QJsonObject& aus) {
    bool ok = true;
    int runden = 3;
    index::Filter filter;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return 2;
        if (args[i] == u"--mal")
            runden = args[i + 1].toInt(&ok);
        else if (args[i] == u"--ordner")
            filter.ordner = args[i + 1];
        else
            return 2;
    }
    if (!ok || runden < 1) return 2;
    index::Verbindung con = index::connect();
    const QString art = index::ART_BILD;
    QString monat;
    qint64 meiste = -1;
    static const QRegularExpression MONAT(QStringLiteral("^\\d{4}-\\d{2}$"));
    for (const auto& [m, n] : index::monate(con, art, filter))
        if (MONAT.match(m).hasMatch() && n > meiste) {
            monat = m;
            meiste = n;
        }
    aus[QStringLiteral("rss_start_mib")] = rss_mib();

    app::DateiModel model;
    double abfrage_alle = 1e9, abfrage_monat = 1e9, setzen_alle = 0, setzen_monat = 0, freigabe_monat = 0;
    qint64 zeilen_alle = 0, zeilen_monat = 0;
    for (int r = 0; r < runden; ++r) {
        QElapsedTimer uhr;
        uhr.start();
        QList<index::Datei> alle = index::dateien(con, art, std::nullopt, filter);
        abfrage_alle = std::min(abfrage_alle, uhr.nsecsElapsed() / 1e9);
        zeilen_alle = alle.size();
        uhr.restart();
        model.setzen(std::move(alle));
        setzen_alle = std::max(setzen_alle, uhr.nsecsElapsed() / 1e9);
        erster_bildschirm(model);
        QThreadPool::globalInstance()->waitForDone();
        if (r == 0) aus[QStringLiteral("rss_alle_mib")] = rss_mib();

        uhr.restart();
        QList<index::Datei> im_monat = index::dateien(con, art, QStringList{monat}, filter);
        abfrage_monat = std::min(abfrage_monat, uhr.nsecsElapsed() / 1e9);
        zeilen_monat = im_monat.size();
        uhr.restart();
        model.setzen(std::move(im_monat));
        setzen_monat = std::max(setzen_monat, uhr.nsecsElapsed() / 1e9);
        erster_bildschirm(model);
        // The old rows may be freed by a pool thread; wait until they are.
        QThreadPool::globalInstance()->waitForDone();
        freigabe_monat = std::max(freigabe_monat, uhr.nsecsElapsed() / 1e9);
    }
    aus[QStringLiteral("rss_monat_mib")] = rss_mib();
    aus[QStringLiteral("monat")] = monat;
    aus[QStringLiteral("zeilen_alle")] = zeilen_alle;
    aus[QStringLiteral("zeilen_monat")] = zeilen_monat;
    aus[QStringLiteral("runden")] = runden;
    aus[QStringLiteral("abfrage_alle_sekunden")] = abfrage_alle;
    aus[QStringLiteral("abfrage_monat_sekunden")] = abfrage_monat;
    // The slowest of the rounds: what a click waits for at worst.
    aus[QStringLiteral("setzen_alle_sekunden")] = setzen_alle;
    aus[QStringLiteral("tausch_monat_sekunden")] = setzen_monat;
    // Until the old rows are freed and their memory given back.
    aus[QStringLiteral("freigabe_monat_sekunden")] = freigabe_monat;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("raster-tausch"), QStringLiteral("[--mal R] [--ordner P]"), raster_tausch_befehl);

}  // namespace zv::bench
