/*
 * Gives out the clock for waiting: the replacement if one is set, otherwise a steady clock that
 * changes of the system time do not move.
 */
#include "phone/uhr.h"

#include <chrono>
#include <thread>

namespace zv::handy {

namespace {

class Stetig : public Uhr {
public:
    double jetzt() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void schlafen(double sekunden) override { std::this_thread::sleep_for(std::chrono::duration<double>(sekunden)); }
};

Uhr*& gesetzt() {
    static Uhr* u = nullptr;
    return u;
}

}  // namespace

Uhr& uhr() {
    if (Uhr* u = gesetzt()) return *u;
    static Stetig stetig;
    return stetig;
}

// Keeps the previous clock, so nested replacements must end in reverse order.
UhrSetzen::UhrSetzen(Uhr& neu) : alt_(gesetzt()) { gesetzt() = &neu; }
UhrSetzen::~UhrSetzen() { gesetzt() = alt_; }

}  // namespace zv::handy
