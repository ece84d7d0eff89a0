#pragma once
// The main window. For now it carries only its title and the program's look;
// its panes, bars and jobs are built on top of this class.

#include <QMainWindow>

namespace zv::app {

class Hauptfenster : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window in the active language; does not show it.
    Hauptfenster();

public slots:
    // Starts a scan of the source folders. There is nothing to scan yet: the
    // source bar and the scan worker come with the window's next parts.
    void _scannen();
};

}  // namespace zv::app
