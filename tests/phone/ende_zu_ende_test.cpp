// The import as the program runs it: a phone mounted by gvfs, the default
// device layer, the real clock, then the folder registered and scanned.

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/katalog.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "phone/handy.h"
#include "tests/hilfen/umgebung.h"

namespace zv::test {
namespace {

class HandyEndeZuEnde : public KatalogUmgebung {
protected:
    UmgebungsWert lauf{"XDG_RUNTIME_DIR"};
    UmgebungsWert config_heim{"XDG_CONFIG_HOME"};
};

// If stat() fails, the test is marked as failed and the zeroed struct gives time 0, so the caller
// can go on.
timespec mtime(const QString& pfad) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0) << pfad.toStdString();
    return st.st_mtim;
}

TEST_F(HandyEndeZuEnde, GvfsHandyWirdGeholtEingetragenUndGescannt) {
    // A value from the session that runs the tests must have no say in where the pictures go.
    unsetenv("XDG_CONFIG_HOME");
    const QString run = tmp.path() + QStringLiteral("/run");
    // Has to be set before handy::geraete() is called, because gvfs keeps its mounts below this
    // folder.
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(run).constData(), 1);
    const QString mount = run + QStringLiteral("/gvfs/mtp:host=Google_Pixel_7_2A191FDH");
    const QString quelle = mount + QStringLiteral("/Internal shared storage/DCIM/Camera/IMG_1.jpg");
    QDir().mkpath(QFileInfo(quelle).absolutePath());
    // A network share beside the phone: it must not be taken for a device, which the count of
    // exactly one below checks.
    QDir().mkpath(run + QStringLiteral("/gvfs/smb-share:server=nas,share=fotos"));
    QImage bild(320, 240, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    ASSERT_TRUE(bild.save(quelle, "JPG"));
    {
        // The block closes the file before its time is set; a buffered write flushed later would
        // move the time again. The zeros follow the end of the JPEG data, so the picture stays
        // readable.
        QFile f(quelle);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(60000, '\0'));  // past the scan's smallest image size
    }
    // Access and modification time. The odd nanoseconds reveal a copy that keeps whole seconds
    // only.
    const timespec zeiten[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(quelle).constData(), zeiten, 0), 0);

    QList<handy::Geraet> gefunden;
    // The real device layer may also report phones attached to the machine that runs the test, so
    // just those below the private folder count.
    for (const handy::Geraet& g : handy::geraete())
        if (g.kennung.startsWith(run)) gefunden << g;
    ASSERT_EQ(gefunden.size(), 1);
    EXPECT_EQ(gefunden[0].name, u"Google_Pixel_7_2A191FDH");
    EXPECT_EQ(gefunden[0].kennung, mount);

    const handy::HandyErgebnis erg = handy::holen(gefunden[0].kennung);
    ASSERT_EQ(erg.kopiert, 1) << erg.fehler.join(u',').toStdString();
    EXPECT_TRUE(erg.fehler.isEmpty());
    EXPECT_EQ(erg.ziel, home + QStringLiteral("/Pictures/Vom Handy/Google_Pixel_7_2A191FDH"));
    const QString kopie = erg.ziel + QStringLiteral("/Internal shared storage/DCIM/Camera/IMG_1.jpg");
    // Compares the bytes, including the appended zeros, not just the size.
    EXPECT_EQ(datei_lesen(kopie), datei_lesen(quelle));
    EXPECT_EQ(mtime(kopie).tv_sec, 1600000000);
    EXPECT_EQ(mtime(kopie).tv_nsec, 123456789);

    // scan() is given no folder, so the target has to be registered as a source first.
    index::quelle_hinzufuegen(con, erg.ziel);
    const index::ScanErgebnis s = index::scan();
    EXPECT_EQ(s.neu, 1);
    index::Abfrage a = con.abfrage("SELECT path, kind, status, date_source FROM files");
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.text("path"), kopie);
    EXPECT_EQ(a.text("kind"), u"image");
    EXPECT_EQ(a.text("status"), u"neu");
    EXPECT_EQ(a.text("date_source"), u"datei");  // no EXIF: the file time, kept by the copy
    // A second row would mean that the scan had entered something besides the one copy.
    EXPECT_FALSE(a.naechste());

    // Fetching again from the unchanged phone must recognise the file and not copy it a second
    // time: 0 copied, 1 known.
    const handy::HandyErgebnis wieder = handy::holen(gefunden[0].kennung);
    EXPECT_EQ(wieder.kopiert, 0);
    EXPECT_EQ(wieder.bekannt, 1);
}

}  // namespace
}  // namespace zv::test
