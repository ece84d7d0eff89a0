// zv-bench-doppelt: how long the duplicate page takes on the window's thread.
//   listing: grouping N hashed images, their preselection and the first page of
//            rows, laid out and painted (the engine's grouping alone beside it)
//   karten:  one page of 60 groups with 8 cards each, built, laid out and painted
//   ordner:  folder mode over F files without checksums (hashed during the listing)
//   grosse_gruppe: one similar group of G near-identical photos, listed twice
//            (the second is the relist a decision or a new search causes)
// Prints one JSON line per measurement. Runs on a catalogue of its own in a
// temporary folder.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

#include "app/duplicates/doppelt_seite.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/stil.h"
#include "engine/gruppen.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "platform/dateiinfo.h"

using namespace zv;

namespace {

void zeile(const QJsonObject& o) {
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

void einfuegen(index::Verbindung& con, const QString& pfad, qint64 size, double mtime, const QVariant& sha,
               const QVariant& phash, int breite, int hoehe) {
    con.ausfuehren(
        "INSERT INTO files (path, size, mtime, kind, taken_at, date_source, width, height, sha256, phash, status) "
        "VALUES (?,?,?,'image','2021-07-03T10:15:00','exif',?,?,?,?,'neu')",
        {pfad, size, mtime, breite, hoehe, sha, phash});
}

QString hex(quint64 h) { return QStringLiteral("%1").arg(h, 16, 16, QLatin1Char('0')); }

// Every 50th image has a reduced near copy, every 100th a byte copy.
void bilder_fuellen(index::Verbindung& con, int n) {
    QRandomGenerator zufall(7);
    for (int i = 0; i < n; ++i) {
        const quint64 h = zufall.generate64();
        const qint64 size = 1000000 + zufall.bounded(4000000);
        einfuegen(con, QStringLiteral("/bench/%1/%2.jpg").arg(i / 1000).arg(i), size, 0, QStringLiteral("s%1").arg(i),
                  hex(h), 4000, 3000);
        if (i % 50 == 0)
            einfuegen(con, QStringLiteral("/bench/klein/%1.jpg").arg(i), size / 6, 0, QStringLiteral("k%1").arg(i),
                      hex(h ^ 0x11), 1600, 1200);
        if (i % 100 == 0)
            einfuegen(con, QStringLiteral("/bench/kopie/%1.jpg").arg(i), size, 0, QStringLiteral("s%1").arg(i), hex(h),
                      4000, 3000);
    }
    con.commit();
}

void leeren(index::Verbindung& con) {
    con.ausfuehren("DELETE FROM files");
    con.commit();
}

int karten_zahl(const app::DoppeltSeite& s) {
    int n = 0;
    for (const auto& liste : s.karten) n += static_cast<int>(liste.size());
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    // As in the program: the application's sheet is in force.
    app.setStyleSheet(app::STIL);
    int bilder = 100000, ordner_dateien = 3000, kib = 256, gruppe = 5000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--bilder") bilder = args[i + 1].toInt();
        else if (args[i] == u"--ordner-dateien") ordner_dateien = args[i + 1].toInt();
        else if (args[i] == u"--kib") kib = args[i + 1].toInt();
        else if (args[i] == u"--gruppe") gruppe = args[i + 1].toInt();
        else {
            std::fprintf(stderr, "usage: zv-bench-doppelt [--bilder N] [--ordner-dateien N] [--kib K] [--gruppe G]\n");
            return 2;
        }
    }

    QTemporaryDir tmp;
    const QString programm = tmp.path() + QStringLiteral("/programm");
    QDir().mkpath(programm + QStringLiteral("/daten"));
    sprache::setzen(QStringLiteral("de"));
    index::init(programm);
    index::Verbindung con = index::connect();
    app::ThumbCache cache([](const index::Datei&) { return QImage(); });
    app::DoppeltFenster f;
    f.dienste.con = &con;
    f.cache = &cache;
    app::DoppeltSeite seite(f);
    seite.resize(1400, 900);
    seite.show();
    QCoreApplication::processEvents();

    {
        bilder_fuellen(con, bilder);
        // The engine's share, once on its own.
        QElapsedTimer g;
        g.start();
        index::gruppen(con);
        const double gruppieren = g.nsecsElapsed() / 1e9;
        QElapsedTimer uhr;
        uhr.start();
        seite._zeigen_neu();
        QCoreApplication::processEvents();
        seite.grab();
        zeile({{"befehl", "listing"},
               {"bilder", bilder},
               {"gruppen", static_cast<int>(seite.gruppen.size())},
               {"karten", karten_zahl(seite)},
               {"gruppieren_sekunden", gruppieren},
               {"sekunden", uhr.nsecsElapsed() / 1e9}});
    }

    {
        leeren(con);
        for (int g = 0; g < 60; ++g)
            for (int k = 0; k < 8; ++k)
                einfuegen(con, QStringLiteral("/karten/%1/%2.jpg").arg(g).arg(k), 2000000 + g, 0,
                          QStringLiteral("g%1").arg(g), QVariant(), 4000, 3000);
        con.commit();
        QElapsedTimer uhr;
        uhr.start();
        seite._zeigen_neu();
        const double gebaut = uhr.nsecsElapsed() / 1e9;
        QCoreApplication::processEvents();
        seite.grab();
        zeile({{"befehl", "karten"},
               {"gruppen", static_cast<int>(seite.gruppen.size())},
               {"karten", karten_zahl(seite)},
               {"gebaut_sekunden", gebaut},
               {"sekunden", uhr.nsecsElapsed() / 1e9}});
    }

    if (gruppe > 0) {
        leeren(con);
        // A burst: hashes one or two bits apart, every file its own bytes.
        const quint64 basis = 0x9f3c5a7e12d4b6c8ull;
        for (int i = 0; i < gruppe; ++i)
            einfuegen(con, QStringLiteral("/serie/%1.jpg").arg(i), 3000000 + i, 0, QStringLiteral("serie%1").arg(i),
                      hex(basis ^ (1ull << (i % 7))), 4000, 3000);
        con.commit();
        double erste = 0;
        for (int runde = 0; runde < 2; ++runde) {
            QElapsedTimer uhr;
            uhr.start();
            seite._zeigen_neu();
            const double gebaut = uhr.nsecsElapsed() / 1e9;
            QCoreApplication::processEvents();
            seite.grab();
            if (runde == 0) {
                erste = uhr.nsecsElapsed() / 1e9;
                continue;
            }
            zeile({{"befehl", "grosse_gruppe"},
                   {"dateien", gruppe},
                   {"gruppen", static_cast<int>(seite.gruppen.size())},
                   {"karten", karten_zahl(seite)},
                   {"erste_sekunden", erste},
                   {"gebaut_sekunden", gebaut},
                   {"sekunden", uhr.nsecsElapsed() / 1e9}});
        }
    }

    {
        leeren(con);
        const QString ordner = tmp.path() + QStringLiteral("/ordner");
        QDir().mkpath(ordner);
        QRandomGenerator zufall(11);
        QByteArray inhalt(kib * 1024, '\0');
        qint64 bytes = 0;
        for (int i = 0; i < ordner_dateien; ++i) {
            // Pairs of equal files: every file shares its size with another.
            if (i % 2 == 0)
                for (qsizetype b = 0; b < inhalt.size(); b += 4)
                    *reinterpret_cast<quint32*>(inhalt.data() + b) = zufall.generate();
            const QString pfad = ordner + QStringLiteral("/%1.jpg").arg(i);
            QFile d(pfad);
            if (!d.open(QIODevice::WriteOnly)) return 1;
            d.write(inhalt);
            d.close();
            const auto info = platform::datei_info(pfad);
            einfuegen(con, pfad, info->size, info->mtime, QVariant(), QVariant(), 4000, 3000);
            bytes += info->size;
        }
        con.commit();
        seite.ordner = ordner;
        QElapsedTimer uhr;
        uhr.start();
        seite.suchen();
        QCoreApplication::processEvents();
        const double s = uhr.nsecsElapsed() / 1e9;
        zeile({{"befehl", "ordner"},
               {"dateien", ordner_dateien},
               {"bytes", bytes},
               {"gruppen", static_cast<int>(seite.gruppen.size())},
               {"sekunden", s},
               {"mb_pro_s", bytes / 1e6 / s}});
    }
    return 0;
}
