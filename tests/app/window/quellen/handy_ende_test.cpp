// The end of a phone import: the import folder as a source, the report, the
// error lines, and the scan that reads what was fetched.

#include <QDir>
#include <QTest>

#include "app/window/handy_ende.h"
#include "engine/quellen.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/window/quellen/antworten.h"

// Test tables keep their cells as QVariant, so Qt's meta-type system has to know the struct before
// addColumn and QFETCH use it. The macro belongs at global scope, which is why the type is fully
// qualified.
Q_DECLARE_METATYPE(zv::handy::HandyErgebnis)

using namespace zv;

class HandyEndeTest : public QObject {
    Q_OBJECT

private slots:
    // The result is filled by position: newly fetched, fetched earlier, error lines, target
    // folder, cancelled, no access. In the expected log "neu" appears twice in the rows that end
    // with a registered source and once in the others.
    void endeEinesImports_data() {
        QTest::addColumn<handy::HandyErgebnis>("erg");  // ziel "IMPORT" = an existing folder
        QTest::addColumn<bool>("schon_quelle");
        QTest::addColumn<QStringList>("gerufen");
        QTest::addColumn<int>("quellen");
        QTest::addColumn<int>("boxen");
        const QString imp = QStringLiteral("IMPORT");
        QTest::newRow("fetched into a new folder")
            << handy::HandyErgebnis{3, 1, {}, imp, false, false} << false
            << QStringList{"neu", "neu", "melden Smartphone: 3 neu geholt · 1 schon früher geholt", "scannen"} << 1 << 0;
        // Registering the same folder again leaves one source, yet the second rebuild and the scan
        // still happen.
        QTest::newRow("folder already a source")
            << handy::HandyErgebnis{0, 0, {}, imp, false, false} << true
            << QStringList{"neu", "neu", "melden Smartphone: 0 neu geholt", "scannen"} << 1 << 0;
        QTest::newRow("device gone")
            << handy::HandyErgebnis{0, 0, {QStringLiteral("Das Gerät ist nicht mehr angesteckt.")}, QString(), false, false}
            << false
            << QStringList{"neu", "melden Smartphone: 0 neu geholt", "fehler Das Gerät ist nicht mehr angesteckt.", "scannen"}
            << 0 << 0;
        QTest::newRow("cancelled with a failed file")
            << handy::HandyErgebnis{2, 0, {QStringLiteral("IMG_1.JPG")}, imp, true, false} << false
            << QStringList{"neu", "neu", "melden Smartphone: 2 neu geholt · abgebrochen", "fehler IMG_1.JPG", "scannen"}
            << 1 << 0;
        // The missing folder is not registered, but its count is reported and the scan still asked
        // for.
        QTest::newRow("folder that does not exist")
            << handy::HandyErgebnis{1, 0, {}, QStringLiteral("/nirgends/Vom Handy/X"), false, false} << false
            << QStringList{"neu", "melden Smartphone: 1 neu geholt", "scannen"} << 0 << 0;
        // Here the flag wins over an existing target folder: no source, no report and no scan.
        QTest::newRow("no access: only the explanation")
            << handy::HandyErgebnis{0, 0, {}, imp, false, true} << false << QStringList{"neu"} << 0 << 1;
    }
    void endeEinesImports() {
        QFETCH(handy::HandyErgebnis, erg);
        QFETCH(bool, schon_quelle);
        QFETCH(QStringList, gerufen);
        QFETCH(int, quellen);
        QFETCH(int, boxen);
        test::Heim h;
        const QString imp = h.pfad(QStringLiteral("Bilder/Vom Handy/Pixel"));
        QDir().mkpath(imp);
        // The table is built before this row's temporary home exists, so the real path is put in
        // here.
        if (erg.ziel == QStringLiteral("IMPORT")) erg.ziel = imp;
        if (schon_quelle) index::quelle_hinzufuegen(*h.con, imp);
        test::Skript skript;
        QStringList log;
        // All four callbacks write to one log, so the comparison checks their order as well:
        // report, then errors, then scan.
        app::HandyEndeAufrufe auf{[&] { log.append(QStringLiteral("neu")); },
                                  [&](const QString& s) { log.append(QStringLiteral("melden ") + s); },
                                  [&](const QStringList& f) { log.append(QStringLiteral("fehler ") + f.join(u'|')); },
                                  [&] { log.append(QStringLiteral("scannen")); }};
        app::handy_ende(nullptr, *h.con, erg, auf);
        QCOMPARE(log, gerufen);
        QCOMPARE(index::quellen(*h.con).size(), quellen);
        QCOMPARE(skript.boxen.size(), boxen);
        // QCOMPARE leaves the function on a mismatch, so index 0 exists once this line is reached
        // with boxen set.
        if (boxen) QCOMPARE(skript.boxen[0].titel, QStringLiteral("Kein Zugriff auf die Fotos"));
    }
};

ZV_QTEST(HandyEndeTest)
#include "handy_ende_test.moc"
