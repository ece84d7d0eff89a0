// Sort runs onto and from real mounts: a target disk that runs full and a
// source drive pulled in the middle of a move across devices.

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/ausfuehren.h"
#include "engine/plan.h"
#include "engine/rueckgaengig.h"
#include "tests/engine/sortier_hilfen.h"

using namespace zv;

namespace {

// A mount for the scope of a test (tests run as root).
class Einhaengung {
public:
    Einhaengung(QString punkt, QStringList wie) : punkt_(std::move(punkt)), wie_(std::move(wie)) {
        QDir().mkpath(punkt_);
        einhaengen();
    }
    ~Einhaengung() { aushaengen(); }
    Einhaengung(const Einhaengung&) = delete;
    Einhaengung& operator=(const Einhaengung&) = delete;

    bool drin() const { return drin_; }
    void einhaengen() {
        if (!drin_) drin_ = QProcess::execute(QStringLiteral("mount"), wie_ + QStringList{punkt_}) == 0;
    }
    // Lazily, as a drive pulled while a file on it is still open.
    void aushaengen() {
        if (drin_) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), punkt_});
        drin_ = false;
    }

private:
    QString punkt_;
    QStringList wie_;
    bool drin_ = false;
};

QStringList inhalt(const QString& ordner) {
    QStringList aus;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) aus << QDir(ordner).relativeFilePath(it.next());
    return aus;
}

class Laufwerke : public test::Sortierung {
protected:
    static Einhaengung tmpfs(const QString& punkt, const char* groesse) {
        return Einhaengung(punkt, {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=") + QString::fromUtf8(groesse), QStringLiteral("tmpfs")});
    }
};

// The error line names the disk where the space ran out, not the source.
TEST_F(Laufwerke, VolleZielplatteNenntDasZiel) {
    Einhaengung platte = tmpfs(ziel, "64k");
    if (!platte.drin()) GTEST_SKIP() << "no tmpfs mount possible here";
    const index::Datei a = d(QStringLiteral("q/a.jpg"), QByteArray(300 * 1024, 'a'));
    for (bool kopieren : {false, true}) {
        SCOPED_TRACE(kopieren);
        const index::Ergebnis e = index::ausfuehren(con, index::plan(con, {a}, ziel), kopieren, {});
        EXPECT_EQ(e.ok, 0);
        EXPECT_EQ(e.fehler, QStringList{"a.jpg: " + platform::fehlertext(ENOSPC) + ": " + p("ziel/2023-05/a.jpg")});
        EXPECT_EQ(test::datei_lesen(a.path), QByteArray(300 * 1024, 'a'));
        EXPECT_EQ(zeile(a.id).path, a.path);
        EXPECT_EQ(zeile(a.id).status, QStringLiteral("neu"));
        EXPECT_TRUE(protokoll().isEmpty());
        EXPECT_EQ(inhalt(ziel), QStringList());  // no temporary copy stays behind
    }
}

// The drive is pulled after its file was copied to the target on another
// device: the file only looks gone. The move does not count, the row stays
// with the file on the drive, and the copy stays at the target in case the
// source was taken for good.
TEST_F(Laufwerke, GezogenesLaufwerkMittenImVerschiebenZaehltNicht) {
    Einhaengung ziel_platte = tmpfs(ziel, "16m");  // another device than the drive
    QDir().mkpath(p("platte"));
    Einhaengung laufwerk(p("usb"), {QStringLiteral("--bind"), p("platte")});
    if (!ziel_platte.drin() || !laufwerk.drin()) GTEST_SKIP() << "no mounts possible here";
    const index::Datei a = d(QStringLiteral("usb/a.jpg"), "AAAA");
    regel = [&](platform::Vorgang v, const QString& von, const QString&) -> std::optional<int> {
        if (v == platform::Vorgang::kopie_block && von == a.path) laufwerk.aushaengen();
        return std::nullopt;
    };

    const index::Ergebnis e = index::ausfuehren(con, index::plan(con, {a}, ziel), false, {});
    regel = nullptr;
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler,
              QStringList{"a.jpg: Quelle nicht mehr erreichbar – die Kopie liegt unter " + p("ziel/2023-05/a.jpg")});
    EXPECT_EQ(zeile(a.id).path, a.path);
    EXPECT_EQ(zeile(a.id).status, QStringLiteral("neu"));
    EXPECT_TRUE(protokoll().isEmpty());
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/a.jpg")), QByteArray("AAAA"));

    // The drive comes back with the file: nothing was lost, and there is no
    // sort run to undo that would find its old place taken.
    laufwerk.einhaengen();
    EXPECT_EQ(test::datei_lesen(a.path), QByteArray("AAAA"));
    const index::Ergebnis zurueck = index::rueckgaengig(con);
    EXPECT_EQ(zurueck.ok, 0);
    EXPECT_EQ(zurueck.fehler, QStringList());
}

}  // namespace
