/*
 * Runs real programs through programm_ausfuehren and tells apart a normal end with an exit code, a
 * run past its time limit and a failed start.
 */
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "engine/prozess.h"

using namespace zv;

namespace {

TEST(Prozess, AusgabeZeitlimitUndFehlendesProgramm) {
    const auto ok = index::programm_ausfuehren(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo ja; echo nein >&2; exit 3")}, 10000);
    EXPECT_TRUE(ok.gestartet);
    EXPECT_TRUE(ok.normal_beendet);
    EXPECT_EQ(ok.exit_code, 3);
    // Standard output alone: the "nein" sent to stderr must not show up here.
    EXPECT_EQ(ok.ausgabe, QByteArray("ja\n"));

    QElapsedTimer uhr;
    uhr.start();
    const auto haengt = index::programm_ausfuehren(QStringLiteral("sleep"), {QStringLiteral("30")}, 300);
    EXPECT_TRUE(haengt.gestartet);
    EXPECT_TRUE(haengt.zeit_abgelaufen);
    EXPECT_FALSE(haengt.normal_beendet);
    // The child would sleep 30 s, so returning within 10 s shows that the 300 ms limit ended the
    // wait.
    EXPECT_LT(uhr.elapsed(), 10000);

    const auto fehlt = index::programm_ausfuehren(QStringLiteral("/gibt/es/nicht"), {}, 1000);
    EXPECT_FALSE(fehlt.gestartet);
}

}  // namespace
