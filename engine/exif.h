#pragma once
// exiv2 is set up once per process before any thread reads metadata: its XMP
// parser is not safe to initialise concurrently, its log stays silent, and
// HEIC/HEIF (BMFF) support is switched on.

namespace zv::index {

void exiv2_einrichten();

}  // namespace zv::index
