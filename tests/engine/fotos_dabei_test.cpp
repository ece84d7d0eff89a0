#include <gtest/gtest.h>

#include "engine/datensaetze.h"
#include "engine/fotos_dabei.h"
#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;

namespace {

class FotosDabei : public test::SpeicherKatalogUmgebung {
protected:
    int nr = 0;

    qint64 foto(const char* taken_at, const char* date_source = "exif", const char* status = "neu") {
        const QByteArray p = "/f/" + QByteArray::number(++nr) + ".jpg";
        return test::einfuegen(con, {p.constData(), taken_at, date_source, status, "image"});
    }
    index::Datei video(const char* taken_at, std::optional<double> dauer, const char* date_source = "exif",
                       const char* status = "neu", const char* kind = "video") {
        const QByteArray p = "/v/" + QByteArray::number(++nr) + ".mp4";
        const qint64 id = test::einfuegen(con, {p.constData(), taken_at, date_source, status, kind, dauer});
        index::Abfrage q = con.abfrage("SELECT * FROM files WHERE id = ?", {id});
        EXPECT_TRUE(q.naechste());
        return index::Datei::aus(q);
    }
};

TEST_F(FotosDabei, ZaehltFotosImFensterMitBeidenGrenzen) {
    // Each case on its own day, photos just inside and just outside each bound.
    foto("2021-01-01T12:00:45");  // 30 s video: end + 15 s
    foto("2021-01-01T12:00:46");
    foto("2021-01-02T12:00:40");  // 30.5 s video: does not qualify at all
    foto("2021-01-03T09:59:45", "datei");  // no duration: ±15 s; an unsure photo date counts
    foto("2021-01-03T10:00:15");
    foto("2021-01-03T10:00:16");
    foto("2021-01-03T09:59:44");
    foto("2021-01-04T14:21:55");  // 12.7 s at 14:22:10 -> 14:21:55 … 14:22:37
    foto("2021-01-04T14:22:37");
    foto("2021-01-04T14:22:38");
    foto("2021-01-04T14:21:54");
    foto("2021-01-05T12:00:00");  // video dated by the file time: never examined
    foto("2021-01-06T12:00:05", "exif", "loeschen");  // marked photos do not count
    foto("2021-01-06T12:00:06");
    foto("2021-01-31T23:59:40");  // across midnight and the month's end
    foto("2021-02-01T00:00:05");
    foto("2021-02-01T00:00:11");

    const struct {
        index::Datei v;
        qint64 erwartet;  // 0: not in the map
    } faelle[] = {
        {video("2021-01-01T12:00:00", 30.0), 1},
        {video("2021-01-02T12:00:00", 30.5), 0},
        {video("2021-01-03T10:00:00", std::nullopt), 2},
        {video("2021-01-03T10:00:00", 0.0), 2},
        {video("2021-01-04T14:22:10", 12.7), 2},
        {video("2021-01-04T14:22:10.900", 12.7), 2},  // only the first 19 characters are read
        {video("2021-01-05T12:00:00", 3.0, "datei"), 0},
        {video("2021-01-06T12:00:00", 3.0, "exif", "loeschen"), 1},  // a marked video is still examined
        {video("2021-01-31T23:59:50", 5.0), 2},
        {video("2021-01-07T12:00:00", 3.0), 0},  // nothing nearby
        {video("kaputt", 3.0), 0},
        {video("2021-13-01T12:00:00", 3.0), 0},
        {video("", 3.0), 0},
    };
    QList<index::Datei> videos;
    QMap<qint64, qint64> erwartet;
    for (const auto& f : faelle) {
        videos << f.v;
        if (f.erwartet) erwartet.insert(f.v.id, f.erwartet);
    }
    // An image in the list is ignored, though photos lie around it.
    foto("2021-01-08T12:00:05");
    videos << video("2021-01-08T12:00:00", 1.0, "exif", "neu", "image");
    con.commit();
    EXPECT_EQ(index::fotos_dabei(con, videos), erwartet);
    EXPECT_TRUE(index::fotos_dabei(con, {}).isEmpty());
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(FotosDabei, FensterbreiteIstWaehlbarUndVideosZaehlenNichtAlsFotos) {
    foto("2021-03-01T12:01:00");
    const index::Datei v = video("2021-03-01T12:00:00", 10.0);
    video("2021-03-01T12:00:05", 2.0);  // another video in the window is no photo
    EXPECT_TRUE(index::fotos_dabei(con, {v}).isEmpty());
    EXPECT_EQ(index::fotos_dabei(con, {v}, 50), (QMap<qint64, qint64>{{v.id, 1}}));
}

}  // namespace
