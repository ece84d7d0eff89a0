#include "app/target/sortier_anschluss.h"

#include "languages/sprache.h"

namespace zv::app {

QString mit_fehlerzahl(const QString& text, const QStringList& fehler) {
    if (fehler.isEmpty()) return text;
    return text + sprache::t(QStringLiteral(" · {n} Fehler"), {{QStringLiteral("n"), fehler.size()}});
}

void _bericht(const SortierAnschluss& a, const QString& text, const QStringList& fehler) {
    if (a.melden) a.melden(mit_fehlerzahl(text, fehler));
    if (!fehler.isEmpty() && a.fehler_zeigen) a.fehler_zeigen(fehler);
}

}  // namespace zv::app
