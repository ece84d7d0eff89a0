// zv-bench-fenster [--alt] [--suche TEXT] [--taste-ms MS]: how long the
// window keeps input waiting over the catalogue of $HOME (zv-bench fuellen N).
// The real window, offscreen: TEXT typed key by key into the search field
// (MS between keys), then the fullest month and "Alle" clicked, then the
// rebuild at the end of a scan. Per step the longest the window's thread was
// busy without taking the next event (the wait an input meets), and from the
// last input until the grid shows the expected rows. --alt: every rebuild on
// the window's thread, as before the worker.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <limits>

#include "app/browse/links_liste.h"
#include "app/browse/links_neu.h"
#include "app/browse/monat_delegate.h"
#include "app/grid/datei_model.h"
#include "app/shell/stil.h"
#include "app/window/hauptfenster.h"
#include "tests/app/window/fenster_zugang.h"
#include "engine/einstellungen.h"
#include "engine/index.h"
#include "engine/qt_hauptthread.h"
#include "languages/sprache.h"
#include "platform/plattform.h"

using namespace zv;

namespace {

struct Messung {
    double laengste_wartezeit = 0;  // s
    double bis_ergebnis = -1;       // s from the last input; -1: never
};

// Runs the event loop for `ms`, or until `fertig` holds when given; each
// round's time is a wait the next input would meet.
double laufen_lassen(int ms, const std::function<bool()>& fertig, Messung& m) {
    QElapsedTimer gesamt;
    gesamt.start();
    while (gesamt.elapsed() < ms) {
        if (fertig && fertig()) return gesamt.nsecsElapsed() / 1e9;
        QElapsedTimer runde;
        runde.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m.laengste_wartezeit = std::max(m.laengste_wartezeit, runde.nsecsElapsed() / 1e9);
    }
    return -1;
}

QJsonObject json(const Messung& m, qint64 zeilen) {
    return {{"laengste_wartezeit_sekunden", m.laengste_wartezeit},
            {"bis_ergebnis_sekunden", m.bis_ergebnis},
            {"zeilen", zeilen}};
}

QListWidgetItem* eintrag(QListWidget* liste, const QVariant& schluessel) {
    for (int r = 0; r < liste->count(); ++r)
        if (liste->item(r)->data(app::ROLLE_SCHLUESSEL) == schluessel) return liste->item(r);
    return nullptr;
}

void klicken(QListWidget* liste, QListWidgetItem* it) {
    liste->scrollToItem(it);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(it).center());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    index::alten_ordner_umziehen(platform::programm_ordner());
    index::init(platform::programm_ordner());
    QApplication anwendung(argc, argv);
    index::qt_hauptthread_festlegen();
    bool alt = false;
    QString suche = QStringLiteral("IMG_0001");
    int taste_ms = 120;
    const QStringList args = anwendung.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--alt")
            alt = true;
        else if (args[i] == u"--suche" && i + 1 < args.size())
            suche = args[++i];
        else if (args[i] == u"--taste-ms" && i + 1 < args.size())
            taste_ms = args[++i].toInt();
        else {
            std::fprintf(stderr, "zv-bench-fenster [--alt] [--suche TEXT] [--taste-ms MS]\n");
            return 2;
        }
    }
    anwendung.setPalette(app::dunkle_palette());
    anwendung.setStyleSheet(app::STIL);
    sprache::setzen(QStringLiteral("de"));
    index::Verbindung con = index::connect();
    index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), true);
    index::einstellung_setzen(con, QStringLiteral("update_pruefen"), false);
    const QString art = index::ART_BILD;
    QJsonObject aus{{"alt", alt}, {"suche", suche}, {"taste_ms", taste_ms}};

    QElapsedTimer uhr;
    uhr.start();
    app::Hauptfenster fenster;
    test::FensterZugang w(fenster);  // the window's parts, as its tests reach them
    if (alt) w._ansicht.ab = std::numeric_limits<qint64>::max();
    fenster.resize(1280, 820);
    fenster.show();
    // The grid shows `n` rows and no rebuild is waiting for its result or a pause.
    const auto zeigt = [&](qint64 n) {
        return [&w, n] {
            return w.model->rowCount() == n && w._ansicht.anfrage.art.isEmpty() &&
                   !(w._ansicht.pause && w._ansicht.pause->isActive());
        };
    };
    Messung start;
    const qint64 alle = index::dateien(con, art).size();
    start.bis_ergebnis = laufen_lassen(60000, zeigt(alle), start);
    aus[QStringLiteral("start_sekunden")] = uhr.nsecsElapsed() / 1e9;
    aus[QStringLiteral("zeilen")] = index::anzahl(con, art) + index::anzahl_sortiert(con, art);

    // Typing: the waits of every key, and the grid after the last one.
    const qint64 gefunden = index::dateien(con, art, std::nullopt, {.suche = suche}).size();
    Messung tippen;
    w.f_suche->setFocus();
    for (const QChar c : suche) {
        QElapsedTimer taste;
        taste.start();
        QTest::keyClick(w.f_suche, c.toLatin1());
        tippen.laengste_wartezeit = std::max(tippen.laengste_wartezeit, taste.nsecsElapsed() / 1e9);
        if (c != suche.back()) laufen_lassen(taste_ms, {}, tippen);
    }
    tippen.bis_ergebnis = laufen_lassen(60000, zeigt(gefunden), tippen);
    aus[QStringLiteral("tippen")] = json(tippen, gefunden);

    // Back to no search, then the fullest month and "Alle".
    Messung leeren;
    {
        QElapsedTimer t;
        t.start();
        w.f_suche->clear();
        leeren.laengste_wartezeit = t.nsecsElapsed() / 1e9;
    }
    leeren.bis_ergebnis = laufen_lassen(60000, zeigt(alle), leeren);
    aus[QStringLiteral("suche_leeren")] = json(leeren, alle);

    QString monat;
    qint64 meiste = 0;
    for (const auto& [m, n] : index::monate(con, art))
        if (m != app::SCHLUESSEL_UNKLAR && n > meiste) {
            monat = m;
            meiste = n;
        }
    const auto klick = [&](const QVariant& schluessel, qint64 n) {
        Messung m;
        QElapsedTimer t;
        t.start();
        klicken(w.monate, eintrag(w.monate, schluessel));
        m.laengste_wartezeit = t.nsecsElapsed() / 1e9;
        m.bis_ergebnis = laufen_lassen(60000, zeigt(n), m);
        return json(m, n);
    };
    aus[QStringLiteral("monat")] = klick(monat, meiste);
    aus[QStringLiteral("alle")] = klick(QVariant(), alle);

    // The end of a scan: the source bar and the whole window refreshed.
    Messung scan;
    {
        QElapsedTimer t;
        t.start();
        w._quellen_neu();
        w._alles_neu();
        scan.laengste_wartezeit = t.nsecsElapsed() / 1e9;
    }
    scan.bis_ergebnis = laufen_lassen(60000, zeigt(alle), scan);
    aus[QStringLiteral("scan_ende")] = json(scan, alle);

    // What the end of a scan reads on the window's thread, each read alone.
    QJsonObject teile;
    const auto messen = [&](const char* name, const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        teile[QString::fromLatin1(name)] = t.nsecsElapsed() / 1e9;
    };
    messen("dateien_je_quelle", [&] { index::dateien_je_quelle(con); });
    messen("anzahl_bilder", [&] { index::anzahl(con, index::ART_BILD); });
    messen("anzahl_videos", [&] { index::anzahl(con, index::ART_VIDEO); });
    messen("anzahl_sortiert", [&] { index::anzahl_sortiert(con, art); });
    messen("jahre", [&] { index::jahre(con, art); });
    messen("vorgemerkt_je_art", [&] { index::vorgemerkt_je_art(con); });
    messen("kopien", [&] { index::kopien(con); });
    aus[QStringLiteral("scan_ende_lesen")] = teile;

    std::printf("%s\n", QJsonDocument(aus).toJson(QJsonDocument::Compact).constData());
    return 0;
}
