#pragma once
// One command of zv-bench. Each topic registers its commands in a file of its
// own with ZV_BEFEHL; main() dispatches by name.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace zv::bench {

// Fills `aus` with the command's fields; returns the exit code. 2 means bad
// arguments: the usage is printed and no JSON line.
using Ausfuehrung = std::function<int(const QStringList& args, QJsonObject& aus)>;

struct Befehl {
    QString name;
    QString aufruf;  // arguments as shown in the usage text
    Ausfuehrung ausfuehren;
};

bool registrieren(Befehl befehl);

// Prints one more JSON line (for commands that report several results).
void zeile(const QJsonObject& o);

}  // namespace zv::bench

#define ZV_BEFEHL_VERKETTEN2(a, b) a##b
#define ZV_BEFEHL_VERKETTEN(a, b) ZV_BEFEHL_VERKETTEN2(a, b)
#define ZV_BEFEHL(name, aufruf, funktion) \
    static const bool ZV_BEFEHL_VERKETTEN(zv_befehl_, __LINE__) = ::zv::bench::registrieren({name, aufruf, funktion})
