// What reaches the desktop: files, folders, web pages and mail links, each in
// its own form; addresses of any other kind never leave the program.

#include <QWidget>
#include <QTemporaryDir>
#include <QTest>

#include "platform/gui/desktop.h"

using namespace zv::platform;

// Runs the opening functions against a recorder instead of the real desktop: addresses handed to
// the opener are collected in geoeffnet, where the tests inspect them.
class DesktopTest : public QObject {
    Q_OBJECT

    QList<QUrl> geoeffnet;

private slots:
    // Qt Test calls this before each test function and again for each data row, so addresses from
    // one row never count in the next. The recorder returns true to report a successful opening.
    void init() {
        geoeffnet.clear();
        gui::oeffner_umleiten([this](const QUrl& url) {
            geoeffnet.append(url);
            return true;
        });
    }
    // The recorder captures this, so it is removed before the test object can go away.
    void cleanup() { gui::oeffner_umleiten(nullptr); }

    void dateienUndOrdnerAlsDateiAdresse() {
        QVERIFY(gui::datei_oeffnen(QStringLiteral("/tmp/Fotos 2020/#1 Ähre.jpg")));
        QVERIFY(gui::ordner_oeffnen(QStringLiteral("/tmp/Fotos 2020")));
        QCOMPARE(geoeffnet.size(), 2);
        QCOMPARE(geoeffnet[0].scheme(), QStringLiteral("file"));
        // '#' and blanks stay part of the path instead of starting a fragment.
        QCOMPARE(geoeffnet[0].toLocalFile(), QStringLiteral("/tmp/Fotos 2020/#1 Ähre.jpg"));
        QCOMPARE(geoeffnet[1].toLocalFile(), QStringLiteral("/tmp/Fotos 2020"));
    }

    // Qt Test pairs this table with the test by the _data suffix. QUrl lower-cases the scheme,
    // which lets the HTTPS row pass. A file address is refused here even though datei_oeffnen()
    // produces one itself.
    void nurHttpsUndMailto_data() {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("alsSeite");
        QTest::addColumn<bool>("alsMail");
        QTest::newRow("https") << "https://updates.example/download" << true << false;
        QTest::newRow("HTTPS") << "HTTPS://updates.example/" << true << false;
        QTest::newRow("http") << "http://updates.example/" << false << false;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false << false;
        QTest::newRow("ohne Host") << "https:///nur/pfad" << false << false;
        QTest::newRow("eigenes Schema") << "steam://run/1" << false << false;
        QTest::newRow("mailto") << "mailto:hilfe@zentavio.example?subject=Hallo%20Welt" << false << true;
        QTest::newRow("leer") << "" << false << false;
    }
    void nurHttpsUndMailto() {
        QFETCH(QString, adresse);
        QFETCH(bool, alsSeite);
        QFETCH(bool, alsMail);
        const QUrl url(adresse);
        QCOMPARE(gui::url_oeffnen(url), alsSeite);
        QCOMPARE(gui::mail_oeffnen(url), alsMail);
        // Both functions get the same address, so an accepted one must be recorded exactly once
        // and a refused one not at all.
        QCOMPARE(geoeffnet, alsSeite || alsMail ? QList<QUrl>{url} : QList<QUrl>{});
    }

    // The marker file is created empty: its presence alone decides, not its content.
    void paketNurMitMerkmal() {
        QTemporaryDir tmp;
        const QString merkmal = tmp.filePath(QStringLiteral(".flatpak-info"));
        QVERIFY(!gui::im_paket(merkmal));
        QFile f(merkmal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(gui::im_paket(merkmal));
    }

    // Without X11 (here: offscreen) nothing is set and nothing fails.
    void titelleisteOhneX11() {
        QWidget w;
        w.show();
        // winId() makes Qt create the native window if there is none yet; 0 covers the case of no
        // window at all.
        QVERIFY(!gui::titelleiste_dunkel(w.winId()));
        QVERIFY(!gui::titelleiste_dunkel(0));
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
