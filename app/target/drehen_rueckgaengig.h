#pragma once
// Rotation of the selected images and undo of the newest logged batch.

#include <QList>
#include <QString>

#include "engine/datensaetze.h"

namespace zv::app {

struct SortierAnschluss;

// Turns the images of `aus` by `grad` (90 right, 270 left) under a wait
// cursor, repaints their tiles with fresh thumbnails and reports like the
// epilogue, without refreshing lists or grid. Silent for an empty selection,
// the videos tab (`art`), the deletion view, or while the guard says no.
void _drehen(const SortierAnschluss& a, QList<index::Datei> aus, const QString& art, bool im_papierkorb, int grad);

// The question before an undo, named after the batch's kind and time.
QString _rueckgaengig_frage(qint64 anzahl, const QString& op, const QString& ts);

// Asks, then undoes the newest batch off the window's thread (its progress
// dialog, the guard held meanwhile) and ends in the epilogue. Silent without
// a batch, on any answer but Yes, or while the guard says no.
void _rueckgaengig(const SortierAnschluss& a);

}  // namespace zv::app
