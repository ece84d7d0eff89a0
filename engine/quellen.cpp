#include "engine/quellen.h"
#include "engine/quellen_intern.h"

#include <QDir>
#include <QJsonObject>

#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

namespace zv::index {

namespace {

const QString GERAETE = QStringLiteral("ordner_geraete");

QJsonObject geraete_lesen(Verbindung& con) { return einstellung(con, GERAETE).toObject(); }

}  // namespace

QList<Quelle> quellen(Verbindung& con) {
    QList<Quelle> liste;
    // NOCASE folds exactly A-Z and compares everything else by code point.
    Abfrage a = con.abfrage("SELECT id, path, recursive FROM sources ORDER BY path COLLATE NOCASE");
    while (a.naechste()) liste.append(Quelle::aus(a));
    return liste;
}

QHash<qint64, qint64> dateien_je_quelle(Verbindung& con) {
    QHash<qint64, qint64> zahl;
    Abfrage a = con.abfrage("SELECT source_id, COUNT(*) AS n FROM files WHERE source_id IS NOT NULL GROUP BY source_id");
    while (a.naechste()) zahl.insert(a.ganz("source_id"), a.ganz("n"));
    return zahl;
}

void quelle_hinzufuegen(Verbindung& con, const QString& pfad, bool rekursiv) {
    con.ausfuehren("INSERT OR IGNORE INTO sources (path, recursive) VALUES (?, ?)",
                   {pfad::normalisieren(pfad), rekursiv ? 1 : 0});
    con.commit();
}

void quelle_entfernen(Verbindung& con, qint64 sid) {
    QString pfad;
    {
        Abfrage a = con.abfrage("SELECT path FROM sources WHERE id = ?", {sid});
        if (a.naechste()) pfad = a.text("path");
    }
    // Files already sorted into the target root (and their deletion marks)
    // stay catalogued: the user is told to remove a source after sorting.
    QString wurzel = pfad::falten(pfad::normalisieren(ziel_wurzel(con)));
    if (!wurzel.endsWith(pfad::TRENNER)) wurzel += pfad::TRENNER;
    con.ausfuehren("UPDATE files SET source_id = NULL WHERE source_id = ? AND instr(falten(path), ?) = 1",
                   {sid, wurzel});
    con.ausfuehren("DELETE FROM files WHERE source_id = ?", {sid});
    con.ausfuehren("DELETE FROM sources WHERE id = ?", {sid});
    con.commit();
    // Added again later, the folder starts without a past.
    if (!pfad.isEmpty()) _geraet_vergessen(con, pfad);
}

bool quelle_erreichbar(Verbindung& con, const Quelle& q, qint64 zeilen) {
    const QHash<QString, quint64> gemerkt = _gemerkte_geraete(con);
    const auto it = gemerkt.constFind(q.path);
    return _erreichbar(q.path, it == gemerkt.cend() ? std::nullopt : std::optional<quint64>(*it),
                       [zeilen] { return zeilen > 0; });
}

std::optional<quint64> _geraet(const QString& pfad) {
    const auto id = platform::datei_identitaet(pfad);
    if (!id) return std::nullopt;
    return id->geraet;
}

QHash<QString, quint64> _gemerkte_geraete(Verbindung& con) {
    QHash<QString, quint64> aus;
    const QJsonObject o = geraete_lesen(con);
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const quint64 g = it.value().toString().toULongLong(&ok);
        if (ok) aus.insert(it.key(), g);
    }
    return aus;
}

void _geraet_merken(Verbindung& con, const QString& pfad, quint64 geraet) {
    const std::optional<quint64> eltern = _geraet(pfad::eltern(pfad::normalisieren(pfad)));
    QJsonObject o = geraete_lesen(con);
    // A device number can exceed what a JSON number holds exactly.
    const QString text = QString::number(geraet);
    if (eltern && *eltern == geraet) {
        if (!o.contains(pfad)) return;
        o.remove(pfad);
    } else {
        if (o.value(pfad).toString() == text) return;
        o.insert(pfad, text);
    }
    einstellung_setzen(con, GERAETE, o);
}

void _geraet_vergessen(Verbindung& con, const QString& pfad) {
    QJsonObject o = geraete_lesen(con);
    if (!o.contains(pfad)) return;
    o.remove(pfad);
    einstellung_setzen(con, GERAETE, o);
}

bool _erreichbar(const QString& pfad, std::optional<quint64> gemerkt, const std::function<bool()>& hat_zeilen) {
    const auto info = platform::datei_info(pfad);
    if (!info || !info->ist_ordner) return false;
    const std::optional<quint64> jetzt = _geraet(pfad);
    if (!jetzt) return false;
    // Unmounted, a drive leaves the folder it was mounted on, which lies on
    // the disk of the folder around it.
    if (gemerkt) {
        const std::optional<quint64> eltern = _geraet(pfad::eltern(pfad::normalisieren(pfad)));
        if (eltern && *gemerkt != *eltern && *jetzt == *eltern) return false;
    }
    // Hidden entries count: a drive's own folders ("lost+found", a trash) are some.
    const bool leer = QDir(pfad).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return !(leer && hat_zeilen && hat_zeilen());
}

bool _noch_erreichbar(const QString& pfad, std::optional<quint64> geraet) {
    const auto info = platform::datei_info(pfad);
    return geraet && info && info->ist_ordner && _geraet(pfad) == geraet;
}

}  // namespace zv::index
