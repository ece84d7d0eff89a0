/*
 * Assembles an HTML guide from translated pieces: a heading, an introductory line, the numbered
 * steps and a closing tip. The steps are first collected as pairs of title and text, then a loop
 * turns each pair into two paragraphs. Nothing is kept between calls, so each call asks for the
 * texts again and follows the language set at that time.
 */
#include "app/shell/workflow.h"

#include <QList>

#include <utility>

#include "app/shell/farben.h"
#include "languages/sprache.h"

namespace zv::app {

QString WORKFLOW() {
    using sprache::t;
    // The order of this list is the order shown. t() receives the German sentence itself, with no
    // separate key, so rewording a sentence also changes what t() is asked for. The neighbouring
    // literals join into one string before the call, so each text is looked up whole.
    const QList<std::pair<QString, QString>> schritte = {
        {t(QStringLiteral("Alle Quellen verbinden")),
         t(QStringLiteral("Mit „+ Ordner“ alle Orte hinzufügen, an denen Fotos liegen: Handy-Backup, WhatsApp, alte "
                          "Festplatten, USB-Sticks – oder „Vom Smartphone holen“. Nur wenn alle dabei sind, erkennt "
                          "Zentavio Kopien über alle Orte hinweg."))},
        {t(QStringLiteral("Doppelte aufräumen")),
         t(QStringLiteral("Im Reiter „Doppelte“ gleiche und sehr ähnliche Bilder durchsehen und zum Löschen vormerken. "
                          "Erst wenn alles passt, endgültig löschen. So sortierst du später nichts doppelt."))},
        {t(QStringLiteral("Ziel festlegen und grob vorsortieren")),
         t(QStringLiteral("Rechts unter „Wohin“ den Zielordner wählen (z. B. eine externe Festplatte) und eine "
                          "Ordnerstruktur anlegen: Urlaub, Familie, Kinder, Feste … Bei sehr vielen Fotos (über 5.000) "
                          "erst grob sortieren – ganze Monate auf einmal in ein Thema ziehen, noch nicht jedes Bild "
                          "einzeln."))},
        {t(QStringLiteral("Sortieren")),
         t(QStringLiteral("Links Monat für Monat durchgehen, Bilder anhaken und auf den passenden Ordner rechts ziehen. "
                          "Unbrauchbares nach „🗑 Zum Löschen“. Nichts wird überschrieben, „Rückgängig“ geht immer."))},
        {t(QStringLiteral("Feinsortieren")),
         t(QStringLiteral("Ist alles einsortiert, mit „🔍 Feinsortieren“ den fertigen Bestand Ordner für Ordner "
                          "durchsehen: umbenennen, Unterordner anlegen, umsortieren, Doppelte und missglückte Bilder "
                          "aussortieren. Dafür musst du keine Quellen entfernen und nichts neu scannen."))},
        {t(QStringLiteral("Aufräumen")),
         t(QStringLiteral("Zum Schluss „🗑 Zum Löschen“ prüfen und endgültig löschen – erst dann ist der Platz frei. Die "
                          "Quellen kannst du danach aus der Liste entfernen, die Dateien darin bleiben unberührt."))},
    };
    // The introductory line names the number of steps, 6, as fixed text; adding or removing a pair
    // above means changing that sentence as well.
    QString html = QStringLiteral("<h2 style='color:") + ACC + QStringLiteral("; margin:0 0 6px'>") +
                   t(QStringLiteral("So gehst du am besten vor")) + QStringLiteral("</h2><p style='color:") + MUT +
                   QStringLiteral("; margin:0 0 14px'>") +
                   t(QStringLiteral("Vom Durcheinander zur fertigen Sammlung in 6 Schritten.")) + QStringLiteral("</p>");
    // Raised before use, so the first step shows "1." and the sixth "6.".
    int n = 0;
    for (const auto& [titel, text] : schritte) {
        // Title and text go in unescaped and are read as markup, so a literal "<" or "&" in them
        // has to be written as an entity.
        html += QStringLiteral("<p style='margin:0 0 4px'><b style='color:") + ACC + QStringLiteral("'>") +
                QString::number(++n) + QStringLiteral(".</b> <b>") + titel +
                QStringLiteral("</b></p><p style='margin:0 0 14px 18px'>") + text + QStringLiteral("</p>");
    }
    return html + QStringLiteral("<p style='color:") + MUT + QStringLiteral("'>") +
           t(QStringLiteral("Tipp: Mit „?“ oben rechts startest du jederzeit die Einführung, die jeden Bereich zeigt.")) +
           QStringLiteral("</p>");
}

}  // namespace zv::app
