// Any bytes a host or a project file hands to setStateInformation: nothing crashes, the
// processor stays valid, and whatever it accepted saves and restores to the same state.
#include "FuzzSupport.h"

#include <cstdint>

using namespace torvane;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzing::initialiseFramework();
    TorvaneAudioProcessor processor;

    // Text starting with '<' is wrapped as the framework wraps XML, so that the fuzzer spends
    // its time on the state's content rather than on finding the binary marker.
    juce::MemoryBlock wrapped;
    if (size > 0 && data[0] == '<')
    {
        {
            juce::MemoryOutputStream out (wrapped, false);
            out.writeInt (0x21324356);
            out.writeInt (static_cast<int> (size));
            out.write (data, size);
        } // the stream trims the block when it goes
        data = static_cast<const std::uint8_t*> (wrapped.getData());
        size = wrapped.getSize();
    }
    processor.setStateInformation (data, static_cast<int> (size));
    fuzzing::checkInvariants (processor);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    TorvaneAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock again;
    reopened.getStateInformation (again);
    if (again != saved)
        fuzzing::fail ("a saved state does not restore to itself");
    return 0;
}
