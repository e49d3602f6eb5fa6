#include "masterdata/khgl.h"

// The customer forms are their descriptor over the shared partner windows; nothing of their own yet.
