// zv-bench drehen GRAD ID..., zv-bench streifen ID

#include <QElapsedTimer>
#include <QJsonArray>

#include "bench/befehl.h"
#include "engine/index.h"

namespace zv::bench {
namespace {

// Looks up one catalogue row by id; nullopt when no row has it. Both commands below use it, but
// treat a missing row differently.
std::optional<index::Datei> datei(index::Verbindung& con, qint64 id) {
    index::Abfrage q = con.abfrage("SELECT * FROM files WHERE id = ?", {id});
    if (!q.naechste()) return std::nullopt;
    return index::Datei::aus(q);
}

// All ids are parsed before anything is turned, so a bad one among them ends with 2 and leaves
// every file as it was. The clock covers only the engine call, not the lookups.
int drehen_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.size() < 2) return 2;
    bool ok = false;
    const int grad = args[0].toInt(&ok);
    if (!ok) return 2;
    index::Verbindung con = index::connect();
    QList<index::Datei> dateien;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const qint64 id = args[i].toLongLong(&ok);
        if (!ok) return 2;
        // An id without a row is skipped without a message. The rate below counts e.ok, not the
        // ids given.
        if (auto f = datei(con, id)) dateien.append(*f);
    }
    QElapsedTimer uhr;
    uhr.start();
    const index::Ergebnis e = index::drehen(con, dateien, grad);
    const double sekunden = double(uhr.nsecsElapsed()) * 1e-9;
    aus[QStringLiteral("ok")] = e.ok;
    aus[QStringLiteral("fehler")] = QJsonArray::fromStringList(e.fehler);
    aus[QStringLiteral("dreh_sekunden")] = sekunden;
    aus[QStringLiteral("dateien_pro_sekunde")] = sekunden > 0 ? double(e.ok) / sekunden : 0.0;
    return 0;
}

int streifen_befehl(const QStringList& args, QJsonObject& aus) {
    bool ok = false;
    // ok stays false unless there is exactly one argument and it parses, so the one check below
    // catches both a wrong count and a bad number.
    const qint64 id = args.size() == 1 ? args[0].toLongLong(&ok) : 0;
    if (!ok) return 2;
    index::Verbindung con = index::connect();
    const auto f = datei(con, id);
    // A well-formed id without a row is an error of its own, not a usage error, hence no return of
    // 2.
    if (!f) throw NichtGefundenFehler(QStringLiteral("keine Datei mit id %1").arg(id));
    QElapsedTimer uhr;
    uhr.start();
    const auto pfad = index::filmstreifen(*f);
    // Null in the JSON when filmstreifen gives no path.
    aus[QStringLiteral("streifen")] = pfad ? QJsonValue(*pfad) : QJsonValue();
    aus[QStringLiteral("streifen_sekunden")] = double(uhr.nsecsElapsed()) * 1e-9;
    return 0;
}

}  // namespace

ZV_BEFEHL(QStringLiteral("drehen"), QStringLiteral("GRAD ID..."), drehen_befehl);
ZV_BEFEHL(QStringLiteral("streifen"), QStringLiteral("ID"), streifen_befehl);

}  // namespace zv::bench
