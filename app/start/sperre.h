#pragma once
// One program per data folder: two windows on one catalogue would each move
// and delete files that the other still lists. A lock file beside the
// catalogue names the process that runs; the lock of a process that has ended
// (a crash, a kill) is taken over.

#include <QLockFile>
#include <QString>

namespace zv::app {

class ProgrammSperre {
public:
    // The lock for the data folder `daten`; nothing is touched before nehmen().
    explicit ProgrammSperre(const QString& daten);

    // True when this process holds the lock now: it was free, or its holder has
    // ended. False while another running process holds it, however long ago it
    // took it. A folder that takes no lock file at all (no rights, no disk)
    // gives true: the catalogue then reports what is wrong with it.
    bool nehmen();

    // The lock file's path.
    QString pfad() const;

private:
    QLockFile datei_;
};

}  // namespace zv::app
