#include "app/start/start.h"

#include <QIcon>
#include <QJsonValue>

#include "app/shell/dunkle_titelleiste.h"
#include "app/shell/produkt.h"
#include "app/shell/stil.h"
#include "app/start/fenster.h"
#include "app/start/sperre.h"
#include "app/shell/modal.h"
#include "app/window/hauptfenster.h"
#include "app/workers/arbeits_thread.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "platform/gui/schliess_anfrage.h"
#include "platform/pfad.h"

namespace zv::app {

namespace {

// The stored language, or the desktop's when none is stored (absent, empty or false).
QString sprache_beim_start() {
    index::Verbindung con = index::connect();
    const QJsonValue wert = index::einstellung(con, QStringLiteral("sprache"));
    const QString code = wert.isString() ? wert.toString() : QString();
    return code.isEmpty() ? sprache::system() : code;
}

// A second start on the same data folder: says so in the desktop's language
// (the stored one lies in the catalogue, which stays untouched) and ends.
int schon_offen() {
    sprache::setzen(sprache::system());
    meldung(nullptr, QMessageBox::Information, PRODUKT(),
            sprache::t(QStringLiteral("{produkt} läuft schon – bitte im schon geöffneten Fenster weiterarbeiten."),
                       {{QStringLiteral("produkt"), PRODUKT()}}));
    return 0;
}

}  // namespace

int main(int& argc, char** argv) {
    platform::gui::kennung_setzen(QString::fromLatin1(KENNUNG));
    absturz::Anwendung anwendung(argc, argv);
    ProgrammSperre sperre(index::DATEN);
    // Inside, so the crash dialog can still be shown: the application object outlives the error.
    const int code = absturz::haupt([&] {
        anwendung.setPalette(dunkle_palette());
        anwendung.setStyleSheet(STIL);
        anwendung.setWindowIcon(QIcon(pfad::verbinden(index::PROGRAMM_ORDNER, QStringLiteral("morvellan.ico"))));
        auto* titelleiste = new DunkleTitelleiste(&anwendung);
        titelleiste->setObjectName(QStringLiteral("_titelleiste"));
        anwendung.installEventFilter(titelleiste);
        platform::gui::schliess_anfragen_abfangen(&schliess_anfrage_im_lauf);
        if (!sperre.nehmen()) return schon_offen();
        fenster_oeffnen(sprache_beim_start());
        // Workers still running get their cancel flag and a bounded wait.
        return nach_der_schleife(QApplication::exec());
    });
    _aufraeumen();
    return code;
}

}  // namespace zv::app
