// The window's reports: a line in the status bar, the warning that lists the
// errors of a batch, and the common ending of the bulk actions.

#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

#include "app/shell/fehler_box.h"
#include "app/shell/fenster_dienste.h"
#include "app/shell/modal.h"
#include "app/target/sortier_anschluss.h"
#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

void Hauptfenster::_melden(const QString& text, int ms) { statusBar()->showMessage(text, ms); }

void Hauptfenster::_fehler_zeigen(const QStringList& fehler) {
    if (fehler.isEmpty()) return;
    QMessageBox box(QMessageBox::Warning, sprache::t(QStringLiteral("Nicht alles hat geklappt")), QString(),
                    QMessageBox::Ok, this);
    fehler_zeilen_setzen(box, fehler.mid(0, HOECHSTENS_FEHLERZEILEN), screen()->availableGeometry());
    modal_ausfuehren(box);
}

void Hauptfenster::_nach_aktion(const QString& text, const QStringList& fehler) {
    _alles_neu();
    _kopien_neu();
    _bericht(_dienste(), text, fehler);
}

}  // namespace zv::app
