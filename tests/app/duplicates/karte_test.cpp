// The file card on its own: the lines it shows, its look in both states, the
// preview, and opening the file.

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/duplicates/datei_karte.h"
#include "app/shell/farben.h"
#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/app/duplicates/seite_hilfen.h"
#include "tests/app/shell/lauf.h"

using namespace zv;
using namespace zv::test;

namespace {

// Finds the text lines by position, so the tests can use index 0, 1 and 2. The search covers
// direct children only and drops the preview label, which is a QLabel too. Another label placed
// directly on the card would shift these indices.
QList<QLabel*> zeilen_von(app::DateiKarte& k) {
    QList<QLabel*> l = k.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    l.removeOne(k.bild);
    return l;  // size, date, path
}

}  // namespace

// Each test fills an index::Datei by hand with just the fields it needs, builds its own card from
// it and reads the child widgets directly. What outlasts a single test is the language, set once,
// and the redirected opener, reset after each test.
class KarteTest : public QObject {
    Q_OBJECT

private slots:
    // The expected texts below are German literals, so the language must be fixed before any card
    // is built.
    void initTestCase() { sprache::setzen(QStringLiteral("de")); }
    // Qt Test runs this after each test function, even one that stopped at a failed check. The
    // opener set in oeffnen() refers to a local list, so it must not outlive that test.
    void cleanup() { platform::gui::oeffner_umleiten(nullptr); }

    void zeilenDerKarte() {
        struct Fall {
            // An absent width and a width of 0 must both show "?" for the dimensions, even though
            // the height is set to 3000.
            std::optional<qint64> breite;
            bool beste;
            QString status;
            QString groesse, datum;
        };
        // The size of 2500000 bytes reads as "2.5 MB", so the units are decimal. The star appears
        // only on the row marked best.
        const QList<Fall> faelle = {
            {4000, true, QStringLiteral("neu"), QStringLiteral("4000×3000 · 2.5 MB  ★"), QStringLiteral("03.07.2021 10:15")},
            {4000, false, QStringLiteral("einsortiert"), QStringLiteral("4000×3000 · 2.5 MB"),
             QStringLiteral("03.07.2021 10:15  · einsortiert")},
            {0, false, QStringLiteral("neu"), QStringLiteral("? · 2.5 MB"), QStringLiteral("03.07.2021 10:15")},
            {std::nullopt, false, QStringLiteral("neu"), QStringLiteral("? · 2.5 MB"), QStringLiteral("03.07.2021 10:15")},
        };
        for (const Fall& fall : faelle) {
            index::Datei f;
            f.id = 1;
            f.path = QStringLiteral("/b/x.jpg");
            f.size = 2500000;
            f.width = fall.breite;
            f.height = 3000;
            f.taken_at = QStringLiteral("2021-07-03T10:15:00");
            f.status = fall.status;
            app::DateiKarte k(f, false, fall.beste);
            const auto z = zeilen_von(k);
            QCOMPARE(z[0]->text(), fall.groesse);
            QCOMPARE(z[0]->styleSheet(), QStringLiteral("color: ") + (fall.beste ? app::GRUEN : app::TXT) + u';');
            // Only the best card explains itself with a tooltip on the size line.
            QCOMPARE(z[0]->toolTip().isEmpty(), !fall.beste);
            QCOMPARE(z[1]->text().startsWith(sprache::datum(f.taken_at)), true);
            // Compared as a bool, so the suffix must also be missing for any other status. The
            // no-break space keeps the dot and the word together.
            QCOMPARE(z[1]->text().endsWith(QStringLiteral("  ·\u00a0einsortiert")), fall.status == QStringLiteral("einsortiert"));
            QCOMPARE(z[1]->objectName(), QStringLiteral("mut"));
        }
    }

    void langerPfadInDerMitteGekuerzt() {
        index::Datei f;
        // 8 + 300 + 9 = 317 characters, far too wide for the label, so the middle has to give way
        // while both ends stay readable.
        f.path = QStringLiteral("/anfang/") + QString(300, u'x') + QStringLiteral("/ende.jpg");
        app::DateiKarte k(f, false, false);
        QLabel* pfad = zeilen_von(k)[2];
        QVERIFY(pfad->text().startsWith(QStringLiteral("/anfang/")));
        QVERIFY(pfad->text().endsWith(QStringLiteral("ende.jpg")));
        QVERIFY(pfad->text().contains(QStringLiteral("…")));
        // Measured in pixels with the label's own font, since a character count would say nothing
        // about the width.
        QVERIFY(pfad->fontMetrics().horizontalAdvance(pfad->text()) <= 186);
        QCOMPARE(pfad->toolTip(), f.path);
    }

