#pragma once

// What every test file includes.
#include "support/MessageLoop.h"
#include "support/Printers.h"
#include "support/Scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
