#include "phone/holen.h"

#include "engine/os_fehler.h"
#include "engine/katalog.h"
#include "engine/monatsordner.h"
#include "languages/sprache.h"
#include "phone/finden_intern.h"
#include "phone/geraete.h"
#include "phone/holen_intern.h"
#include "phone/importe.h"
#include "phone/konstanten.h"
#include "phone/uhr.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::handy {

namespace {

const QString WEG = QStringLiteral("Das Gerät ist nicht mehr angesteckt.");

std::shared_ptr<platform::GeraetEintrag> suchen(platform::Geraeteschicht& schicht, const QString& kennung) {
    for (auto& e : schicht.wurzel())
        if (e->pfad() == kennung) return e;
    return nullptr;
}

bool gesetzt(const index::Abbruch* abbruch) { return abbruch && abbruch->gesetzt(); }

// Below the import folder, one level per device folder, every name made safe.
QString zielordner_fuer(const QString& ziel, const GeraetDatei& d) {
    QString ordner = ziel;
    for (const QString& name : d.rel) ordner = pfad::verbinden(ordner, _sicherer_name(name));
    return ordner;
}

}  // namespace

bool _warten(const platform::GeraetKopie& kopie, const QString& pfad, qint64 groesse, const index::Abbruch* abbruch) {
    Uhr& u = uhr();
    const double frist = u.jetzt() + 60 + static_cast<double>(groesse) / 2000000.0;
    // Most photos are copied within the first interval: a layer that can tell
    // the end of a copy spares the blind sleep of every file.
    kopie.abwarten(0.2);
    while (u.jetzt() < frist && !gesetzt(abbruch)) {
        switch (kopie.stand()) {
            case platform::GeraetKopie::Stand::laeuft: break;
            case platform::GeraetKopie::Stand::gescheitert: return false;
            case platform::GeraetKopie::Stand::fertig: {
                const auto info = platform::datei_info(pfad);
                const qint64 n = info && info->ist_datei ? info->size : -1;
                if (n >= 0 && (groesse != 0 ? n == groesse : n > 0)) return true;
                // Done with another size: no later look can change it, and a
                // copy left here would be copied beside again on every run.
                if (info && info->ist_datei) platform::loeschen(pfad);
                return false;
            }
        }
        u.schlafen(0.2);
    }
    return false;
}

HandyErgebnis holen(const QString& kennung, const index::Fortschritt& fortschritt, index::Abbruch* abbruch) {
    const index::Fortschritt melden = fortschritt ? fortschritt : [](const QString&, qint64, qint64) {};
    HandyErgebnis erg;
    index::Verbindung con = index::connect();
    platform::Geraeteschicht& schicht = platform::geraeteschicht();

    const auto geraet = suchen(schicht, kennung);
    if (!geraet) {
        erg.fehler << sprache::t(WEG);
        return erg;
    }
    const QString name = geraet->name();
    const auto ordner = geraet->ordner();
    erg.ziel = zielordner(name);
    if (_kinder(*ordner).empty()) {
        erg.leer = true;
        return erg;
    }

    const QString phase_suchen = sprache::t(QStringLiteral("Handy durchsuchen"));
    const std::vector<GeraetDatei> gefunden =
        _finden(*ordner, abbruch, [&](qint64 n) { melden(phase_suchen, n, 0); });
    const auto bekannt = handy_bekannt(con, kennung);
    std::vector<const GeraetDatei*> neue;
    for (const GeraetDatei& d : gefunden)
        if (!bekannt.contains(_schluessel(d))) neue.push_back(&d);
    erg.bekannt = static_cast<qint64>(gefunden.size() - neue.size());

    const QString phase_kopieren = sprache::t(QStringLiteral("Vom Handy kopieren"));
    for (std::size_t i = 0; i < neue.size(); ++i) {
        if (gesetzt(abbruch)) break;
        const GeraetDatei& d = *neue[i];
        melden(phase_kopieren, static_cast<qint64>(i + 1), static_cast<qint64>(neue.size()));
        const QString ordner_hier = zielordner_fuer(erg.ziel, d);
        const QString name_hier = _sicherer_name(d.name);
        QString ziel = pfad::verbinden(ordner_hier, name_hier);
        if (!pfad::liegt_in(ziel, erg.ziel)) {  // cannot happen with safe names; never write elsewhere
            erg.fehler << d.name;
            continue;
        }
        if (const int e = platform::ordner_anlegen(ordner_hier)) index::os_fehler(e, ordner_hier);
        const auto da = platform::datei_info(ziel);
        if (da && da->ist_datei && d.size != 0 && da->size == d.size) {
            handy_merken(con, kennung, _import_pfad(d), d.size);
            continue;
        }
        // Whatever lies there stays: the new file takes a free name beside it.
        if (platform::vorhanden(ziel)) ziel = pfad::verbinden(ordner_hier, index::freier_name(ordner_hier, name_hier));
        const auto kopie = schicht.kopieren(*d.eintrag, ziel);
        if (!_warten(*kopie, ziel, d.size, abbruch)) {
            if (gesetzt(abbruch)) continue;
            erg.fehler << d.name;
            // An unplugged device would let every remaining file wait out its time.
            if (!suchen(schicht, kennung)) {
                erg.fehler << sprache::t(WEG);
                break;
            }
            continue;
        }
        ++erg.kopiert;
        handy_merken(con, kennung, _import_pfad(d), d.size);
    }
    erg.abgebrochen = gesetzt(abbruch);
    return erg;
}

}  // namespace zv::handy
