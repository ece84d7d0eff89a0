/*
 * Builds the closing report of an operation and hands it to the window's slots, testing each slot
 * first because calling an empty `std::function` throws.
 */
#include "app/target/sortier_anschluss.h"

#include "languages/sprache.h"

namespace zv::app {

QString mit_fehlerzahl(const QString& text, const QStringList& fehler) {
    if (fehler.isEmpty()) return text;
    return text + sprache::t(QStringLiteral(" · {n} Fehler"), {{QStringLiteral("n"), fehler.size()}});
}

void _bericht(const FensterDienste& d, const QString& text, const QStringList& fehler) {
    if (d.melden) d.melden(mit_fehlerzahl(text, fehler));
    if (!fehler.isEmpty() && d.fehler_zeigen) d.fehler_zeigen(fehler);
}

}  // namespace zv::app
