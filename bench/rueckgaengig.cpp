// zv-bench rueckgaengig: the last action as the undo button shows it, then
// the undo and its result pair.

#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

int rueckgaengig_befehl(const QStringList& args, QJsonObject& aus) {
    if (!args.isEmpty()) return 2;
    index::Verbindung con = index::connect();
    const auto la = index::letzte_aktion(con);
    zeile(la ? QJsonObject{{"batch_id", la->batch_id}, {"anzahl", la->anzahl}, {"op", la->op}, {"ts", la->ts}}
             : QJsonObject{{"letzte_aktion", QJsonValue::Null}});
    const index::Ergebnis e = index::rueckgaengig(con);
    aus[QStringLiteral("ok")] = e.ok;
    aus[QStringLiteral("fehler")] = QJsonArray::fromStringList(e.fehler);
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("rueckgaengig"), QString(), rueckgaengig_befehl);

}  // namespace zv::bench
