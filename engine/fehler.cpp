/*
 * Turns an errno into a typed exception; the public function only forwards to the internal one.
 */
#include "engine/fehler_intern.h"
#include "engine/os_fehler.h"

#include <cerrno>

#include "platform/dateien.h"
#include "platform/pfad.h"

namespace zv::index {

void os_fehler(int nummer, const QString& pfad) { _os_fehler(nummer, pfad); }

void _os_fehler(int nummer, const QString& pfad) {
    const QString text = platform::fehlertext(nummer) + QStringLiteral(": ") + pfad::nativ(pfad);
    switch (nummer) {
        case EEXIST: throw ExistiertFehler(text);
        case ENOENT: throw NichtGefundenFehler(text);
        case EACCES:
        case EPERM: throw RechteFehler(text);
        // An errno without its own case, such as ENOSPC, ends here, so no path returns, as
        // [[noreturn]] demands.
        default: throw DateisystemFehler(text);
    }
}

}  // namespace zv::index
