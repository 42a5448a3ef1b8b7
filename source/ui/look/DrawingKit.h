#pragma once

// The drawing kit: every shared drawing routine, one header per part beside its source.

#include "Engraving.h"
#include "Grain.h"
#include "Patching.h"
#include "Shadow.h"
#include "Surfaces.h"
