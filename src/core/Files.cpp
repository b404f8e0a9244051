#include "core/Files.h"
