/*
 * Runs the dialogs that add source folders to the catalogue or remove one from it. quelle_dazu
 * repeats a round of picking, testing against the target root, registering and asking for more;
 * quelle_weg asks once and removes one entry. Both write to the catalogue before they call
 * quellen_neu, so the rebuilt bar reads the new state. The folder in which the dialog opens is
 * kept as a setting and so outlasts the loop.
 */
#include "app/window/quellen_aktionen.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/shell/modal.h"
#include "engine/einstellungen.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "platform/bilderordner.h"
#include "platform/pfad.h"

namespace zv::app {

using sprache::t;

namespace {

const QString QUELLE_START = QStringLiteral("quelle_start");

void rufen(const std::function<void()>& f) {
    if (f) f();
}

QString start_ordner(index::Verbindung& con) {
    const QString s = index::einstellung(con, QUELLE_START).toString();
    // A remembered folder counts only while it is still a directory; after a stick was unplugged,
    // for instance, the dialog opens in the pictures folder instead.
    if (!s.isEmpty() && QFileInfo(s).isDir()) return s;
    return platform::bilder_ordner();
}

// True when the user chose fine sorting over another folder.
bool ziel_verweigern(QWidget* eltern) {
    QMessageBox box(QMessageBox::Question, t(QStringLiteral("Zielordner")),
                    t(QStringLiteral("Das ist dein Zielordner mit den schon sortierten Bildern – als Quelle "
                                     "brauchst du ihn nicht.")),
                    QMessageBox::NoButton, eltern);
    box.setInformativeText(t(QStringLiteral("Zum Nacharbeiten (umbenennen, umsortieren, Doppelte und Missglücktes "
                                            "aussortieren) gibt es „🔍 Feinsortieren“.")));
    QPushButton* fein = box.addButton(t(QStringLiteral("Jetzt feinsortieren")), QMessageBox::AcceptRole);
    box.addButton(t(QStringLiteral("Anderen Ordner wählen")), QMessageBox::RejectRole);
    modal_ausfuehren(box);
    // Esc or closing the box stands for its only RejectRole button, so it counts as wanting
    // another folder.
    return box.clickedButton() == fein;
}

bool noch_einer(QWidget* eltern, const QString& gewaehlt) {
    QString name = pfad::basisname(pfad::normalisieren(gewaehlt));
    // A root has no last component, so the path is shown as it was picked.
    if (name.isEmpty()) name = gewaehlt;
    QMessageBox box(QMessageBox::Question, t(QStringLiteral("Weitere Ordner?")),
                    t(QStringLiteral("„{name}“ ist dabei."), {{QStringLiteral("name"), name}}),
                    QMessageBox::NoButton, eltern);
    box.setInformativeText(t(QStringLiteral(
        "Tipp: Füge gleich alle Ordner mit Fotos hinzu – Handy-Backup, WhatsApp, alte Festplatte, USB-Stick. "
        "Dann erkennt Zentavio Kopien über alle Ordner hinweg, und du sortierst nichts zweimal.")));
    // A folder name may contain characters that look like markup; plain text shows them as they
    // are.
    box.setTextFormat(Qt::PlainText);
    QPushButton* weiter = box.addButton(t(QStringLiteral("Weiteren Ordner hinzufügen")), QMessageBox::AcceptRole);
    box.addButton(t(QStringLiteral("Fertig – jetzt einlesen")), QMessageBox::RejectRole);
    modal_ausfuehren(box);
    // Closing the box counts as "Fertig", which ends the loop and leads to the scan.
    return box.clickedButton() == weiter;
}

bool scan_verweigert(QWidget* eltern, const QuellAufrufe& aufrufe) {
    // Without a scan_laeuft callback no scan is assumed to run.
    if (!aufrufe.scan_laeuft || !aufrufe.scan_laeuft()) return false;
    meldung(eltern, QMessageBox::Information, t(QStringLiteral("Quellordner entfernen")),
            t(QStringLiteral("Während eines Scans lässt sich kein Quellordner entfernen. Bitte warte, bis der Scan "
                             "fertig ist, und versuche es dann noch einmal.")));
    return true;
}

}  // namespace

bool als_quelle_verweigert(const QString& pfad, const QString& ziel) {
    if (ziel.isEmpty()) return false;
    // With the target /p/Bilder, both /p/Bilder and /p are refused, while /p/Bilder/2020 passes.
    // With no target set, nothing is refused.
    return pfad::gleich(pfad, ziel) || pfad::liegt_in(ziel, pfad);
}

QString quelle_start_nach(const QString& gewaehlt) {
    // Picking /p/Handy/2023 gives /p/Handy, so the next dialog shows the neighbouring folders.
    const QString eltern = pfad::eltern(pfad::normalisieren(gewaehlt));
    return eltern.isEmpty() ? gewaehlt : eltern;
}

void quelle_dazu(QWidget* eltern, index::Verbindung& con, const QuellAufrufe& aufrufe) {
    const QString ziel = index::ziel_wurzel(con);
    int dazu = 0;
    for (;;) {
        const QString gewaehlt = ordner_waehlen(eltern, t(QStringLiteral("Quellordner wählen")), start_ordner(con));
        // Cancelling the dialog only ends the loop: folders added in earlier rounds are still
        // scanned below.
        if (gewaehlt.isEmpty()) break;
        // Stored before the target test, so a refused folder also moves the starting point of the
        // next dialog.
        index::einstellung_setzen(con, QUELLE_START, quelle_start_nach(gewaehlt));
        if (als_quelle_verweigert(gewaehlt, ziel)) {
            if (ziel_verweigern(eltern)) {
                // Folders registered before stay and are read by the next scan.
                rufen(aufrufe.fein_starten);
                return;
            }
            continue;
        }
        index::quelle_hinzufuegen(con, gewaehlt);
        ++dazu;
        // The bar shows the new folder while the next question is open. The scan waits for the end
        // of the loop, so three added folders cost one scan, not three.
        rufen(aufrufe.quellen_neu);
        if (!noch_einer(eltern, gewaehlt)) break;
    }
    if (dazu > 0) rufen(aufrufe.scannen);
}

void quelle_weg(QWidget* eltern, index::Verbindung& con, const index::Quelle& q, const QuellAufrufe& aufrufe) {
    if (scan_verweigert(eltern, aufrufe)) return;
    const auto antwort = meldung(
        eltern, QMessageBox::Question, t(QStringLiteral("Quellordner entfernen")),
        t(QStringLiteral("{pfad}\n\naus der Liste entfernen?\nDie Dateien selbst bleiben unberührt."),
          {{QStringLiteral("pfad"), q.path}}),
        QMessageBox::Yes | QMessageBox::No);
    if (antwort != QMessageBox::Yes) return;
    // A scan may have started while the question was open.
    if (scan_verweigert(eltern, aufrufe)) return;
    index::quelle_entfernen(con, q.id);
    // The rebuild schedules the clicked chip for deletion, and `q` may be the record held by that
    // chip; it is not read after this point.
    rufen(aufrufe.quellen_neu);
    rufen(aufrufe.alles_neu);
}

}  // namespace zv::app
