#pragma once

// What every test file includes.
#include "support/MessageLoop.h"
#include "support/Printers.h"
#include "support/Scratch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelo::test
{
/** GoogleMock's container matchers do not take a juce::Array. */
template <typename Element>
std::vector<Element> toVector (const juce::Array<Element>& array)
{
    return { array.begin(), array.end() };
}
} // namespace qelo::test
