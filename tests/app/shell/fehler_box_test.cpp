// The warning that lists a batch's errors, shown on the screen: many long
// lines keep the box and its buttons inside the screen, also with its details
// opened, and no line is lost.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include "app/shell/fehler_box.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

namespace {

QStringList zeilen(int n, const QString& muster) {
    QStringList z;
    for (int i = 1; i <= n; ++i) z << muster.arg(i);
    return z;
}

bool drin(const QRect& platz, QWidget* w) {
    const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    return platz.contains(r);
}

}  // namespace

class FehlerBoxTest : public QObject {
    Q_OBJECT

private slots:
    void bleibtAufDemBildschirm_data() {
        QTest::addColumn<QStringList>("fehler");
        QTest::addColumn<int>("hoehe");      // of the screen's area given to the box; 0: the whole screen
        QTest::addColumn<bool>("gekuerzt");  // the shown lines hold a name cut in its middle
        const QString lang = QStringLiteral(
            "IMG_%1.jpg: Auf dem Gerät ist kein Speicherplatz mehr verfügbar: /media/benutzer/Sicherung vom "
            "Sommer/Bilder und Videos/Urlaub an der See mit der ganzen Familie/Tag drei am Strand/IMG_%1.jpg");
        QTest::newRow("25 lange Zeilen") << zeilen(25, lang) << 0 << false;
        QTest::newRow("25 Pfade ohne Leerzeichen")
            << zeilen(25,
                      QStringLiteral("IMG_%1.jpg: kaputt: /") + QString(u'x').repeated(160) + QStringLiteral("/weg"))
            << 0 << true;
        QTest::newRow("kleiner Bildschirm") << zeilen(25, lang) << 500 << false;
        QTest::newRow("drei kurze Zeilen") << zeilen(3, QStringLiteral("bild%1.jpg: kaputt")) << 0 << false;
        QTest::newRow("ein Pfad ohne Leerzeichen")
            << QStringList{QStringLiteral("a.jpg: weg: /") + QString(u'y').repeated(300)} << 0 << true;
    }
    void bleibtAufDemBildschirm() {
        QFETCH(QStringList, fehler);
        QFETCH(int, hoehe);
        const QRect schirm = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect platz = hoehe ? QRect(schirm.topLeft(), QSize(schirm.width(), hoehe)) : schirm;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Nicht alles hat geklappt"), QString(), QMessageBox::Ok);
        app::fehler_zeilen_setzen(box, fehler, platz);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(box.frameGeometry().height() <= platz.height(),
                 qPrintable(QString::number(box.frameGeometry().height())));
        QVERIFY(schirm.contains(box.frameGeometry()));
        QVERIFY(drin(schirm, box.button(QMessageBox::Ok)));

        QFETCH(bool, gekuerzt);
        const QStringList gezeigt = box.text().split(u'\n');
        // A line as shown: whole, or with its long run cut, beginning and end kept.
        const auto wie = [&](const QString& gezeigt_, const QString& zeile) {
            if (!gekuerzt) return gezeigt_ == zeile;
            return gezeigt_.contains(u'…') && gezeigt_.startsWith(zeile.section(u'/', 0, 0)) &&
                   gezeigt_.endsWith(zeile.right(2));
        };
        if (fehler.size() <= 3) {
            QCOMPARE(gezeigt.size(), fehler.size());
            for (qsizetype i = 0; i < fehler.size(); ++i) QVERIFY2(wie(gezeigt[i], fehler[i]), qPrintable(gezeigt[i]));
            QCOMPARE(box.detailedText(), gekuerzt ? fehler.join(u'\n') : QString());
            if (!gekuerzt) return;
        } else {
            // The first lines in the text, a line that says how many more, all of them in the details.
            QVERIFY(gezeigt.size() >= 2);
            const qsizetype k = gezeigt.size() - 1;
            for (qsizetype i = 0; i < k; ++i) QVERIFY2(wie(gezeigt[i], fehler[i]), qPrintable(gezeigt[i]));
            QCOMPARE(gezeigt.last(),
                     QStringLiteral("… und %1 weitere – alle Zeilen unter „Details“").arg(fehler.size() - k));
            QCOMPARE(box.detailedText(), fehler.join(u'\n'));
        }

        QAbstractButton* details = nullptr;
        for (QAbstractButton* b : box.buttons())
            if (box.buttonRole(b) == QMessageBox::ActionRole) details = b;
        QVERIFY(details);
        details->click();
        QTRY_VERIFY(box.findChild<QTextEdit*>() && box.findChild<QTextEdit*>()->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(box.frameGeometry().height() <= platz.height());
        QVERIFY(schirm.contains(box.frameGeometry()));
        QVERIFY(drin(schirm, box.button(QMessageBox::Ok)));
    }
};

ZV_QTEST(FehlerBoxTest)
#include "fehler_box_test.moc"
