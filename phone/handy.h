#pragma once
// The phone import: attached phones and cameras, what is fetched from them,
// and the ledger of what was fetched.

#include "phone/geraete.h"
#include "phone/holen.h"
#include "phone/importe.h"
#include "phone/konstanten.h"
#include "phone/uhr.h"
