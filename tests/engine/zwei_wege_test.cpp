// One file reached by two paths is never a copy of itself: not for the plan,
// the copies map, the duplicate groups, and so never for final deletion.

#include <QDirIterator>
#include <QSet>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/ausfuehren.h"
#include "engine/datensaetze.h"
#include "engine/einstellungen.h"
#include "engine/gruppen.h"
#include "engine/katalog.h"
#include "engine/kleine_kopien.h"
#include "engine/kopien.h"
#include "engine/marken.h"
#include "engine/plan.h"
#include "engine/pruefsummen.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "tests/hilfen/bilder.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

enum class Weg { eingehaengt, zweite_quelle, link, harter_link, kopie };

struct Fall {
    Weg weg;
    const char* name;
};
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class ZweiWege : public test::KatalogUmgebung, public ::testing::WithParamInterface<Fall> {
protected:
    void SetUp() override {
        KatalogUmgebung::SetUp();
        ziel = tmp.filePath(QStringLiteral("ziel"));
        quelle = tmp.filePath(QStringLiteral("quelle"));
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), ziel);
    }
    void TearDown() override {
        if (eingehaengt) QProcess::execute(QStringLiteral("umount"), {quelle});
        KatalogUmgebung::TearDown();
    }

    // Every content still lies in some regular file of the temporary folder.
    bool noch_da(const QByteArray& inhalt) {
        QDirIterator it(tmp.path(), QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (test::datei_lesen(it.next()) == inhalt) return true;
        return false;
    }

    QList<index::Datei> zeilen(const char* status) {
        QList<index::Datei> aus;
        index::Abfrage a = con.abfrage("SELECT * FROM files WHERE status=? ORDER BY path", {QString::fromUtf8(status)});
        while (a.naechste()) aus.append(index::Datei::aus(a));
        return aus;
    }

    QString ziel, quelle;
    bool eingehaengt = false;
};

TEST_P(ZweiWege, NurEineEchteKopieWirdGeloescht) {
    // Two sorted photos in the target root; the source reaches them (or a copy of one) another way.
    const QString unklar = QStringLiteral("/Datum unklar");
    QList<QByteArray> inhalte;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const QString pfad = ziel + unklar + u'/' + QString::fromUtf8(name);
        QDir().mkpath(ziel + unklar);
        ASSERT_TRUE(test::szene(static_cast<quint32>(inhalte.size() + 3), 480, 360).save(pfad, "JPG", 95));
        inhalte << test::datei_lesen(pfad);
        ASSERT_GT(inhalte.back().size(), 51200);
    }
    const QString a = ziel + unklar + QStringLiteral("/a.jpg");
    // A reduced copy of a: its group is offered for clearing out, a reduced copy may go.
    ASSERT_TRUE(QImage(a).scaled(240, 180).save(ziel + unklar + QStringLiteral("/a_klein.jpg"), "JPG", 95));
    test::datei_schreiben(ziel + unklar + QStringLiteral("/a_klein.jpg"),
                          test::datei_lesen(ziel + unklar + QStringLiteral("/a_klein.jpg")) + QByteArray(51200, '\0'));
    const bool kopie = GetParam().weg == Weg::kopie;
    switch (GetParam().weg) {
        case Weg::eingehaengt:
            QDir().mkpath(quelle);
            if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), ziel, quelle}) != 0)
                GTEST_SKIP() << "no bind mount possible here";
            eingehaengt = true;
            break;
        case Weg::zweite_quelle: ASSERT_TRUE(QFile::link(ziel, quelle)); break;
        case Weg::link:
            QDir().mkpath(quelle);
            ASSERT_TRUE(QFile::link(a, quelle + QStringLiteral("/a.jpg")));
            break;
        case Weg::harter_link:
            QDir().mkpath(quelle);
            ASSERT_EQ(::link(QFile::encodeName(a).constData(),
                             QFile::encodeName(quelle + QStringLiteral("/a.jpg")).constData()),
                      0);
            break;
        case Weg::kopie:
            QDir().mkpath(quelle);
            ASSERT_TRUE(QFile::copy(a, quelle + QStringLiteral("/a.jpg")));
            break;
    }
    index::quelle_hinzufuegen(con, quelle);
    index::scan();
    ASSERT_TRUE(index::pruefsummen());
    ASSERT_EQ(zeilen("einsortiert").size(), 3);
    const QList<index::Datei> neu = zeilen("neu");
    ASSERT_GE(neu.size(), 1);

    // Nothing of this changes the disk or the catalogue.
    EXPECT_EQ(index::kopien(con).size(), kopie ? 1 : 0);
    const QList<index::Gruppe> gruppen = index::gruppen(con);
    ASSERT_EQ(gruppen.size(), 1);  // a with its reduced copy, and the other paths
    QList<index::Datei> kopien, weg;
    const QSet<qint64> klein = index::kleine_kopien(gruppen[0]);
    for (const index::GruppenDatei& d : gruppen[0].dateien) {
        if (d.kopie) kopien << d;
        if (klein.contains(d.id)) weg << d;
    }
    // Only the real copy is flagged; only reduced copies and the real copy are offered.
    EXPECT_EQ(kopien.size(), kopie ? 1 : 0);
    for (const index::Datei& d : kopien + weg)
        EXPECT_TRUE(d.path.endsWith(QStringLiteral("/a_klein.jpg")) ||
                    (kopie && d.path == quelle + QStringLiteral("/a.jpg")))
            << d.path.toStdString();
    int doppelt = 0;
    for (const index::PlanEintrag& e : index::plan(con, neu, ziel)) doppelt += e.doppelt;
    EXPECT_EQ(doppelt, kopie ? 1 : 0);

    // What the user is offered: mark the flagged and the reduced copies, sort the rest, delete every mark.
    index::vormerken(con, kopien + weg);
    index::ausfuehren(con, index::plan(con, zeilen("neu"), ziel));
    index::endgueltig_loeschen(con, nullptr, false);
    for (const QByteArray& inhalt : inhalte) EXPECT_TRUE(noch_da(inhalt));
    // The offer was not empty: the reduced copy is gone, and so is the real copy.
    EXPECT_FALSE(QFileInfo::exists(ziel + unklar + QStringLiteral("/a_klein.jpg")));
    EXPECT_TRUE(!kopie || !QFileInfo::exists(quelle + QStringLiteral("/a.jpg")));
}

INSTANTIATE_TEST_SUITE_P(Wege, ZweiWege,
                         ::testing::Values(Fall{Weg::eingehaengt, "eingehaengt"},
                                           Fall{Weg::zweite_quelle, "zweite_quelle"}, Fall{Weg::link, "link"},
                                           Fall{Weg::harter_link, "harter_link"}, Fall{Weg::kopie, "kopie"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
