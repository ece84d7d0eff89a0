#pragma once
// The phone import, off the GUI thread.

#include <QMetaType>
#include <QString>

#include <functional>

#include "app/workers/arbeits_thread.h"
#include "phone/holen.h"

namespace zv::app {

class HandyThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Aufruf = std::function<handy::HandyErgebnis(const QString& kennung, const index::Fortschritt&,
                                                      index::Abbruch*)>;

    // `kennung` is the device as the device list names it; `aufruf` stands in
    // for the import in tests.
    explicit HandyThread(const QString& kennung, Aufruf aufruf = &handy::holen);

    const QString kennung;
    index::Abbruch abbruch;

signals:
    void fortschritt(const QString& phase, int n, int gesamt);
    void fertig(const zv::handy::HandyErgebnis& ergebnis);
    // The import stopped on an error, with its text; the crash log has the details.
    void gescheitert(const QString& text);

protected:
    void run() override;

private:
    Aufruf aufruf_;
};

}  // namespace zv::app

Q_DECLARE_METATYPE(zv::handy::HandyErgebnis)
