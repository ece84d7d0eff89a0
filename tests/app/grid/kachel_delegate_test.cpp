// The tile and film-strip painter, rendered into images and read at the
// pixel positions of the default tile (196 x 236 at 0, 0) and of a row.

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/shell/farben.h"
#include "app/shell/konstanten.h"
#include "languages/sprache.h"

using namespace zv;
using app::kachel::dauer_text;
using app::kachel::kopien_text;

namespace {

const QColor HINTERGRUND(QStringLiteral("#131519"));

index::Datei datei(qint64 id, const QString& name, const QString& kind = index::ART_BILD) {
    index::Datei d;
    d.id = id;
    d.path = QStringLiteral("/fotos/") + name;
    d.kind = kind;
    d.taken_at = QStringLiteral("2021-05-01T10:30:00");
    d.date_source = index::QUELLE_EXIF;
    return d;
}

QPixmap flaeche(int b, int h, const QColor& farbe) {
    QPixmap pm(b, h);
    pm.fill(farbe);
    return pm;
}

// No picture is ever made: every miss stays a miss.
QImage kein_bild(const index::Datei&) { return {}; }

// Distance of two colours, largest channel difference.
int abstand(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QColor mischung(const QColor& oben, const QColor& unten, double deckkraft) {
    const auto k = [&](int o, int u) { return int(std::lround(o * deckkraft + u * (1 - deckkraft))); };
    return QColor(k(oben.red(), unten.red()), k(oben.green(), unten.green()), k(oben.blue(), unten.blue()));
}

struct Maler {
    app::ThumbCache cache{kein_bild};
    app::ThumbCache streifen{kein_bild};
    app::KachelDelegate d{&cache};
    app::DateiModel model;

    // Paints the records side by side, each in a cell of `groesse`; `gewaehlt` by row.
    QImage malen(const QList<index::Datei>& zeilen, QSize groesse = app::KACHEL, QList<bool> gewaehlt = {}) {
        model.setzen(zeilen);
        QImage bild(groesse.width() * int(zeilen.size()), groesse.height(), QImage::Format_RGB32);
        bild.fill(HINTERGRUND);
        QPainter p(&bild);
        for (int i = 0; i < zeilen.size(); ++i) {
            QStyleOptionViewItem opt;
            opt.rect = QRect(QPoint(i * groesse.width(), 0), groesse);
            opt.state = gewaehlt.value(i) ? QStyle::State_Selected : QStyle::State_None;
            d.paint(&p, opt, model.index(i));
        }
        return bild;
    }
};

// Pixels of `bild` inside `r` that differ from `grund`.
int andere_pixel(const QImage& bild, const QRect& r, const QColor& grund) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += abstand(bild.pixelColor(x, y), grund) > 40;
    return n;
}

}  // namespace

class KachelDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { sprache::setzen(QStringLiteral("de")); }

    void rahmenUndHakenNurWennGewaehlt() {
        Maler m;
        const QImage bild = m.malen({datei(1, "a.jpg"), datei(2, "b.jpg")}, app::KACHEL, {true, false});
        const QColor acc(app::ACC), card(app::CARD);
        // Selected: a 2-pixel accent border (x 3 and 4) and the check circle.
        QCOMPARE(bild.pixelColor(3, 120), acc);
        QCOMPARE(bild.pixelColor(4, 120), acc);
        QCOMPARE(bild.pixelColor(8, 120), card);
        QCOMPARE(bild.pixelColor(24, 16), acc);
        QVERIFY(abstand(bild.pixelColor(22, 27), QColor(QStringLiteral("#1a1a1a"))) < 60);  // on the tick
        // Unselected, one tile to the right: a thin dark border, no circle.
        QVERIFY(abstand(bild.pixelColor(196 + 4, 120), acc) > 100);
        QVERIFY(abstand(bild.pixelColor(196 + 4, 120), QColor(app::LINE)) < 20);
        QCOMPARE(bild.pixelColor(196 + 24, 16), card);
    }

    void bildZentriertInDerGroesseDesFeldes() {
        Maler m;
        const index::Datei z = datei(1, "rot.jpg");
        m.cache.speicher.speichern(z.path, flaeche(100, 50, Qt::red));
        const QImage bild = m.malen({z});
        // 100 x 50 grows to 176 x 88, centred in the field 10..185 x 10..189.
        for (const QPoint& innen : {QPoint(10, 56), QPoint(185, 56), QPoint(10, 143), QPoint(185, 143)})
            QCOMPARE(bild.pixelColor(innen), QColor(Qt::red));
        for (const QPoint& aussen : {QPoint(97, 55), QPoint(97, 144), QPoint(9, 99), QPoint(186, 99)})
            QVERIFY(bild.pixelColor(aussen) != QColor(Qt::red));
        QCOMPARE(app::kachel::bild_ziel(QSize(100, 50), QRect(10, 10, 176, 180)), QRect(10, 56, 176, 88));
    }

    // "…" while the picture is being made, "kein Bild" when it failed: both muted, in the field.
    void platzhalterOhneBild() {
        Maler m;
        const index::Datei wartet = datei(1, "a.jpg"), kaputt = datei(2, "b.jpg");
        m.cache.speicher.speichern(kaputt.path, QPixmap());
        const QImage bild = m.malen({wartet, kaputt});
        const QRect feld(10, 10, 176, 180);
        const int punkte = andere_pixel(bild, feld, QColor(app::CARD));
        const int kein = andere_pixel(bild, feld.translated(196, 0), QColor(app::CARD));
        QVERIFY2(punkte > 0 && kein > punkte, qPrintable(QStringLiteral("%1 %2").arg(punkte).arg(kein)));
        m.cache.speicher.speichern(wartet.path, flaeche(100, 50, Qt::red));
        QCOMPARE(m.malen({wartet}).pixelColor(97, 99), QColor(Qt::red));
    }

    // A cut tile is faded whole; the painter state does not reach the next tile.
    void geschnittenVerblasstNurDieseKachel() {
        Maler m;
        m.d.geschnitten = {1};
        const QImage bild = m.malen({datei(1, "a.jpg"), datei(2, "b.jpg")}, app::KACHEL, {true, true});
        const QColor karte = mischung(QColor(app::CARD), HINTERGRUND, 0.4);
        QVERIFY(abstand(bild.pixelColor(8, 120), karte) <= 1);
        QVERIFY(abstand(bild.pixelColor(24, 16), mischung(QColor(app::ACC), karte, 0.4)) <= 1);  // over the faded card
        QCOMPARE(bild.pixelColor(196 + 8, 120), QColor(app::CARD));
        QCOMPARE(bild.pixelColor(196 + 24, 16), QColor(app::ACC));

        m.d.streifen = true;
        const QImage reihe = m.malen({datei(1, "a.mp4", index::ART_VIDEO)}, QSize(600, 152));
        QVERIFY(abstand(reihe.pixelColor(300, 140), mischung(QColor(app::CARD), HINTERGRUND, 0.4)) <= 1);
    }

    void abzeichen() {
        const auto video = [](std::optional<double> dauer) {
            index::Datei d = datei(1, "v.mp4", index::ART_VIDEO);
            d.duration = dauer;
            return d;
        };
        const struct {
            std::optional<double> dauer;
            const char* text;
        } dauern[] = {{75.6, "▶ 1:15"},  {59.9, "▶ 0:59"}, {0.4, "▶ 0:00"},
                      {3725, "▶ 62:05"}, {0, ""},          {std::nullopt, ""}};
        for (const auto& f : dauern) QCOMPARE(dauer_text(video(f.dauer)), QString::fromUtf8(f.text));
        index::Datei bild = datei(1, "b.jpg");
        bild.duration = 12;
        QCOMPARE(dauer_text(bild), QString());

        QCOMPARE(kopien_text(QStringLiteral("sortiert")), QStringLiteral("schon einsortiert"));
        QCOMPARE(kopien_text(QStringLiteral("doppelt")), QStringLiteral("doppelt"));
        QCOMPARE(kopien_text(QStringLiteral("sonst")), QStringLiteral("doppelt"));
        QCOMPARE(kopien_text(std::nullopt), QString());
        sprache::setzen(QStringLiteral("en"));
        QCOMPARE(kopien_text(QStringLiteral("sortiert")), QStringLiteral("already sorted"));

        // Where they are painted: the duration badge 123..180 x 167..184, the copies badge ending at 182.
        Maler m;
        m.d.kopien = {{1, QStringLiteral("doppelt")}};
        const QImage kachel = m.malen({video(75.6)});
        QVERIFY(abstand(kachel.pixelColor(124, 175), mischung(Qt::black, QColor(app::CARD), 170 / 255.0)) <= 1);
        QCOMPARE(kachel.pixelColor(184, 20), QColor(app::CARD));  // right of the copies badge's end
        QCOMPARE(kachel.pixelColor(181, 20), QColor(app::ACC));
        QCOMPARE(m.malen({video(std::nullopt)}).pixelColor(124, 175), QColor(app::CARD));
    }

    void datumUndName() {
        index::Datei z = datei(1, "a.jpg");
        QCOMPARE(app::_datum_text(z), QStringLiteral("01.05.2021 10:30"));
        z.taken_at.reset();
        QCOMPARE(app::_datum_text(z), QStringLiteral("?"));
    }

    void streifenReihen() {
        Maler m;
        QCOMPARE(m.d.sizeHint({}, {}), app::KACHEL);
        m.d.streifen = true;
        QCOMPARE(m.d.sizeHint({}, {}), QSize(800, 152));
        for (const auto& [breite, soll] : {std::pair{500, 600}, std::pair{900, 900}}) {
            m.d.breite = breite;
            QCOMPARE(m.d.sizeHint({}, {}), QSize(soll, 152));
        }

        // A ten-frame strip is limited by the width, a two-frame one by the height.
        const QRect feld(183, 46, 404, 94);
        QCOMPARE(app::kachel::streifen_ziel(QSize(1960, 110), feld), QRect(183, 46, 404, 22));
        QCOMPARE(app::kachel::streifen_ziel(QSize(392, 110), feld), QRect(183, 46, 334, 94));
        QCOMPARE(app::kachel::bild_ziel(QSize(180, 101), QRect(12, 12, 160, 128)).size(), QSize(160, 89));
        QCOMPARE(app::kachel::bild_ziel(QSize(101, 180), QRect(12, 12, 160, 128)).size(), QSize(71, 128));

        // Painted in a 600-wide row at its place: top left of the strip area.
        m.d.breite = 500;
        m.d.streifen_cache = &m.streifen;
        const index::Datei v = datei(1, "v.mp4", index::ART_VIDEO);
        m.streifen.speicher.speichern(v.path, flaeche(1960, 110, Qt::red));
        const QImage reihe = m.malen({v}, QSize(600, 152), {true});
        QCOMPARE(reihe.pixelColor(183, 46), QColor(Qt::red));
        QCOMPARE(reihe.pixelColor(586, 67), QColor(Qt::red));
        QVERIFY(reihe.pixelColor(586, 68) != QColor(Qt::red));
        QVERIFY(reihe.pixelColor(182, 46) != QColor(Qt::red));
        QCOMPARE(reihe.pixelColor(26, 18), QColor(app::ACC));  // check circle over the preview

        // Without a strip yet, or without a strip cache, the muted "being made" line; "kein Bild" on failure.
        m.streifen.speicher.entfernen(v.path);
        const int erstellt = andere_pixel(m.malen({v}, QSize(600, 152)), feld, QColor(app::CARD));
        m.streifen.speicher.speichern(v.path, QPixmap());
        const int kein = andere_pixel(m.malen({v}, QSize(600, 152)), feld, QColor(app::CARD));
        QVERIFY2(erstellt > kein && kein > 0, qPrintable(QStringLiteral("%1 %2").arg(erstellt).arg(kein)));
    }

    // The duration in the header keeps its "." in every language and locale.
    void kopfzeileMitPunkt() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        index::Datei v = datei(1, "clip.mp4", index::ART_VIDEO);
        for (const auto& [dauer, text] : {std::pair{std::optional(12.48), "12.5"}, std::pair{std::optional(3.0), "3.0"},
                                          std::pair{std::optional<double>(), "0.0"}}) {
            v.duration = dauer;
            QCOMPARE(app::kachel::streifen_kopf(v),
                     QStringLiteral("01.05.2021 10:30   ·   ▶ ") + text + QStringLiteral(" s   ·   clip.mp4"));
        }
        sprache::setzen(QStringLiteral("es"));
        v.duration = 12.48;
        QVERIFY(app::kachel::streifen_kopf(v).contains(QStringLiteral("▶ 12.5 s")));
        QLocale::setDefault(QLocale::c());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KachelDelegateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kachel_delegate_test.moc"
