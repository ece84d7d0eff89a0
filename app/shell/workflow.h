#pragma once

#include <QString>

namespace zv::app {

// The recommended way of working, from connecting all sources to the final
// clean-up, as rich text in the active language; built anew at every call.
QString WORKFLOW();

}  // namespace zv::app
