/*
 * Keeps each setting as one row of JSON text; the target root goes through the same read and
 * write, so its first lookup also writes and commits.
 */
#include "engine/einstellungen.h"

#include "engine/json_text.h"
#include "engine/katalog.h"
#include "languages/sprache.h"
#include "platform/bilderordner.h"
#include "platform/pfad.h"

namespace zv::index {

QJsonValue einstellung(Verbindung& con, const QString& key, const QJsonValue& standard) {
    // Two variables keep a missing row apart from a row holding SQL NULL: only the first yields
    // the default.
    std::optional<QString> text;
    bool gefunden = false;
    {
        Abfrage a = con.abfrage("SELECT value FROM settings WHERE key = ?", {key});
        if (a.naechste()) {
            gefunden = true;
            text = a.opt_text("value");
        }
    }
    if (!gefunden) return standard;
    if (!text) return QJsonValue(QJsonValue::Null);
    return json_lesen(*text);
}

void einstellung_setzen(Verbindung& con, const QString& key, const QJsonValue& wert) {
    con.ausfuehren("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", {key, json_schreiben(wert)});
    // Also commits whatever the caller has pending on this connection.
    con.commit();
}

QString ziel_wurzel(Verbindung& con) {
    const QJsonValue gespeichert = einstellung(con, QStringLiteral("ziel_wurzel"));
    // A stored empty text or a value of another type counts as unset and is replaced.
    if (gespeichert.isString() && !gespeichert.toString().isEmpty()) return gespeichert.toString();
    const QString standard = pfad::verbinden(platform::bilder_ordner(), sprache::t(QStringLiteral("Bilder sortiert")));
    einstellung_setzen(con, QStringLiteral("ziel_wurzel"), standard);
    return standard;
}

}  // namespace zv::index
