/*
 * Lists the attached devices from the entries at the device layer's root, and builds the local
 * folder path for a device's name below the pictures folder.
 */
#include "phone/geraete.h"

#include "languages/sprache.h"
#include "phone/konstanten.h"
#include "platform/bilderordner.h"
#include "platform/geraete.h"
#include "platform/pfad.h"

namespace zv::handy {

QList<Geraet> geraete() {
    try {
        // Lives inside the try, so a failure halfway drops the devices gathered so far.
        QList<Geraet> aus;
        for (const auto& e : platform::geraeteschicht().wurzel()) {
            if (!e->ist_ordner() || e->ist_dateisystem()) continue;
            const QString name = e->name();
            aus.append({name, e->pfad()});
        }
        return aus;
    } catch (...) {
        return {};
    }
}

QString bilder_ordner() { return platform::bilder_ordner(); }

QString zielordner(const QString& name) {
    QString sauber = _ersetzt(name);
    qsizetype anfang = 0, ende = sauber.size();
    auto rand = [&](qsizetype i) { return sauber[i] == u' ' || sauber[i] == u'.'; };
    while (anfang < ende && rand(anfang)) ++anfang;
    while (ende > anfang && rand(ende - 1)) --ende;
    sauber = sauber.mid(anfang, ende - anfang);
    // Trimming can use up the whole name: ".." ends here as "Handy", while " Pixel 7. " becomes
    // "Pixel 7".
    if (sauber.isEmpty()) sauber = QStringLiteral("Handy");
    return pfad::verbinden(bilder_ordner(), sprache::t(QStringLiteral("Vom Handy")), sauber);
}

}  // namespace zv::handy
