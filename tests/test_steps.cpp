// The module's steps, as the interpreter hears them.
#include "support.h"
