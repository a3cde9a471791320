#include "core/MakroException.h"
