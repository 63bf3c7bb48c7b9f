#pragma once

#include <juce_core/juce_core.h>

// The folder tests/fixtures of the sources the tests were built from. Its path is compiled into
// one small file of its own (Fixtures.cpp): every other test source then compiles the same in
// every clone, and a compiler cache serves them all.
const char* fixturesFolderPath();

// A file kept in tests/fixtures.
inline juce::File fixture (const juce::String& name) { return juce::File (fixturesFolderPath()).getChildFile (name); }
