#pragma once
// The attached phones and cameras, and the local folder each one's files go to.

#include <QList>
#include <QString>

namespace zv::handy {

struct Geraet {
    QString name;     // as the user sees it; two devices may share it
    QString kennung;  // finds the device again and keys its import ledger
};

// The attached devices in the layer's order; empty on any failure, never a part of the list.
QList<Geraet> geraete();

// The user's pictures folder; never fails.
QString bilder_ordner();

// <pictures>/<"Vom Handy" in the active language>/<cleaned name>; neither
// created nor checked.
QString zielordner(const QString& name);

}  // namespace zv::handy
