#pragma once
// The catalogue engine: plain functions over files and an open connection.

#include "engine/abfragen.h"
#include "engine/aktionen.h"
#include "engine/begleiter.h"
#include "engine/datensaetze.h"
#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/fertig.h"
#include "engine/fortschritt.h"
#include "engine/identitaet.h"
#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "engine/monatsordner.h"
#include "engine/plan.h"
#include "engine/quellen.h"
