#pragma once
// What a folder holds, listed once and asked many times. Names are compared
// folded, so a name that exists in other letter case counts as present (the
// safe side for never-overwrite on a case-sensitive file system).
//
// A listing reflects the moment it was made: keep one only while nothing on
// disk is expected to change (within one plan).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zv::index {

class _Ordnerliste {
public:
    // Real names of the entries whose folded name equals the folded `name`
    // (files, folders, links alike), in listing order.
    QStringList treffer(const QString& ordner, const QString& name);

    // Whether an entry of that name exists in `ordner`, in any letter case.
    // A folder that cannot be listed falls back to the exact name.
    bool vorhanden(const QString& ordner, const QString& name);

    // Names of the entries whose folded stem equals the folded `stamm`, in
    // listing order; empty when the folder cannot be listed.
    QStringList namen_mit_stamm(const QString& ordner, const QString& stamm);

private:
    struct Liste {
        bool gelesen = false;
        QStringList namen;                    // listing order
        QHash<QString, QList<int>> nach_name;  // folded name -> indices
        QHash<QString, QList<int>> nach_stamm; // folded stem -> indices
    };
    const Liste& liste(const QString& ordner);

    QHash<QString, Liste> listen_;  // by normalised folder path
};

}  // namespace zv::index