    // The card's own sheet must reach it under the class name Qt gives it, and
    // a plain widget paints that background only with a styled background.
    void zustaendeUndIhrAussehen() {
        index::Datei f;
        f.path = QStringLiteral("/b/x.jpg");
        app::DateiKarte k(f, true, false);
        // A fixed size keeps the pixel sampled below, at (2, 200), inside the card near its left
        // edge.
        k.resize(200, 270);
        k.show();
        QSignalSpy spy(&k, &app::DateiKarte::umgeschaltet);
        QVERIFY(k.testAttribute(Qt::WA_StyledBackground));
        struct Soll {
            bool weg;
            QString text;
            QColor farbe;
        };
        // Three rounds but two clicks: the card starts marked for deletion, the first click keeps
        // it, the second marks it again, and the last round only checks.
        for (const Soll& soll : {Soll{true, QStringLiteral("🗑  löschen"), QColor(0x2a, 0x1f, 0x1e)},
                                 Soll{false, QStringLiteral("✓  behalten"), QColor(app::CARD)},
                                 Soll{true, QStringLiteral("🗑  löschen"), QColor(0x2a, 0x1f, 0x1e)}}) {
            QCOMPARE(k.weg, soll.weg);
            QCOMPARE(k.knopf->text(), soll.text);
            // Reads the rendered colour, which proves that the style sheet really is painted and
            // not merely set.
            QCOMPARE(k.grab().toImage().pixelColor(2, 200), soll.farbe);
            if (spy.count() < 2) QTest::mouseClick(k.knopf, Qt::LeftButton);
        }
        QCOMPARE(spy.count(), 2);
    }

    void vorschau() {
        index::Datei f;
        app::DateiKarte k(f, false, false);
        // Neither a missing value nor a null pixmap counts as a preview, so the placeholder stays.
        k.vorschau(std::nullopt);
        k.vorschau(QPixmap());
        QCOMPARE(k.bild->text(), QStringLiteral("…"));
        QVERIFY(!k.hat_vorschau());
        QPixmap breit(400, 100);
        breit.fill(Qt::red);
        k.vorschau(breit);
        QVERIFY(k.hat_vorschau());
        // Scaled to a width of 188 with the aspect ratio kept: 100 × 188 / 400 = 47.
        QCOMPARE(k.bild->pixmap().size(), QSize(188, 47));
        k.vorschau(QPixmap());  // a failed later one keeps the picture
        QCOMPARE(k.bild->pixmap().size(), QSize(188, 47));
    }

    // Any button opens the file; one that is gone gives a warning instead.
    void oeffnen() {
        QTemporaryDir tmp;
        QList<QUrl> geoeffnet;
        // Records the URL instead of starting a program.
        platform::gui::oeffner_umleiten([&](const QUrl& u) {
            geoeffnet.append(u);
            return true;
        });
        index::Datei f;
        f.path = tmp.path() + QStringLiteral("/da.jpg");
        {
            // The inner scope closes the file before the card is asked to open it.
            QFile d(f.path);
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write("x");
        }
        app::DateiKarte k(f, false, false);
        k.show();
        QTest::mousePress(k.bild, Qt::RightButton);
        QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(f.path)});

        QVERIFY(QFile::remove(f.path));
        // Must exist before the press, because the warning comes up while the press is being
        // handled.
        Beantworter b{{QMessageBox::Ok, {}}};
        QTest::mousePress(k.bild, Qt::LeftButton);
        QCOMPARE(b.gesehen.size(), 1);
        QCOMPARE(b.gesehen[0].symbol, QMessageBox::Warning);
        QCOMPARE(b.gesehen[0].titel, QStringLiteral("Öffnen nicht möglich"));
        QCOMPARE(b.gesehen[0].text, QStringLiteral("Die Datei lässt sich nicht öffnen:\n") + f.path);
        // Still the one entry from the first press: the missing file never reached the opener.
        QCOMPARE(geoeffnet.size(), 1);
        // Pressing the picture must not change the delete mark.
        QVERIFY(!k.weg);
    }
};

ZV_QTEST(KarteTest)

#include "karte_test.moc"
