// The window's reports: a line in the status bar, and the warning that lists
// the errors of a batch.

#include <QMessageBox>
#include <QStatusBar>

#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

void Hauptfenster::_melden(const QString& text, int ms) { statusBar()->showMessage(text, ms); }

void Hauptfenster::_fehler_zeigen(const QStringList& fehler) {
    if (fehler.isEmpty()) return;
    QMessageBox::warning(this, sprache::t(QStringLiteral("Nicht alles hat geklappt")),
                         fehler.mid(0, HOECHSTENS_FEHLERZEILEN).join(u'\n'));
}

}  // namespace zv::app
