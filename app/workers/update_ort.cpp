/*
 * Hands on the shell's VERSION and UPDATE_URL as Qt types.
 */
#include "app/workers/update_ort.h"

#include "app/shell/produkt.h"

namespace zv::app {

QString update_version() { return VERSION; }
QUrl update_url() { return QUrl(UPDATE_URL); }

}  // namespace zv::app
