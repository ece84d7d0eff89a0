// The size text: decimal units, ties to the even digit, "." whatever the locale.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/shell/groesse.h"
#include "tests/app/shell/lauf.h"

using namespace zv;

// Checks app::_groesse against one shared table twice, once under the C locale and once under a
// German LC_NUMERIC. initTestCase() builds that locale into a temporary folder, init() switches to
// it for kommaLocale only, and cleanup() switches back after every row.
class GroesseTest : public QObject {
    Q_OBJECT

    void faelle() {
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("text");
        // The unit is chosen before rounding: 999999 stays in KB and rounds up to "1000 KB". Ties
        // show at 1500 and 2500, where 1.5 and 2.5 both become 2.
        const struct {
            double b;
            const char* text;
        } tabelle[] = {
            {0, "0 KB"},          {500, "0 KB"},           {501, "1 KB"},          {1500, "2 KB"},
            {2500, "2 KB"},       {999999, "1000 KB"},     {1000000, "1.0 MB"},    {1050000, "1.1 MB"},
            {999999999, "1000.0 MB"}, {1000000000, "1.00 GB"}, {12345678901, "12.35 GB"},
        };
        for (const auto& f : tabelle) QTest::addRow("%.0f", f.b) << f.b << QString::fromLatin1(f.text);
    }

private slots:
    void tabelle_data() { faelle(); }
    void tabelle() {
        QFETCH(double, b);
        QFETCH(QString, text);
        QCOMPARE(app::_groesse(b), text);
    }

    // A German C locale writes "1,1" with printf; the size text must not follow it.
    void kommaLocale_data() { faelle(); }
    void kommaLocale() {
        QFETCH(double, b);
        QFETCH(QString, text);
        QCOMPARE(app::_groesse(b), text);
    }

    void initTestCase() {
        // The German locale is built here, so the test needs no generated system locales.
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        QVERIFY2(!localedef.isEmpty(), "localedef missing");
        QVERIFY(orte.isValid());
        QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), orte.filePath(QStringLiteral("de_DE.UTF-8"))});
        // The C library looks for locales in LOCPATH, so it must be set before init() calls
        // setlocale.
        setenv("LOCPATH", QFile::encodeName(orte.path()).constData(), 1);
    }

    void init() {
        if (QByteArray(QTest::currentTestFunction()) != "kommaLocale") return;
        QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        // Proves that printf really writes a comma now; otherwise kommaLocale could pass without
        // testing anything.
        QCOMPARE(QByteArray(probe), QByteArray("1,5"));
    }

    void cleanup() { std::setlocale(LC_NUMERIC, "C"); }

private:
    QTemporaryDir orte;
};

ZV_QTEST(GroesseTest)
#include "groesse_test.moc"
