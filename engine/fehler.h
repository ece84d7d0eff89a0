#pragma once
// Errors the user must see. The message is already translated.

#include <QString>

#include <stdexcept>

namespace zv {

class Fehler : public std::runtime_error {
public:
    explicit Fehler(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

#define ZV_FEHLER_ART(Name)                      \
    class Name : public Fehler {                 \
    public:                                      \
        using Fehler::Fehler;                    \
    };

ZV_FEHLER_ART(UngueltigFehler)           // invalid argument
ZV_FEHLER_ART(ExistiertFehler)           // something is already there
ZV_FEHLER_ART(NichtGefundenFehler)       // not found
ZV_FEHLER_ART(RechteFehler)              // permission
ZV_FEHLER_ART(DateisystemFehler)         // any other file-system failure
ZV_FEHLER_ART(ZeitueberschreitungFehler) // time-out
#undef ZV_FEHLER_ART

// A failure reported by SQLite; `code` is its extended result code.
class KatalogFehler : public Fehler {
public:
    KatalogFehler(const QString& text, int code) : Fehler(text), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

}  // namespace zv
