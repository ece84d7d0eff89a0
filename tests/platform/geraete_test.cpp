/*
 * Exercises three routes to device files: the list of mounted roots built from a gvfs folder and
 * mount table text, the entry tree over an ordinary folder, and the copying of a single file.
 * Listings go through sehen(), which flattens entries into plain rows, so one comparison covers
 * content and order together. Copies go through abwarten(), which waits for the end and returns
 * the state reached. Every test builds its files in its own QTemporaryDir, and the mount table is
 * a literal, so the machine's real mounts do not matter.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/geraete.h"
#include "platform/geraete_intern.h"
#include "tests/hilfen/eigenes_heim.h"

namespace zv::test {
namespace {

struct Gesehen {
    QString name, pfad;
    bool ordner, dateisystem;
    // EXPECT_EQ on whole vectors needs this; a row matches only when all four members do.
    bool operator==(const Gesehen&) const = default;
};
std::vector<Gesehen> sehen(const platform::GeraetEintraege& liste) {
    std::vector<Gesehen> aus;
    for (const auto& e : liste) aus.push_back({e->name(), e->pfad(), e->ist_ordner(), e->ist_dateisystem()});
    return aus;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Gesehen.
// The ordner flag is not printed: two rows that differ only there look alike in a failure message.
void PrintTo(const Gesehen& g, std::ostream* os) {
    *os << g.name.toStdString() << " @ " << g.pfad.toStdString() << (g.dateisystem ? " (drive)" : " (device)");
}

// EXPECT_EQ rather than ASSERT_EQ, because the fatal form cannot be used in a function that
// returns a value.
platform::GeraetKopie::Stand abwarten(const platform::GeraetKopie& k) {
    const auto stand = k.abwarten(10);
    EXPECT_EQ(stand, k.stand());
    return stand;
}

TEST(Geraeteschicht, EingehaengteGeraeteAusGvfsUndMounttabelle) {
    QTemporaryDir tmp;
    const QString gvfs = tmp.path() + QStringLiteral("/gvfs");
    for (const char* n : {"mtp:host=Pixel_7", "gphoto2:host=%5Busb%3A001%2C005%5D", "smb-share:server=nas,share=fotos"})
        ASSERT_TRUE(QDir().mkpath(gvfs + u'/' + QString::fromUtf8(n)));
    // Only names are read: a mount that no longer answers is listed all the same.
    ASSERT_EQ(::symlink("/nirgends", QFile::encodeName(gvfs + QStringLiteral("/mtp:host=Weg")).constData()), 0);
    // In the text, \040 is an octal escape for a blank and \134 for a backslash. The number of
    // optional fields before the lone "-" varies from none to two, so the file system type has no
    // fixed column. The tmpfs and gvfsd-fuse rows and the malformed last line must not show up in
    // the result.
    const QByteArray mountinfo =
        "23 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "25 1 0:22 / /run rw - tmpfs tmpfs rw\n"
        "120 29 0:52 / /media/ich/Mein\\040Handy rw,nosuid shared:66 master:2 - fuse.jmtpfs jmtpfs rw,user_id=1000\n"
        "121 29 0:53 / /home/ich/phone rw,nosuid - fuse.simple-mtpfs simple-mtpfs rw,user_id=0\n"
        "122 29 0:54 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
        "130 29 8:17 / /media/ich/USB\\134STICK rw - vfat /dev/sdb1 rw\n"
        "kaputt\n";
    // The gvfs entries come first, ordered by folder name and not by creation, then the mounts in
    // table order. The mtp and gphoto2 hosts are percent-decoded into names, so
    // %5Busb%3A001%2C005%5D becomes [usb:001,005], while the smb share keeps its full folder name
    // and counts as a drive.
    const std::vector<Gesehen> erwartet = {
        {"[usb:001,005]", gvfs + "/gphoto2:host=%5Busb%3A001%2C005%5D", true, false},
        {"Pixel_7", gvfs + "/mtp:host=Pixel_7", true, false},
        {"Weg", gvfs + "/mtp:host=Weg", true, false},
        {"smb-share:server=nas,share=fotos", gvfs + "/smb-share:server=nas,share=fotos", true, true},
        {"/", "/", true, true},
        {"Mein Handy", "/media/ich/Mein Handy", true, false},
        {"phone", "/home/ich/phone", true, false},
        {"USB\\STICK", "/media/ich/USB\\STICK", true, true},
    };
    EXPECT_EQ(sehen(platform::eingehaengte_wurzel(gvfs, mountinfo)), erwartet);
    // No runtime folder, no gvfs: the mount table alone.
    EXPECT_EQ(platform::eingehaengte_wurzel(QString(), mountinfo).size(), 4u);
    // A missing gvfs folder with an empty table gives an empty list, not an exception.
    EXPECT_TRUE(platform::eingehaengte_wurzel(tmp.path() + QStringLiteral("/fehlt"), QByteArray()).empty());
}

TEST(Geraeteschicht, OrdnerbaumGeraeteUndIhrInhalt) {
    QTemporaryDir tmp;
    const QString w = tmp.path();
    datei_schreiben(w + "/Pixel/Speicher/DCIM/b.jpg", "bbbb");
    datei_schreiben(w + "/Pixel/Speicher/DCIM/a.jpg", "aa");
    QDir().mkpath(w + "/Pixel/Speicher/DCIM/Camera");
    // A loose file beside the device folders must not be taken for a device.
    datei_schreiben(w + "/lose.jpg");
    QDir().mkpath(w + "/Kamera");
    const QString dcim = w + "/Pixel/Speicher/DCIM";
    // Neither links nor the FIFO may appear in the listing, although two of them end in .jpg: the
    // file type decides, not the name. Opening a FIFO to read would normally block until a writer
    // came.
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(dcim + "/link_ordner").constData()), 0);
    ASSERT_EQ(::symlink("a.jpg", QFile::encodeName(dcim + "/link.jpg").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dcim + "/rohr.jpg").constData(), 0600), 0);

    const auto schicht = platform::ordner_geraete(w);
    const auto wurzel = schicht->wurzel();
    EXPECT_EQ(sehen(wurzel), (std::vector<Gesehen>{{"Kamera", w + "/Kamera", true, false},
                                                   {"Pixel", w + "/Pixel", true, false}}));
    const auto speicher = wurzel[1]->ordner()->eintraege();
    ASSERT_EQ(speicher.size(), 1u);
    const auto inhalt = speicher[0]->ordner()->eintraege()[0]->ordner()->eintraege();
    // Folders precede files and names are sorted, even though b.jpg was written before a.jpg. The
    // indices used below rely on this order.
    EXPECT_EQ(sehen(inhalt), (std::vector<Gesehen>{{"Camera", dcim + "/Camera", true, false},
                                                   {"a.jpg", dcim + "/a.jpg", false, false},
                                                   {"b.jpg", dcim + "/b.jpg", false, false}}));
    EXPECT_EQ(inhalt[1]->groesse(), 2);
    EXPECT_EQ(inhalt[1]->dateiname(), u"a.jpg");
    EXPECT_EQ(inhalt[2]->groesse_angabe(), 4);
    EXPECT_EQ(inhalt[0]->groesse(), 0);
    EXPECT_THROW(inhalt[1]->ordner(), std::runtime_error);
    // A missing folder throws instead of giving an empty list, so an absent device cannot pass for
    // an empty one.
    EXPECT_THROW(platform::ordner_geraete(w + "/fehlt")->wurzel(), std::runtime_error);
    EXPECT_THROW(platform::dateisystem_ordner(w + "/fehlt", false)->eintraege(), std::runtime_error);
}

TEST(Geraeteschicht, KopieBehaeltZeitenUndErsetztNie) {
    QTemporaryDir tmp;
    const QString von = tmp.path() + "/von.jpg", nach = tmp.path() + "/nach.jpg";
    datei_schreiben(von, QByteArray(300000, 'x'));
    // The first element is the access time, the second the modification time; they differ so that
    // a mix-up would show. The odd nanoseconds reveal any detour through a double, whose steps
    // near 1600000000 are about 240 ns wide.
    const timespec zeiten[2] = {{1500000000, 5}, {1600000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(von).constData(), zeiten, 0), 0);
    using Stand = platform::GeraetKopie::Stand;

    EXPECT_EQ(abwarten(*platform::dateisystem_kopie(von, nach)), Stand::fertig);
    EXPECT_EQ(datei_lesen(nach), datei_lesen(von));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(nach).constData(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);

    // The source shrinks to 3 bytes, so a target still 300000 bytes long proves that the failed
    // copy left the old content alone.
    datei_schreiben(von, "neu");
    EXPECT_EQ(abwarten(*platform::dateisystem_kopie(von, nach)), Stand::gescheitert);
    EXPECT_EQ(datei_lesen(nach).size(), 300000);
    EXPECT_EQ(abwarten(*platform::dateisystem_kopie(tmp.path() + "/fehlt.jpg", tmp.path() + "/x.jpg")),
              Stand::gescheitert);
    // Just von.jpg and nach.jpg may remain. QDir::Hidden makes leftovers with a leading dot count
    // too.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary file left
}

}  // namespace
}  // namespace zv::test
