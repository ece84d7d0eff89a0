// Benchmark and test driver: runs the real engine and prints one JSON object per line.
//
//   zv-bench init
//   zv-bench quelle PATH [--ohne-unterordner]

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>

#include "engine/index.h"
#include "platform/plattform.h"

using namespace zv;

namespace {

void zeile(const QJsonObject& o) {
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int benutzung() {
    std::fputs("usage: zv-bench init\n"
               "       zv-bench quelle PATH [--ohne-unterordner]\n",
               stderr);
    return 2;
}

using Befehl = std::function<int(const QStringList& args, QJsonObject& aus)>;

int init_befehl(const QStringList&, QJsonObject& aus) {
    index::Verbindung con = index::connect();
    aus[QStringLiteral("daten")] = index::DATEN;
    aus[QStringLiteral("db")] = index::DB_PFAD;
    aus[QStringLiteral("ziel_wurzel")] = index::ziel_wurzel(con);
    return 0;
}

int quelle_befehl(const QStringList& args, QJsonObject& aus) {
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != u"--ohne-unterordner"))
        return benutzung();
    index::Verbindung con = index::connect();
    index::quelle_hinzufuegen(con, args[0], args.size() == 1);
    QJsonArray liste;
    for (const index::Quelle& q : index::quellen(con))
        liste.append(QJsonObject{{"id", q.id}, {"path", q.path}, {"recursive", q.recursive}});
    aus[QStringLiteral("quellen")] = liste;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (args.isEmpty()) return benutzung();

    const std::map<QString, Befehl> befehle = {
        {QStringLiteral("init"), init_befehl},
        {QStringLiteral("quelle"), quelle_befehl},
    };
    const QString name = args.takeFirst();
    const auto it = befehle.find(name);
    if (it == befehle.end()) return benutzung();

    QElapsedTimer uhr;
    uhr.start();
    index::alten_ordner_umziehen(platform::programm_ordner());
    index::init(platform::programm_ordner());
    QJsonObject aus{{"befehl", name}};
    int rc = 0;
    try {
        rc = it->second(args, aus);
    } catch (const std::exception& e) {
        aus[QStringLiteral("fehler")] = QString::fromUtf8(e.what());
        rc = 1;
    }
    if (rc == 2) return rc;
    aus[QStringLiteral("sekunden")] = uhr.nsecsElapsed() / 1e9;
    zeile(aus);
    return rc;
}
