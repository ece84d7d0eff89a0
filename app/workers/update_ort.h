#pragma once
// The address of the update endpoint and the version the request names, from
// the build. The one place these two are read, to be pointed at the shell's
// VERSION and UPDATE_URL.

#include <QString>
#include <QUrl>

namespace zv::app {

QString update_version();
QUrl update_url();

}  // namespace zv::app
