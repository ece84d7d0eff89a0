/*
 * Finishes a phone import in a fixed order: rebuild the source bar, register the import folder,
 * report the result and errors, then scan. A device without access ends this early with an
 * explanation. Each callback may be empty and is then skipped.
 */
#include "app/window/handy_ende.h"

#include <QFileInfo>
#include <QMessageBox>

#include "app/shell/modal.h"
#include "app/window/jobs_texte.h"
#include "engine/quellen.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

void handy_ende(QWidget* eltern, index::Verbindung& con, const handy::HandyErgebnis& erg,
                const HandyEndeAufrufe& aufrufe) {
    if (aufrufe.quellen_neu) aufrufe.quellen_neu();
    if (erg.leer) {
        meldung(eltern, QMessageBox::Information, t(QStringLiteral("Kein Zugriff auf die Fotos")),
                t(QStringLiteral("Das Handy ist angesteckt, gibt seine Fotos aber nicht frei.\n\nAndroid: Entsperren, "
                                 "auf die Meldung „USB …“ tippen und „Dateiübertragung“ wählen.\niPhone: Entsperren "
                                 "und auf „Vertrauen“ tippen.\n\nDanach noch einmal auf „Vom Smartphone holen“ "
                                 "klicken.")));
        return;
    }
    // An import that left no folder adds no source; an existing one is registered before the scan,
    // so that the scan can cover it.
    if (!erg.ziel.isEmpty() && QFileInfo(erg.ziel).isDir()) {
        index::quelle_hinzufuegen(con, erg.ziel);
        // The first rebuild ran before this source was registered.
        if (aufrufe.quellen_neu) aufrufe.quellen_neu();
    }
    if (aufrufe.melden) aufrufe.melden(handy_zusammenfassung(erg));
    if (!erg.fehler.isEmpty() && aufrufe.fehler_zeigen) aufrufe.fehler_zeigen(erg.fehler);
    // Also after a cancelled import: what was copied until then is read.
    if (aufrufe.scannen) aufrufe.scannen();
}

}  // namespace zv::app
