#include "app/QeloZevuravApplication.h"

START_JUCE_APPLICATION (qelo::QeloZevuravApplication)
