#pragma once
// The chain of calls of an exception, taken where it was thrown. Every throw of
// the process passes through a hook of ours once recording is switched on; the
// chain is turned into names only when somebody asks for it.

#include <QString>
#include <QStringList>

#include <typeinfo>

namespace zv::platform {

// From now on every throw on every thread records its chain of calls.
void aufrufkette_einschalten();

// The chain recorded when the exception object at `objekt` was thrown on this
// thread, outermost call first, one line per call ("  name (datei+0x1f)");
// empty when none was recorded for that object (a rethrow from another thread).
QStringList aufrufkette(const void* objekt);

// Readable name of a type ("std::runtime_error").
QString typname(const std::type_info& typ);

// Address of the object being handled, for aufrufkette(); null when there is
// none or it is not of class type. Call inside a catch block.
const void* aktuelles_objekt();

// Call first thing inside a catch (...) block: lets the unwinding of a thread
// that is being cancelled or ends through pthread_exit go on, which must never
// be swallowed.
void thread_ende_weiterreichen();

}  // namespace zv::platform

namespace zv::platform {

// Readable name of the kind of the exception being handled; "" when none.
// Call inside a catch block.
QString aktueller_typname();

}  // namespace zv::platform
