// zv-bench ordner-umbenennen, ordner-verschieben, ordner-loeschen: the folder
// operations of the target tree on a real folder.

#include "bench/befehl.h"
#include "engine/index.h"
#include "platform/pfad.h"

namespace zv::bench {
namespace {

int umbenennen_befehl(const QStringList& args, QJsonObject& aus) {
    // NAME is a name, not a path: the folder stays in its parent.
    if (args.size() != 2 || args[1].isEmpty() || args[1].contains(pfad::TRENNER) || args[1] == u"." || args[1] == u"..")
        return 2;
    index::Verbindung con = index::connect();
    const QString alt = pfad::normalisieren(args[0]);
    const QString neu = pfad::verbinden(pfad::eltern(alt), args[1]);
    index::ordner_umbenennen(con, alt, neu);
    aus[QStringLiteral("pfad")] = pfad::normalisieren(neu);
    return 0;
}

int verschieben_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() != 2) return 2;
    index::Verbindung con = index::connect();
    aus[QStringLiteral("pfad")] = index::ordner_verschieben(con, args[0], args[1]);
    return 0;
}

int loeschen_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() != 1) return 2;
    aus[QStringLiteral("dateien")] = index::ordner_inhalt(args[0]);
    index::ordner_loeschen(args[0]);
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("ordner-umbenennen"), QStringLiteral("PFAD NAME"), umbenennen_befehl);
ZV_BEFEHL(QStringLiteral("ordner-verschieben"), QStringLiteral("PFAD ZIEL"), verschieben_befehl);
ZV_BEFEHL(QStringLiteral("ordner-loeschen"), QStringLiteral("PFAD"), loeschen_befehl);

}  // namespace zv::bench
