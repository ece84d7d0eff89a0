#include "platform/aufrufkette.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/aufrufkette_intern.h"
#include "platform/pfad.h"

namespace zv::platform {

namespace {

QString entwirren(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> klar(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                      &std::free);
    return QString::fromUtf8(status == 0 && klar ? klar.get() : name);
}

// `ruecksprung` is a return address: the call lies just before it, and after a
// call that never returns it may already belong to the next function.
QString zeile(void* ruecksprung) {
    void* adresse = static_cast<char*>(ruecksprung) - 1;
    Dl_info info{};
    if (!dladdr(adresse, &info) || !info.dli_fname) return QStringLiteral("  ?? (0x%1)").arg(quintptr(adresse), 0, 16);
    const QString datei = pfad::basisname(QString::fromLocal8Bit(info.dli_fname));
    const auto versatz = quintptr(adresse) - quintptr(info.dli_fbase);
    const QString name = info.dli_sname ? entwirren(info.dli_sname) : QStringLiteral("??");
    return QStringLiteral("  %1 (%2+0x%3)").arg(name, datei).arg(versatz, 0, 16);
}

}  // namespace

void aufrufkette_einschalten() {
    // The first backtrace loads the unwinder; do that now, not in the middle of a throw.
    void* rahmen[4];
    backtrace(rahmen, 4);
    intern::aufzeichnen.store(true);
}

QStringList aufrufkette(const void* objekt) {
    if (!objekt) return {};
    using namespace intern;
    for (unsigned i = 1; i <= WURF_PLAETZE; ++i) {
        const Wurf& w = wuerfe[(naechster - i) % WURF_PLAETZE];
        if (w.objekt != objekt) continue;
        QStringList kette;
        // Frame 0 is the hook itself.
        for (int r = w.anzahl - 1; r >= 1; --r) kette.append(zeile(w.rahmen[r]));
        return kette;
    }
    return {};
}

QString typname(const std::type_info& typ) { return entwirren(typ.name()); }

const void* aktuelles_objekt() {
    // The object of a caught exception is reached through the exception pointer:
    // libstdc++ keeps the thrown object's address as its only member.
    const std::exception_ptr p = std::current_exception();
    if (!p) return nullptr;
    const void* objekt = nullptr;
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    std::memcpy(&objekt, &p, sizeof objekt);
    return objekt;
}

void thread_ende_weiterreichen() {
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
}

}  // namespace zv::platform

namespace zv::platform {

QString aktueller_typname() {
    const std::type_info* typ = abi::__cxa_current_exception_type();
    return typ ? typname(*typ) : QString();
}

}  // namespace zv::platform
