#pragma once
// Each test class of this binary registers itself; main runs them all.

#include <QList>
#include <QObject>

namespace zv::test {

inline QList<QObject*>& testklassen() {
    static QList<QObject*> liste;
    return liste;
}

template <class T>
struct Anmeldung {
    Anmeldung() { testklassen().append(new T); }
};

}  // namespace zv::test

#define ZV_QTEST(Klasse) static ::zv::test::Anmeldung<Klasse> anmeldung_##Klasse;
