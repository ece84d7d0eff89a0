// Tabs, the window-wide refresh and the language switch.

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>

#include "app/browse/ansicht_lesen.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/window/hauptfenster.h"
#include "app/window/jobs_texte.h"
#include "engine/abfragen.h"
#include "engine/einstellungen.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

// Switches between the two picture views and the duplicates page, which share the window's space.
// The duplicates branch returns before `art` is set, so `art` keeps the kind last viewed and a
// refresh meanwhile still works on that kind.
void Hauptfenster::_reiter_wechsel(int i) {
    const bool doppelte = i == REITER_DOPPELTE;
    filterzeile->setVisible(!doppelte);
    teiler->setVisible(!doppelte);
    aktionsleiste->setVisible(!doppelte);
    doppelt->setVisible(doppelte);
    if (doppelte) {
        // Set before the search starts: the folder open in fine sorting, or an empty string in
        // every other case.
        doppelt->ordner = fein ? ordner_ansicht.value_or(QString()) : QString();
        doppelt->suchen();
        return;
    }
    art = i == REITER_BILDER ? index::ART_BILD : index::ART_VIDEO;
    f_dauer->setVisible(art == index::ART_VIDEO);
    _alles_neu();
}

void Hauptfenster::_alles_neu() {
    const QJsonValue zuletzt = index::einstellung(con, QStringLiteral("zuletzt_gescannt"));
    // A missing setting and a text that yields no time both end as "noch nicht gescannt".
    const auto zeit = zuletzt.isString() ? sprache::zeitpunkt(zuletzt.toString()) : std::nullopt;
    status->setText(zeit ? t(QStringLiteral("zuletzt gescannt: {zeit}"), {{QStringLiteral("zeit"), *zeit}})
                         : t(QStringLiteral("noch nicht gescannt")));
    // The first refresh learns here whether the catalogue is large; a large
    // one then counts on the worker as well (filter.cpp).
    if (_ansicht.zeilen == 0) {
        const qint64 n = fein ? index::anzahl_sortiert(con, art) : index::anzahl(con, art);
        _ansicht.zeilen = katalog_zeilen(con, art, fein, n);
    }
    // One open folder in fine sorting takes the direct path below even when background work is on.
    if (_im_hintergrund() && !(fein && ordner_ansicht)) {
        _ansicht.alles_offen = true;
        _filter_neu();
        return;
    }
    _ansicht.alles_offen = false;
    const auto zaehlen = fein ? &index::anzahl_sortiert : &index::anzahl;
    const qint64 bilder = zaehlen(con, index::ART_BILD), videos = zaehlen(con, index::ART_VIDEO);
    // Both counts are needed for the tab captions; the one for the current kind is reused here.
    _ansicht.zeilen = katalog_zeilen(con, art, fein, art == index::ART_BILD ? bilder : videos);
    _kopf_zahlen(bilder, videos, index::jahre(con, art));
    _filter_neu();
}

void Hauptfenster::_kopf_zahlen(qint64 bilder, qint64 videos, const QStringList& jahre) {
    reiter->setTabText(REITER_BILDER, t(QStringLiteral("Bilder  {n}"), {{QStringLiteral("n"), bilder}}));
    reiter->setTabText(REITER_VIDEOS, t(QStringLiteral("Videos  {n}"), {{QStringLiteral("n"), videos}}));
    // Clearing and refilling change the current index, and each change would start _filter_neu.
    // The block lasts to the end of the function and so covers the restored choice too.
    const QSignalBlocker still(f_jahr);
    const QVariant vorher = f_jahr->currentData();
    f_jahr->clear();
    f_jahr->addItem(t(QStringLiteral("alle")));
    for (const QString& jahr : jahre) f_jahr->addItem(jahr, jahr);
    // With "alle", 2023 and 2021 in the box, an earlier choice of 2021 is found at index 2 and
    // kept. If that year is gone, findData gives -1 and the box falls back to "alle", which
    // carries no data.
    const int wieder = vorher.isValid() ? f_jahr->findData(vorher) : -1;
    f_jahr->setCurrentIndex(wieder < 0 ? 0 : wieder);
}

bool Hauptfenster::_jobs_laufen() const {
    const JobLage l = _lage();
    // `ausf` holds an undo run as well as a sort run, so both count.
    return l.scanner || l.abdruck || l.handy || l.pruefer || !ausf.isNull();
}

void Hauptfenster::_sprache_wechseln(int) {
    const QString code = sprachwahl->currentData().toString();
    if (code == sprache::aktiv()) return;
    if (_jobs_laufen()) {
        // Puts the box back to the active language without calling this slot again.
        const QSignalBlocker still(sprachwahl);
        sprachwahl->setCurrentIndex(sprachwahl->findData(sprache::aktiv()));
        return;
    }
    // Stored before the signal, so whatever it triggers already finds the new code in the
    // settings.
    index::einstellung_setzen(con, QStringLiteral("sprache"), code);
    emit sprache_gewaehlt(code);
}

}  // namespace zv::app
