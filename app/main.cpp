// Start-up of the photo organizer.

#include <QJsonValue>

#include <cstdio>

#include "crashlog/absturz.h"
#include "engine/index.h"
#include "languages/sprache.h"
#include "platform/plattform.h"

int main() {
    using namespace zv;
    const QString ordner = platform::programm_ordner();
    // Before anything can create the new per-user folder, the crash log included.
    index::alten_ordner_umziehen(ordner);
    // The crash hooks next, so that an error in whatever follows is logged.
    absturz::init(ordner);
    absturz::einschalten();
    return absturz::haupt([&] {
        index::init(ordner);
        try {
            index::Verbindung con = index::connect();
            const QString code = index::einstellung(con, QStringLiteral("sprache")).toString();
            sprache::setzen(code.isEmpty() ? sprache::system() : code);
        } catch (const Fehler& f) {
            std::fprintf(stderr, "%s\n", f.what());
            return 1;
        }
        std::printf("Zentavio Photo Organizer: the catalogue is ready at %s.\n"
                    "The main window does not exist yet; there is nothing more to show.\n",
                    index::DB_PFAD.toLocal8Bit().constData());
        return 0;
    });
}
