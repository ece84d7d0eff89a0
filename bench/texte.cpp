// zv-bench texte: every key of the text tables with its text in each language, as t() gives it.

#include "bench/befehl.h"
#include "languages/sprache.h"
#include "languages/texte.h"

namespace zv::bench {
namespace {

int texte_befehl(const QStringList& args, QJsonObject& aus) {
    if (!args.isEmpty()) return 2;
    const QString vorher = sprache::aktiv();
    int anzahl = 0;
    for (const sprache::TextPaar& p : sprache::_EN()) {
        const QString schluessel = QString::fromUtf8(p.de);
        QJsonObject texte;
        for (const auto& [code, name] : sprache::SPRACHEN) {
            sprache::setzen(code);
            texte[code] = sprache::t(schluessel);
        }
        zeile(texte);
        ++anzahl;
    }
    sprache::setzen(vorher);
    aus[QStringLiteral("anzahl")] = anzahl;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("texte"), QString(), texte_befehl);

}  // namespace zv::bench
