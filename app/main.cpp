// Start-up of the photo organizer: the crash log first, then the parts of the
// program in the order they rely on each other, then the window.

#include "app/shell/produkt.h"
#include "app/start/start.h"
#include "crashlog/absturz.h"
#include "engine/bildgrenze.h"
#include "engine/exif.h"
#include "engine/konstanten.h"
#include "platform/plattform.h"

int main(int argc, char** argv) {
    using namespace zv;
    const QString ordner = platform::programm_ordner();
    // Before anything can create the new per-user folder, the crash log included.
    index::alten_ordner_umziehen(ordner);
    // The crash hooks next, so that an error in whatever follows is logged.
    absturz::init(ordner);
    absturz::einschalten();
    return absturz::haupt([&] {
        // Image libraries on this thread, before any worker reads a picture.
        index::exiv2_einrichten();
        index::bildgrenze_anheben();
        index::init(ordner);
        // From here on every log entry names the version.
        absturz::version = app::VERSION;
        app::STORE = app::_als_paket();
        return app::main(argc, argv);
    });
}
