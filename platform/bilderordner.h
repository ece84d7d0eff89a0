#pragma once
// The user's pictures folder: the phone import puts what it fetches there, the
// first target root lies in it and the source folder dialog starts there.

#include <QString>

namespace zv::platform {

// The desktop's pictures folder as it is set now (a moved one is followed);
// the folder "Pictures" of the home folder when none can be found.
QString bilder_ordner();

}  // namespace zv::platform
