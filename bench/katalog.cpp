// zv-bench init, zv-bench quelle

#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

// Opens the catalogue and reports where it lies, or adds a source folder and lists all sources
// afterwards. Both commands turn down bad arguments with 2 before they connect.
int init_befehl(const QStringList& args, QJsonObject& aus) {
    if (!args.isEmpty()) return 2;
    index::Verbindung con = index::connect();
    aus[QStringLiteral("daten")] = index::DATEN;
    aus[QStringLiteral("db")] = index::DB_PFAD;
    aus[QStringLiteral("ziel_wurzel")] = index::ziel_wurzel(con);
    return 0;
}

int quelle_befehl(const QStringList& args, QJsonObject& aus) {
    // The switch counts only as the second argument, after the path. Without it there is one
    // argument, and that is what makes the source recursive below.
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != u"--ohne-unterordner")) return 2;
    index::Verbindung con = index::connect();
    index::quelle_hinzufuegen(con, args[0], args.size() == 1);
    QJsonArray liste;
    for (const index::Quelle& q : index::quellen(con))
        liste.append(QJsonObject{{"id", q.id}, {"path", q.path}, {"recursive", q.recursive}});
    aus[QStringLiteral("quellen")] = liste;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("init"), QString(), init_befehl);
ZV_BEFEHL(QStringLiteral("quelle"), QStringLiteral("PATH [--ohne-unterordner]"), quelle_befehl);

}  // namespace zv::bench
