#pragma once
// The clock the phone import waits by: a steady clock, replaceable in tests
// so a minute of waiting passes at once.

namespace zv::handy {

class Uhr {
public:
    virtual ~Uhr() = default;
    virtual double jetzt() = 0;                 // seconds from any fixed start
    virtual void schlafen(double sekunden) = 0;
};

Uhr& uhr();

// Puts `neu` in place for its lifetime (tests only); not thread-safe.
class UhrSetzen {
public:
    explicit UhrSetzen(Uhr& neu);
    ~UhrSetzen();
    UhrSetzen(const UhrSetzen&) = delete;
    UhrSetzen& operator=(const UhrSetzen&) = delete;

private:
    Uhr* alt_;
};

}  // namespace zv::handy
