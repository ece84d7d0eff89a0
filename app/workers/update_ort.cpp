#include "app/workers/update_ort.h"

namespace zv::app {

QString update_version() { return QStringLiteral(ZV_VERSION); }
QUrl update_url() { return QUrl(QStringLiteral(ZV_UPDATE_URL)); }

}  // namespace zv::app
