// Benchmark and test driver: runs the real engine the way the program does and
// prints one JSON object per line, with at least "befehl" and "sekunden".

#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>
#include <map>

#include "bench/befehl.h"
#include "engine/index.h"
#include "platform/plattform.h"

namespace zv::bench {

namespace {
std::map<QString, Befehl>& befehle() {
    static std::map<QString, Befehl> alle;
    return alle;
}

int benutzung() {
    std::fputs("usage:\n", stderr);
    for (const auto& [name, b] : befehle())
        std::fprintf(stderr, "  zv-bench %s %s\n", name.toUtf8().constData(), b.aufruf.toUtf8().constData());
    return 2;
}
}  // namespace

bool registrieren(Befehl befehl) {
    const QString name = befehl.name;
    return befehle().emplace(name, std::move(befehl)).second;
}

void zeile(const QJsonObject& o) {
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace zv::bench

int main(int argc, char** argv) {
    using namespace zv;
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (args.isEmpty()) return bench::benutzung();
    const QString name = args.takeFirst();
    const auto it = bench::befehle().find(name);
    if (it == bench::befehle().end()) return bench::benutzung();

    QElapsedTimer uhr;
    uhr.start();
    // The same start-up steps as the program, so the environment places the data folder.
    index::alten_ordner_umziehen(platform::programm_ordner());
    index::init(platform::programm_ordner());
    QJsonObject aus{{"befehl", name}};
    int rc = 0;
    try {
        rc = it->second.ausfuehren(args, aus);
    } catch (const std::exception& e) {
        aus[QStringLiteral("fehler")] = QString::fromUtf8(e.what());
        rc = 1;
    }
    if (rc == 2) return bench::benutzung();
    aus[QStringLiteral("sekunden")] = uhr.nsecsElapsed() / 1e9;
    bench::zeile(aus);
    return rc;
}
