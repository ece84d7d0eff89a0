/*
 * Walks a device's folder tree and lists the media files in it. _finden tries the paths of
 * SUCHPFADE below the device itself and below its top-level folders, stepping down by
 * _unterordner, and hands a folder it reaches to _sammeln, which descends depth first. One result
 * list and one set of import keys run through all these walks, so overlapping paths add a file
 * once. A folder whose entries cannot be read counts as empty.
 */
#include "engine/fortschritt.h"
#include "phone/finden_intern.h"
#include "phone/konstanten.h"
#include "platform/pfad.h"

namespace zv::handy {

QString _import_pfad(const GeraetDatei& d) { return (d.rel + QStringList{d.name}).join(u'/'); }

QString _dateiname(const platform::GeraetEintrag& it) {
    try {
        const QString name = it.dateiname();
        if (!name.isEmpty()) return name;
    } catch (...) {
    }
    // Outside the try: a failure here leaves the function and ends the whole search.
    return it.name();
}

qint64 _groesse(const platform::GeraetEintrag& it) {
    try {
        if (const qint64 n = it.groesse(); n != 0) return n;
        return it.groesse_angabe().value_or(0);
    } catch (...) {
        return 0;
    }
}

platform::GeraetEintraege _kinder(const platform::GeraetOrdner& ordner) {
    try {
        return ordner.eintraege();
    } catch (...) {
        return {};
    }
}

std::shared_ptr<platform::GeraetOrdner> _unterordner(const platform::GeraetOrdner& ordner, const QString& name) {
    const QString gesucht = name.toLower();
    for (const auto& it : _kinder(ordner))
        if (it->ist_ordner() && _dateiname(*it).toLower() == gesucht) return it->ordner();
    return nullptr;
}

void _sammeln(const platform::GeraetOrdner& ordner, const QStringList& rel, std::vector<GeraetDatei>& aus,
              QSet<ImportSchluessel>& schon, const index::Abbruch* abbruch, const Melde& melde) {
    for (const auto& it : _kinder(ordner)) {
        // Ends this level only; the callers above see the flag before their next entry, and what
        // was gathered stays in `aus`.
        if (abbruch && abbruch->gesetzt()) return;
        const QString name = _dateiname(*it);
        if (it->ist_ordner()) {
            if (AUSLASSEN.contains(name.toLower()) || name.startsWith(u'.')) continue;
            _sammeln(*it->ordner(), rel + QStringList{name}, aus, schon, abbruch, melde);
            continue;
        }
        if (!ENDUNGEN.contains(pfad::endung(name).toLower())) continue;
        GeraetDatei d{rel, name, _groesse(*it), it};
        if (schon.contains(_schluessel(d))) continue;
        // The key is built from `d`, so this must come before `d` is moved away.
        schon.insert(_schluessel(d));
        aus.push_back(std::move(d));
        melde(static_cast<qint64>(aus.size()));
    }
}

std::vector<GeraetDatei> _finden(const platform::GeraetOrdner& geraet, const index::Abbruch* abbruch,
                                 const Melde& melde) {
    struct Wurzel {
        std::shared_ptr<platform::GeraetOrdner> eigen;  // holds a top-level folder alive
        const platform::GeraetOrdner* ordner;
        QStringList rel;
    };
    // The device itself belongs to the caller, so its `eigen` stays null.
    std::vector<Wurzel> wurzeln{{nullptr, &geraet, {}}};
    for (const auto& it : _kinder(geraet)) {
        if (!it->ist_ordner()) continue;
        const QString name = _dateiname(*it);
        auto ordner = it->ordner();
        wurzeln.push_back({ordner, ordner.get(), {name}});
    }
    std::vector<GeraetDatei> aus;
    QSet<QString> gesucht;
    QSet<ImportSchluessel> schon;
    for (const Wurzel& w : wurzeln) {
        for (const QStringList& suchpfad : SUCHPFADE) {
            std::shared_ptr<platform::GeraetOrdner> ordner;
            const platform::GeraetOrdner* hier = w.ordner;
            for (const QString& name : suchpfad) {
                // `hier` points into the folder `ordner` holds; the next one is found before the
                // assignment lets go of it.
                ordner = _unterordner(*hier, name);
                if (!ordner) break;
                hier = ordner.get();
            }
            const QString schluessel = (w.rel + suchpfad).join(u'/').toLower();
            if (!ordner || gesucht.contains(schluessel)) continue;
            gesucht.insert(schluessel);
            // The path takes the spelling of SUCHPFADE: a device folder "dcim" gives "DCIM/...".
            // The ledger compares exactly, so a changed spelling there makes recorded files look
            // new.
            _sammeln(*ordner, w.rel + suchpfad, aus, schon, abbruch, melde);
        }
    }
    return aus;
}

}  // namespace zv::handy
