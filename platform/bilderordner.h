#pragma once
// The user's pictures folder, where the phone import puts what it fetches.

#include <QString>

namespace zv::platform {

// The desktop's pictures folder as it is set now (a moved one is followed);
// the folder "Pictures" of the home folder when none can be found.
QString bilder_ordner();

}  // namespace zv::platform
