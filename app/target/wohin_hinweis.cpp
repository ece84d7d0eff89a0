/*
 * Derives button states and hint text from the selection, the current folder and the action log.
 * The button fields are filled first, because an empty selection returns early with a fixed hint.
 * Otherwise the selected files are split into dated and unsure ones, and the hint is put together
 * from the month span, the expected subfolder and the unsure count.
 */
#include "app/target/wohin_hinweis.h"

#include <algorithm>

#include "app/shell/klartext.h"
#include "engine/einstellungen.h"
#include "engine/monatsordner.h"
#include "engine/rueckgaengig.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

WohinStand _wohin_stand(index::Verbindung& con, const QList<index::Datei>& auswahl,
                        const std::optional<QString>& ordner_) {
    WohinStand s;
    const QString ordner = ordner_.value_or(QString());
    const QString name = pfad::basisname(pfad::normalisieren(ordner));
    // Moving needs both files and a folder, but the button text depends on the folder alone.
    s.verschieben_an = !auswahl.isEmpty() && !ordner.isEmpty();
    s.verschieben_text = ordner.isEmpty() ? t(QStringLiteral("Ordner rechts markieren"))
                                          : t(QStringLiteral("Verschieben nach „{name}“"),
                                              {{QStringLiteral("name"), ohne_kuerzel(name)}});
    if (const auto la = index::letzte_aktion(con)) {
        s.zurueck_an = true;
        s.zurueck_text = t(QStringLiteral("Rückgängig ({n})"), {{QStringLiteral("n"), la->anzahl}});
    } else {
        s.zurueck_text = t(QStringLiteral("Rückgängig"));
    }
    if (auswahl.isEmpty()) {
        s.hinweis = t(QStringLiteral("Bilder anhaken und auf ein Thema ziehen."));
        return s;
    }
    // Files dated only by `QUELLE_DATEI` are left out. The first seven characters of 2020-05-17
    // are 2020-05, and in this form text order is time order, so after sorting the front is the
    // earliest month and the back the latest.
    QStringList monate;
    for (const index::Datei& d : auswahl)
        if (d.date_source != index::QUELLE_DATEI) monate << d.taken_at.value_or(QString()).left(7);
    std::sort(monate.begin(), monate.end());
    // What the loop left out: ten selected files with seven months make three unsure ones.
    const qsizetype unsicher = auswahl.size() - monate.size();
    QString text;
    if (!monate.isEmpty()) {
        const QString& erster = monate.front();
        const QString& letzter = monate.back();
        if (erster == letzter)
            text = t(QStringLiteral("Auswahl liegt im {zeit}"), {{QStringLiteral("zeit"), sprache::monat(erster)}});
        else
            text = t(QStringLiteral("Auswahl: {zeit}"),
                     {{QStringLiteral("zeit"), sprache::monat(erster) + QStringLiteral(" – ") + sprache::monat(letzter)}});
        if (!ordner.isEmpty() &&
            index::monate_noetig(con, ordner,
                                 index::einstellung(con, QStringLiteral("monatsordner_thema"), false).toBool())) {
            // Only the earliest month is spelled out, as in Urlaub/2020-05; the ellipsis stands
            // for further months.
            text += QStringLiteral("\n→ ") + pfad::nativ(name + u'/' + erster);
            if (erster != letzter) text += QStringLiteral(" …");
        }
    }
    if (unsicher > 0)
        text += u'\n' + t(QStringLiteral("{n} mit unsicherem Datum → „{ordner}“"),
                          {{QStringLiteral("n"), unsicher}, {QStringLiteral("ordner"), t(QStringLiteral("Datum unklar"))}});
    // With no dated file the text starts with the line break of the unsure part, which is trimmed
    // off here.
    s.hinweis = text.trimmed();
    return s;
}

}  // namespace zv::app
