/*
 * Takes the user through a row of gates before a phone import starts: no import running, a device
 * found, one chosen, the copy confirmed, the checksum pass stopped. A gate that fails returns null
 * before a worker exists. The pass is stopped last, so cancelling a dialog leaves it running.
 */
#include "app/phone/handy_start.h"

#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

#include "app/shell/modal.h"
#include "app/workers/handy_thread.h"
#include "languages/sprache.h"
#include "phone/geraete.h"

namespace zv::app {

using sprache::t;

namespace {

void kein_geraet(QWidget* eltern) {
    // No button is added, so Qt supplies its own OK button.
    QMessageBox box(QMessageBox::Information, t(QStringLiteral("Kein Smartphone gefunden")),
                    t(QStringLiteral("Steck dein Handy mit dem USB-Kabel an den PC und entsperre es.")),
                    QMessageBox::NoButton, eltern);
    box.setInformativeText(
        t(QStringLiteral("Android: Tippe auf die Meldung „USB …“ und wähle „Dateiübertragung“ (oder „Fotos "
                         "übertragen“).\niPhone: Tippe auf „Vertrauen“ und gib deinen Code ein.\n\nDanach noch "
                         "einmal auf „Vom Smartphone holen“ klicken.")));
    modal_ausfuehren(box);
}

// The position of the chosen device. By position, not by name: two devices
// may share a name, and each entry must fetch from its own device.
std::optional<qsizetype> waehlen(QWidget* eltern, const QList<handy::Geraet>& liste) {
    // A single device is taken without asking. The list must not be empty, since namen.first()
    // below needs an entry; handy_start checks that beforehand.
    if (liste.size() == 1) return 0;
    QStringList namen;
    for (const handy::Geraet& g : liste) namen << g.name;
    QInputDialog d(eltern);
    d.setWindowTitle(t(QStringLiteral("Vom Smartphone holen")));
    d.setLabelText(t(QStringLiteral("Welches Gerät?")));
    d.setComboBoxItems(namen);
    d.setComboBoxEditable(false);
    d.setTextValue(namen.first());
    if (modal_ausfuehren(d) != QDialog::Accepted) return std::nullopt;
    const auto* liste_feld = d.findChild<QComboBox*>();
    // The dialog itself returns only the text, so the row is read from its combo box. With two
    // devices both called "Handy", choosing the second gives 1 here, while the fallback by name
    // would give 0.
    const qsizetype i = liste_feld ? liste_feld->currentIndex() : namen.indexOf(d.textValue());
    // An index of -1, from an empty selection or an unknown name, counts as cancelled.
    if (i < 0 || i >= liste.size()) return std::nullopt;
    return i;
}

bool bestaetigt(QWidget* eltern, const QString& name, const QString& ziel) {
    QMessageBox box(QMessageBox::Question, t(QStringLiteral("Vom Smartphone holen")),
                    t(QStringLiteral("Neue Fotos und Videos von „{name}“ auf den PC kopieren?"),
                      {{QStringLiteral("name"), name}}),
                    QMessageBox::NoButton, eltern);
    box.setInformativeText(t(QStringLiteral("Sie landen in\n{ziel}\nund werden danach gleich eingelesen. Auf dem "
                                            "Handy wird nichts gelöscht oder verändert. Was schon einmal geholt "
                                            "wurde, wird übersprungen."),
                             {{QStringLiteral("ziel"), ziel}}));
    box.setTextFormat(Qt::PlainText);
    QPushButton* jetzt = box.addButton(t(QStringLiteral("Jetzt holen")), QMessageBox::AcceptRole);
    box.addButton(t(QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    // Enter therefore starts the import.
    box.setDefaultButton(jetzt);
    modal_ausfuehren(box);
    // Esc and the close cross end here as well.
    return box.clickedButton() == jetzt;
}

}  // namespace

HandyThread* handy_start(QWidget* eltern, bool laeuft, const HandyStartAufrufe& aufrufe) {
    if (laeuft) return nullptr;
    // Names only: this runs on the GUI thread, and a device answers slowly.
    const QList<handy::Geraet> liste = handy::geraete();
    if (liste.isEmpty()) {
        kein_geraet(eltern);
        return nullptr;
    }
    const std::optional<qsizetype> i = waehlen(eltern, liste);
    if (!i) return nullptr;
    const handy::Geraet& geraet = liste.at(*i);
    if (!bestaetigt(eltern, geraet.name, handy::zielordner(geraet.name))) return nullptr;
    // An empty callback counts as no pass to stop; false gives up without a message from here.
    if (aufrufe.pass_anhalten && !aufrufe.pass_anhalten()) return nullptr;
    // The worker gets the device's identifier, as the name may not be unique.
    auto* thread = new HandyThread(geraet.kennung);
    // Connected before start(), so that no early report of the worker is lost.
    if (aufrufe.anschliessen) aufrufe.anschliessen(thread);
    thread->start();
    return thread;
}

}  // namespace zv::app
