/*
 * Runs each test object in one QApplication and exits 1 if any failed.
 */
#include <QApplication>
#include <QTest>

#include "tests/app/shell/lauf.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int fehler = 0;
    for (QObject* klasse : zv::test::testklassen()) fehler += QTest::qExec(klasse, argc, argv);
    return fehler ? 1 : 0;
}
