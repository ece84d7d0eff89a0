// Times turning a selection of photos the way the window does it: the engine
// call under the wait cursor, then each tile's pixmap dropped and repainted;
// then the undo of that batch. Prints one JSON line.
//
//   zv-bench-drehen [N] [--kb K]   N photos (1000) of about K kilobytes (1000)

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/grid/datei_model.h"
#include "app/grid/thumb_cache.h"
#include "app/target/drehen_rueckgaengig.h"
#include "app/shell/modal.h"
#include "app/target/sortier_anschluss.h"
#include "bench/privates_heim.h"
#include "engine/abfragen.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "engine/rueckgaengig.h"
#include "engine/scan.h"

using namespace zv;

namespace {

// A noise picture whose JPEG comes out near `kb` kilobytes.
QByteArray foto(int kb) {
    // Noise at quality 90 takes about 0.93 bytes a pixel.
    const int hoehe = std::max(64, static_cast<int>(std::sqrt(kb * 1075.0 * 3 / 4)));
    // For kb = 1000 the root of 806250 gives a height of 897 and a width of 1196: about 1.07
    // million pixels, at 0.93 bytes each close to 1000 kilobytes. Small values of kb stop at 85 by
    // 64.
    QImage bild(hoehe * 4 / 3, hoehe, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run, so timings of different runs compare.
    QRandomGenerator rng(7);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) bild.setPixel(x, y, rng.generate() | 0xff000000u);
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "JPG", 90);
    return daten;
}

}  // namespace

// Builds a catalogue of n equal photos in a temporary folder, wires a SortierAnschluss to it
// without a window, then times the turn and its undo one after the other.
int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which picks the platform plugin. A
    // platform already chosen in the environment stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int n = 1000, kb = 1000;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        // A --kb without a value falls through to the else branch, where toInt gives 0; like any
        // other word that is no number, it then ends in the usage text unless a later number
        // replaces it.
        if (args[i] == QStringLiteral("--kb") && i + 1 < args.size())
            kb = args[++i].toInt();
        else
            n = args[i].toInt();
    }
    if (n <= 0 || kb <= 0) {
        std::fprintf(stderr, "zv-bench-drehen [N] [--kb K]\n");
        return 2;
    }
    // Declared before con, so the connection is gone before the folder is deleted.
    QTemporaryDir tmp;
    bench::privates_heim(tmp);
    index::Verbindung con = index::connect();
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), tmp.filePath(QStringLiteral("ziel")));

    const QString quelle = tmp.filePath(QStringLiteral("quelle"));
    QDir().mkpath(quelle);
    const QByteArray inhalt = foto(kb);
    for (int i = 0; i < n; ++i) {
        // Counting from 100000 keeps the last part of the name at six digits for up to 900000
        // photos.
        QFile f(quelle + QStringLiteral("/IMG_20200512_%1.jpg").arg(100000 + i));
        // A short write counts as a failure too, since a cut-off JPEG would distort the
        // measurement.
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size()) return 1;
    }
    index::quelle_hinzufuegen(con, quelle);
    index::scan();
    // Read back from the catalogue after the scan, as turning needs its rows; the figures below
    // therefore count these, not n.
    const QList<index::Datei> auswahl = index::dateien(con, index::ART_BILD);

    app::ThumbCache cache;
    app::DateiModel model;
    model.setzen(auswahl);
    // Gives every photo a cached pixmap, so that the turn has one to drop for each tile.
    for (const index::Datei& d : auswahl) cache.speicher.speichern(d.path, QPixmap(16, 16));
    QString status;
    app::SortierAnschluss a;
    // The struct keeps plain pointers to con, cache and model, which have to outlive it; they do,
    // being declared earlier.
    a.dienste.con = &con;
    a.cache = &cache;
    a.model = &model;
    // Both callbacks write to the same string, so status holds the latest message only.
    a.dienste.melden = [&](const QString& t) { status = t; };
    a.dienste.nach_aktion = [&](const QString& t, const QStringList&) { status = t; };
    // The window runs the undo on a worker; here it runs in place, so its time is the engine's.
    a.rueckgaengig_starten = [&](const app::SortierAnschluss::RueckgaengigEnde& ende) {
        // The callback is called before this returns, so the time taken after _rueckgaengig
        // includes the whole undo.
        const index::Ergebnis e = index::rueckgaengig(con);
        ende(e.ok, e.fehler);
    };
    // Answers dialogs with Yes, as nobody is there to click.
    app::modal_umleiten([](QDialog&) { return int(QMessageBox::Yes); });

    QElapsedTimer uhr;
    uhr.start();
    app::_drehen(a, auswahl, index::ART_BILD, false, 90);
    const double drehen = uhr.nsecsElapsed() / 1e9;
    // Kept now because the undo writes its own message to status.
    const QString gedreht = status;
    uhr.restart();
    app::_rueckgaengig(a);
    const double zurueck = uhr.nsecsElapsed() / 1e9;

    QJsonObject aus{{QStringLiteral("befehl"), QStringLiteral("drehen-auswahl")},
                    {QStringLiteral("dateien"), static_cast<qint64>(auswahl.size())},
                    {QStringLiteral("bytes_je_datei"), static_cast<qint64>(inhalt.size())},
                    {QStringLiteral("status"), gedreht},
                    {QStringLiteral("sekunden"), drehen},
                    {QStringLiteral("dateien_pro_sekunde"), auswahl.size() / drehen},
                    {QStringLiteral("rueckgaengig_sekunden"), zurueck},
                    {QStringLiteral("rueckgaengig_status"), status}};
    std::printf("%s\n", QJsonDocument(aus).toJson(QJsonDocument::Compact).constData());
    // Success means the turn's message names the full count, such as "1000 gedreht". Any other
    // text, a changed wording included, gives 1, though the JSON line is already printed by then.
    return gedreht == QStringLiteral("%1 gedreht").arg(auswahl.size()) ? 0 : 1;
}
